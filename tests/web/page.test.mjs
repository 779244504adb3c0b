// The game's page in headless Chromium: it loads clean, the robot plays the road as it does
// natively, real touches play, the sound switch lasts over a reload, a monkey storm ends clean
// and the browser's sound waits for a first touch; once visited it plays offline, and a new
// version replaces the kept one whole or not at all.
// Run: node --test tests/web/ (after scripts/web --build-only and the native release build).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { root, siteDir, serve, launch, openPage, waitState, traceOf } from './browser.js';
import { serve as serveDir } from '../../web/serve.mjs';

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Where things a child taps are on the 540 x 960 home screen (the canvas fills the page).
const kPlay = { x: 270, y: 495 };
const kSoundSwitch = { x: 62, y: 897 };

async function touch(page, { x, y }) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await new Promise((r) => setTimeout(r, 80));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Waits until the console's trace has an event that `match` accepts; returns it.
async function waitTrace(log, match, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    const hit = traceOf(log.lines).find(match);
    if (hit) return hit;
    if (Date.now() > end) throw new Error('no such trace event within ' + timeout + ' ms');
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The home screen, settled: its scene loaded and its buttons in place.
async function openHome(query = 'trace&nocache') {
  const opened = await openPage(browser, server.url + 'index.html?' + query);
  await waitTrace(opened.log, (e) => e.event === 'scene' && e.name === 'HomeScene');
  await new Promise((r) => setTimeout(r, 3000));
  return opened;
}

function nativeTrace(seed) {
  const exe = process.env.CANDY_NATIVE || path.join(root, 'build/cotton-candy');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'candy-web-'));
  execFileSync(exe, ['--headless', '--autoplay', '--seed', String(seed), '--trace', dir + '/t.jsonl',
    '--prefs', dir + '/prefs.json'], { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen',
    SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
  const lines = fs.readFileSync(dir + '/t.jsonl', 'utf8').trim().split('\n').map((l) => JSON.parse(l));
  fs.rmSync(dir, { recursive: true });
  return lines;
}

const road = (trace) => trace.filter((e) => e.event === 'scene' || e.event === 'phase')
  .map((e) => (e.event === 'scene' ? 'scene ' + e.name : 'phase ' + e.value));

test('the page loads and plays with nothing on the console that is an error', async () => {
  const { page, log } = await openPage(browser, server.url + 'index.html');
  await waitState(page, 'playing');
  await new Promise((r) => setTimeout(r, 2000));
  assert.deepEqual(log.errors, []);
  // The canvas is the page: 540 x 960 pixels at a pixel ratio of 1.
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [540, 960]);
  await page.close();
});

test('the robot plays the whole road to the end menu as it does natively', async () => {
  const seed = 2;
  const { page, log } = await openPage(browser,
    server.url + `index.html?autoplay&seed=${seed}&trace&fast&nocache`);
  await waitState(page, 'ended', 300000);
  assert.equal(await page.evaluate(() => document.body.dataset.exitCode), '0');
  const web = road(traceOf(log.lines));
  assert.ok(web.includes('scene Gameplay2'), 'the road reaches the eating scene');
  assert.deepEqual(web, road(nativeTrace(seed)));
  assert.deepEqual(log.errors, []);
  await page.close();
});

// The second package comes while the child is on the home screen; on a slow network the child
// may be quicker.
test('a tap on Play before the rest of the game has come waits behind the curtain, then plays', async () => {
  let release;
  const arrived = new Promise((r) => { release = r; });
  const slow = await serveDir(siteDir, 0, { hold: { '/cotton-candy-rest.data': () => arrived } });
  try {
    const { page, log } = await openPage(browser, slow.url + 'index.html?trace&nocache');
    await waitTrace(log, (e) => e.event === 'scene' && e.name === 'HomeScene');
    await new Promise((r) => setTimeout(r, 3000));
    const frames = () => page.evaluate(() => Module.candyStats.times.length);
    const home = await page.screenshot({ clip: { x: 120, y: 330, width: 300, height: 300 } });
    await touch(page, kPlay);
    const before = await frames();
    await new Promise((r) => setTimeout(r, 4000));
    const scenes = () => traceOf(log.lines).filter((e) => e.event === 'scene').map((e) => e.name);
    assert.deepEqual(scenes(), ['Intro', 'Splash', 'HomeScene']);
    assert.ok(await frames() > before + 60, 'the page goes on drawing while it waits');
    // What the child sees is the closed curtain, still, not the home screen.
    const middle = () => page.screenshot({ clip: { x: 120, y: 330, width: 300, height: 300 } });
    const waiting = await middle();
    await new Promise((r) => setTimeout(r, 500));
    assert.ok(Buffer.compare(waiting, await middle()) === 0, 'the curtain stands still');
    assert.ok(Buffer.compare(waiting, home) !== 0, 'the curtain is closed over the home screen');
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'playing');
    release();
    await waitTrace(log, (e) => e.event === 'scene' && e.name === 'Gameplay', 15000);
    await new Promise((r) => setTimeout(r, 2000));
    assert.deepEqual(log.errors, []);
    await page.close();
  } finally {
    release();
    await slow.close();
  }
});

test('a real touch on Play leaves the home screen, as one press and one release', async () => {
  const { page, log } = await openHome();
  const before = traceOf(log.lines).length;
  await touch(page, kPlay);
  await waitTrace(log, (e) => e.event === 'scene' && e.name !== 'HomeScene' && e.name !== 'Intro' &&
    e.name !== 'Splash', 15000);
  // SDL's mouse events made from the touch are not a second tap.
  const inputs = traceOf(log.lines).slice(before).filter((e) => e.event === 'input');
  assert.deepEqual(inputs.filter((e) => e.kind !== 'move').map((e) => e.kind), ['down', 'up']);
  await page.close();
});

