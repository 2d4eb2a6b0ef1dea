// SPDX-License-Identifier: GPL-3.0-or-later
// velk3.html in Debian's chromium, loaded from a file:// URL and used as a
// person would: choosing files, reading what the page shows, following its
// download links. What it makes is compared byte for byte with what the
// built velk3img and velk3ris make from the same files.
//
//   VELK_PAGE=build-web/velk3.html VELK3IMG=build/velk3img VELK3RIS=build/velk3ris \
//     node --test web/tests/
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');
const { writePng, stripToPixels } = require('./png');

const need = (name) => {
  const value = process.env[name];
  assert.ok(value && fs.existsSync(value), `${name} must name a built file (it is '${value}')`);
  return path.resolve(value);
};
const PAGE = need('VELK_PAGE');
const VELK3IMG = need('VELK3IMG');
const VELK3RIS = need('VELK3RIS');
const REPO = path.resolve(__dirname, '..', '..');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velk3-page-'));
const folder = (name) => {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  return dir;
};

// A repeatable stream of bytes, for made-up chip images.
function madeUpBytes(length, seed) {
  const bytes = Buffer.alloc(length);
  let x = seed >>> 0 || 1;
  for (let i = 0; i < length; ++i) {
    x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0;
    bytes[i] = x & 0xff;
  }
  return bytes;
}

function run(program, args, options) {
  const result = spawnSync(program, args, { encoding: 'buffer', timeout: 120000,
    env: { ...process.env, LC_ALL: 'C.UTF-8' }, ...options });
  assert.equal(result.error, undefined, `${program} did not run: ${result.error}`);
  return result;
}

