// SPDX-License-Identifier: GPL-3.0-or-later
// The colour reduction's golden table (tests/golden/reduction.tsv) checked
// on the page: each picture beside the table chosen in slot 1 with the
// row's options (dithering and even levels are the page's switches), and
// the FNV-1a hashes of the ris1.bin, ris1.palette and ris1.png it offers
// must be the row's, the same as velk3img's. A mismatch prints the row the
// page's bytes make.
//
//   VELK_PAGE=build-web/velk3.html node --test web/tests/golden.test.js
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const PAGE = path.resolve(process.env.VELK_PAGE || '');
assert.ok(process.env.VELK_PAGE && fs.existsSync(PAGE),
  `VELK_PAGE must name the built page (it is '${process.env.VELK_PAGE}')`);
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
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
    executablePath: '/usr/bin/chromium', headless: true, args, acceptDownloads: true });
  page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(pathToFileURL(PAGE).href);
  await page.waitForSelector('body[data-ready]', { timeout: 30000 });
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
  await link.waitFor({ timeout: 60000 });
  for (let attempt = 1; ; ++attempt) {
    try {
      const [file] = await Promise.all([page.waitForEvent('download', { timeout: 4000 }), link.click()]);
      return fs.readFileSync(await file.path());
    } catch (error) {
      if (attempt === 3 || error.name !== 'TimeoutError') throw error;
    }
  }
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
