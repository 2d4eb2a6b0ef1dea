// SPDX-License-Identifier: GPL-3.0-or-later
// The page's pictures are velk3img's, byte for byte: the colour reduction's
// golden table (tests/golden/reduction.tsv), each picture beside it chosen
// in slot 1 with the row's options, must give the row's FNV-1a hashes of
// ris1.bin, ris1.palette and ris1.png (a mismatch prints the row the page's
// bytes make); pictures in every format velk3img reads, made by Debian's
// encoders, must give what `velk3img import` makes of the same file with
// each set of options; files velk3img refuses are refused with its own
// reasons, in the page's language; a picture made again for a fit that
// needs it larger is decoded again; and the zip of a set of files holds
// each of them.
//
//   VELK_PAGE=build-web/velk3.html VELK3IMG=build/velk3img node --test web/tests/golden.test.js
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { need, launch, openPage, run: runChild, follow } = require('./harness');
const { writePng } = require('./png');

const PAGE = need('VELK_PAGE');
const VELK3IMG = need('VELK3IMG');
const GOLDEN = path.resolve(__dirname, '..', '..', 'tests', 'golden');

// The table's rows: picture, options ("-" for none) and the three hashes.
function goldenRows() {
  const rows = [];
  fs.readFileSync(path.join(GOLDEN, 'reduction.tsv'), 'utf8').split('\n').forEach((line, i) => {
    if (line === '' || line.startsWith('#')) return;
    const fields = line.split('\t');
    assert.equal(fields.length, 5, `reduction.tsv line ${i + 1} has not the five fields: ${line}`);
    const [picture, options, bin, palette, preview] = fields;
    const words = options === '-' ? [] : options.split(' ');
    for (const word of words) {
      assert.ok(['--no-dither', '--even-levels'].includes(word),
        `reduction.tsv line ${i + 1}: the page has no switch for ${word}`);
    }
    rows.push({ picture, options, words, bin, palette, preview });
  });
  assert.ok(rows.length > 0, 'reduction.tsv has no rows');
  return rows;
}

