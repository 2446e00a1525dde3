// Where the page's pieces live: the third-party files that the project's install
// script puts into node_modules (pinned by package-lock.json), and the page's own.
import { existsSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

export const kWebFolder = join(dirname(fileURLToPath(import.meta.url)), "..");
const modules = join(kWebFolder, "..", "node_modules");

export const kFontFiles = {
  oxanium: join(modules, "@fontsource/oxanium/files/oxanium-latin-400-normal.woff"),
  titillium: join(modules, "@fontsource/titillium-web/files/titillium-web-latin-400-normal.woff2"),
};

export const kBootstrapFiles = {
  // Two releases of one package, installed side by side under their aliases.
  styleSheet: join(modules, "bootstrap-css/dist/css/bootstrap.min.css"),
  scriptBundle: join(modules, "bootstrap-js/dist/js/bootstrap.bundle.min.js"),
};

export function checkInstalled() {
  const missing = [...Object.values(kFontFiles), ...Object.values(kBootstrapFiles)].filter(
    (file) => !existsSync(file),
  );
  if (missing.length > 0) {
    throw new Error(
      `missing ${missing.join(", ")}: run scripts/install-dependencies.sh to install the page's npm packages`,
    );
  }
}
