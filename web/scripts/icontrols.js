// icontrols: turns the page's bound elements into controls. Parameter controls keep
// their value normalised to 0..1 and send only the user's changes to the plug-in;
// values from the plug-in are applied without being sent back.

const kDisplayLinear = 0;
const kDisplayLog = 1;
const kDisplayExp = 2;
const kDisplaySquared = 3;
const kDisplaySquareRoot = 4;
const kDisplayCubed = 5;
const kDisplayCubeRoot = 6;

const kEnterKeyCode = 13;

function Clamp(value, low, high) {
  return Math.min(Math.max(value, low), high);
}

function BlurFocusedElement() {
  if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
}

// The element itself, or the document inside it when it embeds one.
function ContentRoot(element) {
  return element.contentDocument ?? element;
}

class iControl {
  constructor(options = {}) {
    this._domElement = document.getElementById(options.id);
    this._width = 0;
    this._height = 0;
    this._captured = false;
    this._informHostOfParamChange = true;
    this._paramIdx = -1;
    this._minVal = 0;
    this._maxVal = 1;
    this._defaultVal = 0;
    this._value = 0;
    this._step = 10;
    this._displayType = kDisplayLinear;
    this._label = "";
    this._paramData = undefined;
    this._receiveMessage = -1;
    this._changeCallback = () => {};

    if (options.paramData) {
      this._paramIdx = Number(options.paramData.id);
      this.setParamData(options.paramData);
      this._value = Number(options.paramData.default);
      if (!Number.isFinite(this._value)) this._value = 0;
    }
    if (options.value) this._value = options.value;
    if (options.messageId !== undefined) this._receiveMessage = options.messageId;

    if (options.paramData && this._domElement) {
      this._domElement.addEventListener("dblclick", () => this.setValue(this.toNormalized(this._defaultVal)));
    }
  }

  setValue(value) {
    const clamped = Clamp(Number(value), 0, 1);
    // A conversion without a result (no range known yet, a display type without a
    // conversion) leaves the control as it is rather than storing or sending NaN.
    if (Number.isNaN(clamped) || clamped === this._value) return;
    this._value = clamped;
    if (this._informHostOfParamChange) SPVFUI(this._paramIdx, this._value);
    this._changeCallback(this.fromNormalized(this._value));
    this._domElement.dispatchEvent(new Event("change"));
    // The other controls of the parameter follow without sending: this control has sent
    // the user's change once already, and a value from the plug-in goes back to nobody.
    for (const other of GetControlByParamId(this._paramIdx)) {
      if (other === this) continue;
      const inform = other._informHostOfParamChange;
      other.setInformHostOfParamChange(false);
      try {
        other.setValue(clamped);
      } finally {
        other.setInformHostOfParamChange(inform);
      }
    }
  }

  getValue() {
    return this._value;
  }

  getParamIdx() {
    return this._paramIdx;
  }

  getMessageIdx() {
    return this._receiveMessage;
  }

  getDomElement() {
    return this._domElement;
  }

  setCaptured(flag) {
    this._captured = flag;
  }

  isCaptured() {
    return this._captured;
  }

  setInformHostOfParamChange(flag) {
    this._informHostOfParamChange = flag;
  }

  setChangeCallback(callback) {
    this._changeCallback = callback;
  }

  setParamData(paramData) {
    this._paramData = paramData;
    this._minVal = Number(paramData.min);
    this._maxVal = Number(paramData.max);
    this._defaultVal = Number(paramData.default);
    this._step = 1 / Number(paramData.step);
    this._displayType = Number(paramData.displayType);
    this._label = paramData.label ?? "";
  }

  fromNormalized(normalized) {
    const min = this._minVal;
    const range = this._maxVal - this._minVal;
    switch (this._displayType) {
      case kDisplayLinear:
        return min + range * normalized;
      case kDisplayLog: {
        const a = Math.log(Math.max(min, 0.000001));
        const m = Math.log(this._maxVal / Math.max(min, 0.000001));
        return Math.exp(a + normalized * m);
      }
      case kDisplaySquared:
        return min + Math.pow(normalized, 0.5) * range;
      case kDisplaySquareRoot:
        return min + Math.pow(normalized, 2) * range;
      case kDisplayCubed:
        return min + Math.pow(normalized, 0.3) * range;
      case kDisplayCubeRoot:
        return min + Math.pow(normalized, 3) * range;
      default:
        return undefined;
    }
  }