test('the sound switch stays off over a reload (saved as the tab goes)', async () => {
  const { page, log } = await openHome();
  await touch(page, kSoundSwitch);
  await waitTrace(log, (e) => e.event === 'prefs' && e.key === 'SoundOn' && e.value === 0, 10000);
  log.lines.length = 0;
  await page.reload();
  await waitTrace(log, (e) => e.event === 'scene' && e.name === 'HomeScene');
  await new Promise((r) => setTimeout(r, 3000));
  // The game came back with the sound off (no default written at its start), and the switch
  // now turns it on.
  assert.ok(!traceOf(log.lines).some((e) => e.event === 'prefs' && e.key === 'SoundOn'));
  log.lines.length = 0;
  await touch(page, kSoundSwitch);
  const next = await waitTrace(log, (e) => e.event === 'prefs' && e.key === 'SoundOn', 10000);
  assert.equal(next.value, 1);
  await page.close();
});

// A fast page draws only the pictures asked for, as a native headless run does, so a storm of
// this length takes seconds, not the ten minutes of drawing every one of its frames.
test('a storm of 20,000 random input events ends clean', async () => {
  const { page, log } = await openPage(browser, server.url + 'index.html?monkey=20000&seed=3&fast&nocache');
  await waitState(page, 'ended', 600000);
  assert.equal(await page.evaluate(() => document.body.dataset.exitCode), '0', log.errors.join('\n'));
  // The last gesture may run a few events past the count asked for.
  const said = log.lines.find((l) => l.startsWith('monkey: '));
  assert.ok(said, 'the monkey says what it did');
  assert.ok(Number(said.match(/^monkey: (\d+) input events/)[1]) >= 20000, said);
  assert.deepEqual(log.errors, []);
  await page.close();
});

test('without a touch the browser keeps the sound off; the first touch starts it', async () => {
  const strict = await launch({ gesture: true });
  try {
    const opened = await openPage(strict, server.url + 'index.html?trace&nocache');
    const { page, log } = opened;
    await waitTrace(log, (e) => e.event === 'scene' && e.name === 'HomeScene');
    const state = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
    assert.equal(await state(), 'suspended');
    await touch(page, { x: 270, y: 150 });
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
  } finally {
    await strict.close();
  }
});

test('the canvas follows the page, letterboxed past 3:4 and at the pixel ratio', async () => {
  const { page } = await openPage(browser, server.url + 'index.html?nocache');
  await waitState(page, 'playing');
  const box = () => page.evaluate(() => {
    const r = canvas.getBoundingClientRect();
    return [Math.round(r.width), Math.round(r.height), canvas.width, canvas.height];
  });
  await page.setViewport({ width: 800, height: 800, deviceScaleFactor: 1 });
  await page.waitForFunction(() => canvas.width === 600, { timeout: 5000 });
  assert.deepEqual(await box(), [600, 800, 600, 800]);
  // A 3x phone draws at most 1080 pixels wide.
  await page.setViewport({ width: 412, height: 900, deviceScaleFactor: 3 });
  await page.waitForFunction(() => canvas.width === 1080, { timeout: 5000 });
  assert.deepEqual(await box(), [412, 900, 1080, 2359]);
  await page.close();
});

test('once visited the page plays offline, and a new version replaces the kept one whole', async () => {
  // A copy of the site, so its versions can be changed here.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'candy-site-'));
  fs.cpSync(siteDir, dir, { recursive: true });
  const own = await serve(dir);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(own.url + 'index.html');
    await waitState(page, 'playing');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    const kept = () => page.evaluate(async () => {
      const names = (await caches.keys()).filter((k) => k.startsWith('cotton-candy-'));
      const files = {};
      for (const n of names) files[n] = (await (await caches.open(n)).keys()).length;
      return files;
    });
    const first = await kept();
    assert.equal(Object.keys(first).length, 1);
    const worker = fs.readFileSync(path.join(dir, 'service-worker.js'), 'utf8');
    const listed = worker.match(/const FILES = \[(.*)\];/)[1].split(',').length;
    assert.equal(Object.values(first)[0], listed);

    const offline = async () => {
      await page.setOfflineMode(true);
      await page.reload();
      await waitState(page, 'playing');
      await page.setOfflineMode(false);
    };
    await offline();

    // A version with a file the server does not have is never taken: the kept one plays on.
    const version = worker.match(/const VERSION = '(\w+)'/)[1];
    const write = (v, extra) => {
      for (const packed of ['.gz', '.br'])
        fs.rmSync(path.join(dir, 'service-worker.js' + packed), { force: true });
      fs.writeFileSync(path.join(dir, 'service-worker.js'), worker.replace(version, v)
        .replace('const FILES = [', 'const FILES = [' + extra));
    };
    write('broken', "'./missing.bin', ");
    await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.update()).catch(() => {}));
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return !r.installing && !r.waiting;
    }, { timeout: 30000 });
    assert.deepEqual(await kept(), first);
    await offline();

    // A whole new version takes over and the old one goes.
    write('second', '');
    await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.update()));
    await page.waitForFunction(async () =>
      (await caches.keys()).filter((k) => k.startsWith('cotton-candy-')).join() === 'cotton-candy-second',
    { timeout: 30000 });
    assert.equal((await kept())['cotton-candy-second'], listed);
    await offline();
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await own.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
