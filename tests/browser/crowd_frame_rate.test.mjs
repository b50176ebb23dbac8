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
/// Wall time each speed is played for. [ms]
const PlayMs = 4000;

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
    const measured = await page.evaluate(async (x, ms) => {
      const replay = window.skarnetReplay;
      replay.seek(0);
      replay.setSpeed(x);
      replay.play();
      // Let the first frames settle, then count what the page drew over a span of wall time.
      await new Promise((r) => setTimeout(r, 500));
      const drawn0 = replay.stats.framesDrawn, ms0 = replay.stats.drawMs, t0 = replay.time();
      const wall0 = performance.now();
      await new Promise((r) => setTimeout(r, ms));
      const wall = performance.now() - wall0;
      const frames = replay.stats.framesDrawn - drawn0;
      const result = { fps: (frames * 1000) / wall, drawMs: (replay.stats.drawMs - ms0) / frames,
        gameSeconds: replay.time() - t0, wallSeconds: wall / 1000, drawn: replay.worldState().actors.length };
      replay.pause();
      return result;
    }, speed, PlayMs);
    console.log(`# crowd: ${speed}x: ${measured.fps.toFixed(1)} frames/s, ${measured.drawMs.toFixed(2)} ms ` +
      `a frame to build and draw, ${measured.gameSeconds.toFixed(2)} game s in ${measured.wallSeconds.toFixed(2)} s`);
    assert.ok(measured.drawn >= Principals, `${measured.drawn} actors drawn`);
    assert.ok(measured.fps >= MinFramesPerSecond, `${measured.fps.toFixed(1)} frames/s`);
    // Playing keeps time: the game clock runs at the speed asked for (unless a frame took too long).
    const rate = measured.gameSeconds / measured.wallSeconds;
    assert.ok(Math.abs(rate - speed) < 0.1 * speed, `${rate.toFixed(2)} game s per s at ${speed}x`);
  });
}
