// SPDX-License-Identifier: GPL-3.0-or-later
// What every test of the page needs: the built files it is given, Debian's
// chromium with a profile of its own (no network, no first-run pages), the
// page opened from its file:// URL and ready, and the programs run as
// children.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

// The absolute path of the built file the environment variable `name` names.
function need(name) {
  const value = process.env[name];
  assert.ok(value && fs.existsSync(value), `${name} must name a built file (it is '${value}')`);
  return path.resolve(value);
}

// chromium, headless, with its profile in `profile` and downloads kept.
async function launch(profile, viewport) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, args, acceptDownloads: true,
    ...(viewport ? { viewport } : {}) });
}

// The page at `file` in `tab` (or a new tab of `context`), ready for use; its
// script errors go into `problems`.
async function openPage(context, file, problems, tab) {
  const page = tab || await context.newPage();
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('body[data-ready]', { timeout: 30000 });
  return page;
}

// `program` with `args`, its output as bytes; that it ran at all is checked.
function run(program, args, options = {}) {
  const result = spawnSync(program, args, { encoding: 'buffer', timeout: 120000, ...options });
  assert.equal(result.error, undefined, `${program} did not run: ${result.error}`);
  return result;
}

// Follows the download link `link` of `page` and gives the file's suggested
// name and bytes. Headless chromium lets about one download in ten of a quick
// run of them go without a word (it cannot ask whether to allow many): a
// person would click again, and so does this, twice at most.
async function follow(page, link) {
  await link.waitFor({ timeout: 60000 });
  for (let attempt = 1; ; ++attempt) {
    try {
      const [file] = await Promise.all([page.waitForEvent('download', { timeout: 4000 }), link.click()]);
      return { name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path()) };
    } catch (error) {
      if (attempt === 3 || error.name !== 'TimeoutError') throw error;
    }
  }
}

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

// Waits until check() holds (it reads the page through locators, as the
// page's policy forbids evaluating strings in it); fails after `ms`.
async function until(check, what, ms = 60000) {
  for (const end = Date.now() + ms; !(await check());) {
    if (Date.now() > end) assert.fail(`waited in vain for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Waits until the page has done all it was asked to (and asks nothing).
const idle = (page, what = 'the page to finish its work') =>
  until(async () => (await page.locator('body[data-pending], body[aria-busy]').count()) === 0, what);

module.exports = { need, launch, openPage, run, follow, madeUpBytes, until, idle };
