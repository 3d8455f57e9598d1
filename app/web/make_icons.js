// Draws the home-screen icons (192 and 512 pixels square): a yellow taxi on a dark street with
// a lane line, written as PNG files into the folder given.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

function crc32(buf) {
  let c, crc = 0xffffffff;
  for (let n = 0; n < buf.length; n++) {
    c = (crc ^ buf[n]) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

function png(size, pixel) {
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) {
    raw[y * (size * 4 + 1)] = 0;
    for (let x = 0; x < size; x++) {
      const [r, g, b, a] = pixel((x + 0.5) / size, (y + 0.5) / size);
      const o = y * (size * 4 + 1) + 1 + x * 4;
      raw[o] = r; raw[o + 1] = g; raw[o + 2] = b; raw[o + 3] = a;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; header[9] = 6; header[10] = 0; header[11] = 0; header[12] = 0;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
                        chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

const inBox = (x, y, x0, y0, x1, y1) => x >= x0 && x <= x1 && y >= y0 && y <= y1;
const inCircle = (x, y, cx, cy, r) => (x - cx) ** 2 + (y - cy) ** 2 <= r * r;

// Full-bleed (a maskable icon keeps its middle 80 %): the taxi sits well inside.
function icon(x, y) {
  const sky = [32, 40, 56, 255], street = [52, 55, 62, 255], line = [235, 235, 225, 255];
  const taxi = [250, 196, 30, 255], glass = [120, 170, 205, 255], tyre = [20, 20, 22, 255];
  let c = y < 0.62 ? sky : street;
  if (y > 0.8 && y < 0.84 && (x * 6) % 1 < 0.55) c = line;
  if (inBox(x, y, 0.2, 0.44, 0.8, 0.64)) c = taxi;                 // body
  if (inBox(x, y, 0.32, 0.32, 0.68, 0.45)) c = taxi;               // cabin
  if (inBox(x, y, 0.35, 0.345, 0.49, 0.44) || inBox(x, y, 0.51, 0.345, 0.65, 0.44)) c = glass;
  if (inBox(x, y, 0.44, 0.27, 0.56, 0.32)) c = [240, 240, 240, 255]; // roof sign
  if (inCircle(x, y, 0.33, 0.65, 0.07) || inCircle(x, y, 0.67, 0.65, 0.07)) c = tyre;
  if (inCircle(x, y, 0.33, 0.65, 0.03) || inCircle(x, y, 0.67, 0.65, 0.03)) c = [150, 150, 150, 255];
  return c;
}

const out = process.argv[2] || ".";
fs.mkdirSync(out, { recursive: true });
for (const size of [192, 512]) fs.writeFileSync(path.join(out, `icon-${size}.png`), png(size, icon));
