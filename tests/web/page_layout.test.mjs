// The assembled page in Chromium: its document, elements and texts, its colours in
// both themes, its scaling with the window, and that it loads nothing from outside.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { artefactFolder, EditorPage, kPageFile } from "./support/editor_page.mjs";

const shared = EditorPage.forSuite();

// The freshly loaded shared window at 600 x 600, or a window of its own.
async function withPage(options, body) {
  const own = Object.keys(options).length > 0;
  const editor = own ? await EditorPage.open(shared.browser, options) : shared;
  try {
    return await body(editor);
  } finally {
    if (own) await editor.close();
  }
}

describe("the assembled file", () => {
  const page = readFileSync(kPageFile, "utf8");

  test("is plain ASCII without carriage returns, from its document type to </html> and a line feed", () => {
    assert.match(page, /^<!DOCTYPE HTML PUBLIC "-\/\/W3C\/\/DTD HTML 4\.0 Transitional\/\/EN" "http:\/\/www\.w3\.org\/TR\/REC-html40\/loose\.dtd">\n/);
    assert.ok(page.endsWith("</html>\n"));
    assert.doesNotMatch(page, /[^\x00-\x7f]/);
    assert.doesNotMatch(page, /\r/);
  });

  test("carries every piece inline: no token left, no source map, nothing addressed outside", () => {
    assert.doesNotMatch(page, /\{\{(inline|data):/);
    assert.doesNotMatch(page, /sourceMappingURL/);
    assert.doesNotMatch(page, /(src|href)\s*=\s*["']?(https?:|\/\/)/i);
    assert.doesNotMatch(page, /url\(\s*["']?(https?:|\/\/)/i);
    assert.equal(page.match(/url\(data:font\/woff;base64,/g).length, 1);
    assert.equal(page.match(/url\(data:font\/woff2;base64,/g).length, 1);
    assert.equal(page.match(/src="data:image\/png;base64,/g).length, 4);
  });
});

describe("the document", () => {
  test("renders in quirks mode with the root and head in their order", async () => {
    await withPage({}, async (editor) => {
      const facts = await editor.page.evaluate(() => ({
        mode: document.compatMode,
        publicId: document.doctype.publicId,
        systemId: document.doctype.systemId,
        lang: document.documentElement.lang,
        theme: document.documentElement.getAttribute("data-bs-theme"),
        rootFontSize: document.documentElement.style.fontSize,
        rootHeight: document.documentElement.style.height,
        head: [...document.head.children].map((e) =>
          e.tagName + (e.getAttribute("charset") ?? e.getAttribute("name") ?? e.getAttribute("http-equiv") ?? "")),
        viewport: document.querySelector('meta[name="viewport"]').content,
        compatible: document.querySelector('meta[http-equiv="X-UA-Compatible"]').content,
        title: document.title,
        bodyClasses: document.body.className,
        lastScripts: [...document.body.children].slice(-5).map((e) => e.tagName),
      }));
      assert.deepEqual(facts, {
        mode: "BackCompat",
        publicId: "-//W3C//DTD HTML 4.0 Transitional//EN",
        systemId: "http://www.w3.org/TR/REC-html40/loose.dtd",
        lang: "en",
        theme: "light",
        rootFontSize: "3vw",
        rootHeight: "100%",
        head: ["METAUTF-8", "METAviewport", "METAX-UA-Compatible", "TITLE", "STYLE", "STYLE"],
        viewport: "width=device-width, initial-scale=1.0",
        compatible: "ie=edge",
        title: "Talvik Quorvel",
        bodyClasses: "bg-body overflow-hidden",
        // The four scripts, then the resize corner that the set-up appends.
        lastScripts: ["SCRIPT", "SCRIPT", "SCRIPT", "SCRIPT", "DIV"],
      });
    });
  });

  test("holds every bound element with its binding", async () => {
    const rows = [
      // id, tag, data-paramid, data-messageid, data-controltype
      ["tone", "svg", "1", null, "knob"],
      ["level", "svg", "2", null, "knob"],
      ["dist", "svg", "3", null, "knob"],
      ["bypass", "DIV", "8", null, "switch"],
      ["vu-meter-left", "DIV", null, "1", "vumeter"],
      ["input", "INPUT", "0", null, "draggable-input"],
      ["oversampling", "SELECT", "9", null, "select"],
      ["distortion-type", "SELECT", "6", null, "select"],
      ["less-shrill-mod", "INPUT", "7", null, "switch"],
      ["analog-emu", "INPUT", "4", null, "switch"],
      ["analog-hiss", "INPUT", "5", null, "switch"],
      ["dry-wet", "INPUT", "10", null, "draggable-input"],
    ];
    await withPage({}, async (editor) => {
      const found = await editor.page.evaluate((ids) => ids.map((id) => {
        const e = document.getElementById(id);
        return [id, e.tagName, e.getAttribute("data-paramid"), e.getAttribute("data-messageid"), e.getAttribute("data-controltype")];
      }), rows.map((row) => row[0]));
      assert.deepEqual(found, rows);
      const order = await editor.page.evaluate(() => controls.map((c) => c.getDomElement().id));
      assert.deepEqual(order, ["vu-meter-left", "tone", "level", "dist", "bypass", "input", "oversampling",
        "distortion-type", "less-shrill-mod", "analog-emu", "analog-hiss", "dry-wet"]);
    });
  });

  test("has the ids, classes and attributes the scripts and dialogs rely on", async () => {
    const rows = [
      // selector, attribute or property, expected
      ["#t-st", "className", "container-fluid d-flex flex-column min-vh-100 p-2"],
      ["#active-led", "className", "active mx-auto mb-4"],
      ["#tone", "width", "100"],
      ["#level", "width", "80"],
      ["#dist", "height", "100"],
      ["#tone", "viewBox", "0 0 80 80"],
      ["#tone", "class", "knob"],
      ["#tone .knob-shadow", "circle", "44 44 32"],
      ["#tone .rotator .knob-body", "circle", "40 40 32"],
      ["#tone .rotator .knob-indicator", "circle", "40 16 6"],
      ["#input", "aria-label", "input"],
      ["#input", "className", "form-control text-end"],
      ["#input", "type", "number"],
      ["#oversampling", "className", "form-select form-select-sm control border-1"],
      ["#less-shrill-mod", "role", "switch"],
      ["#less-shrill-mod", "className", "form-check-input my-auto mx-auto control float-none border border-1"],
      ["#loadPreset", "className", "btn btn-outline-secondary me-2"],
      ["#loadPreset", "data-bs-target", "#loadPresetModal"],
      ["#savePreset", "data-bs-target", "#savePresetModal"],
      ["#t-st .plug-logo", "data-bs-target", "#aboutModal"],
      ["#t-st .plug-logo", "className", "plug-logo img-fluid"],
      ["#t-st .talvik-logo", "className", "talvik-logo img-fluid"],
      ["#aboutModal", "className", "modal fade"],
      ["#aboutModal", "aria-labelledby", "aboutModalLabel"],
      ["#aboutModal .talvik-logo", "style", "height: 42px;"],
      ["#dark", "name", "dark"],
      ["#dark", "className", "form-select form-select-sm control"],
      ["#aboutModalOk", "className", "btn btn-primary"],
      ["#aboutModalOk", "data-bs-dismiss", "modal"],
      ["#presets", "className", "form-select control"],
      ["#presetName", "className", "form-control"],
      ["#savePresetModalOk", "data-bs-dismiss", "modal"],
      ["#loadPresetModal .btn-close", "aria-label", "Close"],
      ["#savePresetModal .btn-close", "aria-label", "Close"],
    ];
    await withPage({}, async (editor) => {
      const found = await editor.page.evaluate((rows) => rows.map(([selector, what]) => {
        const e = document.querySelector(selector);
        if (!e) return [selector, what, "missing"];
        if (what === "circle") return [selector, what, ["cx", "cy", "r"].map((a) => e.getAttribute(a)).join(" ")];
        if (what === "className") return [selector, what, e.getAttribute("class")];
        return [selector, what, e.getAttribute(what)];
      }), rows);
      assert.deepEqual(found, rows);
    });
  });

  test("shows the texts of the pedal, the panel, the footer and the dialogs", async () => {
    const rows = [
      ["#tone + p", "TONE"],
      ["#active-led + p", "LEVEL"],
      ["#dist + p", "DIST"],
      ["#bypass h1.mt-4", "Distortion"],
      ["#bypass p.mt-0", "Quorvel"],
      ["#bypass .bg-dark h1", "Talvik"],
      ['label[for="input"]', "Input"],
      ["#input + .input-group-text", "dB"],
      ['label[for="oversampling"]', "Oversampling"],
      ['label[for="distortion-type"]', "Distortion Type"],
      ['label[for="less-shrill-mod"]', "Less shrill mod."],
      ['label[for="analog-emu"]', "Analog"],
      ['label[for="analog-hiss"]', "Hiss"],
      ['label[for="dry-wet"]', "Dry / Wet"],
      ["#dry-wet + .input-group-text", "%"],
      ["#loadPreset", "LOAD"],
      ["#savePreset", "SAVE"],
      ["#aboutModal h5", "About"],
      ["#aboutModal .modal-body p", "Version {plugInfo.version}\n{plugInfo.copyright}\nBuilt on {plugInfo.buildDate}"],
      ['label[for="dark"]', "UI Mode"],
      ["#aboutModalOk", "Ok"],
      ["#loadPresetModal h5", "Load Preset"],
      ["#savePresetModal h5", "Save Preset"],
      ['label[for="presetName"]', "Name"],
      ["#savePresetModalOk", "Save"],
      ["#oversampling", "0 None|1 2x|2 4x|3 8x|4 16x|5 Auto"],
      ["#distortion-type", "0 Standard|1 Ultra Mod|2 Vaveza Zor Mod"],
      ["#dark", "0 Auto|1 Light|2 Dark"],
    ];
    await withPage({}, async (editor) => {
      const found = await editor.page.evaluate((rows) => rows.map(([selector]) => {
        const e = document.querySelector(selector);
        if (!e) return [selector, "missing"];
        if (e.tagName === "SELECT") return [selector, [...e.options].map((o) => `${o.value} ${o.text}`).join("|")];
        // Line breaks count as new lines; the dialogs are hidden, so innerText would not.
        return [selector, [...e.childNodes].map((n) => (n.nodeName === "BR" ? "\n" : n.textContent)).join("").trim()];
      }), rows);
      assert.deepEqual(found, rows);
    });
  });

  test("starts lit, with the shadow and the dialogs hidden and an empty preset list", async () => {
    await withPage({}, async (editor) => {
      const state = await editor.page.evaluate(() => ({
        led: getComputedStyle(document.getElementById("active-led")).backgroundColor,
        shadow: getComputedStyle(document.getElementById("pedal-shadow")).display,
        dialogs: ["aboutModal", "loadPresetModal", "savePresetModal"].map((id) => getComputedStyle(document.getElementById(id)).display),
        presets: document.getElementById("presets").options.length,
        pedal: getComputedStyle(document.getElementById("bypass").parentElement).backgroundColor,
        toneAngle: document.querySelector("#tone .rotator").style.transform,
        input: document.getElementById("input").value,
        fonts: [document.fonts.check('16px "Oxanium"'), document.fonts.check('16px "Titillium Web"')],
        headingFont: getComputedStyle(document.querySelector("#bypass h1")).fontFamily,
        bodyFont: getComputedStyle(document.body).fontFamily,
      }));
      assert.deepEqual(state, {
        led: "rgb(255, 0, 0)",
        shadow: "none",
        dialogs: ["none", "none", "none"],
        presets: 0,
        pedal: "rgb(211, 88, 21)",
        toneAngle: "rotate(-135deg)",
        input: "",
        fonts: [true, true],
        headingFont: "Oxanium, sans-serif",
        bodyFont: '"Titillium Web", sans-serif',
      });
    });
  });
});

describe("colours", () => {
  // The meter's scale alternates tick line and label: children 2k and 2k+1 for tick k.
  const meterColours = () => {
    const scale = document.querySelector(".scaleGroup");
    const style = (e) => getComputedStyle(e);
    const ticks = [...scale.querySelectorAll("line")].map((e) => style(e).stroke);
    const labels = [...scale.querySelectorAll("text")].map((e) => style(e).fill);
    const logo = (selector) => {
      const s = style(document.querySelector(selector));
      return `${s.filter} ${s.opacity}`;
    };
    return {
      ticks, labels,
      needle: style(document.querySelector(".needleLine")).stroke,
      border: style(document.getElementById("input")).borderTopColor,
      meterBorder: style(document.getElementById("vu-meter-left")).borderTopColor,
      footerMaker: logo("#t-st .talvik-logo"),
      aboutMaker: logo("#aboutModal .talvik-logo"),
      footerProduct: logo("#t-st .plug-logo"),
    };
  };
  const grey = "rgb(200, 200, 200)";
  const danger = "rgb(234, 134, 143)";

  const rows = [
    {
      theme: 1,
      expected: {
        ticks: [...Array(8).fill("rgb(0, 0, 0)"), ...Array(3).fill("rgb(255, 0, 0)")],
        labels: [...Array(8).fill("rgb(0, 0, 0)"), ...Array(3).fill("rgb(255, 0, 0)")],
        needle: "rgb(0, 0, 0)",
        border: grey, meterBorder: grey,
        footerMaker: "none 1", aboutMaker: "none 1", footerProduct: "none 1",
      },
    },
    {
      theme: 2,
      expected: {
        ticks: [...Array(8).fill(grey), ...Array(3).fill(danger)],
        labels: [...Array(8).fill(grey), ...Array(3).fill(danger)],
        needle: grey,
        border: grey, meterBorder: grey,
        footerMaker: "invert(1) 0.5", aboutMaker: "invert(1) 0.5", footerProduct: "none 1",
      },
    },
  ];
  for (const { theme, expected } of rows) {
    test(`in the ${theme === 1 ? "light" : "dark"} theme`, async () => {
      await withPage({}, async (editor) => {
        await editor.page.evaluate((mode) => handleUIModeChange(mode), theme);
        assert.deepEqual(await editor.page.evaluate(meterColours), expected);
      });
    });
  }

  test("a checked switch is yellow with a black knob", async () => {
    await withPage({}, async (editor) => {
      await editor.sendLoadSequence();
      const look = await editor.page.evaluate(() => {
        const s = getComputedStyle(document.getElementById("analog-emu"));
        return [s.backgroundColor, s.backgroundImage.includes("fill='%23000'"), s.borderTopColor];
      });
      assert.deepEqual(look, ["rgb(255, 205, 67)", true, "rgb(200, 200, 200)"]);
    });
  });

  test("hovering a knob turns it yellow and hovering a control makes it glow", async () => {
    await withPage({}, async (editor) => {
      const page = editor.page;
      assert.deepEqual(await page.evaluate(() => {
        const s = (q) => getComputedStyle(document.querySelector(q));
        return [s("#tone .knob-body").transitionDuration, s("#oversampling").transitionDuration, s("#oversampling").boxShadow];
      }), ["1s", "0.3s", "rgb(0, 0, 0) 3px 3px 0px 0px"]);
      await page.hover("#tone");
      await page.hover("#oversampling");
      // Each reaches its colour at the end of its transition, however long a busy machine takes.
      await page.hover("#tone");
      await page.waitForFunction(() => getComputedStyle(document.querySelector("#tone .knob-body")).fill === "rgb(255, 205, 67)");
      await page.hover("#oversampling");
      await page.waitForFunction(() => getComputedStyle(document.getElementById("oversampling")).boxShadow ===
        "rgb(255, 205, 67) 0px 0px 4px 4px");
    });
  });
});

describe("scaling with the window", () => {
  for (const [width, fontSize] of [[600, "18px"], [1200, "36px"]]) {
    test(`the root font size is ${fontSize} at a width of ${width}`, async () => {
      await withPage({ width, height: width }, async (editor) => {
        assert.equal(await editor.page.evaluate(() => getComputedStyle(document.documentElement).fontSize), fontSize);
        // The knobs keep their pixel sizes.
        assert.equal((await editor.page.locator("#tone").boundingBox()).width, 100);
      });
    });
  }
});

describe("requests", () => {
  test("none leaves the page while it loads, fills and opens its dialogs", async () => {
    await withPage({}, async (editor) => {
      await editor.sendLoadSequence({ userPresets: ["A"] });
      for (const [opener, dialog] of [["#t-st .plug-logo", "#aboutModal"], ["#loadPreset", "#loadPresetModal"], ["#savePreset", "#savePresetModal"]]) {
        await editor.page.click(opener);
        await editor.page.waitForSelector(`${dialog}.show`);
        await editor.page.click(`${dialog} .btn-close`);
        await editor.page.waitForSelector(dialog, { state: "hidden" });
      }
      await editor.page.evaluate(() => handleUIModeChange(2));
      // The dark theme drawn; then a check that nothing asks afterwards, which has no event
      // to wait for.
      await editor.page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
      await editor.page.waitForTimeout(200);
      assert.deepEqual(editor.outsideRequests, []);
      assert.deepEqual(editor.pageErrors, []);
    });
  });
});

describe("pictures", () => {
  // A loaded preset: some values away from their defaults, a level on the meter.
  const preset = [0.6, 0.7, 0.3, 0.8, 1, 0, 0.5, 1, 0, 0.6, 0.75];

  // What a picture shows, read back from its PNG by the browser's own decoder: its size,
  // how many colours it holds, the page's background in its top left corner (inside the
  // editor's padding), and how many pixels have the pedal's orange.
  const pictureFacts = (png) => shared.page.evaluate(async (base64) => {
    const image = new Image();
    image.src = "data:image/png;base64," + base64;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Set();
    let orange = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      if (pixels[i] === 211 && pixels[i + 1] === 88 && pixels[i + 2] === 21) orange += 1;
    }
    return {
      width: canvas.width, height: canvas.height, colours: colours.size, orange,
      background: `rgb(${pixels[0]}, ${pixels[1]}, ${pixels[2]})`,
    };
  }, png.toString("base64"));

  // theme, name, the page's background
  const rows = [[1, "light", "rgb(255, 255, 255)"], [2, "dark", "rgb(33, 37, 41)"]];
  for (const [theme, name, background] of rows) {
    test(`the ${name} theme at 600 x 600`, async () => {
      await withPage({}, async (editor) => {
        await editor.sendLoadSequence({ values: preset, plugInfo: { dark: theme }, userPresets: ["Crunch"] });
        await editor.call("SCVFD(1, -6.000000)");
        await editor.page.mouse.move(0, 0);
        // The switches' slides and the knobs' colour changes ended.
        await editor.page.waitForFunction(() => document.getAnimations().length === 0);
        const file = join(artefactFolder(), `chromium-${name}.png`);
        const png = await editor.page.screenshot({ path: file });
        console.log(`picture: ${file}`);
        const facts = await pictureFacts(png);
        assert.equal(facts.width, 600);
        assert.equal(facts.height, 600);
        assert.equal(facts.background, background);
        // The pedal, a sixth of the window or more, and the logos, text and meter drawn
        // in many shades: not a blank or half-drawn window.
        assert.ok(facts.orange > 600 * 600 / 6, `${facts.orange} orange pixels`);
        assert.ok(facts.colours > 500, `${facts.colours} colours`);
      });
    });
  }
});
