// The live page in headless Chromium, served on 127.0.0.1: the keys and the mouse play the game as the
// native build plays the same input, a chosen level plays or is refused as `skarnet play` has it, the
// world keeps its fixed step, and pause, step and the trace download work.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { actorOf, chasePath, nativePlayerWithScript, openPage, root, runNative, screenshot, usePage, work }
  from './live_page_support.mjs';

usePage();


test('holding W for two seconds of game time moves the player exactly as the native build', async () => {
  const want = nativePlayerWithScript([{ at: 0, until: 2, axis: 'MoveForward', value: 1 }], 120);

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

test('E holds Action while it is down: pressed raises IsActionHeld, released lowers it', async () => {
  const page = await openPage();
  const held = async () => (await page.evaluate(() => window.skarnet.actor('player'))).properties.IsActionHeld;
  await page.evaluate(() => window.skarnet.stepFrames(5));
  assert.equal(await held(), false);
  await page.keyboard.down('KeyE');
  await page.evaluate(() => window.skarnet.stepFrames(3));
  assert.equal(await held(), true);
  await page.keyboard.up('KeyE');
  await page.evaluate(() => window.skarnet.stepFrames(1));
  assert.equal(await held(), false);
  const changes = (await page.evaluate(() => window.skarnet.trace())).split('\n')
    .filter((line) => line.includes('"name":"IsActionHeld"')).map((line) => JSON.parse(line))
    .map((event) => [event.frame, event.value]);
  assert.deepEqual(changes, [[0, false], [6, true], [9, false]]);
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

test('the captured mouse turns the player as the native build turns it for the same Turn', async () => {
  // 100 pixels of mouse travel to the right are 7 units of Turn (0.07 per pixel), all in frame 31.
  const want = nativePlayerWithScript([{ at: 0.5, until: 0.51, axis: 'Turn', value: 7 }], 45);

  const page = await openPage();
  await page.evaluate(() => window.skarnet.stepFrames(30));
  const before = actorOf(await page.evaluate(() => window.skarnet.state()), 'player');
  const box = await (await page.$('#world')).boundingBox();
  const corner = [box.x + 5, box.y + box.height - 5];
  // Travel before the capture turns nothing.
  await page.mouse.move(corner[0] + 50, corner[1]);
  await page.mouse.click(corner[0], corner[1]);
  await page.waitForFunction(() => window.skarnet.captured());
  await page.mouse.move(corner[0] + 100, corner[1]);
  await page.evaluate(() => window.skarnet.stepFrames(15));
  const after = actorOf(await page.evaluate(() => window.skarnet.state()), 'player');
  assert.equal(after.yaw, want.yaw);
  assert.notEqual(after.yaw, before.yaw, 'the player turned');

  // Let go of the pointer (Escape, as the browser has it): travel turns nothing.
  await page.evaluate(() => document.exitPointerLock());
  await page.waitForFunction(() => !window.skarnet.captured());
  await page.mouse.move(corner[0] + 300, corner[1]);
  await page.evaluate(() => window.skarnet.stepFrames(5));
  assert.equal(actorOf(await page.evaluate(() => window.skarnet.state()), 'player').yaw, want.yaw);
  assert.deepEqual(page.errors, []);
  await page.close();
});

/// Drops a file on the page as a person would drag one from the desktop.
async function dropFile(page, name, text) {
  await page.evaluate((fileName, fileText) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([fileText], fileName, { type: 'application/json' }));
    const target = document.getElementById('world');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, name, text);
}

test('a dropped level plays, and one the checker faults plays with the warnings play prints', async () => {
  const page = await openPage();
  await dropFile(page, 'chase.json', readFileSync(chasePath, 'utf8'));
  await page.waitForFunction(() => window.skarnet.scene().level.startsWith('chase'));
  assert.equal(await page.evaluate(() => window.skarnet.playing()), true);
  assert.equal(await page.$eval('#diagnostics', (node) => node.textContent), '');

  const faulted = join(root, 'tests/sim/levels/check_unreachable_goal.json');
  const played = runNative(['play', 'check_unreachable_goal.json', '--frames', '1'], dirname(faulted));
  assert.equal(played.status, 0);
  assert.match(played.stderr, /warning: /);
  await dropFile(page, 'check_unreachable_goal.json', readFileSync(faulted, 'utf8'));
  await page.waitForFunction((text) => document.getElementById('diagnostics').textContent === text, {},
                             played.stderr);
  assert.equal(await page.evaluate(() => window.skarnet.playing()), true);
  assert.equal(await page.$eval('#diagnostics', (node) => node.className), 'warnings');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the view shows the frame\'s on-screen messages as the platform does: newest on top, in colour', async () => {
  const page = await openPage();
  const frame = 30;
  await page.evaluate((count) => window.skarnet.stepFrames(count), frame);
  const events = (await page.evaluate(() => window.skarnet.trace())).trim().split('\n').map((l) => JSON.parse(l));
  const messages = events.filter((e) => e.type === 'message');
  // Up at the end of frame 30: the 0-second lines it posted, and the longer ones whose time was not up
  // when it started. The demo posts every line with key -1.
  const start = (frame - 1) * events[0].step;
  assert.ok(messages.every((m) => m.key === -1));
  const up = messages.filter((m) => (m.seconds > 0 ? m.t + m.seconds > start : m.frame === frame));
  assert.ok(up.some((m) => m.seconds === 0) && up.some((m) => m.seconds > 0), 'both kinds are up');
  const want = up.reverse().slice(0, 12).map((m) => ({ text: m.text, color: m.color }));
  const drawn = (await page.evaluate(() => window.skarnet.world())).messages.map((m) => ({ text: m.text, color: m.color }));
  assert.deepEqual(drawn, want);
  await page.close();
});

test('a click on an actor selects it: the view rings it and the panel lists its properties', async () => {
  const page = await openPage();
  await page.evaluate(() => window.skarnet.stepFrames(10));
  const box = await (await page.$('#world')).boundingBox();
  const [x, y] = await page.evaluate(() => window.skarnet.screenOf('Corridor'));
  await page.mouse.click(box.x + x, box.y + y);
  assert.equal(await page.$eval('#select', (node) => node.value), 'Corridor');
  assert.equal(await page.evaluate(() => window.skarnet.captured()), false, 'a click on an actor captures nothing');
  assert.equal((await page.evaluate(() => window.skarnet.world())).selected, 'Corridor');
  const panel = (await page.$eval('#properties', (node) => node.textContent)).split('\n');
  const properties = (await page.evaluate(() => window.skarnet.actor('Corridor'))).properties;
  assert.equal(panel[0], `Corridor (${(await page.evaluate(() => window.skarnet.actor('Corridor'))).class})`);
  assert.deepEqual(panel.slice(1), Object.entries(properties).map(([key, value]) => `${key}: ${JSON.stringify(value)}`));
  assert.ok(panel.includes('Start: "C4"'), panel.join('\n'));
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

  // A 60 Hz frame of the page: one world step, describing the world and drawing it. Five rounds of 600
  // frames; the headroom is how many such frames fit in a 60 Hz display frame.
  const rounds = [];
  for (let round = 0; round < 5; ++round) rounds.push(await page.evaluate(() => window.skarnet.measure(600)));
  const headroom = rounds.map((r) => 1000 / 60 / r.frameMs).sort((a, b) => a - b);
  const parts = (key) => rounds.map((r) => r[key].toFixed(3)).join(' ');
  console.log(`# demo in Chromium, ms per 60 Hz frame over 5 rounds of 600: ${parts('frameMs')} ` +
              `(step ${parts('stepMs')}; describe ${parts('describeMs')}; draw ${parts('drawMs')}); ` +
              `headroom min ${headroom[0].toFixed(1)}x, median ${headroom[2].toFixed(1)}x, max ${headroom[4].toFixed(1)}x`);
  assert.ok(rounds.every((r) => r.frames === 600), 'the demo played every frame');
  assert.ok(headroom[2] >= 4, `a 60 Hz frame takes ${rounds[2].frameMs} ms: less than 4x headroom`);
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
