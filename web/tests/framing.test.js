// SPDX-License-Identifier: GPL-3.0-or-later
// Framing a picture in its slot's preview: moved and zoomed by a drag, the
// wheel, the keys and two fingers, on a 625-line and a 525-line set, the
// picture files are what `velk3img import --tv SHAPE --crop` makes with the
// rectangle the page shows, byte for byte, and that rectangle has the
// screen's shape on that set; the framing stays when an option changes;
// back to the whole picture, they are what velk3img makes without a crop.
//
//   VELK_PAGE=build-web/velk3.html VELK3IMG=build/velk3img node --test web/tests/framing.test.js
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { need, launch, openPage, run, follow, until, idle: pageIdle } = require('./harness');

const PAGE = need('VELK_PAGE');
const VELK3IMG = need('VELK3IMG');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velk3-frame-'));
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

async function download(name) {
  const link = page.locator(`#slot-1 a[download="${name}"]`);
  return (await follow(page, link)).bytes;
}

// A JPEG of 1600 x 1200 with soft waves, hard edges and grain: decoded for
// the whole screen at a quarter, so that a part zoomed into must be decoded
// larger (the crop in the decoding's limit) to come out as velk3img's.
function photo() {
  const width = 1600;
  const height = 1200;
  const pixels = Buffer.alloc(width * height * 3);
  for (let y = 0, at = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const wave = (a, b, c) => 127.5 + 110 * Math.sin(x / a + y / b + c);
      const grain = ((x * 7919 + y * 104729) % 23) - 11;
      const edge = (Math.floor(x / 97) + Math.floor(y / 83)) % 5 === 0 ? 60 : 0;
      for (const c of [wave(53, 141, 0) + grain + edge, wave(211, 37, 1) - grain, wave(89, 89, 2) + grain - edge]) {
        pixels[at++] = Math.max(0, Math.min(255, Math.round(c)));
      }
    }
  }
  const ppm = path.join(scratch, 'photo.ppm');
  fs.writeFileSync(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
  const jpeg = path.join(scratch, 'photo.jpg');
  const made = run('cjpeg', ['-quality', '90', '-outfile', jpeg, ppm]);
  assert.equal(made.status, 0, `cjpeg: ${made.stderr}`);
  return jpeg;
}

const frame = () => page.locator('#slot-1 .frame');
const shownCrop = async () => (await page.locator('#slot-1-crop').textContent()).trim();

// Waits until the framing line differs from `before` and the page is done.
async function reframed(before, what) {
  await until(async () => (await shownCrop()) !== before, `the framing to change (${what})`);
  await idle();
  return shownCrop();
}

// The three picture files of slot 1 against velk3img's of the same file
// with `args`; the names of those that differ.
async function differences(file, args) {
  const out = fs.mkdtempSync(path.join(scratch, 'velk3img-'));
  const result = run(VELK3IMG, ['import', file, ...args, '-o', out]);
  assert.equal(result.status, 0, `velk3img import ${args.join(' ')}: ${result.stderr}`);
  const wrong = [];
  for (const name of ['ris1.bin', 'ris1.palette', 'ris1.png']) {
    if (!(await download(name)).equals(fs.readFileSync(path.join(out, name)))) wrong.push(name);
  }
  return wrong;
}

