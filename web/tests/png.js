// SPDX-License-Identifier: GPL-3.0-or-later
// Small PNG files for the page's tests: made up pixel by pixel, or an
// existing file with every chunk but its pixels left out (so that a browser
// applies no colour correction to it); and the pixels of a PNG file read
// back, to compare two pictures pixel for pixel.
'use strict';

const fs = require('node:fs');
const zlib = require('node:zlib');

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

// An 8-bit RGB (channels 3) or RGBA (channels 4) PNG; colour(x, y) gives
// the channel values.
function writePng(file, width, height, channels, colour) {
  const rows = Buffer.alloc((width * channels + 1) * height);
  let at = 0;
  for (let y = 0; y < height; ++y) {
    rows[at++] = 0;
    for (let x = 0; x < width; ++x) {
      const c = colour(x, y);
      for (let i = 0; i < channels; ++i) rows[at++] = Math.max(0, Math.min(255, Math.round(c[i])));
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = channels === 4 ? 6 : 2;
  fs.writeFileSync(file, Buffer.concat([SIGNATURE, chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]));
}

// The PNG with only the chunks that hold its pixels.
function stripToPixels(png) {
  if (!png.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  const kept = [SIGNATURE];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    if (['IHDR', 'PLTE', 'tRNS', 'IDAT', 'IEND'].includes(type)) kept.push(png.subarray(at, at + 12 + length));
    at += 12 + length;
  }
  return Buffer.concat(kept);
}

// The pixels of an 8-bit, non-interlaced grey, RGB, grey with alpha or
// RGBA PNG file as { width, height, rgba } (4 bytes a pixel); anything else
// is refused, so that a comparison never passes on what it did not read.
function readPng(png) {
  if (!png.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  let header = null;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = body;
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  if (!header) throw new Error('a PNG file without its header');
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[header[9]];
  if (header[8] !== 8 || !channels || header[12] !== 0) {
    throw new Error(`a PNG file this reader does not read (depth ${header[8]}, type ${header[9]}, interlace ${header[12]})`);
  }
  const rows = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (rows.length !== (stride + 1) * height) throw new Error('a PNG file of the wrong length');
  const raw = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = rows[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = rows[y * (stride + 1) + 1 + i];
      const a = i >= channels ? raw[y * stride + i - channels] : 0;
      const b = y > 0 ? raw[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? raw[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a);
      const pb = Math.abs(p - b);
      const pc = Math.abs(p - c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      if (predicted === undefined) throw new Error(`a PNG row with the filter ${filter}`);
      raw[y * stride + i] = (x + predicted) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    const px = raw.subarray(p * channels, (p + 1) * channels);
    const [r, g, b, alpha] = channels === 1 ? [px[0], px[0], px[0], 255] : channels === 2
      ? [px[0], px[0], px[0], px[1]] : channels === 3 ? [px[0], px[1], px[2], 255] : px;
    rgba.set([r, g, b, alpha], p * 4);
  }
  return { width, height, rgba };
}

module.exports = { writePng, stripToPixels, readPng, crc32, chunk };