// velk3ris in a folder of its own, with the given files and keys.
function velk3ris(files, keys) {
  const dir = fs.mkdtempSync(path.join(scratch, 'velk3ris-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  const result = run(VELK3RIS, [], { cwd: dir, input: Buffer.from(keys) });
  const output = result.stdout.toString('utf8');
  return { dir, status: result.status, output, read: (name) => fs.readFileSync(path.join(dir, name)) };
}

// What velk3ris prints after its banner (two lines and an empty one).
const afterBanner = (output) => output.split('\n').slice(3).join('\n');

let context;
let page;
const problems = [];

before(async () => {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  context = await chromium.launchPersistentContext(folder('profile'), {
    executablePath: '/usr/bin/chromium', headless: true, args, acceptDownloads: true,
    viewport: { width: 1400, height: 1000 } });
  page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  // The page must reach nothing outside itself.
  page.on('request', (request) => {
    const url = request.url();
    if (!/^(file|data|blob):/.test(url)) problems.push(`the page asked for ${url}`);
  });
  await page.goto(pathToFileURL(PAGE).href);
  await page.waitForSelector('body[data-ready]', { timeout: 30000 });
});

after(async () => {
  if (context) await context.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  assert.deepEqual(problems, []);
});

// Waits until check() holds (it reads the page through locators, as the
// page's policy forbids evaluating strings in it); fails after `ms`.
async function until(check, what, ms = 30000) {
  for (const end = Date.now() + ms; !(await check());) {
    if (Date.now() > end) assert.fail(`waited in vain for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Follows the download link `name` (inside `within`) and returns its bytes.
// Chromium lets about one download in ten of a quick run of them go without
// a word (headless, it cannot ask whether to allow many downloads); a
// person would click again, and so does this, twice at most.
async function download(name, within = 'body') {
  const link = page.locator(`${within} a[download="${name}"]`);
  await link.waitFor({ timeout: 60000 });
  for (let attempt = 1; ; ++attempt) {
    try {
      const [file] = await Promise.all([page.waitForEvent('download', { timeout: 4000 }), link.click()]);
      assert.equal(file.suggestedFilename(), name);
      return fs.readFileSync(await file.path());
    } catch (error) {
      if (attempt === 3 || error.name !== 'TimeoutError') throw error;
    }
  }
}

// ---- Pictures into slots 1 to 5, as velk3img imports them.

// Opaque PNG files without colour chunks: a photograph (the README's, its
// colour chunks left out), and made-up pictures of other sizes and kinds.
function pictureFixtures() {
  const dir = folder('pictures');
  const photo = path.join(dir, 'garden.png');
  fs.writeFileSync(photo, stripToPixels(fs.readFileSync(path.join(REPO, 'docs/import-before-after.png'))));
  const made = (name, width, height, channels, colour) => {
    const file = path.join(dir, name);
    writePng(file, width, height, channels, colour);
    return file;
  };
  const wave = (x, y, a, b) => 127.5 + 127.5 * Math.sin(x / a + y / b);
  return {
    photo,
    // Smooth colour waves, taller than the screen: bars at the sides.
    waves: made('waves.png', 200, 300, 3, (x, y) => [wave(x, y, 17, 40), wave(x, y, 31, 9), x ^ y]),
    // Exactly the screen's size: taken as it is, without resizing.
    screen: made('screen.png', 320, 240, 4, (x, y) => [x * 255 / 319, y * 255 / 239, (x + y) % 256, 255]),
    // Six flat colours: their own grid colours, no quantizing.
    flat: made('flat.png', 500, 200, 3, (x, y) => [[255, 0, 0], [0, 128, 255], [250, 250, 250],
      [20, 20, 20], [0, 200, 0], [200, 180, 0]][(Math.floor(x / 90) + Math.floor(y / 70)) % 6]),
    // Holes cut clean through (alpha 0 or 255 only: a browser keeps those exact).
    holes: made('holes.png', 640, 480, 4, (x, y) => [x % 256, y % 256, 128,
      (Math.floor(x / 40) + Math.floor(y / 40)) % 3 === 0 ? 0 : 255]),
  };
}

const FITS = ['fit', 'fill', 'stretch'];

test('pictures download as velk3img imports them, byte for byte', async () => {
  const pictures = pictureFixtures();
  const cases = [
    { slot: 1, file: pictures.photo, fit: 'fit', dither: true },
    { slot: 2, file: pictures.photo, fit: 'fill', dither: false },
    { slot: 3, file: pictures.waves, fit: 'stretch', dither: true, even: true },
    { slot: 4, file: pictures.screen, fit: 'fit', dither: false },
    { slot: 5, file: pictures.flat, fit: 'fill', dither: true },
    { slot: 1, file: pictures.holes, fit: 'fit', dither: true, background: '#3366cc' },
  ];
  for (const c of cases) {
    await page.check(`input[name=fit][value="${FITS.indexOf(c.fit)}"]`);
    await page.setChecked('#dither', c.dither);
    await page.setChecked('#even-levels', Boolean(c.even));
    await page.fill('#background', c.background || '#000000');
    await page.selectOption('#slot', String(c.slot));
    await page.setInputFiles('#picture-input', c.file);
    const bin = await download(`ris${c.slot}.bin`);
    const palette = await download(`ris${c.slot}.palette`);

    const out = folder(`velk3img-${c.slot}`);
    const args = ['import', c.file, '-n', String(c.slot), '--fit', c.fit, '-o', out];
    if (!c.dither) args.push('--no-dither');
    if (c.even) args.push('--even-levels');
    if (c.background) args.push('--background', c.background.slice(1));
    const result = run(VELK3IMG, args);
    assert.equal(result.status, 0, result.stderr.toString());
    const label = `slot ${c.slot}, ${path.basename(c.file)}, ${c.fit}, dither ${c.dither}, even ${Boolean(c.even)}`;
    assert.ok(bin.equals(fs.readFileSync(path.join(out, `ris${c.slot}.bin`))), `${label}: risN.bin differs`);
    assert.equal(palette.toString(), fs.readFileSync(path.join(out, `ris${c.slot}.palette`), 'utf8'),
      `${label}: palette differs`);

    if (c.background) {
      const note = await page.locator(`#slots .slot:nth-child(${c.slot}) .note`).allTextContents();
      assert.ok(note.some((text) => text.includes(c.background)), `${label}: no word of the transparent parts`);
    }

    // The groups are shown as the dialogue asks for them.
    const shown = await page.locator(`#slots .slot:nth-child(${c.slot}) .groups li`).allTextContents();
    const words = palette.toString().trim().split('\n');
    assert.deepEqual(shown, words.map((word, i) => `Группа ${i + 1} = ${word}`));
  }
});

// ---- Chip images of both boards, as velk3ris makes them.

async function picturesOfSlots() {
  const files = {};
  for (let n = 1; n <= 5; ++n) {
    files[`ris${n}.bin`] = await download(`ris${n}.bin`, '#slots');
    files[`ris${n}.palette`] = await download(`ris${n}.palette`, '#slots');
  }
  return files;
}

const chipPairs = {
  AT29C010: { ds1: 'G010DS1.bin', ds2: 'G010DS2.bin', out: ['G010DS11.bin', 'G010DS22.bin'],
    length: 130924, pictures: 5 },
  AT29C512: { ds1: 'g512ds1.bin', ds2: 'G512DS2.bin', out: ['G512DS11.bin', 'G512DS22.bin'],
    length: 53788, pictures: 1 },
};

test('chip images and velk3.bin of both boards are velk3ris\'s, byte for byte', async () => {
  const pictures = await picturesOfSlots();
  for (const [chips, board] of Object.entries(chipPairs)) {
    const dir = folder(`chips-${chips}`);
    const sources = { [board.ds1]: madeUpBytes(board.length, 1), [board.ds2]: madeUpBytes(board.length, 2) };
    for (const [name, bytes] of Object.entries(sources)) fs.writeFileSync(path.join(dir, name), bytes);
    await page.setInputFiles('#chip-input', Object.keys(sources).map((name) => path.join(dir, name)));
    await page.locator('#chip-result', { hasText: chips }).waitFor();
    const made = {};
    for (const name of [...board.out, 'velk3.bin']) made[name] = await download(name, '#chip-result');

    let keys = 'y';
    for (let n = 1; n <= board.pictures; ++n) keys += pictures[`ris${n}.palette`].toString();
    const reference = velk3ris({ ...sources, ...pictures }, keys);
    assert.equal(reference.status, 0, reference.output);
    for (const [name, bytes] of Object.entries(made)) {
      assert.ok(bytes.equals(reference.read(name)), `${chips}: ${name} differs from velk3ris's`);
    }
    const note = await page.locator('#chip-result').textContent();
    assert.equal(note.includes('только один рисунок'), board.pictures === 1,
      `${chips}: the one-picture note`);
  }
});

test('wrong-length and missing chip images show velk3ris\'s messages', async () => {
  const cases = [
    { what: 'no DS1 chip image', files: { 'G010DS2.bin': 130924, 'G512DS2.bin': 53788 } },
    { what: 'DS1 too short', files: { 'G010DS1.bin': 130923, 'G010DS2.bin': 130924 } },
    { what: 'DS1 too long, AT29C512', files: { 'G512DS1.bin': 53789, 'G512DS2.bin': 53788 } },
    { what: 'DS2 missing', files: { 'G010DS1.bin': 130924, 'G512DS2.bin': 53788 } },
    { what: 'DS2 of the wrong length', files: { 'G512DS1.bin': 53788, 'G512DS2.bin': 130924 } },
    { what: 'AT29C010 first, whatever its length', files: { 'G010DS1.bin': 0, 'G512DS1.bin': 53788,
      'G512DS2.bin': 53788 } },
  ];
  for (const [i, c] of cases.entries()) {
    const dir = folder(`refusal-${i}`);
    const files = {};
    for (const [name, length] of Object.entries(c.files)) {
      files[name] = madeUpBytes(length, i + 10);
      fs.writeFileSync(path.join(dir, name), files[name]);
    }
    await page.setInputFiles('#chip-input', Object.keys(files).map((name) => path.join(dir, name)));
    const reference = velk3ris(files, '');
    assert.equal(reference.status, 1, `${c.what}: velk3ris ended with ${reference.status}`);
    const want = afterBanner(reference.output);
    const log = page.locator('#chip-log');
    await until(async () => (await log.count()) === 1 && (await log.textContent()) === want,
      `${c.what}: velk3ris's message`, 10000).catch(() => {});
    assert.equal(await page.locator('#chip-log').textContent(), want, c.what);
    assert.equal(await page.locator('#chip-result a[download]').count(), 0, `${c.what}: no downloads`);
  }
});

// The engine's chip images from these files, as the page asks for them.
// Through the page, a picture comes only from a slot, always 38400 bytes
// long; files of other lengths are handed to the engine directly.
async function engineChipImages(chips, pictures) {
  const plain = (files) => Object.entries(files).map(([name, bytes]) => [name, Array.from(bytes)]);
  return page.evaluate(([chipFiles, pictureFiles]) => {
    const set = (files) => {
      const handle = Module._velk_files_new();
      for (const [name, bytes] of files) {
        const encoded = new TextEncoder().encode(`${name}\0`);
        const namePtr = Module._malloc(encoded.length);
        const dataPtr = Module._malloc(Math.max(1, bytes.length));
        Module.HEAPU8.set(encoded, namePtr);
        Module.HEAPU8.set(bytes, dataPtr);
        Module._velk_files_add(handle, namePtr, dataPtr, bytes.length);
        Module._free(namePtr);
        Module._free(dataPtr);
      }
      return handle;
    };
    const sets = [set(chipFiles), set(pictureFiles)];
    const result = Module._velk_chip_images(...sets);
    const out = { status: Module._velk_result_status(result),
      text: Module.UTF8ToString(Module._velk_result_text(result)) };
    Module._velk_result_free(result);
    for (const handle of sets) Module._velk_files_free(handle);
    return out;
  }, [plain(chips), plain(pictures)]);
}

test('a picture file of the wrong length stops with velk3ris\'s words, byte for byte', async () => {
  const palette = Buffer.from('0000\n'.repeat(16));
  const cases = [
    { what: 'the second picture one byte short', length: 130924, ds: ['G010DS1.bin', 'G010DS2.bin'],
      pictures: { 'ris1.bin': 38400, 'ris1.palette': palette, 'ris2.bin': 38399, 'ris2.palette': palette } },
    { what: 'the one picture of the AT29C512 board one byte long', length: 53788,
      ds: ['G512DS1.bin', 'G512DS2.bin'], pictures: { 'ris1.bin': 38401, 'ris1.palette': palette } },
    { what: 'an empty picture file', length: 130924, ds: ['G010DS1.bin', 'G010DS2.bin'],
      pictures: { 'ris4.bin': 0, 'ris4.palette': palette } },
    // velk3ris takes every picture file before it asks for any palette.
    { what: 'a wrong length after a picture without its palette', length: 130924,
      ds: ['G010DS1.bin', 'G010DS2.bin'], pictures: { 'ris1.bin': 38400, 'ris3.bin': 76800 } },
  ];
  for (const [i, c] of cases.entries()) {
    const chips = { [c.ds[0]]: madeUpBytes(c.length, 30 + i), [c.ds[1]]: madeUpBytes(c.length, 40 + i) };
    const pictures = {};
    for (const [name, what] of Object.entries(c.pictures)) {
      pictures[name] = Buffer.isBuffer(what) ? what : madeUpBytes(what, 50 + i);
    }
    const reference = velk3ris({ ...chips, ...pictures }, '');
    assert.equal(reference.status, 1, `${c.what}: velk3ris ended with ${reference.status}`);
    assert.match(reference.output, /Имеется \d+ байтов, должно быть 38400 байтов\.\n/, c.what);
    const made = await engineChipImages(chips, pictures);
    assert.equal(made.status, 4, `${c.what}: the page's refusal`);
    assert.equal(made.text, afterBanner(reference.output), c.what);
  }
});

test('looking inside velk3.bin and a chip pair shows the pictures they hold', async () => {
  const pictures = await picturesOfSlots();
  const dir = folder('inside');
  const sources = { 'G010DS1.bin': madeUpBytes(130924, 3), 'G010DS2.bin': madeUpBytes(130924, 4) };
  const made = velk3ris({ ...sources, ...pictures }, 'y' + [1, 2, 3, 4, 5].map(
    (n) => pictures[`ris${n}.palette`].toString()).join(''));
  assert.equal(made.status, 0, made.output);
  const cases = [
    { what: 'velk3.bin', files: ['velk3.bin'], pictures: 5 },
    { what: 'the new chip pair', files: ['G010DS11.bin', 'G010DS22.bin'], pictures: 5 },
  ];
  for (const c of cases) {
    const chosen = c.files.map((name) => {
      fs.copyFileSync(path.join(made.dir, name), path.join(dir, name));
      return path.join(dir, name);
    });
    const shown = page.locator('#inside-result img.screen');
    const before = (await shown.count()) ? await shown.first().getAttribute('src') : null;
    await page.setInputFiles('#inside-input', chosen);
    await until(async () => (await shown.count()) > 0 && (await shown.first().getAttribute('src')) !== before,
      `${c.what}: its pictures`);
    assert.equal(await page.locator('#inside-result img.screen').count(), c.pictures, c.what);
    for (let n = 1; n <= c.pictures; ++n) {
      assert.ok((await download(`ris${n}.bin`, '#inside-result')).equals(pictures[`ris${n}.bin`]),
        `${c.what}: picture ${n}`);
      assert.equal((await download(`ris${n}.palette`, '#inside-result')).toString(),
        pictures[`ris${n}.palette`].toString(), `${c.what}: palette ${n}`);
    }
  }

  // A source pair of the one-picture board: picture 1 stands at chip offset
  // 33468, its even bytes in DS2 and its odd bytes in DS1.
  const ds1 = madeUpBytes(53788, 5);
  const ds2 = madeUpBytes(53788, 6);
  fs.writeFileSync(path.join(dir, 'g512ds1.bin'), ds1);
  fs.writeFileSync(path.join(dir, 'g512ds2.bin'), ds2);
  await page.setInputFiles('#inside-input', [path.join(dir, 'g512ds1.bin'), path.join(dir, 'g512ds2.bin')]);
  await page.locator('#inside-result', { hasText: 'AT29C512' }).waitFor();
  assert.equal(await page.locator('#inside-result img.screen').count(), 1);
  const picture = Buffer.alloc(38400);
  for (let i = 0; i < 19200; ++i) {
    picture[2 * i] = ds2[33468 + i];
    picture[2 * i + 1] = ds1[33468 + i];
  }
  assert.ok((await download('ris1.bin', '#inside-result')).equals(picture), 'AT29C512: picture 1');

  fs.writeFileSync(path.join(dir, 'notes.txt'), 'not a firmware\n');
  await page.setInputFiles('#inside-input', path.join(dir, 'notes.txt'));
  await page.locator('#inside-result', { hasText: 'Это не прошивка' }).waitFor();
});

test('the page switches to English and is used with the keyboard alone', async () => {
  await page.reload();
  await page.waitForSelector('body[data-ready]');
  assert.equal(await page.getAttribute('html', 'lang'), 'ru');
  // Every control has a label a screen reader can announce.
  const unlabelled = await page.evaluate(() => Array.from(document.querySelectorAll('input, select'))
    .filter((e) => !(e.labels && e.labels.length) && !e.getAttribute('aria-label')).map((e) => e.outerHTML));
  assert.deepEqual(unlabelled, []);
  // Tab reaches the language switch first; Enter presses it.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'language');
  await page.keyboard.press('Enter');
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.equal(await page.locator('h1').textContent(), 'ВЕЛК-3: pictures and firmware');
  // The focused control shows it.
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  assert.equal(outline, 'solid');
  // A picture reached through the keyboard: the slot chooser, then the file chooser.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'picture-input');
  // Enter or Space opens it (a busy chromium now and then misses one key).
  let chooser;
  for (const key of ['Enter', 'Space', 'Enter']) {
    chooser = await Promise.all([page.waitForEvent('filechooser', { timeout: 5000 }),
      page.keyboard.press(key)]).then(([opened]) => opened, () => null);
    if (chooser) break;
  }
  assert.ok(chooser, 'the keyboard did not open the file chooser');
  await chooser.setFiles(pictureFixtures().flat);
  await page.locator('a[download="ris1.bin"]').waitFor();
  assert.match(await page.locator('#slots').textContent(), /As the generator will show it/);
});
