// The page's scripts in Chromium: the information record and preset list from the
// plug-in, the preset dialogs, the About dialog with its theme choice, the resize
// corner, and names that hold markup or characters beyond ASCII.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { EditorPage } from "./support/editor_page.mjs";
import { messageCall, plugInfoText } from "./support/plugin_calls.mjs";

const editor = EditorPage.forSuite();

// The payload texts of the messages with this tag; the page sends control tag -1 with each.
async function messagesSent(tag) {
  const messages = (await editor.sent()).filter((m) => m.msg === "SAMFUI" && m.msgTag === tag);
  for (const message of messages) assert.equal(message.ctrlTag, -1);
  return messages.map((m) => m.text);
}

const theme = () => editor.page.evaluate(() => document.documentElement.getAttribute("data-bs-theme"));

// Opens a dialog and waits for Bootstrap to report it shown, at the end of its fade.
async function openDialog(opener, dialog) {
  const shown = editor.page.evaluate((id) => new Promise((resolve) => {
    document.querySelector(id).addEventListener("shown.bs.modal", () => resolve(), { once: true });
  }), dialog);
  await editor.page.click(opener);
  await shown;
}

const dialogClosed = (dialog) => editor.page.waitForSelector(dialog, { state: "hidden" });

describe("the information record", () => {
  test("fills the About text once, from the first record", async () => {
    await editor.sendLoadSequence();
    await editor.call(messageCall(-2, plugInfoText({ copyright: "Copyright 2027 Someone Else" })));
    const text = await editor.page.evaluate(() => document.querySelector("#aboutModal .modal-body p").textContent);
    assert.equal(text, "Version 2.0.0Copyright 2026 TalvikBuilt on Dec 14 2026");
  });

  test("shows a track name and a copyright holding markup as text", async () => {
    await editor.page.evaluate(() => {
      const track = document.createElement("span");
      track.className = "track-name";
      document.body.append(track);
    });
    await editor.sendLoadSequence({ plugInfo: { trackname: "<b>Bass</b><img src=x>", copyright: "<i>(c)</i>" } });
    const shown = await editor.page.evaluate(() => ({
      track: document.querySelector(".track-name").textContent,
      markup: document.querySelectorAll(".track-name *, #aboutModal .modal-body p *:not(br)").length,
      about: document.querySelector("#aboutModal .modal-body p").textContent,
    }));
    assert.deepEqual(shown, { track: "<b>Bass</b><img src=x>", markup: 0, about: "Version 2.0.0<i>(c)</i>Built on Dec 14 2026" });
  });

  test("an empty track name shows as \"Track with no name\"", async () => {
    await editor.page.evaluate(() => {
      const track = document.createElement("span");
      track.className = "track-name";
      document.body.append(track);
    });
    await editor.sendLoadSequence();
    assert.equal(await editor.page.textContent(".track-name"), "Track with no name");
  });

  const themeRows = [
    // dark in the record, system scheme, theme shown
    [0, "light", "light"],
    [0, "dark", "dark"],
    [1, "dark", "light"],
    [2, "light", "dark"],
    [7, "light", "light"],
  ];
  for (const [dark, scheme, expected] of themeRows) {
    test(`"dark":${dark} with a ${scheme} system gives the ${expected} theme`, async () => {
      await editor.page.emulateMedia({ colorScheme: scheme });
      await editor.sendLoadSequence({ plugInfo: { dark } });
      assert.equal(await theme(), expected);
      await editor.page.emulateMedia({ colorScheme: "light" });
    });
  }
});

