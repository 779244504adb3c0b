// The page's benchmark: the game's page and the bare SDL2 page (web/bare) in one headless
// Chromium, side by side, both drawing at the browser's own pace (requestAnimationFrame).
// Prints FIGURE lines and the page's budgets as BUDGET lines.
// Run: node bench/web_page.mjs [ROUNDS] (after scripts/web --build-only; puppeteer-core from
// tests/web); scripts/bench runs it when the site is built.
//
//   first frame     navigation to the end of the first drawn frame, a first visit each (a fresh
//                   browser profile, the service worker on), the two pages alternating, and
//                   where the game's time went
//   transfer        what the server sent for that visit before the first frame, and until the
//                   service worker held the whole site; when the second package was here; the
//                   site's files raw, gzip and brotli
//   road            the robot's road (seed 2) at real frames, from launch to the end menu:
//                   the most wasm memory, each scene's steady frame (the median time from one
//                   frame to the next, the scene's first second apart) against the bare page's,
//                   and frames whose own time was over 33 ms, those under a fully closed, still
//                   curtain apart (a child sees nothing move there), as bench_hitch counts them
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { launch, waitState } = await import(path.join(root, 'tests/web/browser.js'));

const site = path.join(root, 'build-web/site');
const bareSite = path.join(root, 'build-web/game/site/bare');
for (const f of [path.join(site, 'index.html'), path.join(bareSite, 'bare.html')])
  if (!fs.existsSync(f)) {
    console.error(`web_page: ${f} is missing (run scripts/web --build-only first)`);
    process.exit(2);
  }
const rounds = Math.max(1, Number(process.argv[2] || 5));
const kSlowMs = 33;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : 0;
};
const figure = (name, value, unit, digits = 1) =>
  console.log(`FIGURE ${name} ${value.toFixed(digits)} ${unit}`);
let over = 0;
const budget = (name, value, unit, limit) => {
  const ok = value <= limit;
  if (!ok) ++over;
  console.log(`BUDGET ${name} ${value.toFixed(2)} ${unit} <= ${limit} ${ok ? 'ok' : 'OVER'}`);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Marks the moments of a load before the page's own script runs: when the runtime was ready
// (the code compiled, the packed files unpacked), when and how long the WebGL context took, and
// when the game had started.
function markLoad() {
  const t = (window.__load = {});
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const start = performance.now();
    const context = getContext.apply(this, args);
    if (!('context' in t)) {
      t.context = start;
      t.contextMs = performance.now() - start;
    }
    return context;
  };
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      if (m && m !== module) {
        const started = m.candyStarted;
        m.onRuntimeInitialized = () => { t.runtime = performance.now(); };
        m.candyStarted = function () {
          t.started = performance.now();
          return started && started.apply(this, arguments);
        };
      }
      module = m;
    },
  });
}

// One first visit of a page in a fresh profile: the first frame and its parts, and the bytes
// the server sent before it and before the service worker held the site (when it has one).
async function firstVisit(browser, server, file, worker) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(markLoad);
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    const from = server.sent.requests.length;
    await page.goto(server.url + file);
    await page.waitForFunction(() => window.Module && Module.candyStats.firstFrame > 0,
      { timeout: 60000 });
    if (worker)
      await page.waitForFunction(() => Module.candyStats.restHere > 0, { timeout: 60000 });
    const r = await page.evaluate(() => ({
      origin: performance.timeOrigin,
      first: Module.candyStats.firstFrame,
      firstMs: Module.candyStats.times[0],
      restHere: Module.candyStats.restHere || 0,
      load: window.__load,
      fetched: Math.max(...performance.getEntriesByType('resource')
        .filter((e) => /\.(js|wasm|data)$/.test(e.name) && !/-rest\.data$/.test(e.name))
        .map((e) => e.responseEnd)),
    }));
    if (worker)
      await page.waitForFunction(async () => !!(await navigator.serviceWorker.ready).active,
        { timeout: 60000 });
    await sleep(200);
    const requests = server.sent.requests.slice(from);
    r.beforeFirst = requests.filter((q) => q.at <= r.origin + r.first)
      .reduce((n, q) => n + q.bytes, 0);
    r.visit = requests.reduce((n, q) => n + q.bytes, 0);
    if (errors.length) throw new Error(`${file}: ${errors.join('; ')}`);
    return r;
  } finally {
    await context.close();
  }
}

