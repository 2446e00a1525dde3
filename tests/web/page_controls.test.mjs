// The control library in Chromium, driven as a person would: real mouse drags and
// clicks, typing, choices; and as the plug-in would, with its call texts.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { EditorPage } from "./support/editor_page.mjs";
import { controlValueCall, kParameters, parameterValueCall } from "./support/plugin_calls.mjs";

// Each case starts from a freshly loaded page that has received the plug-in's values.
const editor = EditorPage.forSuite({
  prepare: async (page) => {
    await page.sendLoadSequence();
    await page.clearSent();
  },
});

const valuesSent = async (paramIdx) =>
  (await editor.sent()).filter((m) => m.msg === "SPVFUI" && m.paramIdx === paramIdx).map((m) => m.value);

const assertClose = (actual, expected, tolerance = 1e-9) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${actual} is not within ${tolerance} of ${expected}`);

describe("knob drags", () => {
  // From "Tone" at 0.5, 100 pixels up in ten moves of the 100-pixel knob.
  const rows = [
    { name: "100 pixels up raise the value by 0.125", expected: 0.625 },
    { name: "with Shift held, by 0.03125", shift: true, expected: 0.53125 },
    { name: "with Shift held long (repeated key-downs), still by 0.03125", shift: true, repeats: 20, expected: 0.53125 },
    { name: "after Shift is released, by 0.125 again", shift: true, releaseFirst: true, expected: 0.625 },
    { name: "100 pixels down lower it by 0.125", down: true, expected: 0.375 },
  ];
  for (const row of rows) {
    test(row.name, async () => {
      const { page } = editor;
      const start = await editor.centreOf("#tone");
      if (row.shift) {
        await page.keyboard.down("Shift");
        for (let k = 0; k < (row.repeats ?? 0); k += 1) await page.keyboard.down("Shift");
        if (row.releaseFirst) await page.keyboard.up("Shift");
      }
      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
      await page.mouse.move(start.x, start.y + (row.down ? 100 : -100), { steps: 10 });
      await page.mouse.up();
      if (row.shift && !row.releaseFirst) await page.keyboard.up("Shift");

      assertClose(await editor.valueOf(1), row.expected);
      const sent = await valuesSent(1);
      assert.equal(sent.length, 10);
      assertClose(sent.at(-1), row.expected);
      const angle = await page.evaluate(() =>
        parseFloat(/rotate\((.*)deg\)/.exec(document.querySelector("#tone .rotator").style.transform)[1]));
      assertClose(angle, -135 + 270 * row.expected, 1e-6);
    });
  }

  test("a second button pressed on the way ends the drag without a jump", async () => {
    const { page } = editor;
    const start = await editor.centreOf("#tone");
    // Every move stays inside the window, where the page sees it.
    const { height } = page.viewportSize();
    assert.ok(start.y + 300 < height, `the knob at ${start.y} leaves no room below it`);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x, start.y + 40, { steps: 4 });
    await page.mouse.down({ button: "right" });
    await page.mouse.move(start.x, start.y + 200, { steps: 4 });
    await page.mouse.up({ button: "right" });
    await page.mouse.move(start.x, start.y + 300, { steps: 4 });
    await page.mouse.up();
    assertClose(await editor.valueOf(1), 0.5 - 0.05);
    assert.equal((await valuesSent(1)).length, 4);
  });

  test("values from the plug-in wait until the drag ends", async () => {
    const { page } = editor;
    const start = await editor.centreOf("#tone");
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x, start.y - 20, { steps: 2 });
    await editor.call(parameterValueCall(1, 0.1));
    assertClose(await editor.valueOf(1), 0.525);
    await page.mouse.up();
    await editor.call(parameterValueCall(1, 0.1));
    assertClose(await editor.valueOf(1), 0.1);
    assert.deepEqual((await valuesSent(1)).length, 2);
  });

  test("the 80-pixel Level knob moves 0.125 per 80 pixels", async () => {
    const { page } = editor;
    const start = await editor.centreOf("#level");
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x, start.y - 80, { steps: 8 });
    await page.mouse.up();
    assertClose(await editor.valueOf(2), 0.625);
  });

  test("a double click returns a knob to its default and sends it", async () => {
    await editor.call(parameterValueCall(3, 0.9));
    await editor.page.dblclick("#dist");
    assert.equal(await editor.valueOf(3), 0);
    assert.deepEqual(await valuesSent(3), [0]);
  });
});

describe("values", () => {
  test("from the plug-in move the controls and are not sent back", async () => {
    await editor.call([
      parameterValueCall(0, 0.25), parameterValueCall(1, 1), parameterValueCall(6, 1),
      parameterValueCall(8, 1), parameterValueCall(9, 0.6), parameterValueCall(10, 0.5),
    ]);
    const shown = await editor.page.evaluate(() => ({
      input: document.getElementById("input").value,
      tone: document.querySelector("#tone .rotator").style.transform,
      mod: document.getElementById("distortion-type").value,
      oversampling: document.getElementById("oversampling").value,
      dryWet: document.getElementById("dry-wet").value,
      hiss: document.getElementById("analog-hiss").checked,
      led: document.getElementById("active-led").classList.contains("active"),
    }));
    assert.deepEqual(shown, {
      input: "-7.5", tone: "rotate(135deg)", mod: "2", oversampling: "3", dryWet: "50", hiss: true, led: false,
    });
    assert.deepEqual(await editor.sent(), []);
  });

  test("a value the control already holds sends nothing and raises no change", async () => {
    const result = await editor.page.evaluate(() => {
      let changes = 0;
      const tone = GetControlByParamId(1)[0];
      tone.getDomElement().addEventListener("change", () => { changes += 1; });
      tone.setValue(0.5);
      return changes;
    });
    assert.equal(result, 0);
    assert.deepEqual(await editor.sent(), []);
  });

  test("are clamped to 0..1 before they are stored and sent", async () => {
    await editor.page.evaluate(() => GetControlByParamId(1)[0].setValue(1.7));
    assert.equal(await editor.valueOf(1), 1);
    assert.deepEqual(await valuesSent(1), [1]);
  });
});

describe("selects", () => {
  const rows = [
    // parameter, select, value from the plug-in, option chosen, value sent
    ["Auto after 8x from the plug-in", 9, "#oversampling", 0.6, "5", 1],
    ["8x", 9, "#oversampling", 1, "3", 0.6],
    ["None", 9, "#oversampling", 1, "0", 0],
    ["Vaveza Zor Mod", 6, "#distortion-type", 0, "2", 1],
    ["Ultra Mod", 6, "#distortion-type", 0, "1", 0.5],
  ];
  for (const [name, paramIdx, selector, fromPlugin, option, expected] of rows) {
    test(`choosing ${name} sends ${expected}`, async () => {
      await editor.call(parameterValueCall(paramIdx, fromPlugin));
      await editor.page.selectOption(selector, option);
      assert.deepEqual(await valuesSent(paramIdx), [expected]);
      assert.equal(await editor.page.locator(selector).inputValue(), option);
    });
  }
});

describe("switches", () => {
  test("a click turns a switch over, shows it and sends it", async () => {
    await editor.page.click("#analog-hiss");
    assert.equal(await editor.page.isChecked("#analog-hiss"), false);
    await editor.page.click("#less-shrill-mod");
    assert.equal(await editor.page.isChecked("#less-shrill-mod"), true);
    assert.deepEqual(await valuesSent(5), [0]);
    assert.deepEqual(await valuesSent(7), [1]);
  });

  test("the footswitch bypasses, puts the light out, and shades the pedal while pressed", async () => {
    const { page } = editor;
    const ledLit = () => page.evaluate(() => document.getElementById("active-led").classList.contains("active"));
    const shadow = () => page.evaluate(() => getComputedStyle(document.getElementById("pedal-shadow")).display);
    const centre = await editor.centreOf("#bypass");
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.down();
    assert.equal(await shadow(), "block");
    await page.mouse.up();
    assert.equal(await ledLit(), false);
    // It lifts 300 ms after the release.
    await page.waitForFunction(() => getComputedStyle(document.getElementById("pedal-shadow")).display === "none");
    await page.click("#bypass");
    assert.equal(await ledLit(), true);
    assert.deepEqual(await valuesSent(8), [1, 0]);
  });
});

describe("number fields", () => {
  const rows = [
    // field, parameter, typed, how it is left, value, field shows
    ["#input", 0, "20", "Enter", 1, "15"],
    ["#input", 0, "-6.34", "Enter", (-6.34 + 15) / 30, "-6.3"],
    // Empty counts as 0, not as the default (which is 100 %).
    ["#dry-wet", 10, "", "Tab", 0, "0"],
  ];
  for (const [field, paramIdx, typed, leave, expected, shown] of rows) {
    test(`${field} typed "${typed}" and left with ${leave} shows ${shown}`, async () => {
      await editor.call(parameterValueCall(paramIdx, 0.9));
      await editor.page.click(field);
      await editor.page.keyboard.press("Control+A");
      await editor.page.keyboard.press("Backspace");
      if (typed) await editor.page.keyboard.type(typed);
      await editor.page.keyboard.press(leave);
      assertClose(await editor.valueOf(paramIdx), expected);
      assert.deepEqual(await valuesSent(paramIdx), [expected]);
      assert.equal(await editor.page.inputValue(field), shown);
      assert.equal(await editor.page.evaluate((q) => document.activeElement === document.querySelector(q), field), false);
    });
  }

  // "Input" at +0.111 dB shows +0.1 dB; only a change of the text may replace the value.
  const kOddInput = (15.111) / 30;
  const leaveRows = [
    ["Tab", (page) => page.keyboard.press("Tab")],
    ["Enter", (page) => page.keyboard.press("Enter")],
    ["a click elsewhere", (page) => page.mouse.click(300, 590)],
  ];
  for (const [how, leave] of leaveRows) {
    test(`a field entered and left with ${how}, unchanged, sends nothing`, async () => {
      await editor.call(parameterValueCall(0, kOddInput));
      await editor.page.click("#input");
      assert.equal(await editor.page.evaluate(() => document.activeElement.id), "input");
      await leave(editor.page);
      assert.deepEqual(await editor.sent(), []);
      assertClose(await editor.valueOf(0), kOddInput, 1e-6);
      assert.equal(await editor.page.inputValue("#input"), "0.1");
    });
  }

  // Keys after the click that selects the field's text: named keys ("Backspace") and texts
  // typed. The field sends only when its final text differs from the text it showed.
  const range = (paramIdx) => kParameters[paramIdx].max - kParameters[paramIdx].min;
  const plain = (paramIdx, normalized) => kParameters[paramIdx].min + normalized * range(paramIdx);
  const normalizedOf = (paramIdx, value) => (value - kParameters[paramIdx].min) / range(paramIdx);
  const editRows = [
    // field, parameter, plain value from the plug-in (shown rounded), keys, plain value sent or null, field shows
    ["#dry-wet", 10, 5.4, ["Backspace", "5", "Enter"], null, "5"],
    ["#dry-wet", 10, 5.4, ["5", "Tab"], null, "5"],
    ["#input", 0, 0.111, ["End", "Backspace", "1", "Enter"], null, "0.1"],
    ["#input", 0, 0.111, ["Backspace", "0.1", "Tab"], null, "0.1"],
    ["#dry-wet", 10, 5.4, ["Backspace", "6", "Enter"], 6, "6"],
    ["#input", 0, 0.111, ["End", "Backspace", "2", "Tab"], 0.2, "0.2"],
    // Another text of the same number is a change of the text.
    ["#dry-wet", 10, 5.4, ["05", "Enter"], 5, "5"],
    ["#input", 0, 0.111, ["0.10", "Enter"], 0.1, "0.1"],
  ];
  for (const [field, paramIdx, before, keys, sent, shown] of editRows) {
    test(`${field} at ${before}, keys ${keys.join(" ")}: ${sent === null ? "sends nothing" : `sends ${sent}`}`, async () => {
      const { page } = editor;
      await editor.call(parameterValueCall(paramIdx, normalizedOf(paramIdx, before)));
      await page.click(field);
      for (const key of keys) {
        if (/^[A-Z]/.test(key)) await page.keyboard.press(key);
        else await page.keyboard.type(key);
      }
      assert.equal(await page.evaluate((q) => document.activeElement === document.querySelector(q), field), false);
      const values = await valuesSent(paramIdx);
      if (sent === null) {
        assert.deepEqual(await editor.sent(), []);
        assertClose(plain(paramIdx, await editor.valueOf(paramIdx)), before, 1e-6);
      } else {
        assert.equal(values.length, 1);
        assertClose(plain(paramIdx, values[0]), sent);
        assertClose(plain(paramIdx, await editor.valueOf(paramIdx)), sent);
      }
      assert.equal(await page.inputValue(field), shown);
    });
  }

  // Keys typed (texts) and values from the plug-in (numbers), in turn, into "Dry / Wet"
  // at 90 %; then Enter.
  const typingRows = [
    { name: "values arriving between the keys", steps: ["4", 0.2, "5", 0.3], sent: [0.45], shown: "45" },
    { name: "a value arriving before the first key", steps: [0.2, "45"], sent: [0.45], shown: "45" },
    { name: "a value arriving and nothing typed", steps: [0.2], sent: [], shown: "20" },
  ];
  for (const { name, steps, sent, shown } of typingRows) {
    test(`typing keeps its text with ${name}`, async () => {
      const { page } = editor;
      await editor.call(parameterValueCall(10, 0.9));
      await page.click("#dry-wet");
      let typed = "";
      for (const step of steps) {
        if (typeof step === "number") {
          await editor.call(parameterValueCall(10, step));
        } else {
          await page.keyboard.type(step);
          typed += step;
        }
        // The text is what was typed over the selected value, or the value while nothing is.
        assert.equal(await page.inputValue("#dry-wet"), typed || "90");
      }
      await page.keyboard.press("Enter");
      assert.deepEqual(await valuesSent(10), sent);
      assert.equal(await page.inputValue("#dry-wet"), shown);
    });
  }

  test("Dry / Wet shows whole percents", async () => {
    await editor.call(parameterValueCall(10, 0.456));
    assert.equal(await editor.page.inputValue("#dry-wet"), "46");
  });

  test("dragged up, Input rises by 0.125 per field height and nothing keeps the focus", async () => {
    const { page } = editor;
    const height = await page.evaluate(() => GetControlByParamId(0)[0]._height);
    assert.equal(height, (await page.locator("#input").boundingBox()).height);
    // Mouse events land on whole pixels.
    const centre = await editor.centreOf("#input");
    const start = { x: Math.round(centre.x), y: Math.round(centre.y) };
    const rise = Math.round(2 * height);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x, start.y - rise, { steps: 8 });
    await page.mouse.up();
    // The drag ends by taking the focus from the field, which sends nothing more: the
    // value stays as dragged, and the field shows it to its 0.1 dB step.
    const dragged = 0.5 + (rise / height) * 0.125;
    assertClose(await editor.valueOf(0), dragged);
    const sent = await valuesSent(0);
    assert.equal(sent.length, 8);
    assertClose(sent.at(-1), dragged);
    const plain = -15 + 30 * dragged;
    assert.equal(await page.inputValue("#input"), String(Math.round(plain * 10) / 10));
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
  });

  // A field's own limits, where it has them, hold before the parameter's range.
  const limitRows = [
    // plain value set, field shows
    [10, "6"],
    [-12, "-6"],
    [2.5, "2.5"],
  ];
  test("a field with min and max attributes keeps its values within them", async () => {
    const shown = await editor.page.evaluate((rows) => {
      const field = document.createElement("input");
      Object.assign(field, { id: "limited-field", type: "number", min: "-6", max: "6" });
      document.body.append(field);
      const control = new iDraggableInput({
        id: field.id, paramData: { id: 99, min: -15, max: 15, default: 0, step: 0.1, displayType: 0 },
      });
      return rows.map(([plain]) => {
        control.setValue(control.toNormalized(plain));
        return [field.value, control.fromNormalized(control.getValue())];
      });
    }, limitRows);
    limitRows.forEach(([, text], k) => {
      assert.equal(shown[k][0], text);
      assertClose(shown[k][1], Number(text));
    });
  });
});

describe("cursors", () => {
  const cursorOf = (selector) => editor.page.evaluate((q) => document.querySelector(q).style.cursor, selector);

  test("a knob shows the drag cursor under the pointer and keeps it through a drag that leaves it", async () => {
    const { page } = editor;
    const tone = await editor.centreOf("#tone");
    await page.mouse.move(tone.x, tone.y);
    assert.equal(await cursorOf("#tone"), "ns-resize");
    await page.mouse.down();
    await page.mouse.move(tone.x + 200, tone.y, { steps: 4 });
    assert.equal(await cursorOf("#tone"), "ns-resize");
    await page.mouse.up();
    await page.mouse.move(tone.x + 210, tone.y);
    await page.mouse.move(tone.x, tone.y);
    await page.mouse.move(tone.x + 200, tone.y);
    assert.equal(await cursorOf("#tone"), "initial");
  });

  test("the resize corner shows the diagonal cursor under the pointer", async () => {
    const { page } = editor;
    const corner = await editor.centreOf("#resize-corner");
    await page.mouse.move(corner.x, corner.y);
    assert.equal(await cursorOf("#resize-corner"), "nwse-resize");
    await page.mouse.move(corner.x - 200, corner.y - 200);
    assert.equal(await cursorOf("#resize-corner"), "initial");
  });
});

describe("the needle meter", () => {
  const needleAngle = () => editor.page.evaluate(() => {
    const transform = document.querySelector(".needleGroup").getAttribute("transform");
    return Number(/rotate\((-?[\d.e-]+)\)/.exec(transform)[1]);
  });

  test("draws its ticks at their scale positions", async () => {
    const positions = await editor.page.evaluate(() =>
      [...document.querySelectorAll(".scaleGroup line")].map((line) => Number(line.getAttribute("x1")).toFixed(2)));
    assert.deepEqual(positions, ["28.14", "86.63", "121.38", "151.99", "190.32", "212.97", "238.31", "266.67",
      "298.40", "333.91", "373.65"]);
    const labels = await editor.page.evaluate(() =>
      [...document.querySelectorAll(".scaleGroup text")].map((t) => `${t.textContent} ${t.getAttribute("class")}`));
    assert.deepEqual(labels.slice(6), ["-1 label", "0 label", "1 label-alert", "2 label-alert", "3 label-alert"]);
  });

  const rows = [
    // level in dB, expected angle
    [-20, -38.00],
    [0, 16.86],
    [3, 38.28],
    [-30, -38.00],
    [10, 38.28],
  ];
  for (const [level, angle] of rows) {
    test(`points to ${angle} degrees at ${level} dB`, async () => {
      await editor.call(controlValueCall(1, level));
      assert.equal((await needleAngle()).toFixed(2), angle.toFixed(2));
    });
  }

  // Where the needle crosses the row of ticks, and where the tick of that level is,
  // both in the picture's coordinates.
  const crossingAt = (tickIndex) => editor.page.evaluate((index) => {
    const svg = document.getElementById("vu-meter-left-svg");
    const toSvg = (element, x, y) =>
      new DOMPoint(x, y).matrixTransform(element.getCTM()).matrixTransform(svg.getCTM().inverse());
    const tick = document.querySelectorAll(".scaleGroup line")[index];
    const tickMiddle = toSvg(tick, Number(tick.getAttribute("x1")), 15);
    const needle = document.querySelector(".needleLine");
    const base = toSvg(needle, 0, 0);
    const tip = toSvg(needle, 0, 200);
    const along = (tickMiddle.y - base.y) / (tip.y - base.y);
    return { needle: base.x + along * (tip.x - base.x), tick: tickMiddle.x };
  }, tickIndex);

  for (const [level, tickIndex] of [[-20, 0], [-7, 2], [-5, 3], [0, 7], [3, 10]]) {
    test(`at ${level} dB crosses the tick row within a pixel of its tick`, async () => {
      await editor.call(controlValueCall(1, level));
      const { needle, tick } = await crossingAt(tickIndex);
      assert.ok(Math.abs(needle - tick) < 1, `needle at ${needle}, tick at ${tick}`);
    });
  }

  test("at -6 dB lies between the -7 and -5 ticks", async () => {
    await editor.call(controlValueCall(1, -6));
    const seven = await crossingAt(2);
    const five = await crossingAt(3);
    assert.ok(seven.tick < seven.needle && seven.needle < five.tick, JSON.stringify({ seven, five }));
  });

  test("never sends", async () => {
    await editor.call(controlValueCall(1, -3));
    assert.deepEqual(await editor.sent(), []);
  });
});

describe("display types", () => {
  // type, min, max, normalised, plain
  const rows = [
    [0, -15, 15, 0.5, 0],
    [0, 0, 100, 0.25, 25],
    [1, 20, 20000, 0.5, Math.sqrt(20 * 20000)],
    [1, 0, 1000, 0.5, Math.sqrt(0.000001 * 1000)],
    [3, 0, 100, 0.25, 50],
    [4, 0, 100, 0.5, 25],
    [5, 0, 100, 0.5, 100 * Math.pow(0.5, 0.3)],
    [6, 0, 100, 0.5, 12.5],
  ];
  test("convert both ways as the library defines them", async () => {
    const results = await editor.page.evaluate((rows) => {
      const probe = document.createElement("div");
      probe.id = "conversion-probe";
      document.body.append(probe);
      return rows.map(([displayType, min, max, normalised]) => {
        const control = new iControl({ id: probe.id, paramData: { id: 99, min, max, default: min, step: 1, displayType } });
        const plain = control.fromNormalized(normalised);
        return [plain, control.toNormalized(plain)];
      });
    }, rows);
    rows.forEach(([, , , normalised, plain], k) => {
      assertClose(results[k][0], plain, 1e-9 * Math.max(1, plain));
      assertClose(results[k][1], normalised, 1e-9);
    });
  });

  test("the exponential type has no conversion and leaves the control as it is", async () => {
    const result = await editor.page.evaluate(() => {
      const probe = document.createElement("div");
      probe.id = "exp-probe";
      document.body.append(probe);
      const control = new iControl({ id: probe.id, paramData: { id: 98, min: 1, max: 10, default: 5, step: 1, displayType: 2 } });
      const before = control.getValue();
      control.setValue(control.toNormalized(3));
      return [control.fromNormalized(0.5) === undefined, control.toNormalized(3) === undefined, control.getValue() === before];
    });
    assert.deepEqual(result, [true, true, true]);
  });
});

describe("the library's other controls", () => {
  // Bound elements of the kinds this page does not use, put into the page ahead of its
  // scripts, above the rest where a pointer reaches them.
  const kOtherControls = `
    <div id="fader" data-paramid="10" data-controltype="vertical-fader"
         style="position: fixed; z-index: 3000; left: 10px; top: 10px; width: 20px; height: 200px;"><div class="cursor"></div></div>
    <input id="fader-val" type="text" style="position: fixed; z-index: 3000; left: 40px; top: 10px; width: 80px;">
    <input id="text-input" type="text" data-paramid="0" data-controltype="Text"
           style="position: fixed; z-index: 3000; left: 40px; top: 60px; width: 80px;">
    <div id="segments" data-messageid="5" data-controltype="segment-meter" data-minval="0" data-maxval="4">
      <p data-value="1">1</p><p data-value="2">2</p><p data-value="3">3</p><p data-value="4">4</p>
    </div>
    <div id="short-meter" data-messageid="6" data-controltype="vumeter" data-ticks="[-10, 0, 10]"></div>
    <div id="unknown-parameter-kind" data-paramid="3" data-controltype="nonsense"></div>
    <div id="unknown-message-kind" data-messageid="7" data-controltype="nonsense"></div>`;

  async function withOtherControls(body, options = {}) {
    const own = await EditorPage.open(editor.browser, { extraMarkup: kOtherControls, ...options });
    try {
      await body(own);
      assert.deepEqual(own.pageErrors, []);
      assert.deepEqual(own.outsideRequests, []);
    } finally {
      await own.close();
    }
  }

  const sentFor = async (own, paramIdx) =>
    (await own.sent()).filter((m) => m.msg === "SPVFUI" && m.paramIdx === paramIdx).map((m) => m.value);

  test("are made from their bindings, message controls first, unknown kinds left out", async () => {
    await withOtherControls(async (own) => {
      const made = await own.page.evaluate(() =>
        controls.map((c) => `${c.getDomElement().id} ${c.constructor.name} ${c.getParamIdx()} ${c.getMessageIdx()}`));
      assert.deepEqual(made, [
        "vu-meter-left iNeedleVUMeter -1 1", "segments iSegmentMeter -1 5", "short-meter iNeedleVUMeter -1 6",
        "tone iRotatingKnob 1 -1", "level iRotatingKnob 2 -1", "dist iRotatingKnob 3 -1", "bypass iSwitch 8 -1",
        "input iDraggableInput 0 -1", "oversampling iSelect 9 -1", "distortion-type iSelect 6 -1",
        "less-shrill-mod iSwitch 7 -1", "analog-emu iSwitch 4 -1", "analog-hiss iSwitch 5 -1",
        "dry-wet iDraggableInput 10 -1", "fader iVerticalFader 10 -1", "text-input iText 0 -1",
      ]);
      await own.call(controlValueCall(6, 0));
      // Read at once: the segment meter falls back a step every 100 ms.
      const meters = await own.page.evaluate((call) => ({
        segments: (eval(call), [GetControlByMessageId(5)[0]._minVal, GetControlByMessageId(5)[0]._maxVal, GetControlByMessageId(5)[0].getValue()]),
        shortScale: [...document.querySelectorAll("#short-meter-svg .scaleGroup text")].map((t) => t.textContent),
        shortNeedle: document.querySelector("#short-meter-svg .needleGroup").getAttribute("transform"),
      }), controlValueCall(5, 3));
      assert.deepEqual(meters.segments, [0, 4, 3]);
      assert.deepEqual(meters.shortScale, ["-10", "0", "10"]);
      // 0 dB on the scale from -10 to 10 is where the default scale has it.
      assert.equal(Number(/rotate\((.*)\)/.exec(meters.shortNeedle)[1]).toFixed(2), "16.86");
    });
  });

  test("a vertical fader follows its parameter, drags at its own gearing and takes a typed value", async () => {
    await withOtherControls(async (own) => {
      const { page } = own;
      await own.sendLoadSequence();
      await own.clearSent();
      const shown = () => page.evaluate(() => ({
        cursor: document.querySelector("#fader .cursor").style.transform,
        field: document.getElementById("fader-val").value,
        dryWet: document.getElementById("dry-wet").value,
      }));

      // The cursor is 12 % of the 200-pixel fader and travels the other 176 pixels.
      await own.call(parameterValueCall(10, 0.25));
      assert.deepEqual(await shown(), { cursor: "translateY(-44px)", field: "25", dryWet: "25" });
      assert.deepEqual(await sentFor(own, 10), []);

      // Gearing 0.5: 40 pixels up on 200 pixels add 40 / 200 x 0.5 / 0.5 = 0.2.
      const centre = await own.centreOf("#fader");
      await page.mouse.move(centre.x, centre.y);
      await page.mouse.down();
      await page.mouse.move(centre.x, centre.y - 40, { steps: 4 });
      await page.mouse.up();
      const dragged = await sentFor(own, 10);
      assert.equal(dragged.length, 4);
      assertClose(dragged.at(-1), 0.45);
      assert.equal((await shown()).field, "45");
      assert.equal((await shown()).dryWet, "45");

      await own.clearSent();
      await page.click("#fader-val");
      await page.keyboard.type("60");
      await page.keyboard.press("Enter");
      assert.deepEqual(await sentFor(own, 10), [0.6]);
      assert.deepEqual(await shown(), { cursor: `translateY(${-0.6 * 176}px)`, field: "60", dryWet: "60" });
    });
  });

  test("a text control applies each input and shows the plain value unrounded", async () => {
    await withOtherControls(async (own) => {
      await own.sendLoadSequence();
      await own.clearSent();
      await own.page.fill("#text-input", "-7.5");
      const sent = await sentFor(own, 0);
      assert.equal(sent.length, 1);
      assertClose(sent[0], 0.25);
      assert.equal(await own.page.inputValue("#input"), "-7.5");
      // -7.425 dB: the number field of the same parameter rounds to its one decimal.
      await own.call(parameterValueCall(0, 0.2525));
      assertClose(Number(await own.page.inputValue("#text-input")), -7.425);
      assert.equal(await own.page.inputValue("#input"), "-7.4");
      assert.equal((await sentFor(own, 0)).length, 1);
    });
  });

  test("two controls of one parameter: the user's change is sent once, the plug-in's value not at all", async () => {
    await withOtherControls(async (own) => {
      await own.sendLoadSequence();
      await own.clearSent();
      await own.call(parameterValueCall(10, 0.4));
      assert.deepEqual(await sentFor(own, 10), []);
      await own.page.dblclick("#dry-wet");
      assert.deepEqual(await sentFor(own, 10), [1]);
      assert.equal(await own.page.inputValue("#fader-val"), "100");
    });
  });

  // level given to the meter (or none), ms that pass, segments lit then
  const segmentSteps = [
    [2.7, 10, ["1", "2"]],
    [1, 10, ["1", "2"]],
    [9, 10, ["1", "2", "3", "4"]],
    [null, 200, ["1", "2", "4"]],
    [null, 200, ["4"]],
    [null, 2600, []],
  ];
  test("a segment meter rises at once, falls one step per 100 ms, not below 0, and holds its peak for 3 s", async () => {
    await withOtherControls(async (own) => {
      const { page } = own;
      // Its timers start with it, on a clock that moves only when the test says.
      await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
      await page.evaluate(() => {
        const element = document.createElement("div");
        element.id = "timed-segments";
        element.innerHTML = '<p data-value="1">1</p><p data-value="2">2</p><p data-value="3">3</p><p data-value="4">4</p>';
        document.body.append(element);
        window.timedMeter = new iSegmentMeter({ id: element.id, minVal: 0, maxVal: 4 });
      });
      const lit = () => page.evaluate(() =>
        [...document.querySelectorAll("#timed-segments p.meter-on")].map((p) => p.dataset.value));
      let elapsed = 0;
      for (const [level, ms, expected] of segmentSteps) {
        if (level !== null) await page.evaluate((value) => window.timedMeter.setValue(value), level);
        await page.clock.runFor(ms);
        elapsed += ms;
        assert.deepEqual(await lit(), expected, `${elapsed} ms after a level of ${level}`);
      }
      await page.evaluate(() => window.timedMeter.setValue(2));
      await page.clock.runFor(10);
      const colours = await page.evaluate(() =>
        [...document.querySelectorAll("#timed-segments p")].map((p) => getComputedStyle(p).backgroundColor));
      assert.deepEqual(colours, ["rgb(67, 205, 255)", "rgb(67, 205, 255)", "rgba(67, 205, 255, 0.3)", "rgba(67, 205, 255, 0.3)"]);
      assert.deepEqual(await own.sent(), []);
    }, { fakeClock: true });
  });
});