describe("the theme", () => {
  test("chosen in the About dialog applies once, is sent once as text and is shown again", async () => {
    await editor.sendLoadSequence();
    await openDialog("#t-st .plug-logo", "#aboutModal");
    assert.equal(await editor.page.inputValue("#dark"), "0");
    await editor.page.selectOption("#dark", "2");
    assert.equal(await theme(), "dark");
    assert.deepEqual(await messagesSent(999), ['{"dark":"2"}']);
    await editor.page.click("#aboutModalOk");
    await dialogClosed("#aboutModal");
    await editor.clearSent();
    await editor.page.evaluate(() => { document.getElementById("dark").value = "1"; });
    await openDialog("#t-st .plug-logo", "#aboutModal");
    assert.equal(await editor.page.inputValue("#dark"), "2");
    assert.deepEqual(await messagesSent(999), []);
  });

  const followRows = [
    // mode chosen, follows the system
    ["0", true],
    ["1", false],
    ["2", false],
  ];
  for (const [mode, follows] of followRows) {
    test(`with mode ${mode} the page ${follows ? "follows" : "ignores"} the system's scheme`, async () => {
      await editor.sendLoadSequence();
      await openDialog("#t-st .plug-logo", "#aboutModal");
      await editor.page.selectOption("#dark", mode);
      const before = await theme();
      // The scheme's change reaches the page as an event. A listener of the test's own,
      // made after the page's, hears it after the page has, so the theme read then is the
      // page's answer, however slow the machine.
      await editor.page.evaluate(() => {
        window.schemeChanges = 0;
        window.matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => { window.schemeChanges += 1; });
      });
      const themeAfter = async (scheme, changes) => {
        await editor.page.emulateMedia({ colorScheme: scheme });
        await editor.page.waitForFunction((count) => window.schemeChanges === count, changes);
        return theme();
      };
      const expected = (scheme) => (follows ? scheme : before);
      assert.equal(await themeAfter("dark", 1), expected("dark"));
      assert.equal(await themeAfter("light", 2), expected("light"));
    });
  }
});

describe("presets", () => {
  const entries = () => editor.page.evaluate(() =>
    [...document.getElementById("presets").options].map((o) => `${o.disabled ? "-" : o.className}:${o.text}`));
  const current = () => editor.page.inputValue("#presets");

  async function choose(name) {
    await openDialog("#loadPreset", "#loadPresetModal");
    await editor.page.selectOption("#presets", name);
    await dialogClosed("#loadPresetModal");
  }

  test("the list shows factory and user presets with the first one current", async () => {
    await editor.sendLoadSequence({ userPresets: ["Crunch", "Lead"] });
    assert.deepEqual(await entries(), ["-:Factory Presets", "factory-preset:Empty", "-:User Presets",
      "user-preset:Crunch", "user-preset:Lead"]);
    assert.equal(await current(), "Empty");
  });

  test("choosing a user preset sends 101 once and closes, also after saves rebuilt the list", async () => {
    await editor.sendLoadSequence({ userPresets: ["Crunch"] });
    await choose("Crunch");
    assert.deepEqual(await messagesSent(101), ["Crunch"]);
    await editor.clearSent();
    for (const list of [["Crunch", "Lead"], ["Crunch", "Fuzz", "Lead"], ["Crunch", "Fuzz", "Lead"]]) {
      await editor.call(messageCall(200, JSON.stringify(list)));
    }
    await choose("Lead");
    assert.deepEqual(await messagesSent(101), ["Lead"]);
    await choose("Empty");
    assert.deepEqual(await messagesSent(100), ["Empty"]);
    assert.equal((await editor.sent()).length, 2);
  });

  test("saving sends 102 with the typed name, empty included, and closes", async () => {
    await editor.sendLoadSequence();
    for (const name of ["My Tone", ""]) {
      await openDialog("#savePreset", "#savePresetModal");
      await editor.page.fill("#presetName", name);
      await editor.page.click("#savePresetModalOk");
      await dialogClosed("#savePresetModal");
    }
    assert.deepEqual(await messagesSent(102), ["My Tone", ""]);
  });

  const nameRows = [
    ["markup", "<img src=x onerror=\"document.title='owned'\">"],
    ["accented Latin", "Grüße à Noël"],
    ["Cyrillic, Japanese and an emoji", "Звук 東京 🎸"],
  ];
  for (const [kind, name] of nameRows) {
    test(`a name with ${kind} is saved under that name and listed back unchanged`, async () => {
      await editor.sendLoadSequence();
      await openDialog("#savePreset", "#savePresetModal");
      await editor.page.fill("#presetName", name);
      await editor.page.click("#savePresetModalOk");
      await dialogClosed("#savePresetModal");
      const [sent] = (await editor.sent()).filter((m) => m.msgTag === 102);
      assert.equal(sent.data, Buffer.from(name, "utf8").toString("base64"));

      await editor.call(messageCall(200, JSON.stringify([name])));
      assert.deepEqual(await entries(), ["-:Factory Presets", "factory-preset:Empty", "-:User Presets", `user-preset:${name}`]);
      assert.equal(await editor.page.evaluate(() => document.querySelectorAll("#presets *:not(option)").length), 0);
      await editor.clearSent();
      await choose(name);
      assert.deepEqual(await messagesSent(101), [name]);
      assert.equal(await editor.page.title(), "Talvik Quorvel");
    });
  }
});

