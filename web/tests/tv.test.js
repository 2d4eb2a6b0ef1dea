// SPDX-License-Identifier: GPL-3.0-or-later
// The television chosen among the page's options: the slot's preview, the
// strip's thumbnail and the pictures of "Looking inside" are what `velk3img
// show --tv SHAPE` draws of the files the page offers, pixel for pixel, on
// each set; and the test cards, drawn anew for the set and the levels, are
// `velk3img card NAME --tv SHAPE [--even-levels]`, byte for byte.
//
//   VELK_PAGE=build-web/velk3.html VELK3IMG=build/velk3img node --test web/tests/tv.test.js
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { need, launch, openPage, run, follow, madeUpBytes, until, idle: pageIdle } = require('./harness');
const { writePng, readPng } = require('./png');

const PAGE = need('VELK_PAGE');
const VELK3IMG = need('VELK3IMG');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velk3-tv-'));
let context;
let page;
const problems = [];

before(async () => {
  context = await launch(path.join(scratch, 'profile'), { width: 1400, height: 1000 });
  page = await openPage(context, PAGE, problems, context.pages()[0]);
});

after(async () => {
  if (context) await context.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  assert.deepEqual(problems, []);
});

const idle = () => pageIdle(page);

async function download(name, within) {
  return (await follow(page, page.locator(`${within} a[download="${name}"]`))).bytes;
}

