// The live page in headless Chromium, served on 127.0.0.1: the keys and the mouse play the game as the
// native build plays the same input, a chosen level plays or is refused as `skarnet play` has it, the
// world keeps its fixed step, and pause, step and the trace download work.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { actorOf, chasePath, demoPath, lastSample, nativeTrace, openPage, root, runNative, screenshot, usePage, work }
  from './live_page_support.mjs';

usePage();


test('holding W for two seconds of game time moves the player exactly as the native build', async () => {
  const level = JSON.parse(readFileSync(demoPath, 'utf8'));
  level.script = [{ at: 0, until: 2, axis: 'MoveForward', value: 1 }];
  const levelPath = join(work, 'demo-forward.json');
  writeFileSync(levelPath, JSON.stringify(level));
  const want = lastSample(nativeTrace(levelPath, 120), 'player');
  assert.equal(want.frame, 120);

  const page = await openPage();
  const start = await page.evaluate(() => window.skarnet.state());
  await page.keyboard.down('KeyW');
  const frame = await page.evaluate(() => window.skarnet.stepFrames(120));
  await page.keyboard.up('KeyW');
  assert.equal(frame, 120);
  const player = actorOf(await page.evaluate(() => window.skarnet.state()), 'player');
  assert.deepEqual(player.location, want.location);
  assert.deepEqual(player.velocity, want.velocity);
  assert.ok(Math.hypot(player.location[0] - actorOf(start, 'player').location[0],
                       player.location[1] - actorOf(start, 'player').location[1]) > 300, 'the player walked');

  // Let go: one more second, and the player has come to rest.
  await page.evaluate(() => window.skarnet.stepFrames(60));
  const rested = actorOf(await page.evaluate(() => window.skarnet.stepFrames(1) && window.skarnet.state()), 'player');
  assert.deepEqual(rested.velocity, [0, 0, 0]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('pressing and releasing Throw on the mouse button throws a stink bomb on release', async () => {
  const page = await openPage();
  await page.evaluate(() => window.skarnet.stepFrames(10));
  const canvas = await page.$('#world');
  const box = await canvas.boundingBox();
  // A free corner of the view: the first click there captures the pointer and throws nothing.
  await page.mouse.click(box.x + 5, box.y + box.height - 5);
  await page.waitForFunction(() => window.skarnet.captured());
  await page.evaluate(() => window.skarnet.stepFrames(5));
  assert.equal(actorOf(await page.evaluate(() => window.skarnet.state()), 'player').shouldThrow, false);
  await page.mouse.down();
  await page.evaluate(() => window.skarnet.stepFrames(5));
  const bombs = (state) => state.actors.filter((actor) => actor.kind === 'bomb').length;
  assert.equal(bombs(await page.evaluate(() => window.skarnet.state())), 0, 'nothing flies while Throw is held');
  assert.equal(actorOf(await page.evaluate(() => window.skarnet.state()), 'player').shouldThrow, true);
  await page.mouse.up();
  const state = await page.evaluate(() => window.skarnet.stepFrames(1) && window.skarnet.state());
  assert.equal(bombs(state), 1);
  assert.equal(actorOf(state, 'player').shouldThrow, false);
  const trace = await page.evaluate(() => window.skarnet.trace());
  assert.match(trace, /"type":"spawn","actor":"[^"]+","class":"BP_StinkBomb_C"/);
  await page.close();
});

test('a scripted level chosen with the file picker plays to a chase', async () => {
  const frames = 240;
  const page = await openPage();
  await page.click('#scripted');
  const input = await page.$('#file');
  await input.uploadFile(chasePath);
  await page.waitForFunction(() => window.skarnet.scene().level.startsWith('chase'));
  await page.evaluate((count) => window.skarnet.stepFrames(count), frames);
  const state = await page.evaluate(() => window.skarnet.state());
  assert.equal(actorOf(state, 'Watcher').state, 'Chase');
  assert.equal(actorOf(state, 'Watcher').seesPlayer, true);
  const panel = await page.evaluate(() => window.skarnet.actor('Watcher'));
  assert.equal(panel.properties.Goal !== undefined, true);
  await page.close();
});

test('a broken level is refused with the diagnostics of skarnet play, shown in the page', async () => {
  const page = await openPage();
  for (const name of ['check_dangling_link.json', 'not_a_level.json']) {
    const path = join(root, 'tests/sim/levels', name);
    const played = runNative(['play', name], dirname(path));
    assert.notEqual(played.status, 0);
    const input = await page.$('#file');
    await input.uploadFile(path);
    await page.waitForFunction((text) => document.getElementById('diagnostics').textContent === text, {}, played.stderr);
    assert.equal(await page.evaluate(() => window.skarnet.playing()), false);
    assert.match(await page.$eval('#status', (node) => node.textContent), new RegExp(`exit code ${played.status}`));
  }
  // The demo plays again after a refused level.
  await page.click('#demo');
  assert.equal(await page.evaluate(() => window.skarnet.playing()), true);
  await page.close();
});

test('the world runs at its fixed step whatever the display rate, with room to spare', async () => {
  const page = await openPage('');
  // Past the first frames, where compiling the module may hold a frame up and the world catches up.
  await new Promise((done) => setTimeout(done, 1000));
  const sample = () => page.evaluate(() =>
    ({ frame: window.skarnet.state().frame, drawn: window.skarnet.timing().frames, now: performance.now() }));
  const first = await sample();
  await new Promise((done) => setTimeout(done, 3000));
  const second = await sample();
  const seconds = (second.now - first.now) / 1000;
  const rate = (second.frame - first.frame) / seconds;
  const display = (second.drawn - first.drawn) / seconds;
  console.log(`# ${rate.toFixed(1)} world frames and ${display.toFixed(1)} drawn frames per second`);
  assert.ok(display > 75, `the page drew ${display.toFixed(1)} frames per second: faster than the world steps`);
  assert.ok(rate > 54 && rate < 66, `the world stepped ${rate.toFixed(1)} frames per second of real time`);

  const perStep = await page.evaluate(() => window.skarnet.benchmark(1200));
  const timing = await page.evaluate(() => window.skarnet.timing());
  const budget = 1000 / 60 / 4;
  console.log(`# demo in Chromium: ${perStep.toFixed(4)} ms per world step (1200 steps at once); in play ` +
              `${timing.stepMs.toFixed(4)} ms per step over ${timing.steps} steps, ${timing.frameMs.toFixed(3)} ms ` +
              `per drawn frame over ${timing.frames} frames; a quarter of a 60 Hz frame is ${budget.toFixed(2)} ms`);
  assert.ok(perStep < budget, `${perStep} ms per world step`);
  assert.ok(timing.frameMs < budget, `${timing.frameMs} ms per drawn frame`);
  if (screenshot) {
    await page.evaluate(() => window.skarnet.pause());
    await page.screenshot({ path: screenshot });
  }
  await page.close();
});

test('pause holds the world, the step button plays one frame, and the trace downloads', async () => {
  const page = await openPage('');
  await page.click('#pause');
  const held = await page.evaluate(() => window.skarnet.state().frame);
  await new Promise((done) => setTimeout(done, 300));
  assert.equal(await page.evaluate(() => window.skarnet.state().frame), held);
  await page.click('#step');
  assert.equal(await page.evaluate(() => window.skarnet.state().frame), held + 1);

  const downloads = mkdtempSync(join(work, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#download');
  const file = join(downloads, 'skarnet-run.jsonl');
  for (let tries = 0; tries < 100 && !existsSync(file); ++tries) {
    await new Promise((done) => setTimeout(done, 50));
  }
  assert.deepEqual(readdirSync(downloads), ['skarnet-run.jsonl']);
  const text = readFileSync(file, 'utf8');
  assert.equal(text, await page.evaluate(() => window.skarnet.trace()));
  const last = JSON.parse(text.trim().split('\n').at(-1));
  assert.equal(last.frame, held + 1);
  await page.close();
});
