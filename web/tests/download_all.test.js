// SPDX-License-Identifier: GPL-3.0-or-later
// The page's "download everything" zip: named for what it holds, holding
// every output the page offers one by one, each byte for byte as its own
// download gives it (read back by Python's zipfile), with and without a
// chip pair; and once it is downloaded, leaving the page asks nothing.
//
//   VELK_PAGE=build-web/velk3.html node --test web/tests/download_all.test.js
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { need, launch, openPage: open, follow, madeUpBytes } = require('./harness');
const { writePng } = require('./png');

const PAGE = need('VELK_PAGE');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velk3-zip-'));
let context;
let page;
const problems = [];

async function openPage() {
  return open(context, PAGE, problems);
}

before(async () => {
  context = await launch(path.join(scratch, 'profile'), { width: 1400, height: 1000 });
  for (const blank of context.pages()) await blank.close();
});

after(async () => {
  if (context) await context.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  assert.deepEqual(problems, []);
});

async function idle() {
  for (const end = Date.now() + 60000;
    (await page.locator('body[data-pending], body[aria-busy]').count()) !== 0;) {
    if (Date.now() > end) assert.fail('waited in vain for the page to finish its work');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Clicks `locator` and returns the download's name and bytes, clicking
// again for a download headless chromium lets go without a word.
const downloadBy = (locator) => follow(page, locator);
const single = async (within, name) => (await downloadBy(page.locator(`${within} a[download="${name}"]`))).bytes;
const zipButton = () => page.locator('#download-all button');

// The zip's entries as [name, bytes] in its order, as Python's zipfile
// reads them (its CRCs checked).
function zipEntries(bytes) {
  const file = path.join(scratch, `read-${Date.now()}.zip`);
  fs.writeFileSync(file, bytes);
  const listing = spawnSync('python3', ['-c', `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    print(json.dumps([[i.filename, z.read(i).hex()] for i in z.infolist()]))`, file],
  { encoding: 'utf8', maxBuffer: 64 << 20 });
  assert.equal(listing.status, 0, listing.stderr);
  return JSON.parse(listing.stdout).map(([name, hex]) => [name, Buffer.from(hex, 'hex')]);
}

function files(dir, named) {
  fs.mkdirSync(path.join(scratch, dir), { recursive: true });
  return Object.entries(named).map(([name, bytes]) => {
    fs.writeFileSync(path.join(scratch, dir, name), bytes);
    return path.join(scratch, dir, name);
  });
}

function pictures() {
  fs.mkdirSync(path.join(scratch, 'pictures'), { recursive: true });
  return [0, 1].map((i) => {
    const file = path.join(scratch, 'pictures', `p${i + 1}.png`);
    writePng(file, 90 + 30 * i, 70, 3, (x, y) => [(x * (i + 3)) % 256, (y * 5) % 256, (40 * i + x + y) % 256]);
    return file;
  });
}

// Each case: the slots the pictures go into, the chip pair chosen after
// them (or none), the zip's name and the downloads it must hold, each named
// with where its own link is.
const G010 = { 'G010DS1.bin': madeUpBytes(130924, 11), 'G010DS2.bin': madeUpBytes(130924, 12) };
const G512 = { 'G512DS1.bin': madeUpBytes(53788, 13), 'G512DS2.bin': madeUpBytes(53788, 14) };
const picturesOf = (...n) => n.flatMap((k) => ['bin', 'palette', 'png'].map((kind) => [`#slot-${k}`, `ris${k}.${kind}`]));
const CASES = [
  { what: 'pictures in slots 1 and 3', slots: [1, 3], zip: 'velk3-ris1-ris3.zip', holds: picturesOf(1, 3) },
  { what: 'pictures in slots 1 and 3 and an AT29C010 pair', slots: [1, 3], chips: G010,
    zip: 'velk3-G010-ris1-ris3.zip', holds: [...picturesOf(1, 3), ['#chip-result', 'G010DS11.bin'],
      ['#chip-result', 'G010DS22.bin'], ['#chip-result', 'velk3.bin']] },
  { what: 'an AT29C512 pair without pictures', slots: [], chips: G512, zip: 'velk3-G512.zip',
    holds: [['#chip-result', 'velk3.bin']] },
];

test('the zip holds every output, byte for byte, under a name that tells what', async () => {
  const chosen = pictures();
  for (const [i, c] of CASES.entries()) {
    page = await openPage();
    assert.equal(await zipButton().count(), 0, `${c.what}: a zip of nothing is offered`);
    for (const [k, n] of c.slots.entries()) {
      await page.selectOption('#slot', String(n));
      await page.setInputFiles('#picture-input', chosen[k]);
      await idle();
    }
    if (c.chips) {
      await page.setInputFiles('#chip-input', files(`chips-${i}`, c.chips));
      await idle();
    }
    assert.equal(await zipButton().textContent(), `Скачать всё одним архивом: ${c.zip}`, c.what);
    const zip = await downloadBy(zipButton());
    assert.equal(zip.name, c.zip, c.what);
    const entries = zipEntries(zip.bytes);
    assert.deepEqual(entries.map(([name]) => name), c.holds.map(([, name]) => name), c.what);
    for (const [[name, bytes], [within]] of entries.map((entry, k) => [entry, c.holds[k]])) {
      assert.ok(bytes.equals(await single(within, name)), `${c.what}: ${name} differs from its own download`);
    }
    await page.close();
  }
});

test('the zip counts as saved; its button speaks the page\'s language', async () => {
  page = await openPage();
  await page.click('h1');
  await page.setInputFiles('#picture-input', pictures()[0]);
  await idle();
  await page.setInputFiles('#chip-input', files('leaving', G010));
  await idle();
  assert.equal(await page.locator('body[data-unsaved]').count(), 1, 'the work is not marked unsaved');
  await page.click('#language');
  await page.waitForSelector('html[lang=en]');
  await idle();
  assert.equal(await zipButton().textContent(), 'Download everything in one zip: velk3-G010-ris1.zip');
  assert.equal((await downloadBy(zipButton())).name, 'velk3-G010-ris1.zip');
  assert.equal(await page.locator('body[data-unsaved]').count(), 0, 'the zip did not count as saved');
  // Closing the page asks nothing.
  let asked = false;
  page.once('dialog', async (dialog) => {
    asked = dialog.type() === 'beforeunload';
    await dialog.accept();
  });
  await page.close({ runBeforeUnload: true });
  for (const end = Date.now() + 10000; !page.isClosed();) {
    if (Date.now() > end) assert.fail('the page did not close');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.equal(asked, false, 'leaving asked after the zip was saved');
  // The language is kept for the next visit: back to Russian for others.
  page = await openPage();
  await page.click('#language');
  await page.waitForSelector('html[lang=ru]');
  await page.close();
});