// velk3img with `args`, in English, in a folder of its own; the folder.
function velk3img(args, what) {
  const out = fs.mkdtempSync(path.join(scratch, 'velk3img-'));
  const result = run(VELK3IMG, [...args, '-o', out], { env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  assert.equal(result.status, 0, `${what}: velk3img ${args.join(' ')}: ${result.stderr}`);
  return out;
}

// The sets of the option, as velk3img names them, and what the "options
// used" line says of each.
const SETS = [{ tv: 'pal', value: 0, says: '625 строк' }, { tv: 'ntsc', value: 1, says: '525 строк' },
  { tv: 'square', value: 2, says: 'квадратные точки' }];

// The pixels the browser shows of the image `img`, drawn at its own size,
// as { width, height, rgba }.
async function shownPixels(img) {
  const shown = await img.evaluate(async (element) => {
    await element.decode();
    const canvas = document.createElement('canvas');
    canvas.width = element.naturalWidth;
    canvas.height = element.naturalHeight;
    const context2d = canvas.getContext('2d');
    context2d.drawImage(element, 0, 0);
    const data = context2d.getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  });
  return { ...shown, rgba: Buffer.from(shown.rgba, 'base64') };
}

// How the preview `img` differs from velk3img's PNG file `file`: '' when
// not at all.
async function unlike(img, file) {
  const want = readPng(fs.readFileSync(file));
  const got = await shownPixels(img);
  if (got.width !== want.width || got.height !== want.height) {
    return `${got.width}×${got.height}, not ${want.width}×${want.height}`;
  }
  let differ = 0;
  for (let p = 0; p < want.width * want.height * 4; ++p) if (got.rgba[p] !== want.rgba[p]) ++differ;
  return differ ? `${differ} channel values differ` : '';
}

// velk3img's preview on `set` of picture n's files (risN.bin and
// risN.palette) as the page offers them inside `within`: the PNG file.
async function velk3imgShows(n, within, set) {
  const dir = fs.mkdtempSync(path.join(scratch, 'files-'));
  for (const name of [`ris${n}.bin`, `ris${n}.palette`]) fs.writeFileSync(path.join(dir, name), await download(name, within));
  const png = path.join(dir, 'shown.png');
  const result = run(VELK3IMG, ['show', path.join(dir, `ris${n}.bin`), '--tv', set.tv, '-o', png]);
  assert.equal(result.status, 0, `velk3img show --tv ${set.tv}: ${result.stderr}`);
  return png;
}

test('the previews are velk3img show --tv of the files the page offers, on each set', async () => {
  const picture = path.join(scratch, 'waves.png');
  writePng(picture, 400, 300, 3, (x, y) => [128 + 127 * Math.sin(x / 17), 128 + 127 * Math.cos(y / 13), (x ^ y) & 255]);
  await page.setInputFiles('#picture-input', picture);
  await idle();
  // The picture put into a chip pair by the page, and looked inside.
  const chips = { 'G010DS1.bin': madeUpBytes(130924, 21), 'G010DS2.bin': madeUpBytes(130924, 22) };
  const chosen = Object.entries(chips).map(([name, bytes]) => {
    fs.writeFileSync(path.join(scratch, name), bytes);
    return path.join(scratch, name);
  });
  await page.setInputFiles('#chip-input', chosen);
  await idle();
  const emulator = path.join(scratch, 'velk3.bin');
  fs.writeFileSync(emulator, await download('velk3.bin', '#chip-result'));
  await page.setInputFiles('#inside-input', emulator);
  await idle();
  await page.locator('#slot-1 summary').click();
  const wrong = [];
  for (const set of SETS) {
    await page.check(`input[name=tv][value="${set.value}"]`);
    await page.locator('#slot-1 p', { hasText: `телевизор: ${set.says}` }).waitFor();
    await idle();
    const views = [
      { what: 'the slot\'s preview', img: page.locator('#slot-1 .frame img'), n: 1, within: '#slot-1' },
      { what: 'the strip\'s thumbnail', img: page.locator('#strip img').first(), n: 1, within: '#slot-1' },
      { what: 'picture 1 inside', img: page.locator('#inside-result img.screen').first(), n: 1, within: '#inside-result' },
    ];
    let width = 0;
    for (const view of views) {
      const png = await velk3imgShows(view.n, view.within, set);
      width = readPng(fs.readFileSync(png)).width;
      const differs = await unlike(view.img, png);
      if (differs) wrong.push(`${set.tv}, ${view.what}: ${differs}`);
    }
    // Shown at half the size of the set's own preview, 240 high; the
    // original fitted to the screen in the same shape.
    for (const [what, selector] of [['the preview', '#slot-1 .frame img'], ['the original', '#slot-1 details canvas']]) {
      const box = await page.locator(selector).boundingBox();
      assert.ok(Math.abs(box.width - width / 2) < 0.5 && Math.abs(box.height - 240) < 0.5,
        `${set.tv}: ${what} is ${box.width}×${box.height}, velk3img's ${width} wide`);
    }
  }
  assert.deepEqual(wrong, []);
  // The downloads stay the exact 320 x 240 picture.
  // (a picture of 16 colours: its size is read from its header).
  const exact = await download('ris1.png', '#slot-1');
  assert.deepEqual([exact.readUInt32BE(16), exact.readUInt32BE(20)], [320, 240]);
  await page.check('input[name=tv][value="0"]');
  await idle();
});

// The cards as velk3img's card takes them, and what its Russian help says
// each shows.
const CARDS = ['crosshatch', 'circles', 'overscan', 'greys', 'bars', 'bars75', 'dots'];

test('each test card on each set and levels is velk3img card\'s, byte for byte, drawn anew', async () => {
  const choice = page.locator('#slot-2-card');
  // The names as velk3img's help says them in Russian.
  const help = run(VELK3IMG, ['card', '--help'], { env: { ...process.env, LC_ALL: 'ru_RU.UTF-8' } }).stdout.toString();
  const options = (await choice.locator('option').allTextContents()).slice(1);
  assert.equal(options.length, CARDS.length);
  for (const [i, name] of CARDS.entries()) {
    assert.ok(help.includes(`${name} (${options[i]})`), `${name}: «${options[i]}» is not in velk3img's help`);
  }
  // The options a card is drawn with, one after the other.
  const drawn = [
    { tv: 'pal', value: '0', even: false, says: 'Нарисована для телевизора: 625 строк; ступени яркости: как у приставки.' },
    { tv: 'pal', value: '0', even: true, says: 'Нарисована для телевизора: 625 строк; ступени яркости: равномерные, как в эмуляторах.' },
    { tv: 'ntsc', value: '1', even: true, says: 'Нарисована для телевизора: 525 строк; ступени яркости: равномерные, как в эмуляторах.' },
    { tv: 'ntsc', value: '1', even: false, says: 'Нарисована для телевизора: 525 строк; ступени яркости: как у приставки.' },
  ];
  const wrong = [];
  for (const [i, name] of CARDS.entries()) {
    await choice.selectOption(String(i));
    await page.locator('#slot-2 h3', { hasText: `«${options[i]}»` }).waitFor();
    await idle();
    // Drawn for the screen exactly: nothing to frame.
    assert.equal(await page.locator('#slot-2 .frame').count(), 0, `${name}: framed`);
    for (const c of drawn) {
      await page.check(`input[name=tv][value="${c.value}"]`);
      await page.setChecked('#even-levels', c.even);
      await page.locator('#slot-2 p.note', { hasText: c.says }).waitFor();
      await idle();
      const args = ['card', name, '-n', '2', '--tv', c.tv, ...(c.even ? ['--even-levels'] : [])];
      const out = velk3img(args, name);
      for (const file of ['ris2.bin', 'ris2.palette', 'ris2.png']) {
        if (!(await download(file, '#slot-2')).equals(fs.readFileSync(path.join(out, file)))) {
          wrong.push(`${args.join(' ')}: ${file} differs`);
        }
      }
    }
  }
  assert.deepEqual(wrong, []);

  // The card goes into the chip images as picture 2, as any picture does.
  const card = await download('ris2.bin', '#slot-2');
  const chosen = ['G010DS1.bin', 'G010DS2.bin'].map((name, i) => {
    fs.writeFileSync(path.join(scratch, name), madeUpBytes(130924, 31 + i));
    return path.join(scratch, name);
  });
  await page.setInputFiles('#chip-input', chosen);
  await idle();
  const emulator = path.join(scratch, 'card-velk3.bin');
  fs.writeFileSync(emulator, await download('velk3.bin', '#chip-result'));
  await page.setInputFiles('#inside-input', emulator);
  await idle();
  assert.ok((await download('ris2.bin', '#inside-result')).equals(card), 'the card is not picture 2 of velk3.bin');
  await page.check('input[name=tv][value="0"]');
  await idle();
});
