// The page's side of the bridge: the functions the plug-in calls, the senders of the
// page's messages, and the list of controls built from the page's bound elements.

const kMsgTagParameterInfo = -1;

const parameters = [];
const controls = [];

// Payloads are UTF-8 text in base64, so a name typed in any script arrives whole.
function EncodePayload(text) {
  let binary = "";
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

function DecodePayload(base64) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  return new TextDecoder().decode(bytes);
}

function SendToPlugin(message) {
  if (typeof IPlugSendMsg === "function") IPlugSendMsg(message);
}

// Plug-in to page.

function SPVFD(paramIdx, val) {
  console.log("paramIdx: " + paramIdx + " value:" + val);
  OnParamChange(paramIdx, val);
}

function SCVFD(ctrlTag, val) {
  window.dispatchEvent(new CustomEvent("ControlChange", { detail: { tag: ctrlTag, value: val } }));
}

function SCMFD(ctrlTag, msgTag, msgSize, msg) {
  console.log("SCMFD ctrlTag: " + ctrlTag + " msgTag:" + msgTag + "msg:" + msg);
  if (Number(msgTag) !== kMsgTagParameterInfo) return;
  SetupControls();
  let description;
  try {
    description = JSON.parse(DecodePayload(msg));
  } catch (error) {
    console.log("unreadable parameter description: " + error);
    return;
  }
  if (description === null || typeof description !== "object") return;
  parameters.push(description);
  for (const control of GetControlByParamId(description.id)) control.setParamData(description);
}

function SAMFD(msgTag, dataSize, msg) {
  OnArbitraryMessage(msgTag, msg);
}

function SMMFD(statusByte, dataByte1, dataByte2) {
  console.log("Got MIDI Message: " + statusByte + ":" + dataByte1 + ":" + dataByte2);
}

function SSMFD(offset, size, msg) {
  console.log("Got Sysex Message");
}

// Page to plug-in.

function SPVFUI(paramIdx, value) {
  SendToPlugin({ msg: "SPVFUI", paramIdx: paramIdx, value: value });
}

function SAMFUI(msgTag, ctrlTag = -1, data = "") {
  console.log(data);
  SendToPlugin({ msg: "SAMFUI", msgTag: msgTag, ctrlTag: ctrlTag, data: EncodePayload(String(data)) });
}

function SMMFUI(statusByte, dataByte1, dataByte2) {
  SendToPlugin({ msg: "SMMFUI", statusByte: statusByte, dataByte1: dataByte1, dataByte2: dataByte2 });
}

function SSMFUI(data) {
  SendToPlugin({ msg: "SSMFUI", data: data });
}

function BPCFUI(paramIdx) {
  SendToPlugin({ msg: "BPCFUI", paramIdx: paramIdx });
}

function EPCFUI(paramIdx) {
  SendToPlugin({ msg: "EPCFUI", paramIdx: paramIdx });
}

// Controls.

function GetParameterInfo(paramIdx) {
  return parameters.find((description) => String(description.id) === String(paramIdx)) ?? null;
}

function AddControl(control) {
  controls.push(control);
}

function GetControlByParamId(id) {
  return controls.filter((control) => String(control.getParamIdx()) === String(id));
}

function GetControlByMessageId(id) {
  return controls.filter((control) => String(control.getMessageIdx()) === String(id));
}

// A value from the plug-in moves the control without being sent back; a control
// under the user's drag keeps what the user is doing.
function OnParamChange(paramIdx, val) {
  for (const control of GetControlByParamId(paramIdx)) {
    if (control.isCaptured()) continue;
    control.setInformHostOfParamChange(false);
    control.setValue(val);
    control.setInformHostOfParamChange(true);
  }
}

// "1, 2, 3" or "[1, 2, 3]" in data-ticks; anything else keeps the meter's own scale.
function ParseTicks(text) {
  if (!text) return undefined;
  const ticks = text.replace(/[[\]]/g, "").split(",").map(Number);
  return ticks.length > 1 && ticks.every(Number.isFinite) ? ticks : undefined;
}

function ParameterDescriptionOf(element) {
  return {
    id: element.getAttribute("data-paramid"),
    min: element.getAttribute("data-min"),
    max: element.getAttribute("data-max"),
    default: element.getAttribute("data-default"),
    step: element.getAttribute("data-step"),
    displayType: element.getAttribute("data-displaytype"),
    label: element.getAttribute("data-label"),
  };
}

function SetupControls() {
  if (controls.length > 0) return;

  for (const element of document.querySelectorAll("[data-messageid]")) {
    const id = element.id;
    const messageId = element.getAttribute("data-messageid");
    switch (element.getAttribute("data-controltype")) {
      case "segment-meter":
        AddControl(new iSegmentMeter({
          id, messageId,
          minVal: Number(element.getAttribute("data-minval")),
          maxVal: Number(element.getAttribute("data-maxval")),
        }));
        break;
      case "vumeter":
        AddControl(new iNeedleVUMeter({ id, messageId, ticks: ParseTicks(element.getAttribute("data-ticks")) }));
        break;
    }
  }

  for (const element of document.querySelectorAll("[data-paramid]")) {
    const id = element.id;
    const paramData = ParameterDescriptionOf(element);
    const type = element.getAttribute("data-controltype");
    switch (type) {
      case "knob":
        AddControl(new iRotatingKnob({ id, inputValueId: id + "-val", paramData }));
        break;
      case "vertical-fader":
        AddControl(new iVerticalFader({ id, inputValueId: id + "-val", paramData }));
        break;
      case "switch":
        AddControl(new iSwitch({ id, paramData }));
        break;
      case "draggable-input":
        AddControl(new iDraggableInput({ id, paramData }));
        break;
      case "select":
        AddControl(new iSelect({ id, paramData }));
        break;
      default: {
        // Other library classes by name; the name is looked up, never evaluated.
        const name = "i" + type;
        console.log("new " + name + "({id: '" + id + "', paramData})");
        const ControlClass = kControlClasses[name];
        if (ControlClass) AddControl(new ControlClass({ id, paramData }));
      }
    }
  }

  window.dispatchEvent(new Event("ControlSetup"));
}

document.addEventListener("DOMContentLoaded", SetupControls);
