// The page's benchmark: the game's page and the bare SDL2 page (web/bare) in one headless
// Chromium, side by side. Prints FIGURE lines and the page's budgets as BUDGET lines.
// Run: node bench/web_page.mjs (after scripts/web --build-only; puppeteer-core from tests/web).
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { launch, openPage, waitState } = await import(
  path.join(root, 'tests/web/browser.js'));

const site = path.join(root, 'build-web/site');
const bareSite = path.join(root, 'build-web/game/site/bare');
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)] || 0; };
const budget = (name, figure, unit, limit) =>
  console.log(`BUDGET ${name} ${figure.toFixed(2)} ${unit} <= ${limit} ${figure <= limit ? 'ok' : 'OVER'}`);
const stats = (page) => page.evaluate(() => Module.candyStats);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const game = await serve(site);
const bare = await serve(bareSite);
const browser = await launch();
try {
  // First frames: the median of three loads each, ms after the navigation began.
  const firsts = { game: [], bare: [] };
  let sent = 0;
  for (let i = 0; i < 3; ++i) {
    const before = game.sent.bytes;
    const g = await openPage(browser, game.url + 'index.html?nocache');
    await g.page.waitForFunction(() => Module.candyStats.firstFrame > 0, { timeout: 60000 });
    firsts.game.push((await stats(g.page)).firstFrame);
    sent = game.sent.bytes - before;
    await g.page.close();
    const b = await openPage(browser, bare.url + 'bare.html');
    await b.page.waitForFunction(() => Module.candyStats.firstFrame > 0, { timeout: 60000 });
    firsts.bare.push((await stats(b.page)).firstFrame);
    await b.page.close();
  }
  // The bare page's steady redraw.
  const b = await openPage(browser, bare.url + 'bare.html');
  await sleep(4000);
  const bareStats = await stats(b.page);
  await b.page.close();
  // The game over the whole road, frames back to back at the fixed step.
  const g = await openPage(browser, game.url + 'index.html?autoplay&seed=2&fast&nocache');
  await waitState(g.page, 'ended', 300000);
  const gameStats = await stats(g.page);
  await g.page.close();

  const gameFirst = median(firsts.game), bareFirst = median(firsts.bare);
  const bareFrame = median(bareStats.frames.slice(10));
  const gameFrame = median(gameStats.frames.slice(10));
  const over = gameStats.frames.filter((ms) => ms > 33).length;
  console.log(`FIGURE web_first_frame_game ${gameFirst.toFixed(0)} ms`);
  console.log(`FIGURE web_first_frame_bare ${bareFirst.toFixed(0)} ms`);
  console.log(`FIGURE web_frame_game_median ${gameFrame.toFixed(2)} ms (${gameStats.frames.length} frames)`);
  console.log(`FIGURE web_frame_game_worst ${Math.max(...gameStats.frames).toFixed(1)} ms`);
  console.log(`FIGURE web_frame_bare_median ${bareFrame.toFixed(2)} ms`);
  budget('web_first_frame_vs_bare', gameFirst / bareFirst, 'x', 1.5);
  budget('web_transfer_gzip', sent / 1e6, 'MB', 1.5);
  budget('web_wasm_memory', gameStats.memory / 1048576, 'MiB', 32);
  budget('web_steady_frame_vs_bare', gameFrame / bareFrame, 'x', 1.5);
  budget('web_frames_over_33ms', over, 'frames', 0);
} finally {
  await browser.close();
  await game.close();
  await bare.close();
}