  toNormalized(plain) {
    const x = (plain - this._minVal) / (this._maxVal - this._minVal);
    switch (this._displayType) {
      case kDisplayLinear:
        return x;
      case kDisplayLog: {
        const a = Math.log(Math.max(this._minVal, 0.000001));
        const m = Math.log(this._maxVal / Math.max(this._minVal, 0.000001));
        return (Math.log(plain) - a) / m;
      }
      case kDisplaySquared:
        return Math.pow(x, 2);
      case kDisplaySquareRoot:
        return Math.pow(x, 0.5);
      case kDisplayCubed:
        return Math.pow(x, 1 / 0.3);
      case kDisplayCubeRoot:
        return Math.pow(x, 1 / 3);
      default:
        return undefined;
    }
  }

  // The plain value as the parameter's step shows it.
  roundedPlainValue() {
    return Math.round(this.fromNormalized(this._value) * this._step) / this._step;
  }
}

// A field that shows a control's value, rounded to its step, and takes a typed one.
// Leaving the field, or Enter, applies its text only when it differs from the text the
// field showed, so that passing through the field, dragging it, or editing its text back
// to what it was sends nothing of its own: the rounded text never replaces the value.
// While the user has the field, values that are not the user's (from the plug-in) leave
// the text alone; the field shows them once it is left.
class TypedNumberField {
  constructor(control, field) {
    this._control = control;
    this._field = field;
    this._shownText = field.value;
    field.addEventListener("click", () => field.select());
    field.addEventListener("blur", () => this.apply());
    field.addEventListener("keydown", (event) => {
      if (event.keyCode === kEnterKeyCode) field.blur();
    });
  }

  apply() {
    if (this._field.value !== this._shownText) {
      // An empty or unreadable entry counts as the plain value 0.
      this._control.setValue(this._control.toNormalized(Number(this._field.value) || 0));
    }
    this.show();
  }

  show() {
    ShowNumber(this._field, this._control.roundedPlainValue());
    // As the field holds it, after a number field's own clean-up of the text.
    this._shownText = this._field.value;
  }

  // After the control's value has changed.
  follow() {
    const control = this._control;
    const usersOwn = control._informHostOfParamChange || control.isCaptured();
    if (usersOwn || document.activeElement !== this._field) this.show();
  }
}

function ShowNumber(field, value) {
  if (field) field.value = Number.isFinite(value) ? String(value) : "";
}

// Vertical (or horizontal) drag with mouse or touch.
class iDraggable extends iControl {
  constructor(options = {}) {
    super(options);
    this._horizontal = Boolean(options.horizontal);
    this._baseGearing = this._horizontal ? 2 : 4;
    this._gearing = this._baseGearing;
    this._startPoint = undefined;

    const element = this._domElement;
    this.measure();
    new MutationObserver(() => this.measure()).observe(element, {
      attributes: true, childList: true, subtree: true,
    });

    // Shift gives a finer drag; setting rather than multiplying keeps a held key,
    // whose key-down repeats, from compounding the factor.
    document.addEventListener("keydown", (event) => {
      if (event.key === "Shift") this._gearing = this._baseGearing * 4;
    });
    document.addEventListener("keyup", (event) => {
      if (event.key === "Shift") this._gearing = this._baseGearing;
    });

    element.addEventListener("mouseenter", () => {
      if (!this._captured) element.style.cursor = this._horizontal ? "ew-resize" : "ns-resize";
    });
    element.addEventListener("mouseleave", () => {
      if (!this._captured) element.style.cursor = "initial";
    });

    element.addEventListener("mousedown", (event) => {
      this._startPoint = event.buttons === 1 ? { x: event.clientX, y: event.clientY } : undefined;
      this._captured = true;
    });
    element.addEventListener("touchstart", (event) => {
      this._startPoint = { x: event.touches[0].clientX, y: event.touches[0].clientY };
      this._captured = true;
    });
    document.addEventListener("mousemove", (event) => {
      if (!this._captured || event.buttons !== 1) return;
      event.preventDefault();
      this.dragTo({ x: event.clientX, y: event.clientY });
    });
    document.addEventListener("touchmove", (event) => {
      if (!this._captured) return;
      this.dragTo({ x: event.touches[0].clientX, y: event.touches[0].clientY });
    });
    document.addEventListener("mouseup", () => this.endDrag());
    element.addEventListener("touchend", () => this.endDrag());
  }

  measure() {
    const style = getComputedStyle(this._domElement);
    this._height = parseFloat(style.height);
    this._width = parseFloat(style.width);
  }

