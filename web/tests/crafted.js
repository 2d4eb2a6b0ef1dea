// SPDX-License-Identifier: GPL-3.0-or-later
// Crafted picture files, small on the disk, that would make a careless
// decoder take gigabytes of memory or minutes of CPU: the pictures of
// velk3img's bounds test (tests/velk3img_bounds_test.cc), made here byte
// for byte as it makes them, for the page's tests. Each maker returns the
// file's bytes.
'use strict';

const zlib = require('node:zlib');

const { chunk } = require('./png');

const be32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32BE(v >>> 0); return b; };
const be16 = (v) => Buffer.from([(v >> 8) & 0xff, v & 0xff]);
const le24 = (v) => Buffer.from([v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff]);
const le32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32LE(v >>> 0); return b; };

// ---- PNG.

const pngChunk = chunk;

// A PNG of the header's fields, the chunks `before` the data, and the
// zlib stream `data` in IDAT chunks of 64 KiB.
function pngFile(width, height, depth, colour, interlaced, before, data) {
  const header = Buffer.concat([be32(width), be32(height),
    Buffer.from([depth, colour, 0, 0, interlaced ? 1 : 0])]);
  const parts = [Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header), before];
  for (let at = 0; at < data.length; at += 1 << 16) {
    parts.push(pngChunk('IDAT', data.subarray(at, at + (1 << 16))));
  }
  parts.push(pngChunk('IEND', Buffer.alloc(0)));
  return Buffer.concat(parts);
}

// A 1 x 1 grey PNG whose compressed data goes on after its one row: zeros,
// a gigabyte of them to every megabyte of the file. A piece of raw deflate
// that makes a mebibyte of zeros ends on a byte, its last block not the
// final one, and refers to nothing before it: the same piece, over and
// over, then an empty final block. Its first two zeros are the row (filter
// 0, pixel 0).
function pngWithDataAfterItsRow(mebibytesOfFile) {
  const mebibyte = 1 << 20;
  const piece = zlib.deflateRawSync(Buffer.alloc(mebibyte), {
    level: 9, memLevel: 9, finishFlush: zlib.constants.Z_SYNC_FLUSH });
  const count = Math.ceil((mebibytesOfFile * mebibyte) / piece.length);
  // The Adler-32 of all those zeros: the sum of the bytes stays 1, the sum
  // of the sums is the length.
  const length = BigInt(count) * BigInt(mebibyte);
  const adler = Number(((length % 65521n) << 16n) | 1n);
  const finalEmptyBlock = Buffer.from([0x03, 0x00]);
  const stream = Buffer.concat([Buffer.from([0x78, 0xda]), ...Array(count).fill(piece),
    finalEmptyBlock, be32(adler)]);
  return pngFile(1, 1, 8, 0, false, Buffer.alloc(0), stream);
}

// An interlaced 1-bit grey PNG of width x height, all black: a few
// kilobytes that hold the whole picture, which a decoder needs at four
// bytes a pixel.
function interlacedBilevelPng(width, height) {
  const startX = [0, 4, 0, 2, 0, 1, 0], startY = [0, 0, 4, 0, 2, 0, 1];
  const stepX = [8, 8, 4, 4, 2, 2, 1], stepY = [8, 8, 8, 4, 4, 2, 2];
  let raw = 0;
  for (let pass = 0; pass < 7; ++pass) {
    const w = Math.ceil((width - startX[pass]) / stepX[pass]);
    const h = Math.ceil((height - startY[pass]) / stepY[pass]);
    if (w > 0) raw += h * (1 + Math.ceil(w / 8));
  }
  return pngFile(width, height, 1, 0, true, Buffer.alloc(0), zlib.deflateSync(Buffer.alloc(raw), { level: 9 }));
}

// A 1 x 1 PNG with an iCCP chunk whose profile says it is `length` bytes
// (the profile's header alone is there).
function pngWithProfileOf(length) {
  const profile = Buffer.concat([be32(length), Buffer.alloc(128)]);
  const iccp = Buffer.concat([Buffer.from('p\0\0', 'latin1'), zlib.deflateSync(profile, { level: 9 })]);
  return pngFile(1, 1, 8, 0, false, pngChunk('iCCP', iccp), zlib.deflateSync(Buffer.alloc(2), { level: 9 }));
}

// ---- WebP, as libwebpmux assembles it.

function riffChunk(fourcc, data) {
  const padding = Buffer.alloc(data.length % 2);
  return Buffer.concat([Buffer.from(fourcc, 'latin1'), le32(data.length), data, padding]);
}

function riff(chunks) {
  const body = Buffer.concat([Buffer.from('WEBP', 'latin1'), ...chunks]);
  return Buffer.concat([Buffer.from('RIFF', 'latin1'), le32(body.length), body]);
}

