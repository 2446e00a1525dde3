// Draws the page's two logos from the fonts the page itself carries, so that they can
// be made again: the product's wordmark (556 x 117) and the maker's emblem with its
// name (526 x 135), PNG with transparency. Run from the repository:
//   node web/tools/make_logos.mjs
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "./chromium.mjs";
import { kFontFiles } from "./page_pieces.mjs";

const webFolder = join(dirname(fileURLToPath(import.meta.url)), "..");

function fontBase64(name) {
  return readFileSync(kFontFiles[name]).toString("base64");
}

// Runs inside the browser: loads both fonts, draws both pictures, returns data URLs.
async function drawLogos({ oxanium, titillium }) {
  const bytes = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  for (const [family, data] of [["Oxanium", oxanium], ["Titillium Web", titillium]]) {
    const face = new FontFace(family, bytes(data));
    document.fonts.add(await face.load());
  }
  const canvasOf = (width, height) => {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    return [canvas, canvas.getContext("2d")];
  };
  // Fits one line of text into a box: the largest size whose width fits.
  const fitText = (context, text, family, maxWidth, maxSize) => {
    let size = maxSize;
    for (; size > 8; size -= 1) {
      context.font = `${size}px "${family}"`;
      if (context.measureText(text).width <= maxWidth) break;
    }
    return size;
  };

  // Wordmark: the product's name in the pedal's orange with the page's hard black shadow.
  const [plug, p] = canvasOf(556, 117);
  const word = "TalvikQuorvel";
  fitText(p, word, "Oxanium", 556 - 12, 110);
  p.textBaseline = "middle";
  p.textAlign = "center";
  p.fillStyle = "#000";
  p.fillText(word, 278 + 5, 58 + 5);
  p.fillStyle = "rgb(211, 88, 21)";
  p.fillText(word, 278, 58);

  // Emblem: a hexagon holding a stylised T, then the maker's name, all in black, so the
  // dark theme can invert it.
  const [maker, m] = canvasOf(526, 135);
  m.fillStyle = "#000";
  m.strokeStyle = "#000";
  const cx = 67, cy = 67, r = 60;
  m.beginPath();
  for (let k = 0; k < 6; k += 1) {
    const a = Math.PI / 6 + (k * Math.PI) / 3;
    m.lineTo(cx + r * Math.cos(a), cy + r * Math.sin(a));
  }
  m.closePath();
  m.lineWidth = 10;
  m.stroke();
  m.fillRect(cx - 34, cy - 32, 68, 14);
  m.fillRect(cx - 7, cy - 32, 14, 66);
  m.textBaseline = "middle";
  m.textAlign = "left";
  fitText(m, "Talvik", "Titillium Web", 526 - 150, 120);
  m.fillText("Talvik", 150, 72);

  return { plug: plug.toDataURL("image/png"), maker: maker.toDataURL("image/png") };
}

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setContent("<!DOCTYPE html><html><body></body></html>");
  const logos = await page.evaluate(drawLogos, {
    oxanium: fontBase64("oxanium"),
    titillium: fontBase64("titillium"),
  });
  for (const [name, url] of [["plug-logo.png", logos.plug], ["talvik-logo.png", logos.maker]]) {
    const file = join(webFolder, "images", name);
    writeFileSync(file, Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
    console.log(`wrote ${file}`);
  }
} finally {
  await browser.close();
}
