// SPDX-License-Identifier: GPL-3.0-or-later
// The page within velk3img's bounds: the crafted pictures of velk3img's
// bounds test (web/tests/crafted.js makes them as it does), each run first
// through the built velk3img under the bounds the README states (256 MiB of
// address space, 10 s of CPU) so that the file is known to be the fault it
// is named for, then chosen in slot 1 of the page. A file velk3img refuses
// the page refuses with velk3img's reason, in Russian and in English; the
// file velk3img imports the page imports to the same risN.bin, risN.palette
// and risN.png. Through every file, the page's WebAssembly memory stays
// within the same 256 MiB.
//
//   VELK_PAGE=build-web/velk3.html VELK3IMG=build/velk3img node --test web/tests/bounds.test.js
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { need, launch, openPage, run, follow } = require('./harness');
const crafted = require('./crafted');
const { writePng } = require('./png');

const PAGE = need('VELK_PAGE');
const VELK3IMG = need('VELK3IMG');

// The bounds of the README's "Limits", as velk3img's bounds test sets them.
const ADDRESS_SPACE_KIB = 256 * 1024;
const CPU_SECONDS = 10;
const MEMORY_BOUND = ADDRESS_SPACE_KIB * 1024;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velk3-bounds-'));
let context;
let page;
let cdp;
const problems = [];

before(async () => {
  context = await launch(path.join(scratch, 'profile'));
  page = await openPage(context, PAGE, problems, context.pages()[0]);
  cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
});

after(async () => {
  if (context) await context.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  assert.deepEqual(problems, []);
});

// velk3img with `args` under the bounds, in the language of LANG: its
// status and the first line of its standard error.
function velk3imgBounded(args, lang) {
  const result = run('bash', ['-c', `ulimit -v ${ADDRESS_SPACE_KIB} -t ${CPU_SECONDS} && exec "$@"`,
    'bash', VELK3IMG, ...args], { env: { ...process.env, LANG: lang, LC_ALL: '', LANGUAGE: '' } });
  const status = result.status ?? 128 + os.constants.signals[result.signal];
  return { status, line: result.stderr.toString('utf8').split('\n')[0] };
}

// The renderer's memory: the WebAssembly module's (which only grows) and
// the JavaScript heap in use, in bytes.
async function memory() {
  /* global Module */
  const wasm = await page.evaluate(() => Module.HEAPU8.length);
  const { metrics } = await cdp.send('Performance.getMetrics');
  const heap = metrics.find((m) => m.name === 'JSHeapUsedSize');
  assert.ok(Number.isInteger(wasm) && wasm > 0, `the page's WebAssembly memory reads as ${wasm}`);
  assert.ok(heap && heap.value > 0, 'chromium gives no JSHeapUsedSize');
  return { wasm, heap: heap.value };
}

const mib = (bytes) => (bytes / (1 << 20)).toFixed(1);

// Chooses `file` in slot 1 to fit, with dithering and the measured levels,
// under a name of its own each time, so that the slot's title tells when
// the page has taken it; when slot 1 is taken the page asks before it
// replaces the picture: yes. Returns the name the page knows it by.
let chosen = 0;
async function choose(file) {
  await page.check('input[name=fit][value="0"]');
  await page.setChecked('#dither', true);
  await page.setChecked('#even-levels', false);
  await page.fill('#background', '#000000');
  await page.selectOption('#slot', '1');
  const copy = path.join(scratch, `choice${++chosen}-${path.basename(file)}`);
  fs.symlinkSync(file, copy);
  await page.setInputFiles('#picture-input', copy);
  const name = path.basename(copy);
  const yes = page.locator('dialog#ask[open] #ask-yes');
  const title = page.locator('#slot-1-title', { hasText: name });
  await Promise.race([yes.waitFor({ timeout: 60000 }), title.waitFor({ timeout: 60000 })]);
  if (await yes.isVisible()) await yes.click();
  await title.waitFor({ timeout: 60000 });
  return name;
}

// Follows slot 1's download link `name` and returns its bytes; a download
// that headless chromium lets go without a word is clicked again, twice
// at most.
async function download(name) {
  const link = page.locator(`#slots .slot:nth-child(1) a[download="${name}"]`);
  return (await follow(page, link)).bytes;
}

async function setLanguage(language) {
  if (await page.getAttribute('html', 'lang') !== language) await page.click('#language');
  await page.waitForSelector(`html[lang=${language}]`);
}

// The 1 x 1 lossless WebP picture the WebP rows are made of, grey at half
// opacity, as cwebp makes it.
function smallWebp(dir) {
  const png = path.join(dir, 'grey.png');
  const webp = path.join(dir, 'grey.webp');
  writePng(png, 1, 1, 4, () => [128, 128, 128, 128]);
  const result = run('cwebp', ['-quiet', '-lossless', '-exact', png, '-o', webp]);
  assert.equal(result.status, 0, `cwebp: ${result.stderr}`);
  return fs.readFileSync(webp);
}