describe("the resize corner", () => {
  // The editor's own limits hold, 200..1800 on both axes, whatever size the window opened
  // at: a window reopened after a shrink goes no smaller than the first one could.
  const rows = [
    // window, pointer x, request
    [[600, 600], 100, { x: 200, y: 200 }],
    [[600, 600], 2000, { x: 1800, y: 1800 }],
    [[600, 600], 450, { x: 450, y: 450 }],
    [[600, 400], 900, { x: 900, y: 600 }],
    [[600, 400], 100, { x: 300, y: 200 }],
    [[300, 300], 100, { x: 200, y: 200 }],
    [[200, 200], 5, { x: 200, y: 200 }],
    [[1200, 900], 2000, { x: 1800, y: 1350 }],
  ];
  for (const [[width, height], x, expected] of rows) {
    test(`from ${width} x ${height}, a drag to x = ${x} asks for ${expected.x} x ${expected.y}`, async () => {
      const sized = await EditorPage.open(editor.browser, { width, height, fakeClock: true });
      try {
        const page = sized.page;
        const corner = await sized.centreOf("#resize-corner");
        // Past the 100 ms after set-up in which the corner asks for nothing.
        await page.clock.setFixedTime((await page.evaluate(() => document.resizeTs)) + 150);
        await page.mouse.move(corner.x, corner.y);
        await page.mouse.down();
        await page.mouse.move(x, corner.y);
        await page.mouse.up();
        const sent = (await sized.sent()).filter((m) => m.msgTag === -99).map((m) => JSON.parse(m.text));
        assert.deepEqual(sent, [expected]);
      } finally {
        await sized.close();
      }
    });
  }

  // The page's clock stands still between the pointer's moves, so every gap is exact: a
  // request needs more than 100 ms since set-up or since the last request.
  const throttleRows = [
    // ms after set-up, pointer x, size asked for (or nothing)
    [0, 400, null],
    [50, 410, null],
    [100, 420, null],
    [101, 430, 430],
    [150, 440, null],
    [201, 450, null],
    [202, 460, 460],
    [302, 470, null],
    [1000, 480, 480],
    [1000, 490, null],
  ];

  test("asks at most once per 100 ms, and nothing on release", async () => {
    const timed = await EditorPage.open(editor.browser, { fakeClock: true });
    try {
      const page = timed.page;
      const sizesAskedFor = async () => (await timed.sent()).filter((m) => m.msgTag === -99).map((m) => JSON.parse(m.text));
      const setUp = await page.evaluate(() => document.resizeTs);
      const corner = await timed.centreOf("#resize-corner");
      await page.clock.setFixedTime(setUp);
      await page.mouse.move(corner.x, corner.y);
      await page.mouse.down();
      for (const [ms, x, size] of throttleRows) {
        await timed.clearSent();
        await page.clock.setFixedTime(setUp + ms);
        await page.mouse.move(x, corner.y);
        assert.deepEqual(await sizesAskedFor(), size === null ? [] : [{ x: size, y: size }], `a move to x = ${x} at ${ms} ms`);
      }
      // Long enough after the last request that a release or a move could ask again.
      await timed.clearSent();
      await page.clock.setFixedTime(setUp + 2000);
      await page.mouse.up();
      await page.clock.setFixedTime(setUp + 3000);
      await page.mouse.move(500, corner.y);
      assert.deepEqual(await sizesAskedFor(), []);
    } finally {
      await timed.close();
    }
  });
});

