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
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { need, launch, run: runChild, follow, madeUpBytes, until, idle: pageIdle } = require('./harness');
const { writePng, stripToPixels } = require('./png');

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

function run(program, args, options) {
  return runChild(program, args, { env: { ...process.env, LC_ALL: 'C.UTF-8' }, ...options });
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

// A page of its own, loaded and ready, watched for errors and for requests
// that leave it.
async function openPage(viewport = { width: 1400, height: 1000 }) {
  const opened = await context.newPage();
  await opened.setViewportSize(viewport);
  opened.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  // The page must reach nothing outside itself.
  opened.on('request', (request) => {
    const url = request.url();
    if (!/^(file|data|blob):/.test(url)) problems.push(`the page asked for ${url}`);
  });
  await opened.goto(pathToFileURL(PAGE).href);
  await opened.waitForSelector('body[data-ready]', { timeout: 30000 });
  return opened;
}
// Leaves the page in use for a new one.
async function freshPage(viewport) {
  if (page) await page.close();
  page = await openPage(viewport);
}

before(async () => {
  context = await launch(folder('profile'), { width: 1400, height: 1000 });
  for (const blank of context.pages()) await blank.close();
  page = await openPage();
});

after(async () => {
  if (context) await context.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  assert.deepEqual(problems, []);
});

// Waits until the page has done all it was asked to (and asks nothing).
const idle = (what) => pageIdle(page, what);

// Answers the page's question with the button `answer` says.
async function answer(question, button) {
  const dialog = page.locator('dialog#ask[open]');
  await dialog.waitFor({ timeout: 10000 });
  assert.equal(await page.locator('#ask-text').textContent(), question);
  await dialog.locator('button', { hasText: button }).click();
  await idle();
}

// Follows the download link `name` (inside `within`) and returns its bytes.
// Chromium lets about one download in ten of a quick run of them go without
// a word (headless, it cannot ask whether to allow many downloads); a
// person would click again, and so does this, twice at most.
async function download(name, within = 'body') {
  const link = page.locator(`${within} a[download="${name}"]`);
  const file = await follow(page, link);
  assert.equal(file.name, name);
  return file.bytes;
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
    { slot: 1, file: pictures.holes, fit: 'fit', dither: true, background: '#3366cc', replaces: 'garden.png' },
  ];
  for (const c of cases) {
    await page.check(`input[name=fit][value="${FITS.indexOf(c.fit)}"]`);
    await page.setChecked('#dither', c.dither);
    await page.setChecked('#even-levels', Boolean(c.even));
    await page.fill('#background', c.background || '#000000');
    await page.selectOption('#slot', String(c.slot));
    await page.setInputFiles('#picture-input', c.file);
    // A taken slot is replaced only when the user says so.
    if (c.replaces) {
      await answer(`В ячейке ${c.slot} уже есть рисунок «${c.replaces}». Заменить его на «${path.basename(c.file)}»?`,
        'Заменить');
    }
    await idle();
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

// What the busy badge says while it shows, from now on.
let watched = 0;
async function watchBadge() {
  const seen = [];
  const name = `busySays${++watched}`;
  await page.exposeFunction(name, (text) => seen.push(text));
  await page.evaluate((say) => new MutationObserver(() => {
    const badge = document.getElementById('busy');
    if (!badge.hidden) window[say](badge.textContent);
  }).observe(document.getElementById('busy'), { childList: true, characterData: true, subtree: true,
    attributes: true }), name);
  return seen;
}

// ---- Chip images of both boards, as velk3ris makes them.

async function picturesOfSlots() {
  const files = {};
  for (let n = 1; n <= 5; ++n) {
    files[`ris${n}.bin`] = await download(`ris${n}.bin`, '#slots');
    files[`ris${n}.palette`] = await download(`ris${n}.palette`, '#slots');
  }
  return files;
}

const BOARDS = {
  AT29C010: { ds1: 'G010DS1.bin', ds2: 'G010DS2.bin', out: ['G010DS11.bin', 'G010DS22.bin'],
    length: 130924, pictures: 5 },
  AT29C512: { ds1: 'G512DS1.bin', ds2: 'G512DS2.bin', out: ['G512DS11.bin', 'G512DS22.bin'],
    length: 53788, pictures: 1 },
};

// Writes the files { name: bytes } into a folder of their own; their paths.
function chosenFiles(name, files) {
  const dir = folder(name);
  return Object.entries(files).map(([file, bytes]) => {
    fs.writeFileSync(path.join(dir, file), bytes);
    return path.join(dir, file);
  });
}

async function chooseChips(files) {
  await page.setInputFiles('#chip-input', files);
  await idle();
}

test('chip pairs are taken by length and name, and made as velk3ris makes them, byte for byte', async () => {
  const pictures = await picturesOfSlots();
  const source = { AT29C010: [madeUpBytes(130924, 1), madeUpBytes(130924, 2)],
    AT29C512: [madeUpBytes(53788, 3), madeUpBytes(53788, 4)] };
  const photo = stripToPixels(fs.readFileSync(path.join(REPO, 'docs/import-before-after.png')));
  // Each case: the files chosen (in that order), which of them the page
  // takes as DS1 and DS2, and the file to name as DS1 when the page asks.
  const made = {};
  const cases = [
    { what: 'the exact names', board: 'AT29C010',
      files: () => ({ 'G010DS1.bin': source.AT29C010[0], 'G010DS2.bin': source.AT29C010[1] }),
      ds1: 'G010DS1.bin', ds2: 'G010DS2.bin' },
    { what: 'other letter case, DS2 first', board: 'AT29C512',
      files: () => ({ 'G512ds2.BIN': source.AT29C512[1], 'g512ds1.bin': source.AT29C512[0] }),
      ds1: 'g512ds1.bin', ds2: 'G512ds2.BIN' },
    { what: 'copies the browser renamed', board: 'AT29C010',
      files: () => ({ 'G010DS2 (1).bin': source.AT29C010[1], 'G010DS1 (1).bin': source.AT29C010[0] }),
      ds1: 'G010DS1 (1).bin', ds2: 'G010DS2 (1).bin' },
    { what: 'only one name tells', board: 'AT29C010',
      files: () => ({ 'копия.bin': source.AT29C010[1], 'g010ds1.bin': source.AT29C010[0] }),
      ds1: 'g010ds1.bin', ds2: 'копия.bin' },
    { what: 'the page\'s own new chip images, for a second round', board: 'AT29C010',
      files: () => ({ 'g010ds11.bin': made.G010DS11, 'G010DS22 (1).bin': made.G010DS22 }),
      ds1: 'g010ds11.bin', ds2: 'G010DS22 (1).bin' },
    { what: 'renamed copies whose names do not tell, the second said to be DS1', board: 'AT29C010',
      files: () => ({ 'прошивка 1.bin': source.AT29C010[1], 'прошивка 2.bin': source.AT29C010[0] }),
      ask: 'прошивка 2.bin', ds1: 'прошивка 2.bin', ds2: 'прошивка 1.bin' },
    { what: 'a velk3.bin', board: 'AT29C010', files: () => ({ 'velk3.bin': made['velk3.bin'] }),
      emulator: true, pair: () => [made.G010DS11, made.G010DS22] },
    { what: 'a photo and a copy chosen with the pair', board: 'AT29C512',
      files: () => ({ 'G512DS1.bin': source.AT29C512[0], 'garden.png': photo, 'G512DS2.bin': source.AT29C512[1],
        'G512DS2 (1).bin': source.AT29C512[1] }),
      ds1: 'G512DS1.bin', ds2: 'G512DS2.bin', aside: '«G512DS2 (1).bin», «garden.png»' },
  ];
  for (const [i, c] of cases.entries()) {
    const files = c.files();
    const board = BOARDS[c.board];
    await chooseChips(chosenFiles(`chips-${i}`, files));
    if (c.ask) {
      const names = Object.keys(files);
      assert.equal(await page.locator('#chip-message').textContent(),
        `По именам «${names[0]}» и «${names[1]}» не видно, какой из файлов для микросхемы DS1, а какой для DS2. Какой из них DS1?`,
        `${c.what}: the question`);
      await page.locator('#chip-result button', { hasText: `«${c.ask}» — DS1` }).click();
      await idle();
    }
    const message = await page.locator('#chip-message').textContent();
    const sorted = c.emulator ? 'Файлы микросхем взяты из «velk3.bin».' : `DS1 — «${c.ds1}», DS2 — «${c.ds2}».`;
    assert.ok(message.startsWith(`Плата на микросхемах ${c.board}. ${sorted}`), `${c.what}: ${message}`);
    if (c.aside) assert.ok(message.includes(`Не взяты (это не файлы прошивки или их копии): ${c.aside}.`), `${c.what}: ${message}`);

    const got = {};
    for (const name of [...board.out, 'velk3.bin']) got[name] = await download(name, '#chip-result');
    const [ds1, ds2] = c.pair ? c.pair() : [files[c.ds1], files[c.ds2]];
    let keys = 'y';
    for (let n = 1; n <= board.pictures; ++n) keys += pictures[`ris${n}.palette`].toString();
    const reference = velk3ris({ [board.ds1]: ds1, [board.ds2]: ds2, ...pictures }, keys);
    assert.equal(reference.status, 0, reference.output);
    for (const [name, bytes] of Object.entries(got)) {
      assert.ok(bytes.equals(reference.read(name)), `${c.what}: ${name} differs from velk3ris's`);
      if (i === 0) made[name.replace('.bin', '')] = bytes;
    }
    if (i === 0) made['velk3.bin'] = got['velk3.bin'];
    assert.equal((await page.locator('#chip-result').textContent()).includes('только один рисунок'),
      board.pictures === 1, `${c.what}: the one-picture note`);
  }
});

test('chip images the page cannot take are refused in a sentence, in the page\'s language', async () => {
  const photo = stripToPixels(fs.readFileSync(path.join(REPO, 'docs/import-before-after.png')));
  const ds1 = madeUpBytes(130924, 21);
  const cases = [
    { what: 'a photo chosen by mistake', files: { 'garden.png': photo },
      ru: '«garden.png» — картинка, а не файл прошивки. Картинки ставятся в ячейки (шаг 1), а здесь нужны два файла, считанные с микросхем платы: G010DS1.bin и G010DS2.bin или G512DS1.bin и G512DS2.bin.',
      en: '«garden.png» is a picture, not a chip image. Pictures go into the slots (step 1); here choose the two files read from your board\'s chips: G010DS1.bin and G010DS2.bin, or G512DS1.bin and G512DS2.bin.' },
    { what: 'a photo named as DS2', files: { 'G010DS1.bin': ds1, 'G010DS2.bin': photo },
      ru: '«G010DS2.bin» — картинка, а не файл прошивки. Картинки ставятся в ячейки (шаг 1), а здесь нужны два файла, считанные с микросхем платы: G010DS1.bin и G010DS2.bin или G512DS1.bin и G512DS2.bin.' },
    { what: 'DS1 one byte short', files: { 'G010DS1.bin': madeUpBytes(130923, 22), 'G010DS2.bin': ds1 },
      ru: 'Длина файла «G010DS1.bin» — 130\u00a0923\u00a0байта, это не файл прошивки: файл микросхемы платы AT29C010 занимает 130\u00a0924\u00a0байта, платы AT29C512 — 53\u00a0788\u00a0байтов, а velk3.bin — 261\u00a0848\u00a0байтов или 107\u00a0576\u00a0байтов. Выберите файлы, считанные с микросхем.',
      en: '«G010DS1.bin» is 130,923 bytes long, which is no chip image: a chip image of the AT29C010 board is 130,924 bytes long, of the AT29C512 board 53,788 bytes, and a velk3.bin 261,848 bytes or 107,576 bytes. Choose the files read from the chips.' },
    { what: 'an empty file', files: { 'G512DS1.bin': Buffer.alloc(0) },
      ru: 'Длина файла «G512DS1.bin» — 0\u00a0байтов, это не файл прошивки: файл микросхемы платы AT29C010 занимает 130\u00a0924\u00a0байта, платы AT29C512 — 53\u00a0788\u00a0байтов, а velk3.bin — 261\u00a0848\u00a0байтов или 107\u00a0576\u00a0байтов. Выберите файлы, считанные с микросхем.' },
    { what: 'only DS1', files: { 'G010DS1.bin': ds1 },
      ru: 'Выбран только один файл прошивки — «G010DS1.bin» (плата AT29C010). Нужны оба файла платы, DS1 и DS2: выберите их вместе (второй — с нажатой клавишей Ctrl).',
      en: 'Only one chip image is chosen, «G010DS1.bin» (the AT29C010 board). Both chip images of the board are needed, DS1 and DS2: choose them together (the second with Ctrl held down).' },
    { what: 'only the page\'s new DS2', files: { 'G512DS22.bin': madeUpBytes(53788, 23) },
      ru: 'Выбран только один файл прошивки — «G512DS22.bin» (плата AT29C512). Нужны оба файла платы, DS1 и DS2: выберите их вместе (второй — с нажатой клавишей Ctrl).' },
    { what: 'two boards mixed', files: { 'G010DS1.bin': ds1, 'G512DS2.bin': madeUpBytes(53788, 24) },
      ru: '«G010DS1.bin» — файл платы AT29C010, а «G512DS2.bin» — платы AT29C512. Выберите два файла одной платы.',
      en: '«G010DS1.bin» is a chip image of the AT29C010 board, «G512DS2.bin» of the AT29C512 board. Choose the two chip images of one board.' },
    { what: 'three chip images of one board', files: { 'G010DS1.bin': ds1, 'G010DS2.bin': madeUpBytes(130924, 25),
      'G010DS11.bin': madeUpBytes(130924, 26) },
      ru: 'Выбрано больше двух файлов прошивки одной платы (3), а нужно ровно два: DS1 и DS2. Выберите только их.',
      en: 'More than two chip images of one board are chosen (3); exactly two are needed, DS1 and DS2. Choose only those.' },
    { what: 'the same chip image twice', files: { 'G010DS1.bin': ds1, 'G010DS1 (1).bin': ds1 },
      ru: '«G010DS1.bin» и «G010DS1 (1).bin» — один и тот же файл. Нужны два разных файла платы: DS1 и DS2.',
      en: '«G010DS1.bin» and «G010DS1 (1).bin» are the same file. Two different chip images of the board are needed, DS1 and DS2.' },
  ];
  for (const [i, c] of cases.entries()) {
    await chooseChips(chosenFiles(`refusal-${i}`, c.files));
    assert.equal(await page.locator('#chip-message').textContent(), c.ru, c.what);
    assert.equal(await page.locator('#chip-result a[download]').count(), 0, `${c.what}: no downloads`);
    if (c.en) {
      await page.click('#language');
      await idle();
      assert.equal(await page.locator('#chip-message').textContent(), c.en, `${c.what}, in English`);
      await page.click('#language');
      await idle();
    }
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
    const badge = await watchBadge();
    await page.setInputFiles('#inside-input', chosen);
    await until(async () => (await shown.count()) > 0 && (await shown.first().getAttribute('src')) !== before,
      `${c.what}: its pictures`);
    assert.equal(await page.locator('#inside-result img.screen').count(), c.pictures, c.what);
    assert.ok(badge.includes('Работаю…'), `${c.what}: the badge said ${badge}`);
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
  await freshPage();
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
  // A picture reached through the keyboard: the file chooser, hidden behind
  // a label in the page's language that shows the focus.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'picture-input');
  assert.deepEqual(await page.evaluate(() => {
    const label = document.activeElement.labels[0];
    return [label.textContent, getComputedStyle(label).outlineStyle];
  }), ['Choose pictures…', 'solid']);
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

// ---- Nothing lost without a word.

async function useLanguage(language) {
  if ((await page.getAttribute('html', 'lang')) !== language) {
    await page.click('#language');
    await idle();
  }
}

// Small pictures, each of its own colours.
function smallPictures(count) {
  const dir = folder('small');
  return Array.from({ length: count }, (_, i) => {
    const file = path.join(dir, `p${i + 1}.png`);
    writePng(file, 64 + 8 * i, 48, 3, (x, y) => [(x * (i + 3)) % 256, (y * 5) % 256, (40 * i + x + y) % 256]);
    return file;
  });
}

// Drops the files onto the element `selector`, as a person drags them there.
async function drop(selector, files) {
  const list = files.map((file) => [path.basename(file), Array.from(fs.readFileSync(file))]);
  await page.evaluate(([target, chosen]) => {
    const data = new DataTransfer();
    for (const [name, bytes] of chosen) data.items.add(new File([new Uint8Array(bytes)], name, { type: 'image/png' }));
    document.querySelector(target).dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true,
      cancelable: true }));
  }, [selector, list]);
}

// What each slot holds: the name in its title, '' when empty.
async function slotNames() {
  const titles = await page.locator('#slots h3').allTextContents();
  return titles.map((title) => (title.includes(' — ') ? title.split(' — ')[1] : ''));
}

test('dropped pictures take the free slots, and a taken one is replaced only when the user says so', async () => {
  await freshPage();
  await useLanguage('ru');
  const files = smallPictures(8);
  const names = files.map((file) => path.basename(file));
  const cases = [
    { what: 'one picture onto an empty slot', onto: 2, files: [0], slots: ['', 'p1.png', '', '', ''], report: '' },
    { what: 'four onto slot 4: after it, then from the first', onto: 4, files: [1, 2, 3, 4],
      slots: ['p4.png', 'p1.png', 'p5.png', 'p2.png', 'p3.png'],
      report: '«p2.png» — в ячейку 4; «p3.png» — в ячейку 5; «p4.png» — в ячейку 1; «p5.png» — в ячейку 3.' },
    { what: 'onto a full slot, kept: no free slot', onto: 1, files: [5, 6], keep: true,
      slots: ['p4.png', 'p1.png', 'p5.png', 'p2.png', 'p3.png'],
      report: 'Не поместились (свободных ячеек нет): «p6.png», «p7.png». Уберите рисунок, чтобы освободить ячейку.' },
    { what: 'onto a full slot, replaced: the rest does not fit', onto: 5, files: [5, 6, 7], replace: true,
      slots: ['p4.png', 'p1.png', 'p5.png', 'p2.png', 'p6.png'],
      report: '«p6.png» — в ячейку 5. Не поместились (свободных ячеек нет): «p7.png», «p8.png». Уберите рисунок, чтобы освободить ячейку.' },
  ];
  for (const c of cases) {
    const before = await slotNames();
    await drop(`#slot-${c.onto}`, c.files.map((i) => files[i]));
    if (c.keep || c.replace) {
      await answer(`В ячейке ${c.onto} уже есть рисунок «${before[c.onto - 1]}». Заменить его на «${names[c.files[0]]}»?`,
        c.keep ? 'Не заменять' : 'Заменить');
    }
    await idle();
    assert.deepEqual(await slotNames(), c.slots, c.what);
    const report = page.locator('#picture-report');
    assert.equal(await report.isVisible() ? await report.textContent() : '', c.report, c.what);
  }
  // The strip beside the chip step shows the five.
  assert.deepEqual(await page.locator('#strip .label').allTextContents(),
    ['1. p4.png', '2. p1.png', '3. p5.png', '4. p2.png', '5. p6.png']);
});

test('«Убрать» can be undone, and focus stays on the slot', async () => {
  const ris = await download('ris3.bin', '#slot-3');
  await page.locator('#slot-3 button.remove').click();
  await idle();
  // What the slot says, beside its choice of a test card.
  assert.deepEqual(await page.locator('#slot-3 > :not(.card-choice)').allTextContents(),
    ['Рисунок 3', 'Рисунок «p5.png» убран из ячейки 3.', 'Вернуть']);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Вернуть');
  assert.equal(await page.locator('#slot-3 a[download]').count(), 0);
  await page.keyboard.press('Enter');
  await idle();
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Убрать');
  assert.ok((await download('ris3.bin', '#slot-3')).equals(ris), 'the picture came back as it was');
});

test('an option applies to every picture at once, as velk3img makes it', async () => {
  const files = smallPictures(8);
  const order = ['p4.png', 'p1.png', 'p5.png', 'p2.png', 'p6.png'];
  const seen = await watchBadge();
  await page.setChecked('#dither', false);
  await idle();
  for (const want of ['Работаю… 1 из 5', 'Работаю… 5 из 5']) assert.ok(seen.includes(want), `the badge said ${seen}`);
  assert.deepEqual(await page.locator('#slots .slot > p.note').allTextContents(), order.map(() =>
    'Размер: вписать целиком (чёрные поля); смешение точками: нет; ступени яркости: как у приставки; телевизор: 625 строк.'));
  for (const [i, name] of order.entries()) {
    const out = folder(`options-${i}`);
    const result = run(VELK3IMG, ['import', files[Number(name[1]) - 1], '-n', String(i + 1), '--no-dither', '-o', out]);
    assert.equal(result.status, 0, result.stderr.toString());
    assert.ok((await download(`ris${i + 1}.bin`, `#slot-${i + 1}`)).equals(fs.readFileSync(path.join(out, `ris${i + 1}.bin`))),
      `slot ${i + 1} made anew without dithering`);
  }
  await page.setChecked('#dither', true);
  await idle();
});

test('leaving with results not saved asks first; the language is kept for the next visit', async () => {
  // Whether closing the page would ask (chromium asks only after the user
  // has done something on it, as a click).
  const asksBeforeLeaving = async (leaving) => {
    let asked = false;
    leaving.once('dialog', async (dialog) => {
      asked = dialog.type() === 'beforeunload';
      await dialog.accept();
    });
    await leaving.close({ runBeforeUnload: true });
    await until(async () => leaving.isClosed(), 'the page to close', 10000);
    return asked;
  };
  const files = smallPictures(2);
  const cases = [
    { what: 'nothing made', work: async () => {}, asks: false },
    { what: 'a picture not saved', work: async () => {
      await page.setInputFiles('#picture-input', files[0]);
      await idle();
    }, asks: true },
    { what: 'the picture saved', work: async () => {
      await page.setInputFiles('#picture-input', files[0]);
      await idle();
      await download('ris1.bin');
    }, asks: false },
    { what: 'chip images made and not saved, the picture saved', work: async () => {
      await page.setInputFiles('#picture-input', files[0]);
      await idle();
      await download('ris1.bin');
      await chooseChips(chosenFiles('leaving', { 'G512DS1.bin': madeUpBytes(53788, 7),
        'G512DS2.bin': madeUpBytes(53788, 8) }));
    }, asks: true },
    { what: 'chip images saved', work: async () => {
      await page.setInputFiles('#picture-input', files[0]);
      await idle();
      await chooseChips(chosenFiles('leaving', { 'G512DS1.bin': madeUpBytes(53788, 7),
        'G512DS2.bin': madeUpBytes(53788, 8) }));
      await download('velk3.bin', '#chip-result');
    }, asks: false },
  ];
  for (const c of cases) {
    page = await openPage();
    await page.click('h1');
    await c.work();
    const leaving = page;
    page = null;
    assert.equal(await asksBeforeLeaving(leaving), c.asks, c.what);
  }

  page = await openPage();
  await useLanguage('en');
  await freshPage();
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.equal(await page.locator('label[for=chip-input]').textContent(), 'Choose chip images…');
  await useLanguage('ru');
  await freshPage();
  assert.equal(await page.getAttribute('html', 'lang'), 'ru');
});

// ---- The layout on a phone and on a desktop.

test('nothing runs off the screen at 390 and 1280 pixels wide; previews in the shape of a 625-line set', async () => {
  const files = smallPictures(5);
  for (const width of [390, 1280]) {
    await freshPage({ width, height: 844 });
    for (const language of ['ru', 'en']) {
      await useLanguage(language);
      if (language === 'ru') {
        await page.setInputFiles('#picture-input', files);
        await idle();
        const pair = chosenFiles('layout', { 'G010DS1.bin': madeUpBytes(130924, 9),
          'G010DS2.bin': madeUpBytes(130924, 10) });
        await chooseChips(pair);
        await page.setInputFiles('#inside-input', pair);
        await idle();
        for (const summary of await page.locator('summary').all()) await summary.click();
      }
      const layout = await page.evaluate(() => {
        const off = [];
        for (const e of document.querySelectorAll('body *')) {
          const box = e.getBoundingClientRect();
          if (box.width === 0 || e.closest('.visually-hidden, dialog')) continue;
          if (box.left < -0.5 || box.right > innerWidth + 0.5) off.push(`${e.tagName}.${e.className} ${box.left}..${box.right}`);
          const style = getComputedStyle(e);
          if (e.scrollWidth > e.clientWidth + 1 && style.overflowX !== 'visible' && !e.matches('.strip .label')) {
            off.push(`${e.tagName}.${e.className} clipped`);
          }
        }
        const previews = Array.from(document.querySelectorAll('.screen')).map((e) => {
          const box = e.getBoundingClientRect();
          return [box.width, box.height];
        });
        return { scroll: document.scrollingElement.scrollWidth, width: innerWidth, off, previews,
          height: document.scrollingElement.scrollHeight };
      });
      const label = `${width} px, ${language}`;
      assert.ok(layout.scroll <= layout.width, `${label}: scrolls sideways (${layout.scroll})`);
      assert.deepEqual(layout.off, [], label);
      assert.ok(layout.previews.length >= 15, `${label}: ${layout.previews.length} previews`);
      // 710 x 480, the set's own preview, at half its size or whole, or
      // narrower where the phone is.
      for (const [w, h] of layout.previews) {
        assert.ok(Math.abs(w / h - 710 / 480) < 0.005 && ([240, 480].includes(h) || (width === 390 && h < 240)),
          `${label}: a preview ${w}×${h}`);
      }
      // The title and the language switch stand side by side or one above the other.
      const boxes = await page.evaluate(() => ['h1', '#language'].map((s) => document.querySelector(s)
        .getBoundingClientRect().toJSON()));
      assert.ok(boxes[0].right <= boxes[1].left || boxes[0].bottom <= boxes[1].top, `${label}: the title and the switch overlap`);
    }
  }
});
