// Pictures of the page as the robot plays the road, for looking at beside the native game's: the
// page runs the game's own --screenshots into its memory's files (the same frames as natively,
// a second after each scene begins and at the workshop's steps), and they are copied out at the end.
// Run: node tests/web/road_shots.mjs DIR [SEED] [WIDTHxHEIGHT] (after scripts/web --build-only).
import fs from 'node:fs';
import path from 'node:path';
import { serve, launch, openPage, waitState } from './browser.js';

const [dir, seed = '1', size = '540x960'] = process.argv.slice(2);
if (!dir) {
  console.error('usage: node tests/web/road_shots.mjs DIR [SEED] [WIDTHxHEIGHT]');
  process.exit(2);
}
const [width, height] = size.split('x').map(Number);
fs.mkdirSync(dir, { recursive: true });
const server = await serve();
const browser = await launch();
try {
  const { page } = await openPage(browser,
    `${server.url}index.html?autoplay&seed=${seed}&screenshots=/shots&nocache`, { width, height });
  await waitState(page, 'ended', 600000);
  // The page's files are its module's: FS is a name of the page's script.
  const files = await page.evaluate(() => FS.readdir('/shots').filter((f) => f.endsWith('.png'))
    .map((f) => [f, Array.from(FS.readFile('/shots/' + f))]));
  for (const [name, bytes] of files) {
    fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
    console.log(path.join(dir, name));
  }
} finally {
  await browser.close();
  await server.close();
}