// Two fingers on the preview, moved apart from `apart` to `to` pixels about
// its middle: pointer events as a touch screen sends them.
async function pinch(apart, to) {
  await frame().evaluate((element, [from, until]) => {
    const box = element.getBoundingClientRect();
    const middle = { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    const send = (type, id, distance) => element.dispatchEvent(new PointerEvent(type, {
      pointerId: id, pointerType: 'touch', isPrimary: id === 11, bubbles: true, cancelable: true,
      button: type === 'pointermove' ? -1 : 0, buttons: type === 'pointerup' ? 0 : 1,
      clientX: middle.x + (id === 11 ? -1 : 1) * distance / 2, clientY: middle.y }));
    send('pointerdown', 11, from);
    send('pointerdown', 12, from);
    for (let step = 1; step <= 4; ++step) send('pointermove', 12, from + (until - from) * step / 4);
    send('pointerup', 12, until);
    send('pointerup', 11, until);
  }, [apart, to]);
}

test('a framed picture is velk3img\'s --crop of the rectangle the page shows', async () => {
  const file = photo();
  await page.setInputFiles('#picture-input', file);
  await idle();
  assert.equal(await shownCrop(), 'Кадр: весь рисунок.');
  // The televisions the picture is framed for, one after the other.
  const sets = [{ tv: 'pal', value: '0', says: 'телевизор: 625 строк' },
    { tv: 'ntsc', value: '1', says: 'телевизор: 525 строк' }];
  // The preview's middle on the screen, the page scrolled to show it.
  const centre = async () => {
    await frame().scrollIntoViewIfNeeded();
    const box = await frame().boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  // Each case frames the picture further from where the one before left it.
  const cases = [
    { what: 'dragged with the mouse', act: async () => {
      const middle = await centre();
      await page.mouse.move(middle.x, middle.y);
      await page.mouse.down();
      await page.mouse.move(middle.x + 40, middle.y - 25, { steps: 4 });
      // While the drag lasts, only the shown preview moves.
      assert.match(await frame().locator('img').getAttribute('style'), /transform: translate/);
      assert.equal(await page.locator('body[aria-busy]').count(), 0, 'the picture made during the drag');
      await page.mouse.move(middle.x + 70, middle.y - 40, { steps: 4 });
      await page.mouse.up();
    }, shows: (was, now) => Math.abs(now.width - was.width) <= 1 && now.x < was.x && now.y > was.y },
    { what: 'zoomed in with the wheel', act: async () => {
      const middle = await centre();
      await page.mouse.move(middle.x - 50, middle.y + 30);
      await page.mouse.wheel(0, -250);
      await page.mouse.wheel(0, -250);
    }, shows: (was, now) => now.width < was.width },
    { what: 'moved and zoomed with the keys', act: async () => {
      await frame().focus();
      for (const key of ['+', 'ArrowLeft', 'ArrowLeft', 'ArrowDown', '+']) await page.keyboard.press(key);
    }, shows: (was, now) => now.width < was.width },
    { what: 'zoomed in with two fingers', act: async () => pinch(60, 150),
      shows: (was, now) => now.width < was.width },
    { what: 'zoomed out with the keys past the picture\'s edges', act: async () => {
      await frame().focus();
      for (const key of Array(12).fill('-')) await page.keyboard.press(key);
    }, shows: (was, now) => now.x < 0 && now.y < 0 && now.x + now.width > 1600 && now.y + now.height > 1200 },
  ];
  const wrong = [];
  let crop = await shownCrop();
  for (const set of sets) {
    const tv = ['--tv', set.tv];
    if (set.value !== '0') {
      // Another set, the framing kept; then back to the whole picture.
      await page.check(`input[name=tv][value="${set.value}"]`);
      await page.locator('#slot-1 p', { hasText: set.says }).waitFor();
      await idle();
      assert.equal(await shownCrop(), crop, `${set.tv}: the framing changed with the set`);
      const differ = await differences(file, [...tv, '--crop', crop.slice('--crop '.length)]);
      if (differ.length) wrong.push(`${set.tv}, ${crop} kept: ${differ.join(', ')} differ`);
      await frame().focus();
      await page.keyboard.press('0');
      crop = await reframed(crop, `${set.tv}: the key 0`);
    }
    // The screen's shape on the set, 320 elements wide over 240 high, as
    // the engine knows its elements' shape.
    /* global Module */
    const shape = 320 * await page.evaluate((value) => Module._velk_pixel_aspect(value), Number(set.value)) / 240;
    // Framed first, the picture shows the whole of it in the screen's shape.
    const whole = shape > 1600 / 1200 ? { width: 1200 * shape, height: 1200 } : { width: 1600, height: 1600 / shape };
    let was = { x: (1600 - whole.width) / 2, y: (1200 - whole.height) / 2, ...whole };
    for (const c of cases) {
      await c.act();
      crop = await reframed(crop, `${set.tv}: ${c.what}`);
      const match = /^--crop (-?\d+),(-?\d+),(\d+),(\d+)$/.exec(crop);
      assert.ok(match, `${set.tv}: ${c.what}: the page shows ${crop}`);
      const [x, y, width, height] = match.slice(1).map(Number);
      const now = { x, y, width, height };
      assert.ok(c.shows(was, now), `${set.tv}: ${c.what}: the page shows ${crop} after ${JSON.stringify(was)}`);
      // The screen's shape, within what whole pixels allow (each framing
      // goes on from the last one's whole pixels, zoomed): 1 %, where the
      // sets differ by 9 % and more.
      assert.ok(Math.abs(width / (height * shape) - 1) < 0.01, `${set.tv}: ${c.what}: ${crop} is not ${shape}:1`);
      was = now;
      const differ = await differences(file, [...tv, '--crop', match.slice(1).join(',')]);
      if (differ.length) wrong.push(`${set.tv}, ${c.what}, ${crop}: ${differ.join(', ')} differ`);
    }
  }
  assert.deepEqual(wrong, []);

  // Options changed one after another: the same framing, made with them
  // (the background shows where it reaches past the picture's edges).
  const options = [
    { what: 'no dithering', set: () => page.setChecked('#dither', false), args: ['--no-dither'],
      says: 'смешение точками: нет' },
    { what: 'a background', set: () => page.fill('#background', '#ff8000'), args: ['--background', 'ff8000'] },
    { what: 'fill', set: () => page.check('input[name=fit][value="1"]'), args: ['--fit', 'fill'],
      says: 'заполнить экран' },
  ];
  // On the set framed last.
  const args = ['--tv', 'ntsc', '--crop', crop.slice('--crop '.length)];
  for (const option of options) {
    const before = await download('ris1.bin');
    await option.set();
    await idle();
    if (option.says) await page.locator('#slot-1 p', { hasText: option.says }).waitFor();
    assert.equal(await shownCrop(), crop, `${option.what}: the framing changed with the option`);
    args.push(...option.args);
    assert.ok(!before.equals(await download('ris1.bin')), `${option.what}: the picture stayed as it was`);
    assert.deepEqual(await differences(file, args), [], option.what);
  }
  await page.check('input[name=fit][value="0"]');
  await page.fill('#background', '#000000');
  await page.setChecked('#dither', true);
  await idle();
  const ntsc = ['--tv', 'ntsc'];

  // Back to the whole picture, by the key and by the button: as without a
  // crop.
  await frame().focus();
  await page.keyboard.press('0');
  assert.equal(await reframed(crop, 'the key 0'), 'Кадр: весь рисунок.');
  // Made anew, the preview keeps the focus.
  assert.equal(await page.locator('#slot-1 .frame:focus').count(), 1, 'the preview lost the focus');
  assert.deepEqual(await differences(file, ntsc), [], 'the key 0');
  await frame().focus();
  await page.keyboard.press('ArrowUp');
  crop = await reframed('Кадр: весь рисунок.', 'an arrow');
  await page.locator('#slot-1 button.reset').click();
  assert.equal(await reframed(crop, 'the button'), 'Кадр: весь рисунок.');
  assert.deepEqual(await differences(file, ntsc), [], 'the button');
});