// Frame statistics of a page's run: the times from one frame's start to the next, per scene.
function framesOf(stats) {
  const scenes = new Map();
  const sceneAt = [];
  let scene = '', k = 0;
  for (let i = 0; i < stats.times.length; ++i) {
    while (k < stats.scenes.length && stats.scenes[k][0] <= i) scene = stats.scenes[k++][1];
    sceneAt.push(scene);
  }
  let sceneStart = 0;
  for (let i = 1; i < stats.times.length; ++i) {
    if (sceneAt[i] !== sceneAt[i - 1]) sceneStart = stats.starts[i];
    // A scene's first second settles (its art made, its music started).
    if (stats.closed[i] || stats.starts[i] - sceneStart < 1000) continue;
    const s = scenes.get(sceneAt[i]) || { gaps: [], own: [] };
    s.gaps.push(stats.starts[i] - stats.starts[i - 1]);
    s.own.push(stats.times[i]);
    scenes.set(sceneAt[i], s);
  }
  // The first frame is the launch's, which the first-frame budget has.
  const slow = [];
  for (let i = 1; i < stats.times.length; ++i)
    if (!stats.closed[i] && stats.times[i] > kSlowMs) slow.push([i, sceneAt[i], stats.times[i]]);
  const gaps = [];
  for (let i = 1; i < stats.times.length; ++i)
    if (!stats.closed[i] && !stats.closed[i - 1]) gaps.push(stats.starts[i] - stats.starts[i - 1]);
  return { scenes, slow, gaps };
}

// The bare page redrawing its picture for a few seconds: its median frame to frame and own
// time.
async function bareRedraw(browser, server) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  await page.goto(server.url + 'bare.html');
  await page.waitForFunction(() => window.Module && Module.candyStats.times.length > 0);
  await sleep(5000);
  const stats = await page.evaluate(() => Module.candyStats);
  await page.close();
  const gaps = [], own = [];
  for (let i = 30; i < stats.times.length; ++i) {
    gaps.push(stats.starts[i] - stats.starts[i - 1]);
    own.push(stats.times[i]);
  }
  return { gap: median(gaps), own: median(own), slow: gaps.filter((g) => g > kSlowMs).length,
    frames: gaps.length };
}

