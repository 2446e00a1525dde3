// Assembles the editor page into one self-contained HTML file: both style sheets and
// all scripts inline, the fonts and logos as data URLs, nothing loaded from outside.
//   node web/tools/assemble_page.mjs OUTPUT_FILE
import { readFileSync, renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { checkInstalled, kBootstrapFiles, kFontFiles, kWebFolder } from "./page_pieces.mjs";

const web = (path) => join(kWebFolder, path);

// {{data:NAME}} becomes a data URL of the file.
const kDataFiles = {
  oxanium: [kFontFiles.oxanium, "font/woff"],
  titillium: [kFontFiles.titillium, "font/woff2"],
  "plug-logo": [web("images/plug-logo.png"), "image/png"],
  "talvik-logo": [web("images/talvik-logo.png"), "image/png"],
};

// {{inline:NAME}} becomes the file's text.
const kInlineFiles = {
  "bootstrap-style-sheet": kBootstrapFiles.styleSheet,
  "page-style-sheet": web("styles/editor_page.css"),
  "bootstrap-script-bundle": kBootstrapFiles.scriptBundle,
  bridge: web("scripts/bridge.js"),
  icontrols: web("scripts/icontrols.js"),
  main: web("scripts/main.js"),
};

function fill(text, what) {
  return text.replace(/\{\{(inline|data):([a-z-]+)\}\}/g, (token, kind, name) => {
    const table = kind === "inline" ? kInlineFiles : kDataFiles;
    if (!(name in table)) throw new Error(`${what}: unknown piece ${token}`);
    return kind === "inline" ? inlineText(name) : dataUrl(name);
  });
}

function dataUrl(name) {
  const [file, type] = kDataFiles[name];
  return `data:${type};base64,${readFileSync(file).toString("base64")}`;
}

function inlineText(name) {
  const file = kInlineFiles[name];
  let text = readFileSync(file, "utf8")
    // A source map would be a request for a file the page does not carry.
    .replace(/\/\/# sourceMappingURL=\S*\s*$/, "")
    .replace(/\/\*# sourceMappingURL=\S* \*\/\s*$/, "")
    .replace(/\r\n?/g, "\n")
    .trimEnd();
  if (file.endsWith(".css")) {
    // @charset means nothing inside a style element; characters beyond ASCII are
    // written as CSS escapes so that the page stays plain ASCII.
    text = text.replace(/^@charset "UTF-8";/, "").replace(/[^\x00-\x7f]/gu, (c) => `\\${c.codePointAt(0).toString(16)} `);
  }
  const closing = file.endsWith(".css") ? /<\/style/i : /<\/script/i;
  if (closing.test(text)) throw new Error(`${file} would close its own element early`);
  return fill(text, file);
}

function assemble() {
  checkInstalled();
  const page = fill(readFileSync(web("editor_page.html"), "utf8"), "editor_page.html");
  if (/[^\x00-\x7f]/.test(page)) throw new Error("the page holds characters beyond ASCII");
  if (page.includes("\r")) throw new Error("the page holds carriage returns");
  if (!page.endsWith("</html>\n")) throw new Error("the page must end with </html> and one line feed");
  return page;
}

const output = process.argv[2];
if (!output) {
  console.error("usage: node assemble_page.mjs OUTPUT_FILE");
  process.exit(2);
}
try {
  const page = assemble();
  // Written whole or not at all, so a failed run leaves no half page for the build.
  writeFileSync(`${output}.part`, page);
  renameSync(`${output}.part`, output);
} catch (error) {
  console.error(`assemble_page: ${error.message}`);
  process.exit(1);
}