// The rows of velk3img's bounds test that import a picture: the file and
// how what velk3img says of it in English begins after its name (null: it
// imports).
function rows(dir) {
  const webp = smallWebp(dir);
  return [
    // A gigabyte of compressed zeros after the picture's one row (4 MB of
    // file): never inflated, the picture is imported.
    ['after-its-row.png', () => crafted.pngWithDataAfterItsRow(4), null],
    ['on-a-large-canvas.webp', () => crafted.webpAnimationOn(webp, 10000, 10000),
      'the WebP animation\'s canvas is 10000 x 10000 pixels; velk3img takes animations of '
      + '5 megapixels at most'],
    ['large-profile.webp', () => crafted.webpWithChunk(webp, 'ICCP', Buffer.alloc(5 << 20, 'p')),
      'the picture\'s colour profile is 5120 KiB; velk3img takes profiles of 4096 KiB at most'],
    ['large-exif.webp', () => crafted.webpWithChunk(webp, 'EXIF', Buffer.alloc(2 << 20, 'e')),
      'the picture\'s EXIF data is 2048 KiB, more than the 1024 KiB'],
    ['profile-says-5-mib.png', () => crafted.pngWithProfileOf(5 << 20),
      'the picture\'s colour profile is 5120 KiB'],
    // 442368 blocks, whose coefficients fit the memory bound, in 694
    // scans: refused at the 101st.
    ['694-scans.jpg', () => crafted.progressiveJpegOfScans(4096, 6912, 694),
      'the JPEG data is damaged: more than 100 scans'],
    ['interlaced-100-mp.png', () => crafted.interlacedBilevelPng(10000, 10000),
      'the PNG picture is 10000 x 10000 pixels and has to be decoded whole'],
  ].map(([name, bytes, said]) => {
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes());
    return { name, file, said };
  });
}

test('crafted pictures: the page ends as velk3img does, within its memory bound', async (t) => {
  const dir = path.join(scratch, 'crafted');
  fs.mkdirSync(dir);
  const refusal = page.locator('#slots .slot:nth-child(1) p.bad');
  const advice = { ru: /сохраните как PNG или JPEG/, en: /save it as PNG or JPEG/ };
  for (const row of rows(dir)) {
    await t.test(row.name, async () => {
      const out = fs.mkdtempSync(path.join(scratch, 'velk3img-'));
      const args = ['import', row.file, '-o', out];
      const said = { en: velk3imgBounded(args, 'C'), ru: velk3imgBounded(args, 'ru_RU.UTF-8') };
      // The fixture is the fault it is named for.
      if (row.said === null) {
        assert.equal(said.en.status, 0, `velk3img refuses ${row.name}: ${said.en.line}`);
        assert.ok(fs.existsSync(path.join(out, 'ris1.bin')), `velk3img made no ris1.bin of ${row.name}`);
      } else {
        for (const language of ['en', 'ru']) {
          assert.equal(said[language].status, 1, `velk3img on ${row.name} (${language}): ${said[language].line}`);
          assert.match(said[language].line, /^velk3img: /);
        }
        const start = `velk3img: ${row.file}: ${row.said}`;
        assert.ok(said.en.line.startsWith(start), `velk3img on ${row.name} says\n${said.en.line}\nnot\n${start}`);
        assert.deepEqual(fs.readdirSync(out), [], `velk3img wrote files for ${row.name}`);
      }

      await setLanguage('ru');
      const before = await memory();
      const name = await choose(row.file);
      if (row.said === null) {
        for (const file of ['ris1.bin', 'ris1.palette', 'ris1.png']) {
          assert.ok((await download(file)).equals(fs.readFileSync(path.join(out, file))),
            `the page's ${file} of ${row.name} is not velk3img's`);
        }
      } else {
        // velk3img names the file as it was given; the page, by its name.
        for (const language of ['ru', 'en']) {
          await setLanguage(language);
          const expected = said[language].line.slice('velk3img: '.length).replace(row.file, name);
          const [reason, what, ...rest] = (await refusal.textContent()).split('\n');
          assert.equal(reason, expected, `the page's refusal of ${row.name} (${language})`);
          assert.match(what ?? '', advice[language], `what the page advises for ${row.name} (${language})`);
          assert.deepEqual(rest, [], `the page's refusal of ${row.name} (${language}) goes on`);
        }
      }
      const after = await memory();
      t.diagnostic(`${row.name}: WebAssembly memory ${mib(before.wasm)} -> ${mib(after.wasm)} MiB, `
        + `JavaScript heap in use ${mib(before.heap)} -> ${mib(after.heap)} MiB`);
      assert.ok(after.wasm <= MEMORY_BOUND, `the page's WebAssembly memory grew to `
        + `${mib(after.wasm)} MiB on ${row.name}, beyond the ${mib(MEMORY_BOUND)} MiB`);
    });
  }
});
