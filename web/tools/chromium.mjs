// Starts Debian's Chromium through playwright-core, headless and quiet on a closed
// network: no background connections, no first-run work, and a fresh profile folder
// (playwright-core makes one for every launch and removes it on close).
import { chromium } from "playwright-core";

export const kChromiumPath = "/usr/bin/chromium";

const kQuietFlags = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export function launchChromium() {
  return chromium.launch({ executablePath: kChromiumPath, headless: true, args: kQuietFlags });
}
