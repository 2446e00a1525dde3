// The texts the plug-in evaluates in its page, formatted as the plug-in formats them,
// and the reading of what the page sends back.

// The plug-in's eleven parameters as their descriptions carry them.
export const kParameters = [
  { name: "Input", type: "float", min: -15, max: 15, default: 0, step: 0.1, label: "dB" },
  { name: "Tone", type: "float", min: 0, max: 1, default: 0.5, step: 0.01, label: "" },
  { name: "Level", type: "float", min: 0, max: 1, default: 0.5, step: 0.01, label: "" },
  { name: "Dist", type: "float", min: 0, max: 1, default: 0, step: 0.01, label: "" },
  { name: "Analog Emulation", type: "bool", min: 0, max: 1, default: 1, step: 1, label: "" },
  { name: "Analog Hiss", type: "bool", min: 0, max: 1, default: 1, step: 1, label: "" },
  { name: "Mod Type", type: "enum", min: 0, max: 2, default: 0, step: 1, label: "" },
  { name: "Less shrill", type: "bool", min: 0, max: 1, default: 0, step: 1, label: "" },
  { name: "Bypass", type: "bool", min: 0, max: 1, default: 0, step: 1, label: "" },
  { name: "Oversampling", type: "enum", min: 0, max: 5, default: 5, step: 1, label: "" },
  { name: "Dry / Wet", type: "float", min: 0, max: 100, default: 100, step: 1, label: "%" },
];

export const kDefaultNormalized = [0.5, 0.5, 0.5, 0, 1, 1, 0, 0, 0, 1, 1];

// printf's %f.
const fixed = (value) => Number(value).toFixed(6);

export function base64Of(text) {
  return Buffer.from(text, "utf8").toString("base64");
}

export function textOfBase64(base64) {
  return Buffer.from(base64, "base64").toString("utf8");
}

// The size argument counts the base64 buffer with its terminating zero.
const bufferSize = (bytes) => 4 * Math.floor((bytes + 2) / 3) + 1;

export function parameterDescription(index) {
  const p = kParameters[index];
  return `{"id":${index}, "name":"${p.name}", "type":"${p.type}", "min":${fixed(p.min)}, ` +
    `"max":${fixed(p.max)}, "default":${fixed(p.default)}, "step":${fixed(p.step)}, ` +
    `"rate":"control","displayType":0,"label":"${p.label}"}`;
}

export function parameterInfoCall(index) {
  const description = parameterDescription(index);
  return `SCMFD(${index}, -1, ${bufferSize(Buffer.byteLength(description))}, "${base64Of(description)}")`;
}

export function parameterValueCall(index, normalized) {
  return `SPVFD(${index}, ${fixed(normalized)})`;
}

export function controlValueCall(tag, value) {
  return `SCVFD(${tag}, ${fixed(value)})`;
}

export function messageCall(tag, text) {
  return `SAMFD(${tag}, ${bufferSize(Buffer.byteLength(text))}, "${base64Of(text)}")`;
}

export function plugInfoText({ dark = 0, trackname = "", factoryPresets = ["Empty"], copyright = "Copyright 2026 Talvik" } = {}) {
  return JSON.stringify({
    buildDate: "Dec 14 2026", copyright, dark, factoryPresets, height: 600,
    manufacturer: "Talvik", name: "TalvikQuorvel", trackname, version: "2.0.0", width: 600,
  });
}

// What the page receives after each load: the descriptions, the values, the
// information record and the user preset list.
export function callsAfterLoad({ values = kDefaultNormalized, plugInfo = {}, userPresets = [] } = {}) {
  return [
    ...kParameters.map((_, index) => parameterInfoCall(index)),
    ...values.map((value, index) => parameterValueCall(index, value)),
    messageCall(-2, plugInfoText(plugInfo)),
    messageCall(200, JSON.stringify(userPresets)),
  ];
}

// A sent "SAMFUI" with its payload read back as text.
export function decodedMessage(message) {
  return message.msg === "SAMFUI" ? { ...message, text: textOfBase64(message.data) } : message;
}
