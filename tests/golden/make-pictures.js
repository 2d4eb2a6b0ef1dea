#!/usr/bin/env node
// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the pictures of the colour reduction's golden table (reduction.tsv),
// all 320 x 240 (the screen's size, so that velk3img and the page take them
// as they are), PNG without colour chunks (so that a browser applies no
// colour correction): made-up ones pixel by pixel, and two photographs and
// a drawing from Debian's mate-backgrounds, fitted to cover the screen and
// cropped in the middle with ImageMagick, as bench/quality.sh takes them.
//   node tests/golden/make-pictures.js
// The made-up ones come out the same bytes every time; the downscaled ones
// depend on ImageMagick's version, which is why the pictures are kept
// beside the table rather than made for each run of the tests.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { spawnSync } = require('node:child_process');
const { stripToPixels, chunk } = require('../../web/tests/png');

const W = 320;
const H = 240;
const here = __dirname;

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The 8-bit RGB PNG file of paint(x, y) = [r, g, b], each row filtered
// the way that leaves the smallest differences, as encoders choose: a
// gradient takes a fraction of the room of its unfiltered rows.
function png(paint) {
  const stride = 3 * W;
  const raw = Buffer.alloc(stride * H);
  for (let y = 0; y < H; ++y) {
    for (let x = 0; x < W; ++x) {
      paint(x, y).forEach((v, c) => {
        raw[y * stride + 3 * x + c] = Math.max(0, Math.min(255, Math.round(v)));
      });
    }
  }
  const rows = [];
  for (let y = 0; y < H; ++y) {
    const at = (i) => (i < 0 ? 0 : raw[y * stride + i]);
    const up = (i) => (y === 0 || i < 0 ? 0 : raw[(y - 1) * stride + i]);
    const predictors = [() => 0, (i) => at(i - 3), (i) => up(i),
      (i) => (at(i - 3) + up(i)) >> 1, (i) => paeth(at(i - 3), up(i), up(i - 3))];
    let best = null;
    predictors.forEach((predict, type) => {
      const row = Buffer.alloc(stride + 1);
      row[0] = type;
      let cost = 0;
      for (let i = 0; i < stride; ++i) {
        row[i + 1] = (raw[y * stride + i] - predict(i)) & 0xff;
        cost += Math.min(row[i + 1], 256 - row[i + 1]);
      }
      if (!best || cost < best.cost) best = { row, cost };
    });
    rows.push(best.row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(W, 0);
  header.writeUInt32BE(H, 4);
  header[8] = 8;  // bits a channel
  header[9] = 2;  // RGB
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), { level: 9 })),
    chunk('IEND', Buffer.alloc(0))]);
}

// What the console shows for levels r, g, b (measured on its video output).
const LEVELS = [0, 52, 87, 116, 144, 172, 206, 255];

