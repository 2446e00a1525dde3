// The editor page: the plug-in's information record and preset list, the theme, the
// pedal's footswitch, the resize corner and the three dialogs.

const kMsgTagPlugInfo = -2;
const kMsgTagUserPresets = 200;
const kMsgTagLoadFactoryPreset = 100;
const kMsgTagLoadUserPreset = 101;
const kMsgTagSaveUserPreset = 102;
const kMsgTagPreferences = 999;
const kMsgTagResize = -99;
const kCtrlTagVU = 1;

const kUiModeAuto = 0;
const kUiModeLight = 1;
const kUiModeDark = 2;

const kResizeIntervalMs = 100;
const kSmallScreenHeight = 900;
// The editor's smallest and largest size on both axes, as the plug-in configures it.
const kSmallestEditorSide = 200;
const kLargestEditorSide = 1800;

document.plugInfo = { dark: kUiModeAuto };

const darkSchemeQuery = window.matchMedia("(prefers-color-scheme: dark)");

// Numbers and their texts compare alike; any other mode changes nothing.
function handleUIModeChange(mode) {
  let theme;
  if (mode == kUiModeLight) theme = "light";
  else if (mode == kUiModeDark) theme = "dark";
  else if (mode == kUiModeAuto) theme = darkSchemeQuery.matches ? "dark" : "light";
  else return;
  document.documentElement.setAttribute("data-bs-theme", theme);
}

// Replaces the first occurrence of a placeholder in the element's text. Values from
// the plug-in become text, never markup.
function ReplacePlaceholder(element, placeholder, value) {
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const at = node.data.indexOf(placeholder);
    if (at >= 0) {
      node.data = node.data.slice(0, at) + String(value ?? "") + node.data.slice(at + placeholder.length);
      return;
    }
  }
}

function ShowPlugInfo(plugInfo) {
  const about = document.getElementById("aboutModal");
  ReplacePlaceholder(about, "{plugInfo.version}", plugInfo.version);
  ReplacePlaceholder(about, "{plugInfo.buildDate}", plugInfo.buildDate);
  ReplacePlaceholder(about, "{plugInfo.copyright}", plugInfo.copyright);
  for (const element of document.querySelectorAll(".track-name")) {
    element.textContent = plugInfo.trackname ? String(plugInfo.trackname) : "Track with no name";
  }
  handleUIModeChange(plugInfo.dark);
}

function PresetEntry(name, className) {
  const entry = new Option(String(name), String(name));
  entry.className = className;
  return entry;
}

function HeadingEntry(text) {
  const entry = new Option(text);
  entry.disabled = true;
  return entry;
}

function ShowPresetList(userPresets) {
  const presets = document.getElementById("presets");
  const factoryPresets = Array.isArray(document.plugInfo.factoryPresets) ? document.plugInfo.factoryPresets : [];
  presets.replaceChildren(
    HeadingEntry("Factory Presets"),
    ...factoryPresets.map((name) => PresetEntry(name, "factory-preset")),
    HeadingEntry("User Presets"),
    ...userPresets.map((name) => PresetEntry(name, "user-preset")),
  );
  const firstEnabled = [...presets.options].findIndex((entry) => !entry.disabled);
  presets.selectedIndex = firstEnabled;
}

function OnArbitraryMessage(msgTag, msgVal) {
  let content;
  try {
    content = JSON.parse(DecodePayload(msgVal));
  } catch (error) {
    console.log("unreadable message " + msgTag + ": " + error);
    return;
  }
  switch (Number(msgTag)) {
    case kMsgTagPlugInfo:
      if (content === null || typeof content !== "object") return;
      document.plugInfo = content;
      ShowPlugInfo(content);
      break;
    case kMsgTagUserPresets:
      if (Array.isArray(content)) ShowPresetList(content);
      break;
  }
}

