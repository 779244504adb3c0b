// The engine's and the game's test programs, built for the page (scripts/web --tests), each run
// whole in headless Chromium: every test passes there or is skipped with its reason (the page has
// no FIFOs, locks, second processes or threads), apart from any listed below as still failing.
// Run: node --test tests/web/programs.test.mjs (after scripts/web --build-only --tests).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { root, serve, launch } from './browser.js';

const programDir = process.env.CANDY_WEB_TESTS || path.join(root, 'build-web/game/tests');

// Tests that fail in the browser for reasons found and not yet mended, each with what was seen.
// Listed, rather than filtered away: they still run, a failure not listed stops the run, and a
// listed one that passes is said on the console, to be taken off the list.
const knownFailures = {
  engine_tests: {},
  game_tests: {},
};

// With cores to spare (scripts/test says how many shards) a program's tests are split over
// that many browsers side by side, each shard still a run of many tests in one page; every test
// runs once, as when the program runs whole.
const shards = Math.max(1, Number(process.env.CANDY_WEB_SHARDS) || 1);

let server;
let browsers = [];
before(async () => {
  server = await serve(programDir);
  browsers = await Promise.all(Array.from({ length: shards }, () => launch()));
});
after(async () => {
  await Promise.all(browsers.map((b) => b.close()));
  await server?.close();
});

// Runs one program (one shard of it) in a fresh page; its output lines and how it ended.
async function runShard(browser, program, index) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  const lines = [];
  let crashed = null;
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => { crashed = String(e); });
  const shard = shards > 1 ? `&GTEST_TOTAL_SHARDS=${shards}&GTEST_SHARD_INDEX=${index}` : '';
  await page.goto(server.url + 'programs.html?' + program + shard);
  const end = Date.now() + 20 * 60 * 1000;
  let exit;
  while ((exit = await page.evaluate(() => document.body.dataset.exit)) === undefined && !crashed) {
    if (Date.now() > end) throw new Error(program + ' did not end within 20 minutes');
    await new Promise((r) => setTimeout(r, 500));
  }
  await page.close();
  return { lines, exit, crashed };
}

// The shards' lines one after another, the first crash and the first exit that is not 0.
async function run(program) {
  const runs = await Promise.all(browsers.map((b, i) => runShard(b, program, i)));
  return {
    lines: runs.flatMap((r) => r.lines),
    exit: (runs.find((r) => r.exit !== '0') || runs[0]).exit,
    crashed: runs.find((r) => r.crashed)?.crashed ?? null,
  };
}

for (const program of Object.keys(knownFailures)) {
  test(program + ' passes in the browser, skipping only what a page cannot have', async () => {
    const { lines, exit, crashed } = await run(program);
    const last = lines.slice(-40).join('\n');
    assert.equal(crashed, null, 'the program stopped: ' + crashed + '\n' + last);
    const names = (tag) => [...new Set(lines.filter((l) => l.startsWith(tag))
      .map((l) => l.slice(tag.length).replace(/ \(\d+ ms\)$/, '')
      // A parameter's bytes (addresses among them) are no part of the test's name.
      .replace(/, where GetParam\(\) = .*$/, '')))];
    const failed = names('[  FAILED  ] ').filter((n) => !/^\d+ tests?, listed below:$/.test(n));
    const passed = names('[       OK ] ');
    const skipped = names('[  SKIPPED ] ').filter((n) => !/^\d+ tests?, listed below:$/.test(n));
    assert.ok(passed.length > 0, 'no test ran:\n' + last);
    const known = knownFailures[program];
    assert.deepEqual(failed.filter((n) => !(n in known)), [], 'tests that fail in the browser');
    const mended = Object.keys(known).filter((n) => passed.includes(n));
    if (mended.length) console.log(program + ': passing now, though listed as failing: ' + mended);
    // Every skip says why: the line before its SKIPPED line is its reason.
    for (const name of skipped) {
      const at = lines.findIndex((l) =>
        l.startsWith('[  SKIPPED ] ' + name) && / \(\d+ ms\)$/.test(l));
      assert.ok(at > 0 && !lines[at - 1].startsWith('['), name + ' is skipped without a reason');
    }
    console.log(`${program}: ${passed.length} passed, ${skipped.length} skipped, ` +
      `${failed.length} known failures, exit ${exit}`);
    if (failed.length === 0) assert.equal(exit, '0');
  });
}
