// SPDX-License-Identifier: GPL-3.0-or-later
// The measurements of bench/page_speed.sh (which sets the environment).
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const PAGE = path.resolve(process.env.VELK_PAGE);
const VELK3IMG = path.resolve(process.env.VELK3IMG);
const ROUNDS = Number(process.env.VELK_ROUNDS);
const WORK = process.env.VELK_WORK;

// A photograph's worth of detail: colour waves, edges and grain.
function writePpm(file, width, height) {
  const pixels = Buffer.alloc(width * height * 3);
  for (let y = 0, at = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const grain = ((x * 7919 + y * 104729) % 23) - 11;
      const edge = (Math.floor(x / 297) + Math.floor(y / 283)) % 5 === 0 ? 60 : 0;
      const wave = (a, b, c) => 127.5 + 110 * Math.sin(x / a + y / b + c);
      for (const v of [wave(153, 441, 0) + grain + edge, wave(611, 137, 1) - grain,
        wave(289, 289, 2) + grain - edge]) pixels[at++] = Math.max(0, Math.min(255, Math.round(v)));
    }
  }
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
}

function photo(name, width, height) {
  const ppm = path.join(WORK, `${name}.ppm`);
  const jpeg = path.join(WORK, `${name}.jpg`);
  writePpm(ppm, width, height);
  const made = spawnSync('cjpeg', ['-quality', '90', '-outfile', jpeg, ppm]);
  if (made.status !== 0) throw new Error(`cjpeg: ${made.stderr}`);
  return jpeg;
}

// One velk3img import on core 0: its time in ms and its peak memory in KiB.
function velk3img(file) {
  const out = fs.mkdtempSync(path.join(WORK, 'out-'));
  const run = spawnSync('python3', ['-c', `
import resource, subprocess, sys, time
start = time.perf_counter()
done = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
took = time.perf_counter() - start
print(done.returncode, took * 1000, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)`,
  'taskset', '-c', '0', VELK3IMG, 'import', file, '-o', out], { encoding: 'utf8' });
  const [status, ms, kib] = run.stdout.trim().split(' ').map(Number);
  if (status !== 0) throw new Error(`velk3img import ${file}: ${run.stderr}`);
  fs.rmSync(out, { recursive: true });
  return { ms, kib };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const photos = { '12 MP JPEG (4000 x 3000)': photo('photo12', 4000, 3000),
    '320 x 240 JPEG': photo('screen', 320, 240) };
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-precise-memory-info',
    '--js-flags=--expose-gc'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const open = async (profile) => {
    const context = await chromium.launchPersistentContext(path.join(WORK, profile), {
      executablePath: '/usr/bin/chromium', headless: true, args });
    const page = context.pages()[0] || await context.newPage();
    await page.goto(pathToFileURL(PAGE).href);
    await page.waitForSelector('body[data-ready]', { timeout: 30000 });
    return { context, page };
  };
  let { context, page } = await open('profile');

  // The page's work on a picture, as choosing it does: the file decoded by
  // velk3img's decoders, then imported; the time in ms and what the tab
  // holds afterwards.
  const inPage = async (bytes, times) => page.evaluate(async ({ data, times }) => {
    /* global Module, velkPictures */
    const file = new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], 'photo.jpg');
    const took = [];
    for (let i = 0; i < times; ++i) {
      const start = performance.now();
      const { image } = await velkPictures.decode(file, 0);
      const ptr = Module._malloc(image.rgba.length);
      Module.HEAPU8.set(image.rgba, ptr);
      Module._velk_result_free(Module._velk_import(ptr, image.width, image.height, 0, 1, 0, 0));
      Module._free(ptr);
      took.push(performance.now() - start);
    }
    return { took, wasm: Module.HEAPU8.length, script: performance.memory.usedJSHeapSize };
  }, { data: bytes.toString('base64'), times });

  console.log(`page against velk3img import on one core, ${ROUNDS} times by turns (median; fastest):`);
  for (const [label, file] of Object.entries(photos)) {
    const bytes = fs.readFileSync(file);
    await inPage(bytes, 1);  // compiled and warm
    const pageMs = [];
    const nativeMs = [];
    for (let i = 0; i < ROUNDS; ++i) {
      pageMs.push((await inPage(bytes, 1)).took[0]);
      nativeMs.push(velk3img(file).ms);
    }
    const [p, n] = [median(pageMs), median(nativeMs)];
    const [pf, nf] = [Math.min(...pageMs), Math.min(...nativeMs)];
    console.log(`  ${label}: page ${p.toFixed(0)} ms, velk3img ${n.toFixed(0)} ms, ratio ${(p / n).toFixed(2)};`
      + ` fastest ${pf.toFixed(0)} ms and ${nf.toFixed(0)} ms, ratio ${(pf / nf).toFixed(2)}`);
  }

  // Memory as a user spends it: a fresh browser, the 12 MP photo chosen into
  // slot 1, then five copies of it at once into slots 1 to 5. The tab's
  // renderer: its resident memory now and at its peak (VmRSS, VmHWM), its
  // WebAssembly memory (which never shrinks) and its script heap after a
  // garbage collection.
  const big = photos['12 MP JPEG (4000 x 3000)'];
  const peak = velk3img(big).kib;
  await context.close();
  ({ context, page } = await open('profile-memory'));
  const renderer = () => {
    const found = [];
    for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
      try {
        const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
        if (!cmdline.includes('--type=renderer') || !cmdline.includes(`${WORK}/profile-memory`)) continue;
        const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
        const kib = (field) => Number(new RegExp(`${field}:\\s+(\\d+)`).exec(status)[1]);
        found.push({ rss: kib('VmRSS'), hwm: kib('VmHWM') });
      } catch (error) {
        // gone meanwhile
      }
    }
    // Chromium keeps a spare renderer or two: the page's is the largest.
    if (found.length === 0) throw new Error('no renderer of the page');
    return found.sort((a, b) => b.rss - a.rss)[0];
  };
  const mib = (kib) => (kib / 1024).toFixed(1);
  const state = async (label) => {
    const inside = await page.evaluate(() => {
      /* global gc */
      gc();
      return { wasm: Module.HEAPU8.length, script: performance.memory.usedJSHeapSize };
    });
    const { rss, hwm } = renderer();
    console.log(`  ${label}: renderer ${mib(rss)} MiB (peak ${mib(hwm)} MiB), WebAssembly memory`
      + ` ${mib(inside.wasm / 1024)} MiB, script heap ${mib(inside.script / 1024)} MiB`);
  };
  console.log(`memory, 12 MP JPEG: velk3img import's peak resident ${mib(peak)} MiB; the page`);
  await state('at the start');
  const copies = [1, 2, 3, 4, 5].map((n) => {
    const copy = path.join(WORK, `photo${n}.jpg`);
    fs.copyFileSync(big, copy);
    return copy;
  });
  await page.selectOption('#slot', '1');
  await page.setInputFiles('#picture-input', copies[0]);
  await page.locator('#slot-1-title', { hasText: 'photo1.jpg' }).waitFor({ timeout: 60000 });
  await state('one photo in slot 1');
  // Several files at once take the free slots from the chosen one on.
  await page.selectOption('#slot', '2');
  await page.setInputFiles('#picture-input', copies.slice(1));
  await page.locator('#slot-5-title', { hasText: 'photo5.jpg' }).waitFor({ timeout: 120000 });
  await state('five photos in slots 1 to 5');
  await context.close();
}

main().catch((error) => { console.error(error); process.exit(1); });