// The VP8L chunk of a WebP file of one lossless picture (a file as cwebp
// writes it: RIFF, WEBP, then the chunk), and whether the picture uses
// alpha (the bit after its width and height).
function losslessBitstream(webp) {
  if (webp.toString('latin1', 0, 4) !== 'RIFF' || webp.toString('latin1', 8, 16) !== 'WEBPVP8L') {
    throw new Error('not a lossless WebP file of one chunk');
  }
  const chunk = webp.subarray(12, 20 + webp.readUInt32LE(16));
  return { chunk: Buffer.concat([chunk, Buffer.alloc(chunk.length % 2)]), alpha: (chunk[12] & 0x10) !== 0 };
}

// The VP8X chunk: its flags (ICC 0x20, alpha 0x10, EXIF 0x08, animation
// 0x02) and the canvas.
function vp8x(flags, width, height) {
  return riffChunk('VP8X', Buffer.concat([Buffer.from([flags, 0, 0, 0]), le24(width - 1), le24(height - 1)]));
}

// A 1 x 1 lossless picture (`webp`, as cwebp makes it) as the one frame of
// an animation on a canvas of width x height: shown for 100 ms, not
// blended, not disposed, looping for ever.
function webpAnimationOn(webp, width, height) {
  const picture = losslessBitstream(webp);
  const anim = riffChunk('ANIM', Buffer.alloc(6));
  const frame = riffChunk('ANMF', Buffer.concat([le24(0), le24(0), le24(0), le24(0), le24(100),
    Buffer.from([0x02]), picture.chunk]));
  return riff([vp8x(0x02 | (picture.alpha ? 0x10 : 0), width, height), anim, frame]);
}

// The 1 x 1 lossless picture `webp` as a still with a chunk of `fourcc`
// ("ICCP" or "EXIF") holding `data`.
function webpWithChunk(webp, fourcc, data) {
  const picture = losslessBitstream(webp);
  const flag = { ICCP: 0x20, EXIF: 0x08 }[fourcc];
  const flags = flag | (picture.alpha ? 0x10 : 0);
  const extra = riffChunk(fourcc, data);
  const chunks = fourcc === 'ICCP' ? [vp8x(flags, 1, 1), extra, picture.chunk]
    : [vp8x(flags, 1, 1), picture.chunk, extra];
  return riff(chunks);
}

// ---- JPEG.

// Entropy-coded bits of a JPEG scan, 0xFF bytes stuffed, the last byte
// padded with ones.
class ScanBits {
  constructor() { this.out = []; this.byte = 0; this.count = 0; }

  put(value, bits) {
    for (let i = bits - 1; i >= 0; --i) {
      this.byte = ((this.byte << 1) | ((value >> i) & 1)) & 0xff;
      if (++this.count === 8) {
        this.out.push(this.byte);
        if (this.byte === 0xff) this.out.push(0);
        this.byte = 0;
        this.count = 0;
      }
    }
  }

  finish() {
    while (this.count !== 0) this.put(1, 1);
    return Buffer.from(this.out);
  }
}

// A progressive grey JPEG of width x height (multiples of 8, blocks a
// multiple of 16384) holding `scans` valid scans of nothing but zeros: the
// DC, then coefficient after coefficient its first scan and ten
// refinements. Each scan is a pass over every block, and a few bytes
// long: a run of 16384 empty blocks is one code.
function progressiveJpegOfScans(width, height, scans) {
  const blocks = (width / 8) * (height / 8);
  const parts = [Buffer.from([0xff, 0xd8])];
  parts.push(Buffer.from([0xff, 0xdb]), be16(67), Buffer.from([0]), Buffer.alloc(64, 1));
  parts.push(Buffer.from([0xff, 0xc2]), be16(11), Buffer.from([8]), be16(height), be16(width),
    Buffer.from([1, 1, 0x11, 0]));
  // One code each, "0": the DC difference 0, and a run of 2^14 empty blocks.
  const oneCodeOfLength1 = Buffer.concat([Buffer.from([1]), Buffer.alloc(15)]);
  parts.push(Buffer.from([0xff, 0xc4]), be16(2 + 2 * 18), Buffer.from([0x00]), oneCodeOfLength1,
    Buffer.from([0x00, 0x10]), oneCodeOfLength1, Buffer.from([0xe0]));
  const scan = (ss, se, ah, al, data) => parts.push(Buffer.from([0xff, 0xda]), be16(8),
    Buffer.from([1, 1, 0, ss, se, (ah << 4) | al]), data);
  const dc = new ScanBits();
  for (let b = 0; b < blocks; ++b) dc.put(0, 1);
  scan(0, 0, 0, 0, dc.finish());
  const runs = new ScanBits();
  for (let b = 0; b < blocks; b += 16384) runs.put(0, 15);
  const empty = runs.finish();
  for (let n = 1, k = 1; n < scans && k < 64; ++k) {
    for (let al = 10; al >= 0 && n < scans; --al, ++n) scan(k, k, al === 10 ? 0 : al + 1, al, empty);
  }
  parts.push(Buffer.from([0xff, 0xd9]));
  return Buffer.concat(parts);
}

module.exports = {
  pngWithDataAfterItsRow, interlacedBilevelPng, pngWithProfileOf,
  webpAnimationOn, webpWithChunk, progressiveJpegOfScans,
};
