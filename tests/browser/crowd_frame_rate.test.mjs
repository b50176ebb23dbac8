// A minute of 1,000 principals in the replay page, in headless Chromium: the file stays within a few tens
// of MB, and the page plays it at 30 frames a second or better, at 1x and at 8x.
//   SKARNET=... SKARNET_CHROMIUM=... node --test crowd_frame_rate.test.mjs
// Prints the figures it measured ("# crowd: ...").
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { workDir, runSkarnet, openPage } from './support.mjs';
import { crowdLevel } from './crowd.mjs';

const Principals = 1000;
const Seconds = 60;
/// The page's file for the run. [MB]
const MaxMegabytes = 40;
const MinFramesPerSecond = 30;
/// Spans of wall time each speed is measured over. [ms]
const WindowMs = 1500;
const Windows = 3;

const work = workDir();
const htmlPath = join(work, 'crowd.html');
let browser, page, faults;

before(async () => {
  const level = join(work, 'crowd.json');
  writeFileSync(level, crowdLevel(Principals));
  runSkarnet(['play', level, '--seconds', String(Seconds), '--quiet', '--html', htmlPath]);
  ({ browser, page, faults } = await openPage(htmlPath, { width: 1400, height: 820 }));
});

after(async () => {
  await browser?.close();
});

test('the page of a minute of 1,000 principals stays within a few tens of MB', async () => {
  const megabytes = statSync(htmlPath).size / 1e6;
  console.log(`# crowd: page ${megabytes.toFixed(1)} MB`);
  assert.ok(megabytes < MaxMegabytes, `${megabytes.toFixed(1)} MB`);
  const counts = await page.evaluate(() => ({
    principals: window.skarnetReplay.model.actors.filter((a) => a.kind === 'principal').length,
    end: window.skarnetReplay.frameToTime(window.skarnetReplay.model.lastFrame),
  }));
  assert.equal(counts.principals, Principals);
  assert.ok(Math.abs(counts.end - Seconds) < 0.05, `the run ends at ${counts.end} s`);
  assert.deepEqual(faults, []);
});

for (const speed of [1, 8]) {
  test(`it plays at ${MinFramesPerSecond} frames a second or better at ${speed}x`, async () => {
    const windows = await page.evaluate(async (x, ms, count) => {
      const replay = window.skarnetReplay;
      replay.seek(0);
      replay.setSpeed(x);
      replay.play();
      // Let the first frames settle, then count what the page draws over spans of wall time.
      await new Promise((r) => setTimeout(r, 500));
      const out = [];
      for (let i = 0; i < count; i++) {
        const drawn0 = replay.stats.framesDrawn, ms0 = replay.stats.drawMs, t0 = replay.time();
        const wall0 = performance.now();
        await new Promise((r) => setTimeout(r, ms));
        const wall = performance.now() - wall0;
        const frames = replay.stats.framesDrawn - drawn0;
        out.push({ fps: (frames * 1000) / wall, drawMs: (replay.stats.drawMs - ms0) / frames,
          rate: (replay.time() - t0) / (wall / 1000), drawn: replay.worldState().actors.length });
      }
      replay.pause();
      return out;
    }, speed, WindowMs, Windows);
    const median = (key) => windows.map((w) => w[key]).sort((a, b) => a - b)[Math.floor(windows.length / 2)];
    console.log(`# crowd: ${speed}x: ${windows.map((w) => w.fps.toFixed(1)).join(', ')} frames/s ` +
      `(median ${median('fps').toFixed(1)}), ${windows.map((w) => w.drawMs.toFixed(2)).join(', ')} ms a frame ` +
      `to build and draw, game clock at ${windows.map((w) => w.rate.toFixed(2)).join(', ')}x`);
    assert.ok(windows.every((w) => w.drawn >= Principals), `${windows[0].drawn} actors drawn`);
    // The median of a few spans, so that one stall of a shared machine does not decide.
    assert.ok(median('fps') >= MinFramesPerSecond, `${median('fps').toFixed(1)} frames/s`);
    // Playing keeps time: the game clock runs at the speed asked for (unless frames take too long).
    assert.ok(Math.abs(median('rate') - speed) < 0.1 * speed, `${median('rate').toFixed(2)}x at ${speed}x`);
  });
}
