// Plays the browser build in Debian's headless Chromium, as a player would,
// and checks that the WebAssembly simulator rides exactly like the native one.
//   node tests/web/run.mjs [BUILD_WEB_DIR] [--native PATH_TO_NATIVE_TUMBLEROLL]
// Exits 1 when a check fails. The page's own test hook (tr_page_state) reports
// the scene, the rider's place and the frame count; pixels are read only to
// see that the picture is not blank.
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';

import { startServer } from '../../tools/web-serve.mjs';

const run = promisify(execFile);
const args = process.argv.slice(2);
const nativeAt = args.indexOf('--native');
const native = nativeAt >= 0 ? resolve(args.splice(nativeAt, 2)[1]) : null;
const buildDir = resolve(args[0] ?? 'build-web');
const repo = resolve(new URL('../..', import.meta.url).pathname);

let failures = 0;
const check = (ok, what, detail = '') => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
  if (!ok) failures++;
};

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const path = join(dir, name);
      if (existsSync(path)) return path;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to the browser)');
}

async function launch(profile, extra = []) {
  const flags = [...extra, '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--no-first-run', '--disable-quic', '--window-size=540,960', `--user-data-dir=${profile}`];
  // Chromium refuses to run its sandbox as root (CI machines, containers).
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  // A loaded two-core machine starts the browser and answers its calls
  // slowly: the limits are far above what a working run needs.
  return puppeteer.launch({ executablePath: findChromium(), headless: false, args: flags, timeout: 180000,
                            protocolTimeout: 600000,
                            defaultViewport: { width: 540, height: 960, hasTouch: true, isMobile: true } });
}

const state = (page) => page.evaluate(() => {
  try { return JSON.parse(Module.ccall('tr_page_state', 'string')); } catch { return null; }
});

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await state(page);
    if (last && test(last)) return last;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  check(false, what, `last state ${JSON.stringify(last)}`);
  return null;
}

// Waits until the page has copied every store write to IndexedDB.
async function savesLanded(page) {
  const end = Date.now() + 120000;
  while (await page.evaluate(() => !!Module.trSaving)) {
    if (Date.now() > end) return check(false, 'the saves reach IndexedDB');
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

async function open(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.setDefaultNavigationTimeout(180000);
  await page.goto(url, { waitUntil: 'load' });
  const first = await waitFor(page, 'the game draws its first frame', (s) => s.frames > 0, 120);
  // The page's own clock (milliseconds since it was opened): when the load
  // event ended, when the module and the data had arrived, when the game
  // started, when each step of its start-up was done (engine::MarkStartup)
  // and when its first frame was drawn.
  const timing = first && await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    const arrived = (file) => performance.getEntriesByType('resource').find((r) => r.name.endsWith(file))?.responseEnd;
    return { load: nav?.loadEventEnd, wasm: arrived('index.wasm'), data: arrived('index.data'),
             started: Module.trRuntimeMs, first: Module.trFirstFrameMs, steps: Module.trStartup };
  });
  return { page, errors, timing };
}

const ms = (t) => (typeof t === 'number' ? `${Math.round(t)} ms` : 'not seen');