describe("a small screen", () => {
  for (const [screenHeight, requests] of [[800, ['{"x":600,"y":600}']], [900, []]]) {
    test(`of ${screenHeight} pixels ${requests.length ? "asks for 600 x 600 at set-up" : "asks for nothing"}`, async () => {
      const small = await EditorPage.open(editor.browser, { screenHeight });
      try {
        const sent = (await small.sent()).filter((m) => m.msgTag === -99).map((m) => m.text);
        assert.deepEqual(sent, requests);
      } finally {
        await small.close();
      }
    });
  }
});

describe("the bridge", () => {
  // call made in the page, object handed to IPlugSendMsg ("msg" first)
  const senderRows = [
    ["SPVFUI(1, 0.5)", { msg: "SPVFUI", paramIdx: 1, value: 0.5 }],
    ["SAMFUI(5, 2, 'abc')", { msg: "SAMFUI", msgTag: 5, ctrlTag: 2, data: "YWJj" }],
    ["SAMFUI(5)", { msg: "SAMFUI", msgTag: 5, ctrlTag: -1, data: "" }],
    ["SMMFUI(144, 60, 100)", { msg: "SMMFUI", statusByte: 144, dataByte1: 60, dataByte2: 100 }],
    ["SSMFUI('F0 7E F7')", { msg: "SSMFUI", data: "F0 7E F7" }],
    ["BPCFUI(3)", { msg: "BPCFUI", paramIdx: 3 }],
    ["EPCFUI(3)", { msg: "EPCFUI", paramIdx: 3 }],
  ];
  for (const [call, expected] of senderRows) {
    test(`${call} sends ${expected.msg} with its fields`, async () => {
      await editor.page.evaluate(call);
      const sent = await editor.page.evaluate(() => window.sentMessages);
      assert.deepEqual(sent, [expected]);
      assert.deepEqual(Object.keys(sent[0]), Object.keys(expected));
    });
  }

  test("MIDI and SysEx from the plug-in change nothing and send nothing", async () => {
    await editor.sendLoadSequence();
    const before = await editor.page.content();
    await editor.call("SMMFD(144, 60, 100)", `SSMFD(0, 3, "${Buffer.from([0xf0, 0x7e, 0xf7]).toString("base64")}")`);
    assert.equal(await editor.page.content(), before);
    assert.deepEqual(await editor.sent(), []);
  });

  test("keeps every description, also one for a parameter without a control", async () => {
    await editor.sendLoadSequence();
    const description = '{"id":42, "name":"Spare", "min":0.000000, "max":2.000000, "default":1.000000, "step":0.500000, "displayType":0, "label":""}';
    await editor.call(`SCMFD(42, -1, 0, "${Buffer.from(description).toString("base64")}")`);
    const found = await editor.page.evaluate(() => ({
      dist: GetParameterInfo(3).name,
      byText: GetParameterInfo("3") === GetParameterInfo(3),
      spare: GetParameterInfo(42).name,
      missing: GetParameterInfo(43),
      controls: controls.length,
      stored: parameters.length,
    }));
    assert.deepEqual(found, { dist: "Dist", byText: true, spare: "Spare", missing: null, controls: 12, stored: 12 });
    assert.deepEqual(await editor.sent(), []);
  });
});

describe("without the plug-in", () => {
  test("the page works and sends nothing when IPlugSendMsg is missing", async () => {
    await editor.page.evaluate(() => { delete window.IPlugSendMsg; });
    await editor.sendLoadSequence();
    await editor.page.click("#analog-hiss");
    assert.equal(await editor.page.isChecked("#analog-hiss"), false);
    assert.deepEqual(await editor.sent(), []);
  });
});
