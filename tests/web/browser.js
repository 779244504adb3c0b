// Shared by the page's tests: a static server for the built site on 127.0.0.1 and Debian's
// headless Chromium driven over the DevTools protocol.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve as serveDir } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const siteDir = process.env.CANDY_SITE || path.join(root, 'build-web/site');
export const serve = (dir = siteDir) => serveDir(dir);

// Chromium with a software GPU, as CI has no other. Sound plays without a touch unless
// `gesture` is asked for (the browser's own rule, which one test checks).
export async function launch({ gesture = false } = {}) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
    '--no-first-run', '--no-default-browser-check'];
  if (!gesture) args.push('--autoplay-policy=no-user-gesture-required');
  // Chromium's sandbox will not start as root; as anyone else it stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args, protocolTimeout: 600000,
  });
}

// A page that records its console: every line, and the errors apart.
export async function openPage(browser, url, { width = 540, height = 960 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  const log = { lines: [], errors: [] };
  page.on('console', (m) => {
    const text = m.text();
    log.lines.push(text);
    if (m.type() === 'error') log.errors.push(text);
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  await page.goto(url);
  return { page, log };
}

// Waits for the page's body to say the game is in `state` ('playing' or 'ended').
export async function waitState(page, state, timeout = 120000) {
  await page.waitForFunction((s) => document.body.dataset.state === s, { timeout, polling: 100 }, state);
}

// The trace lines of the console, parsed.
export function traceOf(lines) {
  return lines.filter((l) => l.startsWith('{"t":')).map((l) => JSON.parse(l));
}