async function playerChecks(base) {
  const profile = mkdtempSync(join(tmpdir(), 'tumbleroll-web-'));
  let browser = await launch(profile);
  try {
    const { page, errors, timing } = await open(browser, base);
    check(timing && typeof timing.first === 'number', 'the page times its first frame',
          timing && `first frame at ${ms(timing.first)} of the page's clock; load event ${ms(timing.load)}, ` +
          `index.wasm in at ${ms(timing.wasm)}, index.data at ${ms(timing.data)}, the game started at ${ms(timing.started)}` +
          Object.entries(timing.steps ?? {}).map(([step, at]) => `, ${step} done at ${ms(at)}`).join(''));
    const boot = await state(page);
    check(boot && boot.scene_index === 0 && boot.page === 'boot', 'the page starts at the boot screen', JSON.stringify(boot));
    // The canvas fills the portrait page, at the device's pixels.
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { css: [c.clientWidth, c.clientHeight], pixels: [c.width, c.height],
               page: [innerWidth, innerHeight], ratio: devicePixelRatio };
    });
    check(canvas.css[0] === canvas.page[0] && canvas.css[1] === canvas.page[1] &&
          canvas.pixels[0] === Math.round(canvas.css[0] * canvas.ratio) &&
          canvas.pixels[1] === Math.round(canvas.css[1] * canvas.ratio),
          'the game fills the page', JSON.stringify(canvas));
    // The boot screen's bar fills, then the level the player reached loads.
    const fills = [];
    const level = await waitFor(page, 'the boot screen fills and loads the first level', (s) => {
      if (s.page === 'boot' && typeof s.boot_fill === 'number') fills.push(s.boot_fill);
      return s.scene_index >= 13 && s.page === 'start';
    }, 180);
    const grows = fills.every((f, i) => i === 0 || f >= fills[i - 1]);
    check(grows && fills.some((f) => f > 0 && f < 1) && fills.at(-1) > 0.9,
          'the boot screen\'s bar fills before the level loads', fills.map((f) => f.toFixed(2)).join(' '));
    if (level) check(level.level_displayer === 1, 'a fresh profile starts at level 1', JSON.stringify(level));

    // A tap on the start page starts the ride.
    await page.touchscreen.tap(270, 600);
    const riding = await waitFor(page, 'a tap on the start page starts the ride', (s) => s.riding, 60);
    if (riding) check(true, 'a tap on the start page starts the ride');

    // One finger dragged to the left steers the rider left.
    const before = (await state(page)).rider_x;
    const cdp = await page.createCDPSession();
    const touch = (type, x) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: 700 }] });
    await touch('touchStart', 270);
    for (let x = 270; x >= 40; x -= 10) { await touch('touchMove', x); await new Promise((ok) => setTimeout(ok, 16)); }
    // The finger stays down until the rider has moved (a slow page draws
    // few frames a second), for at most a minute.
    let left = before;
    for (const end = Date.now() + 60000; Date.now() < end && !(left < before - 0.5);) {
      await new Promise((ok) => setTimeout(ok, 100));
      left = (await state(page))?.rider_x ?? left;
    }
    await touch('touchEnd', 40);
    check(left < before - 0.5, 'a drag to the left moves the rider left', `x ${before} -> ${left}`);

    // The ride's picture is not blank and the rider is in it.
    // The page's screenshot, decoded by the page itself (a WebGL canvas keeps
    // no picture to read back once it has been shown).
    const shot = await page.screenshot({ encoding: 'base64' });
    writeFileSync(join(buildDir, 'browser-ride.png'), Buffer.from(shot, 'base64'));
    const picture = await page.evaluate(async (png) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const probe = document.createElement('canvas');
      probe.width = 54; probe.height = 96;
      const g = probe.getContext('2d');
      g.drawImage(image, 0, 0, 54, 96);
      const data = g.getImageData(0, 0, 54, 96).data;
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4) colours.add((data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | data[i + 2] >> 4);
      return colours.size;
    }, shot);
    const seen = await state(page);
    check(picture > 20, 'the ride is drawn (not a blank picture)', `${picture} colours`);
    check(seen.rider_on_screen, 'the rider is in the picture', JSON.stringify(seen.rider_screen));

    // The page's own frame counter while riding.
    const f0 = await state(page); const t0 = Date.now();
    await new Promise((ok) => setTimeout(ok, 3000));
    const f1 = await state(page);
    console.log(`     ${((f1.frames - f0.frames) * 1000 / (Date.now() - t0)).toFixed(1)} fps riding at 540x960 with shadows`);
    check(errors.length === 0, 'the page raised no script error', errors.join('; '));
    await page.close();

    // The autopilot (a page flag) wins the level; the win is saved.
    const auto = await open(browser, `${base}?autopilot`);
    const rideStart = await waitFor(auto.page, 'the autopilot starts the ride', (s) => s.riding, 180);
    const rideClock = Date.now();
    // A page slower than 10 fps plays in slow motion (the game's clock counts
    // at most 0.1 s a frame): the waits allow for 2 fps.
    const won = await waitFor(auto.page, 'the autopilot wins the level', (s) => s.outcome === 'win' || s.level_displayer > 1, 480);
    if (won) {
      check(true, 'the autopilot wins the level');
      if (rideStart) console.log(`     the autopilot's ride: ${((won.frames - rideStart.frames) * 1000 / (Date.now() - rideClock)).toFixed(1)} fps`);
    }
    const after = await waitFor(auto.page, 'the win is paid and the next level loads',
                                (s) => s.level_displayer === 2 && s.page === 'start', 180);
    await savesLanded(auto.page);

    // A reload of the page keeps the progress.
    await auto.page.goto(base, { waitUntil: 'load' });
    const reloaded = await waitFor(auto.page, 'the page boots again after a reload',
                                   (s) => s.frames > 0 && s.scene_index >= 13 && s.page === 'start', 180);
    if (reloaded && after)
      check(reloaded.level_displayer === 2 && reloaded.money === after.money,
            'the level and the coins survive a reload', `${JSON.stringify(after)} -> ${JSON.stringify(reloaded)}`);
    await auto.page.close();
    await browser.close();

    // Same profile, new browser: progress is still there.
    browser = await launch(profile);
    const again = await open(browser, base);
    const resumed = await waitFor(again.page, 'progress survives closing the browser',
                                  (s) => s.scene_index >= 13 && s.page === 'start', 180);
    if (resumed && after)
      check(resumed.level_displayer === 2 && resumed.money === after.money,
            'the level and the coins are kept across a restart', `${JSON.stringify(after)} -> ${JSON.stringify(resumed)}`);
    await browser.close();

    // A fresh profile starts over.
    const freshProfile = mkdtempSync(join(tmpdir(), 'tumbleroll-web-'));
    browser = await launch(freshProfile);
    const fresh = await open(browser, base);
    const first = await waitFor(fresh.page, 'a fresh profile boots', (s) => s.scene_index >= 13 && s.page === 'start', 180);
    if (first) check(first.level_displayer === 1, 'a fresh profile has no progress', JSON.stringify(first));
    await browser.close();
    rmSync(freshProfile, { recursive: true, force: true });
  } finally {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}