function fnv1a(bytes) {
  let h = 0xcbf29ce484222325n;
  for (const b of bytes) h = ((h ^ BigInt(b)) * 0x100000001b3n) & 0xffffffffffffffffn;
  return h.toString(16).padStart(16, '0');
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velk3-golden-'));
let context;
let page;
const problems = [];

before(async () => {
  context = await launch(path.join(scratch, 'profile'));
  page = await openPage(context, PAGE, problems, context.pages()[0]);
});

after(async () => {
  if (context) await context.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  assert.deepEqual(problems, []);
});

// Follows slot 1's download link `name` and returns its bytes; a download
// that headless chromium lets go without a word is clicked again, twice
// at most.
async function download(name) {
  const link = page.locator(`#slots .slot:nth-child(1) a[download="${name}"]`);
  return (await follow(page, link)).bytes;
}

test('the page makes the bytes of the golden table', async () => {
  const wrong = [];
  for (const [i, row] of goldenRows().entries()) {
    await page.check('input[name=fit][value="0"]');
    await page.setChecked('#dither', !row.words.includes('--no-dither'));
    await page.setChecked('#even-levels', row.words.includes('--even-levels'));
    await page.fill('#background', '#000000');
    await page.selectOption('#slot', '1');
    // A name of its own for each row, so that the slot's downloads are
    // known to be this row's.
    const file = path.join(scratch, `row${i}-${row.picture}`);
    fs.copyFileSync(path.join(GOLDEN, row.picture), file);
    await page.setInputFiles('#picture-input', file);
    // From the second row on, slot 1 is taken: the page asks before it
    // replaces the picture.
    if (i > 0) await page.locator('dialog#ask[open] #ask-yes').click();
    await page.locator('#slot-1-title', { hasText: path.basename(file) }).waitFor({ timeout: 60000 });
    const got = {
      bin: fnv1a(await download('ris1.bin')),
      palette: fnv1a(await download('ris1.palette')),
      preview: fnv1a(await download('ris1.png')),
    };
    const files = { bin: 'ris1.bin', palette: 'ris1.palette', preview: 'ris1.png' };
    const differs = Object.keys(files).filter((kind) => got[kind] !== row[kind]);
    if (differs.length) {
      wrong.push(`${row.picture} ${row.options}: ${differs.map((kind) => files[kind]).join(', ')}`
        + ' differ; the page\'s row:\n'
        + `${row.picture}\t${row.options}\t${got.bin}\t${got.palette}\t${got.preview}`);
    }
  }
  assert.deepEqual(wrong, []);
});

// ---- Every format velk3img reads, with every set of options.

function run(program, args, env) {
  return runChild(program, args, { env: { ...process.env, ...env } });
}

// A GIF of 8-bit indexed pixels, its LZW codes all literal (a clear code
// before every 128 of them keeps them 9 bits wide), with a 3-3-2 colour
// table.
function writeGif(file, width, height, colour) {
  const table = Buffer.alloc(768);
  for (let i = 0; i < 256; ++i) {
    table[3 * i] = ((i >> 5) & 7) * 255 / 7;
    table[3 * i + 1] = ((i >> 2) & 7) * 255 / 7;
    table[3 * i + 2] = (i & 3) * 255 / 3;
  }
  const codes = [];
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      if ((y * width + x) % 128 === 0) codes.push(256);
      const [r, g, b] = colour(x, y).map((c) => Math.max(0, Math.min(255, c)));
      codes.push((Math.round(r * 7 / 255) << 5) | (Math.round(g * 7 / 255) << 2) | Math.round(b * 3 / 255));
    }
  }
  codes.push(257);
  const packed = [];
  let bits = 0;
  let count = 0;
  for (const code of codes) {
    bits |= code << count;
    count += 9;
    while (count >= 8) { packed.push(bits & 0xff); bits >>>= 8; count -= 8; }
  }
  if (count > 0) packed.push(bits & 0xff);
  const blocks = [];
  for (let at = 0; at < packed.length; at += 255) {
    const block = packed.slice(at, at + 255);
    blocks.push(block.length, ...block);
  }
  const screen = Buffer.alloc(7);
  screen.writeUInt16LE(width, 0);
  screen.writeUInt16LE(height, 2);
  screen[4] = 0xf7;  // a global table of 256 colours
  const image = Buffer.alloc(10);
  image[0] = 0x2c;
  image.writeUInt16LE(width, 5);
  image.writeUInt16LE(height, 7);
  fs.writeFileSync(file, Buffer.concat([Buffer.from('GIF89a', 'latin1'), screen, table, image,
    Buffer.from([8, ...blocks, 0, 0x3b])]));
}

function writePpm(file, width, height, colour) {
  const pixels = Buffer.alloc(width * height * 3);
  for (let y = 0, at = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      for (const c of colour(x, y)) pixels[at++] = Math.max(0, Math.min(255, Math.round(c)));
    }
  }
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
}

// Something like a photograph: soft colour waves, a few hard edges and a
// little grain, so that every decoder's rounding shows in the result.
function photoLike(x, y) {
  const wave = (a, b, c) => 127.5 + 110 * Math.sin(x / a + y / b + c);
  const grain = ((x * 7919 + y * 104729) % 23) - 11;
  const edge = (Math.floor(x / 97) + Math.floor(y / 83)) % 5 === 0 ? 60 : 0;
  return [wave(53, 141, 0) + grain + edge, wave(211, 37, 1) - grain, wave(89, 89, 2) + grain - edge];
}

// The pictures, each of a size that makes its decoder shrink it on the way
// (libjpeg-turbo by scaling its transform, the others row by row).
function formatFixtures(dir) {
  const file = (name) => path.join(dir, name);
  writePng(file('photo.png'), 700, 520, 4, (x, y) => [...photoLike(x, y),
    (Math.floor(x / 60) + Math.floor(y / 60)) % 4 === 0 ? 0 : 255 - (x % 3) * 40]);
  writeGif(file('photo.gif'), 660, 500, photoLike);
  writePpm(file('photo.ppm'), 1400, 1000, photoLike);
  writePng(file('photo-rgb.png'), 900, 700, 3, photoLike);
  const made = [
    ['cjpeg', ['-quality', '90', '-outfile', file('baseline.jpg'), file('photo.ppm')]],
    ['cjpeg', ['-quality', '85', '-progressive', '-outfile', file('progressive.jpg'), file('photo.ppm')]],
    ['cwebp', ['-quiet', '-q', '80', file('photo-rgb.png'), '-o', file('lossy.webp')]],
    ['cwebp', ['-quiet', '-lossless', file('photo-rgb.png'), '-o', file('lossless.webp')]],
  ];
  for (const [program, args] of made) {
    const result = run(program, args);
    assert.equal(result.status, 0, `${program} ${args.join(' ')}: ${result.stderr}`);
  }
  return ['photo.png', 'baseline.jpg', 'progressive.jpg', 'photo.gif', 'lossy.webp', 'lossless.webp']
    .map(file);
}