const game = await serve(site);
const bare = await serve(bareSite);
const browser = await launch();
try {
  // A first visit to each, untimed, so that neither page pays for the browser's own start.
  await firstVisit(browser, bare, 'bare.html', false);
  await firstVisit(browser, game, 'index.html', true);
  const visits = { game: [], bare: [] };
  for (let i = 0; i < rounds; ++i) {
    // Alternating which goes first, so that a busy moment of the machine hits both.
    const order = i % 2 ? ['bare', 'game'] : ['game', 'bare'];
    for (const which of order)
      visits[which].push(which === 'game' ? await firstVisit(browser, game, 'index.html', true)
        : await firstVisit(browser, bare, 'bare.html', false));
  }

  // The road at real frames, between two spells of the bare page redrawing.
  const bareBefore = await bareRedraw(browser, bare);
  const g = await browser.newPage();
  await g.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  const errors = [];
  g.on('pageerror', (e) => errors.push(String(e)));
  await g.goto(game.url + 'index.html?autoplay&seed=2&nocache');
  await waitState(g, 'ended', 600000);
  const road = await g.evaluate(() => Module.candyStats);
  await g.close();
  if (errors.length) throw new Error('the road: ' + errors.join('; '));
  const bareAfter = await bareRedraw(browser, bare);

  // First frames, and where the game's time went (each part the median over the rounds).
  const part = (which, f) => median(visits[which].map(f));
  const gameFirst = part('game', (v) => v.first), bareFirst = part('bare', (v) => v.first);
  for (const which of ['game', 'bare']) {
    const n = `web_${which}_first_frame`;
    figure(n, which === 'game' ? gameFirst : bareFirst, 'ms');
    figure(`${n}_files_arrived`, part(which, (v) => v.fetched), 'ms');
    figure(`${n}_runtime_ready`, part(which, (v) => v.load.runtime), 'ms');
    figure(`${n}_context_asked`, part(which, (v) => v.load.context), 'ms');
    figure(`${n}_context_took`, part(which, (v) => v.load.contextMs), 'ms');
    if (which === 'game') figure(`${n}_game_started`, part(which, (v) => v.load.started), 'ms');
    figure(`${n}_own_time`, part(which, (v) => v.firstMs), 'ms');
  }
  budget('web_first_frame_vs_bare', gameFirst / bareFirst, 'x', 1.5);

  // What a first visit costs the network.
  const mb = (bytes) => bytes / 1e6;
  const files = fs.readdirSync(site).filter((f) => !/\.(gz|br)$/.test(f)).sort();
  const sizeOf = (f) => (fs.existsSync(f) ? fs.statSync(f).size : 0);
  let raw = 0, packed = 0, brotli = 0;
  for (const f of files) {
    const size = sizeOf(path.join(site, f));
    const gz = sizeOf(path.join(site, f + '.gz')) || size;
    const br = sizeOf(path.join(site, f + '.br')) || size;
    raw += size;
    packed += gz;
    brotli += br;
    console.log(`FIGURE web_file ${f} ${size} bytes, ${gz} gzip, ${br} brotli`);
  }
  figure('web_site_raw', mb(raw), 'MB', 2);
  figure('web_site_gzip', mb(packed), 'MB', 2);
  figure('web_site_brotli', mb(brotli), 'MB', 2);
  // What the browser takes decides which copy is sent (Chromium asks for brotli over https only).
  console.log(`FIGURE web_browser_accepts ${[...game.sent.encodings].join(' | ') || 'none'}`);
  figure('web_visit_transfer', mb(part('game', (v) => v.visit)), 'MB', 2);
  figure('web_rest_package_here', part('game', (v) => v.restHere), 'ms');
  budget('web_transfer_gzip', mb(part('game', (v) => v.beforeFirst)), 'MB', 1.5);

  // The road.
  budget('web_wasm_memory', road.memory / 1048576, 'MiB', 32);
  const bareGap = Math.max(bareBefore.gap, bareAfter.gap);
  figure('web_bare_frame_to_frame', bareGap, 'ms', 2);
  figure('web_bare_frame_own', Math.max(bareBefore.own, bareAfter.own), 'ms', 2);
  figure('web_bare_frames_over_33ms', bareBefore.slow + bareAfter.slow, 'frames', 0);
  const { scenes, slow, gaps } = framesOf(road);
  figure('web_road_frames', road.times.length, 'frames', 0);
  figure('web_road_frame_to_frame_over_33ms', gaps.filter((g) => g > kSlowMs).length, 'frames', 0);
  let worstScene = '', worst = 0;
  for (const [name, s] of scenes) {
    const gap = median(s.gaps);
    console.log(`FIGURE web_scene ${name} ${gap.toFixed(2)} ms frame to frame, ` +
      `${median(s.own).toFixed(2)} ms own (${s.gaps.length} frames)`);
    if (gap >= worst) [worst, worstScene] = [gap, name];
  }
  console.log(`FIGURE web_steady_frame_worst_scene ${worstScene}`);
  budget('web_steady_frame_vs_bare', worst / bareGap, 'x', 1.5);
  for (const [i, name, ms] of slow)
    console.error(`web_page: the road's frame ${i} in ${name}: ${ms.toFixed(1)} ms`);
  // Slow frames by cause, from where the game said their time went: a scene begun in the
  // frame, rasters waited for there (asked for now), rasters made ahead in its spare time, or
  // the rest (the game's own work, the draw and the hand-over to the browser).
  const parts = new Map((road.parts || []).map((p) => [p[0], p]));
  const causes = new Map();
  for (const [i, name, ms] of slow) {
    const [, waited = 0, made = 0, ahead = 0, load = 0] = parts.get(i) || [];
    const rest = ms - waited - ahead;
    const cause = load ? 'scene_load' : waited >= Math.max(ahead, rest) ? 'raster_now'
      : ahead >= rest ? 'rasters_ahead' : 'draw_and_rest';
    console.error(`web_page:   ${cause}: ${waited.toFixed(1)} ms waiting on ${made} rasters, ` +
      `${ahead.toFixed(1)} ms making rasters ahead, ${rest.toFixed(1)} ms the rest (${name})`);
    const c = causes.get(cause) || { n: 0, worst: 0 };
    c.n += 1;
    c.worst = Math.max(c.worst, ms);
    causes.set(cause, c);
  }
  for (const cause of ['scene_load', 'raster_now', 'rasters_ahead', 'draw_and_rest']) {
    const c = causes.get(cause) || { n: 0, worst: 0 };
    console.log(`FIGURE web_road_over_33ms_${cause} ${c.n} frames, worst ${c.worst.toFixed(1)} ms`);
  }
  const worstOwn = Math.max(0, ...slow.map((s) => s[2]));
  if (slow.length) figure('web_road_slowest_counted_frame', worstOwn, 'ms');
  budget('web_frames_over_33ms', slow.length, 'frames', 0);
} finally {
  await browser.close();
  await game.close();
  await bare.close();
}
process.exit(over ? 1 : 0);