  dragTo(point) {
    // A drag that began without a position (another button was down) starts here.
    if (this._startPoint) {
      const delta = this._horizontal
        ? ((point.x - this._startPoint.x) / this._width) * 0.5 / this._gearing
        : ((this._startPoint.y - point.y) / this._height) * 0.5 / this._gearing;
      this.setValue(this._value + delta);
    }
    this._startPoint = point;
  }

  endDrag() {
    if (!this._captured) return;
    this._captured = false;
    BlurFocusedElement();
  }
}

class iVerticalFader extends iDraggable {
  constructor(options = {}) {
    super(options);
    this._domElement.classList.add("fader");
    this._baseGearing = 0.5;
    this._gearing = this._baseGearing;
    this._cursor = ContentRoot(this._domElement).querySelector(".cursor");
    const valueField = options.inputValueId ? document.getElementById(options.inputValueId) : null;
    this._typedField = valueField ? new TypedNumberField(this, valueField) : null;
  }

  setValue(value) {
    super.setValue(value);
    if (this._cursor) {
      const travel = this._height - this._cursor.getBoundingClientRect().height;
      this._cursor.style.transform = `translateY(${-this._value * travel}px)`;
    }
    this._typedField?.follow();
  }
}

class iRotatingKnob extends iDraggable {
  constructor(options = {}) {
    super(options);
    this._minAngle = -135;
    this._maxAngle = 135;
    this._angle = this._minAngle;
    this._rotator = ContentRoot(this._domElement).querySelector(".rotator");
    const valueField = options.inputValueId ? document.getElementById(options.inputValueId) : null;
    this._typedField = valueField ? new TypedNumberField(this, valueField) : null;
    this.setValue(this._value);
  }

  setValue(value) {
    super.setValue(value);
    this._angle = Clamp(this._minAngle + 270 * this._value, this._minAngle, this._maxAngle);
    if (this._rotator) this._rotator.style.transform = "rotate(" + this._angle + "deg)";
    this._typedField?.follow();
  }
}

class iSwitch extends iControl {
  constructor(options = {}) {
    super(options);
    this._domElement.addEventListener("click", () => {
      this.setValue(this._value === 0 ? 1 : 0);
      this.show();
      BlurFocusedElement();
    });
  }

  setValue(value) {
    super.setValue(value);
    this.show();
  }

  show() {
    const element = this._domElement;
    if (element instanceof HTMLInputElement && element.type === "checkbox") element.checked = this._value === 1;
  }
}

class iSelect extends iControl {
  constructor(options = {}) {
    super(options);
    this._raisingChange = false;
    this._domElement.addEventListener("change", () => {
      // The change event that setValue raises itself is not the user's choice.
      if (this._raisingChange) return;
      BlurFocusedElement();
      this.setValue(this.toNormalized(Number(this._domElement.value)));
    });
  }

  setValue(value) {
    this._raisingChange = true;
    try {
      super.setValue(value);
    } finally {
      this._raisingChange = false;
    }
    const shown = String(Math.round(this.fromNormalized(this._value)));
    if ([...this._domElement.options].some((option) => option.value === shown)) this._domElement.value = shown;
  }
}

class iText extends iControl {
  constructor(options = {}) {
    super(options);
    this._domElement.addEventListener("input", () => {
      this.setValue(this.toNormalized(Number(this._domElement.value)));
    });
  }

  setValue(value) {
    super.setValue(value);
    ShowNumber(this._domElement, this.fromNormalized(this._value));
  }
}

// A number field that can also be dragged.
class iDraggableInput extends iDraggable {
  constructor(options = {}) {
    super(options);
    this._typedField = new TypedNumberField(this, this._domElement);
    this.setValue(this._value);
  }

  setValue(value) {
    let normalized = value;
    const field = this._domElement;
    if (field.hasAttribute("min") && this.fromNormalized(normalized) < Number(field.min)) {
      normalized = this.toNormalized(Number(field.min));
    }
    if (field.hasAttribute("max") && this.fromNormalized(normalized) > Number(field.max)) {
      normalized = this.toNormalized(Number(field.max));
    }
    super.setValue(normalized);
    this._typedField.follow();
  }
}