const OPTION_SETS = [
  { fit: 'fit', words: [] },
  { fit: 'fill', words: [] },
  { fit: 'stretch', words: [] },
  { fit: 'fit', words: ['--no-dither'] },
  { fit: 'fill', words: ['--even-levels'] },
  { fit: 'stretch', words: ['--no-dither', '--even-levels'] },
];
const FITS = ['fit', 'fill', 'stretch'];

// Chooses `file` in slot 1 with the given options; a name of its own each
// time, so that the slot's title tells when the page has taken it.
let chosen = 0;
async function choose(file, fit, words) {
  await page.check(`input[name=fit][value="${FITS.indexOf(fit)}"]`);
  await page.setChecked('#dither', !words.includes('--no-dither'));
  await page.setChecked('#even-levels', words.includes('--even-levels'));
  await page.fill('#background', '#000000');
  await page.selectOption('#slot', '1');
  const copy = path.join(scratch, `choice${++chosen}-${path.basename(file)}`);
  fs.symlinkSync(file, copy);
  await page.setInputFiles('#picture-input', copy);
  await answerReplaceAndWait(path.basename(copy));
  return copy;
}

// When slot 1 is taken the page asks before it replaces the picture: yes.
// Then the slot's title tells that the page has taken the file `name`.
async function answerReplaceAndWait(name) {
  const yes = page.locator('dialog#ask[open] #ask-yes');
  const title = page.locator('#slot-1-title', { hasText: name });
  await Promise.race([yes.waitFor({ timeout: 60000 }), title.waitFor({ timeout: 60000 })]);
  if (await yes.isVisible()) await yes.click();
  await title.waitFor({ timeout: 60000 });
}

test('pictures of every format and option set are velk3img\'s, byte for byte', async () => {
  const dir = path.join(scratch, 'formats');
  fs.mkdirSync(dir);
  const wrong = [];
  for (const file of formatFixtures(dir)) {
    for (const options of OPTION_SETS) {
      const label = `${path.basename(file)} --fit ${options.fit} ${options.words.join(' ')}`;
      await choose(file, options.fit, options.words);
      const out = fs.mkdtempSync(path.join(scratch, 'velk3img-'));
      const result = run(VELK3IMG, ['import', file, '--fit', options.fit, ...options.words, '-o', out]);
      assert.equal(result.status, 0, `velk3img import ${label}: ${result.stderr}`);
      for (const name of ['ris1.bin', 'ris1.palette', 'ris1.png']) {
        if (!(await download(name)).equals(fs.readFileSync(path.join(out, name)))) {
          wrong.push(`${label}: ${name}`);
        }
      }
    }
  }
  assert.deepEqual(wrong, []);
});

// ---- Files velk3img refuses.

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