function SetupPedal() {
  const bypass = document.getElementById("bypass");
  const shadow = document.getElementById("pedal-shadow");
  bypass.addEventListener("mousedown", () => { shadow.style.display = "block"; });
  bypass.addEventListener("mouseup", () => setTimeout(() => { shadow.style.display = "none"; }, 300));

  const led = document.getElementById("active-led");
  for (const control of GetControlByParamId(8)) {
    control.getDomElement().addEventListener("change", () => {
      led.classList.toggle("active", control.getValue() !== 1);
    });
  }
}

function SetupResizeCorner() {
  const ratio = window.innerWidth / window.innerHeight;
  document.uiratio = ratio > 0 && Number.isFinite(ratio) ? ratio : 1;
  // The editor's own limits, not the size at opening, so that each opening can go as far
  // as the last; the height that follows the width keeps to them too.
  document.uiminwidth = Math.max(kSmallestEditorSide, kSmallestEditorSide * document.uiratio);
  document.uimaxwidth = Math.min(kLargestEditorSide, kLargestEditorSide * document.uiratio);
  document.resizeTs = Date.now();

  const dragResize = (event) => {
    const x = Clamp(event.clientX, document.uiminwidth, document.uimaxwidth);
    const y = x / document.uiratio;
    const now = Date.now();
    if (now - document.resizeTs <= kResizeIntervalMs) return;
    document.resizeTs = now;
    SAMFUI(kMsgTagResize, -1, JSON.stringify({ x: x, y: y }));
  };

  const corner = document.createElement("div");
  corner.id = "resize-corner";
  Object.assign(corner.style, {
    display: "block",
    position: "absolute",
    right: "0px",
    bottom: "0px",
    width: "48px",
    height: "48px",
    borderBottom: "8px solid rgb(255, 205, 67)",
    borderRight: "8px solid rgb(255, 205, 67)",
  });
  corner.addEventListener("pointerdown", (event) => {
    document.addEventListener("pointermove", dragResize);
    corner.setPointerCapture(event.pointerId);
  });
  corner.addEventListener("pointerup", (event) => {
    document.removeEventListener("pointermove", dragResize);
    corner.releasePointerCapture(event.pointerId);
  });
  corner.addEventListener("mouseover", () => { corner.style.cursor = "nwse-resize"; });
  corner.addEventListener("mouseout", () => { corner.style.cursor = "initial"; });
  document.body.appendChild(corner);
}

function SetupDialogs() {
  const presets = document.getElementById("presets");
  presets.addEventListener("change", () => {
    const entry = presets.selectedOptions[0];
    if (!entry) return;
    const tag = entry.classList.contains("factory-preset") ? kMsgTagLoadFactoryPreset : kMsgTagLoadUserPreset;
    SAMFUI(tag, -1, entry.value);
    document.querySelector("#loadPresetModal .btn-close").click();
    console.log(presets);
  });

  document.getElementById("savePresetModalOk").addEventListener("click", () => {
    SAMFUI(kMsgTagSaveUserPreset, -1, document.getElementById("presetName").value);
  });

  const dark = document.getElementById("dark");
  document.getElementById("aboutModal").addEventListener("shown.bs.modal", () => {
    dark.value = String(document.plugInfo.dark);
  });
  dark.addEventListener("change", () => {
    document.plugInfo.dark = dark.value;
    handleUIModeChange(dark.value);
    SAMFUI(kMsgTagPreferences, -1, JSON.stringify({ dark: dark.value }));
  });
}

window.addEventListener("ControlSetup", () => {
  SetupPedal();

  window.addEventListener("ControlChange", (event) => {
    for (const control of GetControlByMessageId(event.detail.tag)) control.setValue(event.detail.value);
  });

  SetupResizeCorner();
  SetupDialogs();

  darkSchemeQuery.addEventListener("change", () => handleUIModeChange(document.plugInfo.dark));

  if (window.screen.height < kSmallScreenHeight) {
    SAMFUI(kMsgTagResize, -1, JSON.stringify({ x: 600, y: 600 }));
  }
}, { once: true });