const made = {
  // A grey ramp: few colours, all between the console's greys.
  'grey-ramp.png': (x) => [x * 255 / 319, x * 255 / 319, x * 255 / 319],
  // Dusk: deep blue to warm orange, top to bottom.
  'dusk.png': (x, y) => {
    const t = y / 239;
    return [11 + t * 236, 26 + t * 152, 74 + t * 29];
  },
  // Line art: an anti-aliased ring and line on paper, and a flat red box.
  'line-art.png': (x, y) => {
    if (x >= 220 && x < 300 && y >= 170 && y < 220) return [200, 16, 46];
    const ring = Math.abs(Math.hypot(x + 0.5 - 100, y + 0.5 - 120) - 60);
    const line = Math.abs((x + 0.5 - 180) - 0.6 * (y + 0.5 - 20)) / Math.hypot(1, 0.6);
    const a = Math.min(1, Math.max(0, 2 - Math.min(ring, line)));
    return [253 + a * (26 - 253), 253 + a * (26 - 253), 248 + a * (26 - 248)];
  },
  // A near-black warm background around a bright blue square.
  'dark-warm.png': (x, y) => (x >= 100 && x < 220 && y >= 60 && y < 180
    ? [x, y + 40, 200] : [24, 20, 16]),
  // A cream sky over bands of vivid colours, darker down: the sky is what
  // the palettes found for the picture's colours cannot mix.
  'cream-sky.png': (x, y) => {
    if (y < 100) {
      const t = Math.floor(y / 5);
      return [246 - t / 2, 236 - t, 205 - t];
    }
    const bands = [[214, 170, 40], [230, 40, 50], [40, 150, 150], [40, 90, 60], [200, 60, 120],
      [120, 170, 60]];
    const c = bands[Math.floor(x * 6 / W)];
    const t = Math.floor((y - 100) * 30 / 140);
    return [c[0] - t, c[1] - t, c[2] - t];
  },
  // Brushes of vivid paint, shaded top to bottom, before a workbench of
  // large dull areas, all grainy in blocks of 4 x 4: a picture of many
  // colours with hues far from every colour its large areas want.
  'brushes.png': (x, y) => {
    const h = (Math.imul(x >> 2, 73856093) ^ Math.imul(y >> 2, 19349663)) >>> 0;
    const grainy = (v, salt, by) => v + ((h >>> salt) % (2 * by + 1)) - by;
    if (y >= 70 && y < 170 && x % 80 >= 20 && x % 80 < 60) {
      const [r, g, b] = [[204, 178, 24], [244, 72, 165], [15, 177, 174], [228, 24, 70]][Math.floor(x / 80)];
      const shade = 1 - 0.6 * ((y - 70) / 100);
      const shaded = (v) => Math.floor(v * shade);
      return [grainy(shaded(r), 0, 10), grainy(shaded(g), 5, 10), grainy(shaded(b), 10, 10)];
    }
    const [r, g, b] = [[140, 74, 38], [81, 51, 37], [29, 21, 23], [33, 87, 177], [19, 56, 120],
      [246, 217, 162]][Math.floor(x * 6 / W)];
    const t = Math.floor(y / 4);
    return [grainy(r - t, 0, 15), grainy(g - Math.floor(t / 3), 5, 15), grainy(b - Math.floor(t / 2), 10, 15)];
  },
  // Very many colours: red across, green down, blue in a saw.
  'many-colours.png': (x, y) => [x * 255 / 319, y * 255 / 239, ((x + 2 * y) * 9) % 256],
  // Three flat bands of colours off the console's levels: palettes of
  // fewer than sixteen colours (without dithering, four).
  'three-bands.png': (x) => [[100, 150, 200], [30, 40, 35], [220, 90, 60]][Math.floor(x * 3 / W)],
  // Sixteen console colours in blocks: taken exactly as they are.
  'console-colours.png': (x, y) => {
    const k = Math.floor(x / 80) + 4 * Math.floor(y / 60);
    return [LEVELS[k % 8], LEVELS[(k * 3) % 8], LEVELS[k < 8 ? 7 - k : k - 8]];
  },
};
for (const [name, paint] of Object.entries(made)) fs.writeFileSync(path.join(here, name), png(paint));

const backgrounds = '/usr/share/backgrounds/mate';
const taken = {
  'garden.png': 'nature/Garden.jpg',
  'storm.png': 'nature/Storm.jpg',
  'mate-logo.png': 'desktop/GreenTraditional.jpg',
};
for (const [name, source] of Object.entries(taken)) {
  const out = path.join(here, name);
  const run = spawnSync('convert', [path.join(backgrounds, source), '-resize', `${W}x${H}^`,
    '-gravity', 'center', '-extent', `${W}x${H}`, '-strip', `PNG24:${out}`], { stdio: 'inherit' });
  if (run.status !== 0) {
    throw new Error(`convert failed on ${source} (apt-get install imagemagick mate-backgrounds)`);
  }
  fs.writeFileSync(out, stripToPixels(fs.readFileSync(out)));
}