function refusalFixtures(dir) {
  const file = (name, bytes) => {
    fs.writeFileSync(path.join(dir, name), bytes);
    return path.join(dir, name);
  };
  const photo = path.join(dir, 'whole.png');
  writePng(photo, 400, 300, 3, photoLike);
  const png = fs.readFileSync(photo);
  // A baseline JPEG whose scan has a run of bytes that are no Huffman code.
  const ppm = path.join(dir, 'whole.ppm');
  writePpm(ppm, 400, 300, photoLike);
  const jpeg = path.join(dir, 'whole.jpg');
  assert.equal(run('cjpeg', ['-outfile', jpeg, ppm]).status, 0);
  const damaged = Buffer.from(fs.readFileSync(jpeg));
  const middle = Math.floor(damaged.length / 2);
  damaged.fill(0xff, middle, middle + 64);
  damaged.fill(0x00, middle + 64, middle + 128);
  // A PNG whose header says it is 30001 pixels wide.
  const wide = Buffer.from(png.subarray(0, 33));
  wide.writeUInt32BE(30001, 16);
  wide.writeUInt32BE(crc32(wide.subarray(12, 29)), 29);
  const huge = path.join(dir, 'huge.jpg');
  fs.writeFileSync(huge, Buffer.from([0xff, 0xd8, 0xff]));
  fs.truncateSync(huge, 257 * 1024 * 1024);  // sparse: takes no room
  // Each with what velk3img's English reason must speak of, so that the
  // fixture is known to be the fault it is named for.
  return [
    [file('truncated.png', png.subarray(0, Math.floor(png.length / 2))), /ends too early/],
    [file('damaged.jpg', damaged), /JPEG data is damaged/],
    [file('notes.txt', 'Not a picture at all.\n'), /not a picture/],
    [file('drawing.svg', '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">'
      + '<rect width="10" height="10"/></svg>\n'), /not a picture/],
    [file('scan.tif', Buffer.from([0x49, 0x49, 0x2a, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00])),
      /not a picture/],
    [file('picture.bmp', Buffer.concat([Buffer.from('BM', 'latin1'), Buffer.alloc(60)])), /BMP/],
    [file('wide.png', Buffer.concat([wide, png.subarray(33)])), /30001 x 300 pixels/],
    [huge, /257 MiB/],
  ];
}

// What velk3img says of the file in the language of LANG, without its name
// in front.
function velk3imgSays(file, lang) {
  const result = run(VELK3IMG, ['import', file, '-o', scratch], { LANG: lang, LC_ALL: '', LANGUAGE: '' });
  assert.equal(result.status, 1, `velk3img takes ${path.basename(file)}: the fixture shows nothing`);
  const line = result.stderr.toString('utf8').trimEnd();
  assert.match(line, /^velk3img: /);
  return line.slice('velk3img: '.length);
}

test('files velk3img refuses are refused with its reasons, in the page\'s language', async () => {
  const dir = path.join(scratch, 'refused');
  fs.mkdirSync(dir);
  const refusal = page.locator('#slots .slot:nth-child(1) p.bad');
  const wrong = [];
  for (const [file, reason] of refusalFixtures(dir)) {
    assert.match(velk3imgSays(file, 'C'), reason, `velk3img on ${path.basename(file)}`);
    const copy = await choose(file, 'fit', []);
    // velk3img names the file as it was given; the page, by its name.
    const said = {
      ru: velk3imgSays(file, 'ru_RU.UTF-8').replace(file, path.basename(copy)),
      en: velk3imgSays(file, 'C').replace(file, path.basename(copy)),
    };
    const advice = { ru: /сохраните как PNG или JPEG/, en: /save it as PNG or JPEG/ };
    for (const language of ['ru', 'en']) {
      if (language === 'en') await page.click('#language');
      await page.waitForSelector(`html[lang=${language}]`);
      const [reason, what, ...rest] = (await refusal.textContent()).split('\n');
      if (reason !== said[language] || !advice[language].test(what) || rest.length) {
        wrong.push(`${path.basename(file)} (${language}): the page says\n${reason}\n${what}\n`
          + `velk3img says\n${said[language]}`);
      }
    }
    await page.click('#language');
  }
  assert.deepEqual(wrong, []);
});

// ---- The zip of all that the page made.