// Segments (the element's children) light up to the level; the level falls back by
// one per 100 ms and the peak is held for 3 s.
class iSegmentMeter extends iControl {
  constructor(options = {}) {
    super(options);
    this._domElement.classList.add("segment-meter");
    this._minVal = Number(options.minVal ?? 0);
    this._maxVal = Number(options.maxVal ?? 0);
    const children = [...this._domElement.children];
    this._segments = options.nrSegments ? children.slice(0, options.nrSegments) : children;
    this._value = this._minVal - 1;
    this._peakVal = this._minVal;
    setInterval(() => this.updateMeter(), 10);
    setInterval(() => this.decayValue(), 100);
    setInterval(() => this.decayPeakValue(), 3000);
  }

  setValue(value) {
    const level = Math.floor(Number(value));
    if (!Number.isFinite(level)) return;
    if (level > this._value) this._value = level;
    this._value = Math.min(this._value, this._maxVal);
    if (this._peakVal < this._value) this._peakVal = this._value;
  }

  updateMeter() {
    for (const segment of this._segments) {
      const threshold = Number(segment.dataset.value);
      const lit = this._value >= threshold || (this._peakVal > this._minVal && threshold === this._peakVal);
      segment.classList.toggle("meter-on", lit);
    }
  }

  decayValue() {
    if (this._value > this._minVal - 1) {
      this._value -= 1;
      if (this._minVal === 0) this._value = Math.max(this._value, 0);
    }
  }

  decayPeakValue() {
    this._peakVal = this._minVal - 1;
  }
}

const kSvgNamespace = "http://www.w3.org/2000/svg";

function SvgElement(name, attributes) {
  const element = document.createElementNS(kSvgNamespace, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  return element;
}

// An analogue needle meter driven by levels in decibels.
class iNeedleVUMeter extends iControl {
  constructor(options = {}) {
    super(options);
    this._ticks = options.ticks ?? [-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3];
    this._minVal = this._ticks[0];
    this._maxVal = this._ticks[this._ticks.length - 1];
    this._width = 400;
    this._height = 220;
    this._tickLength = 10;
    this._textOffset = 30;
    this._centerX = 200;
    this._centerY = 220;

    const svg = SvgElement("svg", {
      id: options.id + "-svg",
      viewBox: "0 0 400 220",
      preserveAspectRatio: "xMidYMid meet",
      fill: "none",
      width: "100%",
    });
    this._scaleGroup = SvgElement("g", { class: "scaleGroup", transform: "translate(60, 50) scale(0.7, 1)" });
    this._needleGroup = SvgElement("g", { class: "needleGroup", transform: "translate(200, 220) scale(-1, -1)" });
    this._needleGroup.append(SvgElement("line", {
      class: "needleLine", x1: 0, y1: 0, x2: 0, y2: 200, stroke: "black", "stroke-width": 4,
    }));
    const hub = SvgElement("circle", { cx: 200, cy: 220, r: 30, fill: "black" });
    svg.append(this._scaleGroup, this._needleGroup, hub);
    this._domElement.replaceChildren(svg);

    this.drawScale();
    this.setValue(0);
  }

  static scalePosition(level) {
    return Math.exp(Math.log(1.055) * 2.1 * level) * 400 / 1.5;
  }

  drawScale() {
    for (const tick of this._ticks) {
      const x = iNeedleVUMeter.scalePosition(tick);
      const alert = tick > 0;
      const colour = alert ? "red" : "black";
      this._scaleGroup.append(SvgElement("line", {
        class: alert ? "tick-alert" : "tick",
        x1: x, y1: this._tickLength, x2: x, y2: 2 * this._tickLength,
        stroke: colour, "stroke-width": 4,
      }));
      const label = SvgElement("text", {
        class: alert ? "label-alert" : "label",
        x: x, y: 20 + this._textOffset,
        "font-family": "Arial", "font-size": 22, "text-anchor": "middle", fill: colour,
      });
      label.textContent = String(tick);
      this._scaleGroup.append(label);
    }
  }

  setValue(level) {
    this.setNeedle(level);
  }

  setNeedle(level) {
    const limited = Clamp(Number(level), this._minVal, this._maxVal);
    if (Number.isNaN(limited)) return;
    const x = iNeedleVUMeter.scalePosition(limited) - this._centerX;
    const angle = Math.atan(x / this._centerY) * 180 / Math.PI;
    this._needleGroup.setAttribute("transform", `translate(200, 220) scale(-1,-1) rotate(${angle})`);
  }
}

// Library classes by the name a page's control type gives them.
const kControlClasses = {
  iControl, iDraggable, iVerticalFader, iRotatingKnob, iSwitch, iSelect, iText,
  iDraggableInput, iSegmentMeter, iNeedleVUMeter,
};