// The simulator compiled to WebAssembly rides every level exactly as the
// native one does: each level's ten seeds in one run of each (sim --seeds),
// one JSON line per ride.
async function determinism() {
  if (!native) { console.log('skip determinism: no --native tumbleroll given'); return; }
  // The regular levels and the mystery levels.
  const levels = ['levels', 'levels/mystery'].flatMap((dir) => readdirSync(join(repo, dir))
    .filter((f) => f.endsWith('.toml') && f !== 'build.toml').map((f) => join(dir, f)));
  const seeds = 10;
  const differing = [];
  let rides = 0;
  const workers = Math.max(1, Number(process.env.TUMBLE_JOBS) || cpus().length);
  let next = 0;
  const node = process.execPath;
  const worker = async () => {
    while (next < levels.length) {
      const level = levels[next++];
      const common = ['sim', join(repo, level), '--autopilot', '--seed', '1', '--seeds', String(seeds), '--json'];
      const [a, b] = await Promise.all([
        run(native, common, { maxBuffer: 1 << 26 }),
        run(node, ['--no-experimental-fetch', join(buildDir, 'tumbleroll_node.js'), ...common], { maxBuffer: 1 << 26 }),
      ]);
      const ours = a.stdout.trim().split('\n'), theirs = b.stdout.trim().split('\n');
      if (ours.length !== seeds) throw new Error(`native sim rode ${ours.length} of ${seeds} seeds of ${level}`);
      for (let i = 0; i < seeds; i++) if (ours[i] !== theirs[i]) differing.push(`${level} seed ${i + 1}`);
      rides += seeds;
    }
  };
  await Promise.all(Array.from({ length: workers }, worker));
  check(differing.length === 0, `the WebAssembly simulator rides ${rides} runs (${levels.length} levels, ${seeds} seeds) exactly like the native one`,
        differing.join(', '));
}

// How fast the page can draw: the browser normally paces frames at the
// display's 60 Hz, so the counts above top out there. Here the pacing is off
// and the page draws as fast as the software rasteriser lets it, riding
// level 1 with the autopilot. A figure for the record, not a check.
async function frameRateUnpaced(base) {
  const profile = mkdtempSync(join(tmpdir(), 'tumbleroll-web-'));
  const browser = await launch(profile, ['--disable-frame-rate-limit', '--disable-gpu-vsync']);
  try {
    const { page } = await open(browser, `${base}?autopilot`);
    if (!await waitFor(page, 'the autopilot starts the ride', (s) => s.riding, 180)) return;
    await new Promise((ok) => setTimeout(ok, 1000));
    const f0 = await state(page); const t0 = Date.now();
    await new Promise((ok) => setTimeout(ok, 3000));
    const f1 = await state(page);
    console.log(`     ${((f1.frames - f0.frames) * 1000 / (Date.now() - t0)).toFixed(1)} fps riding at 540x960 with shadows, frame pacing off`);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const server = await startServer(buildDir, 0, '127.0.0.1');
const base = `http://127.0.0.1:${server.address().port}/`;
try {
  const timed = async (what, part) => {
    const start = Date.now();
    await part();
    console.log(`     ${what}: ${((Date.now() - start) / 1000).toFixed(1)} s`);
  };
  await timed('playing in the browser', () => playerChecks(base));
  await timed('the frame rate without pacing', () => frameRateUnpaced(base));
  await timed('the simulators compared', determinism);
} catch (e) {
  check(false, 'the browser tests ran to the end', e.stack ?? String(e));
} finally {
  server.close();
}
console.log(failures ? `${failures} browser check(s) failed` : 'all browser checks passed');
process.exit(failures ? 1 : 0);