test('the zip of a set of files holds each of them, deflated, dated today', async () => {
  // Files as the page makes them: binary, text, one empty, and many alike.
  const files = [
    ['ris1.bin', Buffer.from(Array.from({ length: 38400 }, (_, i) => (i * 31) ^ (i >> 7)))],
    ['ris1.palette', Buffer.from('0000\n0eee\n'.repeat(8))],
    ['ris1.png', fs.readFileSync(path.join(GOLDEN, 'grey-ramp.png'))],
    ['velk3.bin', Buffer.alloc(107576, 0xff)],
    ['empty.txt', Buffer.alloc(0)],
  ];
  const zip = Buffer.from(await page.evaluate((list) => {
    /* global Module */
    const set = Module._velk_files_new();
    for (const [name, bytes] of list) {
      const encoded = new TextEncoder().encode(`${name}\0`);
      const namePtr = Module._malloc(encoded.length);
      const dataPtr = Module._malloc(Math.max(1, bytes.length));
      Module.HEAPU8.set(encoded, namePtr);
      Module.HEAPU8.set(bytes, dataPtr);
      Module._velk_files_add(set, namePtr, dataPtr, bytes.length);
      Module._free(namePtr);
      Module._free(dataPtr);
    }
    const result = Module._velk_zip(set);
    Module._velk_files_free(set);
    const parts = [];
    for (let i = 0; i < Module._velk_result_parts(result); ++i) {
      const data = Module._velk_result_part_data(result, i);
      parts.push([Module.UTF8ToString(Module._velk_result_part_name(result, i)),
        Array.from(Module.HEAPU8.subarray(data, data + Module._velk_result_part_size(result, i)))]);
    }
    Module._velk_result_free(result);
    if (parts.length !== 1 || parts[0][0] !== 'velk3.zip') throw new Error(`parts: ${parts.map((p) => p[0])}`);
    return parts[0][1];
  }, files.map(([name, bytes]) => [name, Array.from(bytes)])));
  const file = path.join(scratch, 'velk3.zip');
  fs.writeFileSync(file, zip);
  // Python's zipfile reads it: names, bytes, method (8 is deflate), date.
  const listing = spawnSync('python3', ['-c', `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    print(json.dumps([[i.filename, z.read(i).hex(), i.compress_type, list(i.date_time[:3])]
                      for i in z.infolist()]))`, file], { encoding: 'utf8' });
  assert.equal(listing.status, 0, listing.stderr);
  const now = new Date();
  const days = [-1, 0, 1].map((d) => {
    const day = new Date(now.getTime() + d * 86400000);
    return [day.getFullYear(), day.getMonth() + 1, day.getDate()];
  });
  const entries = JSON.parse(listing.stdout);
  assert.deepEqual(entries.map(([name, hex]) => [name, hex]),
    files.map(([name, bytes]) => [name, bytes.toString('hex')]));
  for (const [name, , method, date] of entries) {
    assert.equal(method, 8, `${name} is not deflated`);
    assert.ok(days.some((day) => day.join() === date.join()), `${name} is dated ${date}`);
  }
  assert.ok(zip.length < 38400 + 20000, `the zip takes ${zip.length} bytes: not deflated`);
});

// ---- A picture made again with other options.

test('a picture made again for another fit is decoded again for it; a file gone is refused', async () => {
  const dir = path.join(scratch, 'again');
  fs.mkdirSync(dir);
  const ppm = path.join(dir, 'photo.ppm');
  writePpm(ppm, 3000, 1000, photoLike);
  const jpeg = path.join(dir, 'photo.jpg');
  assert.equal(run('cjpeg', ['-outfile', jpeg, ppm]).status, 0);
  // Chosen to fit, the picture is kept as libjpeg-turbo gives it at an
  // eighth, 375 x 125: wide enough for the screen of a 625-line set (355
  // square pixels), too low to fill it. For fill it is decoded again, at a
  // quarter, as velk3img decodes it.
  const copy = path.join(scratch, 'again-photo.jpg');
  fs.copyFileSync(jpeg, copy);
  await choose(copy, 'fit', []);
  // An option applies to every picture at once.
  await page.check('input[name=fit][value="1"]');
  await page.locator('#slots .slot:nth-child(1) p', { hasText: 'заполнить экран' }).waitFor();
  const out = fs.mkdtempSync(path.join(scratch, 'velk3img-'));
  assert.equal(run(VELK3IMG, ['import', jpeg, '--fit', 'fill', '-o', out]).status, 0);
  for (const name of ['ris1.bin', 'ris1.palette', 'ris1.png']) {
    assert.ok((await download(name)).equals(fs.readFileSync(path.join(out, name))), `${name} differs`);
  }
  // The file gone, the next fit that needs a new decoding finds it so.
  fs.rmSync(copy);
  await page.check('input[name=fit][value="0"]');
  const refusal = page.locator('#slots .slot:nth-child(1) p.bad');
  await refusal.waitFor();
  assert.match(await refusal.textContent(), /^choice\d+-again-photo\.jpg: не читается: .+\nОткройте его/);
  await page.click('#language');
  await page.waitForSelector('html[lang=en]');
  assert.match(await refusal.textContent(), /^choice\d+-again-photo\.jpg: cannot be read: .+\nOpen it/);
  await page.click('#language');
  await page.waitForSelector('html[lang=ru]');
});
