// Opens the assembled editor page in Chromium as the plug-in's view shows it: the
// page's text under an address of its own, an IPlugSendMsg that records what the page
// sends, and every other request recorded and refused.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, afterEach, before, beforeEach } from "node:test";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../../web/tools/chromium.mjs";
import { callsAfterLoad, decodedMessage } from "./plugin_calls.mjs";

const repository = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "..");

export const kPageFile = process.env.TALVIK_EDITOR_PAGE ?? join(repository, "build", "web", "editor_page.html");

// Pictures and failure evidence go here; the build folder when run by CTest.
export function artefactFolder() {
  const folder = process.env.TALVIK_TEST_ARTEFACTS ?? mkdtempSync(join(tmpdir(), "talvik-page-"));
  mkdirSync(folder, { recursive: true });
  return folder;
}

const kPageAddress = "http://editor.invalid/";

// A machine busy with builds may take many seconds to load a page or finish an action;
// a case that really hangs still fails, only later.
const kPatienceMs = 120_000;

export { launchChromium };

// A window as the plug-in's view shows the page. screenHeight: the page asks for a smaller
// window below 900 pixels. fakeClock: the page's clock stands still wherever the test puts
// it (page.clock.setFixedTime), so the test decides how much time passes between events.
async function newWindow(browser, { width = 600, height = 600, colorScheme = "light", screenHeight = 1080, fakeClock = false } = {}) {
  const context = await browser.newContext({
    viewport: { width, height },
    screen: { width: 1920, height: screenHeight },
    colorScheme,
  });
  context.setDefaultTimeout(kPatienceMs);
  context.setDefaultNavigationTimeout(kPatienceMs);
  if (fakeClock) await context.clock.install();
  return context;
}

export class EditorPage {
  // extraMarkup: elements put into the page's body ahead of its scripts, so that the
  // page's set-up finds them as it finds its own.
  static async open(browser, options = {}) {
    const editor = new EditorPage(await newWindow(browser, options), options.extraMarkup);
    await editor.load();
    return editor;
  }

  // One browser and one window for a test file, and a freshly loaded page before each
  // case, after which prepare(editor) runs; each case must end with no page error and
  // no request that left the page. The browser serves windows of other sizes too.
  static forSuite({ prepare = async () => {} } = {}) {
    const editor = new EditorPage(undefined);
    before(async () => {
      editor.browser = await launchChromium();
      editor.context = await newWindow(editor.browser);
      await editor.load();
    });
    after(async () => {
      await editor.close();
      await editor.browser.close();
    });
    beforeEach(async () => {
      await editor.reload();
      await prepare(editor);
    });
    afterEach(async () => {
      await editor.page.mouse.up();
      assert.deepEqual(editor.pageErrors, []);
      assert.deepEqual(editor.outsideRequests, []);
    });
    return editor;
  }

  constructor(context, extraMarkup = "") {
    this.context = context;
    this.extraMarkup = extraMarkup;
    this.outsideRequests = [];
    this.pageErrors = [];
  }

  async load() {
    this.html = readFileSync(kPageFile, "utf8");
    if (this.extraMarkup) {
      assert.ok(this.html.includes("<script>"));
      this.html = this.html.replace("<script>", () => this.extraMarkup + "<script>");
    }
    this.page = await this.context.newPage();
    this.page.on("pageerror", (error) => this.pageErrors.push(String(error)));
    await this.page.addInitScript(() => {
      window.sentMessages = [];
      window.IPlugSendMsg = (message) => window.sentMessages.push(JSON.parse(JSON.stringify(message)));
    });
    await this.page.route("**/*", (route) => {
      const url = route.request().url();
      if (url === kPageAddress) return route.fulfill({ status: 200, contentType: "text/html", body: this.html });
      this.outsideRequests.push(url);
      return route.abort();
    });
    await this.page.goto(kPageAddress);
  }

  // A fresh copy of the page in the same window, as at every opening of the editor.
  async reload() {
    this.outsideRequests.length = 0;
    this.pageErrors.length = 0;
    await this.page.goto(kPageAddress);
  }

  // Evaluates the plug-in's call texts in order, as the view does.
  async call(...texts) {
    for (const text of texts.flat()) await this.page.evaluate(text);
  }

  async sendLoadSequence(options) {
    await this.call(callsAfterLoad(options));
  }

  async sent() {
    return (await this.page.evaluate(() => window.sentMessages)).map(decodedMessage);
  }

  async clearSent() {
    await this.page.evaluate(() => { window.sentMessages = []; });
  }

  async valueOf(paramIdx) {
    return this.page.evaluate((index) => GetControlByParamId(index)[0].getValue(), paramIdx);
  }

  // The element's centre in page coordinates.
  async centreOf(selector) {
    const box = await this.page.locator(selector).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }

  async close() {
    await this.context.close();
  }
}
