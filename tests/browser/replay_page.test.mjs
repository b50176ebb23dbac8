// The replay page of the demo level, in headless Chromium: it loads from disk with no fault, and what it
// shows at a moment is what the trace says of that moment.
//   SKARNET=... SKARNET_CHROMIUM=... [SKARNET_SCREENSHOT=FILE] node --test replay_page.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { workDir, runSkarnet, readTrace, openPage } from './support.mjs';

const work = workDir();
const tracePath = join(work, 'demo.jsonl');
const htmlPath = join(work, 'demo.html');
let trace, browser, page, faults;

/// Game seconds of a frame's start, as the address and the clock write them.
const timeOf = (frame) => trace.time(frame);

before(async () => {
  runSkarnet(['play', '--quiet', '--trace', tracePath, '--html', htmlPath]);
  trace = readTrace(tracePath);
  ({ browser, page, faults } = await openPage(htmlPath));
});

after(async () => {
  await browser?.close();
});

test('the page loads from disk with no console error, page error or request', async () => {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.deepEqual(faults, []);
  const drawn = await page.evaluate(() => window.skarnetReplay.stats.framesDrawn);
  assert.ok(drawn >= 1, 'the view was drawn');
});

test('each sample of the trace is where the page puts its actor at that frame', async () => {
  const expected = [];
  for (const [actor, list] of trace.samples) {
    for (const s of list) expected.push({ actor, frame: s.frame, x: s.location[0], y: s.location[1] });
  }
  assert.ok(expected.length > 300, `the demo has samples (${expected.length})`);
  const got = await page.evaluate((cases) => cases.map((c) => {
    const at = window.skarnetReplay.actorAt(c.actor, c.frame);
    return at && [at.x, at.y];
  }), expected);
  const wrong = expected.filter((c, i) => !got[i] || Math.abs(got[i][0] - c.x) > 0.01 ||
    Math.abs(got[i][1] - c.y) > 0.01).map((c) => ({ ...c, page: got[expected.indexOf(c)] }));
  assert.deepEqual(wrong.slice(0, 5), []);
});

test('between two samples an actor moves smoothly from one to the other', async () => {
  const walks = [];
  for (const actor of ['Corridor', 'Hall', 'player']) {
    const list = trace.samples.get(actor);
    for (let i = 1; i < list.length; i++) {
      const [a, b] = [list[i - 1], list[i]];
      const d = Math.hypot(b.location[0] - a.location[0], b.location[1] - a.location[1]);
      if (d > 30 && b.frame - a.frame === 15) walks.push({ actor, a, b });
    }
  }
  assert.ok(walks.length > 20, `the demo walks (${walks.length} stretches)`);
  const cases = walks.filter((_, i) => i % 5 === 0);
  const got = await page.evaluate((list) => list.map((c) => [1, 5, 10, 14].map((k) => {
    const at = window.skarnetReplay.actorAt(c.actor, c.a.frame + k);
    return [at.x, at.y];
  })), cases);
  cases.forEach((c, i) => {
    let last = -1;
    for (const [x, y] of got[i]) {
      // On the way from a to b, each step further along it than the one before.
      const [ax, ay] = c.a.location, [bx, by] = c.b.location;
      const along = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2);
      const off = Math.abs((x - ax) * (by - ay) - (y - ay) * (bx - ax)) / Math.hypot(bx - ax, by - ay);
      assert.ok(along > last && along < 1 && off < 0.01, `${c.actor} after frame ${c.a.frame}: ${along}, ${off} cm off`);
      last = along;
    }
  });
});

test('seeking to a time shows the actors the trace has then, where it has them', async () => {
  // Sample frames through the run, with bombs in flight and after they burst.
  const bombs = [...trace.spawns.values()].filter((s) => s.kind === 'bomb');
  assert.ok(bombs.length >= 2, 'the demo throws bombs');
  const frames = new Set([0, 15, 16, 600, 1200, 2400]);
  for (const b of bombs) {
    const samples = trace.samples.get(b.actor) || [];
    if (samples.length > 1) frames.add(samples[1].frame);
    frames.add(trace.destroys.get(b.actor).frame + 15);
  }
  for (const frame of frames) {
    const seen = await page.evaluate((t) => {
      window.skarnetReplay.seek(t);
      return window.skarnetReplay.worldState().actors.map((a) => ({ name: a.name, x: a.x, y: a.y }));
    }, timeOf(frame));
    const names = seen.map((a) => a.name).sort();
    assert.deepEqual(names, trace.movingAt(frame), `the actors at frame ${frame}`);
    for (const a of seen) {
      const sample = (trace.samples.get(a.name) || []).find((s) => s.frame === frame);
      if (!sample) continue;
      assert.ok(Math.abs(a.x - sample.location[0]) < 0.01 && Math.abs(a.y - sample.location[1]) < 0.01,
        `${a.name} at frame ${frame}: page (${a.x}, ${a.y}), trace ${JSON.stringify(sample.location)}`);
    }
  }
});

/// The colour a principal is drawn in, by the trace: stunned and idle before its state.
function expectedState(actor, frame) {
  if (trace.valueAt(actor, 'ShouldStun', frame) === true) return 'Stunned';
  if (trace.valueAt(actor, 'Idle', frame) === true) return 'Idle';
  return trace.stateAt(actor, frame);
}

/// A frame at which the actor is in the state, at a sample (so its place is the trace's own).
function sampleFrameIn(actor, state) {
  const s = trace.samples.get(actor).find((e) => e.frame > 0 && expectedState(actor, e.frame) === state);
  assert.ok(s, `${actor} is ${state} at some sample`);
  return s;
}

test('a principal is drawn where the trace has it, in the colour of its state', async () => {
  const cases = [['Corridor', 'Wander'], ['Corridor', 'Chase'], ['Corridor', 'Stunned'], ['Hall', 'Idle']];
  for (const [actor, state] of cases) {
    const sample = sampleFrameIn(actor, state);
    const pixel = await page.evaluate(async (t, name, x, y) => {
      const replay = window.skarnetReplay;
      replay.select(null);
      replay.seek(t);
      replay.drawNow();
      const canvas = document.getElementById('view');
      const [px, py] = replay.renderer.worldToScreen(x, y);
      // Beside the centre, off the white facing line: a quarter of the radius across it.
      const at = replay.actorAt(name, replay.frame());
      const f = at.facing * Math.PI / 180;
      const r = Math.max(5, at.radius * replay.renderer.view.scale) * 0.4;
      const dpr = window.devicePixelRatio || 1;
      const sx = Math.round((px - Math.sin(f) * r) * dpr), sy = Math.round((py + Math.cos(f) * r) * dpr);
      const d = canvas.getContext('2d').getImageData(sx, sy, 1, 1).data;
      return { rgb: [d[0], d[1], d[2]], color: SkarnetRenderer.stateColor(at.state), state: at.state };
    }, timeOf(sample.frame), actor, sample.location[0], sample.location[1]);
    const want = [1, 3, 5].map((i) => parseInt(pixel.color.slice(i, i + 2), 16));
    assert.equal(pixel.state, state, `${actor} at frame ${sample.frame}`);
    assert.deepEqual(pixel.rgb, want, `${actor} drawn ${state} at frame ${sample.frame}`);
  }
});

test('a bomb bursts where the trace destroyed it, for a second', async () => {
  const destroyed = [...trace.destroys.values()].filter((d) => trace.spawns.get(d.actor)?.kind === 'bomb');
  assert.ok(destroyed.length >= 2);
  for (const d of destroyed) {
    for (const [after, shown] of [[0, true], [30, true], [55, true], [70, false]]) {
      const bursts = await page.evaluate((t) => {
        window.skarnetReplay.seek(t);
        return window.skarnetReplay.worldState().bursts;
      }, timeOf(d.frame + after));
      const here = bursts.filter((b) => Math.abs(b.x - d.location[0]) < 0.01 && Math.abs(b.y - d.location[1]) < 0.01);
      assert.equal(here.length, shown ? 1 : 0, `${d.actor}'s burst ${after} frames after frame ${d.frame}`);
    }
  }
});

test('the timeline marks each sighting, stun and bomb hit of the trace', async () => {
  const becameTrue = (name) => [...trace.properties].flatMap(([actor, byName]) =>
    (byName.get(name) || []).filter((c) => c.frame > 0 && c.value === true).map((c) => `${c.frame} ${actor}`));
  const hits = [...trace.destroys.values()].filter((d) => d.reason === 'hit').map((d) => `${d.frame} ${d.actor}`);
  const cases = [['sighting', becameTrue('SeesPlayer')], ['stun', becameTrue('ShouldStun')], ['hit', hits]];
  const markers = await page.evaluate(() => window.skarnetReplay.markers.map((m) => ({ kind: m.kind, frame: m.frame, actor: m.actor })));
  for (const [kind, want] of cases) {
    assert.ok(want.length > 0, `the demo has a ${kind}`);
    const got = markers.filter((m) => m.kind === kind).map((m) => `${m.frame} ${m.actor}`);
    assert.deepEqual(got.sort(), want.sort(), `${kind} markers`);
  }
});

test('the timeline holds one marker per state change, and clicking one jumps there', async () => {
  const changes = trace.states.filter((s) => s.from !== null).map((s) => `${s.frame} ${s.actor} ${s.to}`);
  assert.ok(changes.length >= 2, 'the demo changes state');
  const markers = await page.evaluate(() => window.skarnetReplay.markers
    .filter((m) => m.kind === 'state').map((m) => ({ frame: m.frame, actor: m.actor, label: m.label })));
  assert.deepEqual(markers.map((m) => `${m.frame} ${m.actor} ${m.label.split(' ').pop()}`).sort(), changes.sort());

  const target = trace.states.find((s) => s.from !== null);
  const landed = await page.evaluate((frame) => {
    const replay = window.skarnetReplay;
    replay.seek(0);
    const canvas = document.getElementById('markers');
    const rect = canvas.getBoundingClientRect();
    const end = replay.frameToTime(replay.model.lastFrame);
    const x = rect.left + (replay.frameToTime(frame) / end) * rect.width;
    return { x, y: rect.top + 9 };
  }, target.frame);
  await page.mouse.click(landed.x, landed.y);
  const after = await page.evaluate(() => ({ frame: window.skarnetReplay.frame(), selected: window.skarnetReplay.selected() }));
  assert.equal(after.frame, target.frame);
  assert.equal(after.selected, target.actor);
});

test('selecting an actor shows the values the trace has for that frame', async () => {
  const watched = ['Start', 'Goal', 'TempGoal', 'ShortestPath', 'SeesPlayer', 'ShouldStun', 'Idle'];
  const moments = [['Corridor', 0], ['Corridor', 900], ['Hall', 1300], ['Hall', 2000]];
  for (const [actor, frame] of moments) {
    const shown = await page.evaluate((t, name) => {
      const replay = window.skarnetReplay;
      replay.seek(t);
      replay.select(name);
      replay.drawNow();
      const cells = {};
      for (const td of document.querySelectorAll('#selection-body td[data-property]')) {
        cells[td.dataset.property] = { text: td.textContent, value: td.dataset.value };
      }
      const route = replay.worldState().actors.find((a) => a.name === name).route;
      const messages = [...document.querySelectorAll('#selection-messages li')].map((li) => li.textContent);
      return { title: document.getElementById('selection-title').textContent, cells, route, messages };
    }, timeOf(frame), actor);
    assert.ok(shown.title.startsWith(actor), shown.title);
    // Its route: the waypoints ShortestPath still holds, drawn from where it stands.
    const waypoints = new Map(trace.header.actors.filter((a) => a.kind === 'waypoint').map((a) => [a.name, a.location]));
    const route = trace.valueAt(actor, 'ShortestPath', frame).map((w) => waypoints.get(w).slice(0, 2));
    assert.deepEqual(shown.route, route, `${actor}'s route at frame ${frame}`);
    // Its messages, those of the two seconds either side of now, and only those.
    const near = trace.messages.filter((m) => m.actor === actor && Math.abs(m.t - trace.time(frame)) <= 2);
    assert.ok(shown.messages.length > 0 || near.length === 0);
    for (const text of shown.messages) {
      assert.ok(near.some((m) => text.endsWith(m.text)), `"${text}" is one of ${actor}'s messages near frame ${frame}`);
    }
    for (const name of watched) {
      const want = trace.valueAt(actor, name, frame);
      assert.ok(shown.cells[name], `${actor}.${name} is shown`);
      assert.deepEqual(JSON.parse(shown.cells[name].value), want, `${actor}.${name} at frame ${frame}`);
      if (typeof want === 'string') assert.equal(shown.cells[name].text, want);
    }
  }
});

test('clicking an actor on the map selects it, and the moment and the selection are in the address', async () => {
  const sample = trace.samples.get('Hall').find((s) => s.frame === 1200);
  const at = await page.evaluate((t, x, y) => {
    const replay = window.skarnetReplay;
    replay.select(null);
    replay.seek(t);
    replay.drawNow();
    const rect = document.getElementById('view').getBoundingClientRect();
    const [px, py] = replay.renderer.worldToScreen(x, y);
    return { x: rect.left + px, y: rect.top + py };
  }, timeOf(1200), sample.location[0], sample.location[1]);
  await page.mouse.click(at.x, at.y);
  const state = await page.evaluate(() => ({ selected: window.skarnetReplay.selected(), hash: location.hash }));
  assert.equal(state.selected, 'Hall');
  assert.equal(state.hash, `#t=${Math.round(timeOf(1200) * 1000) / 1000}&actor=Hall`);

  // Another page opened at a shared address shows that moment and that actor.
  const { browser: other, page: shared, faults: otherFaults } =
    await openPage(htmlPath, { hash: '#t=13.85&actor=Corridor' });
  try {
    const opened = await shared.evaluate(() => ({ t: window.skarnetReplay.time(), selected: window.skarnetReplay.selected() }));
    assert.ok(Math.abs(opened.t - 13.85) < trace.header.step, `opened at ${opened.t}`);
    assert.equal(opened.selected, 'Corridor');
    assert.deepEqual(otherFaults, []);
  } finally {
    await other.close();
  }
});

test('the timeline plays, pauses, changes speed, scrubs and steps a frame at a time', async () => {
  const now = () => page.evaluate(() => ({ frame: window.skarnetReplay.frame(), playing: window.skarnetReplay.isPlaying() }));
  await page.evaluate(() => window.skarnetReplay.seek(5));
  await page.select('#speed', '4');
  await page.click('#play');
  const wall0 = Date.now();
  await new Promise((r) => setTimeout(r, 600));
  await page.keyboard.press('Space');
  const wall = (Date.now() - wall0) / 1000;
  const paused = await now();
  assert.equal(paused.playing, false);
  const played = trace.time(paused.frame) - 5;
  // At 4x, 0.6 s of wall time is about 2.4 game seconds (the browser's frames and the calls take some).
  assert.ok(played > 1.2 && played < 4 * wall + 0.5, `${played} game s in ${wall} s at 4x`);

  const steps = [['ArrowRight', 1], ['ArrowRight', 1], ['ArrowLeft', -1], ['Shift+ArrowRight', 10], ['Shift+ArrowLeft', -10]];
  await page.evaluate(() => window.skarnetReplay.seekFrame(600));
  let frame = 600;
  for (const [key, by] of steps) {
    if (key.startsWith('Shift+')) {
      await page.keyboard.down('Shift');
      await page.keyboard.press(key.slice(6));
      await page.keyboard.up('Shift');
    } else await page.keyboard.press(key);
    frame += by;
    assert.equal((await now()).frame, frame, `after ${key}`);
  }

  // The scrubber sets the time it is dragged to.
  await page.evaluate(() => {
    const scrub = document.getElementById('scrub');
    scrub.value = '20';
    scrub.dispatchEvent(new Event('input'));
  });
  assert.equal((await now()).frame, 1201);
  await page.select('#speed', '1');
});

test('the address written at a frame opens that frame', async () => {
  for (const frame of [2, 831, 832, 1201, 2399]) {
    const hash = await page.evaluate((f) => {
      window.skarnetReplay.seekFrame(f);
      return location.hash;
    }, frame);
    const opened = await page.evaluate((h) => {
      location.hash = h.replace('#t=', '#actor=Hall&t=');
      return new Promise((r) => setTimeout(() => r({ frame: window.skarnetReplay.frame(), selected: window.skarnetReplay.selected() }), 50));
    }, hash);
    assert.deepEqual(opened, { frame, selected: 'Hall' }, `${hash}`);
  }
  await page.evaluate(() => window.skarnetReplay.select(null));
});

test('the messages drawn on the map are those on screen at that frame', async () => {
  // Texts alike but for their digits are one run of a message redrawn every frame: the page shows the
  // run's first text.
  const alike = (text) => text.replace(/[0-9]/g, '#');
  // The frames just after a message redrawn every frame stopped, and some through the run.
  const posted = new Set(trace.messages.map((m) => `${m.frame} ${m.actor} ${alike(m.text)}`));
  const ended = trace.messages.filter((m) => m.seconds === 0 && m.frame > 1 &&
    !posted.has(`${m.frame + 1} ${m.actor} ${alike(m.text)}`)).map((m) => m.frame + 1);
  assert.ok(ended.length >= 3, 'messages redrawn every frame stop in the demo');
  const frames = [2, 300, 831, 1000, 1300, 2000, ...ended.filter((_, i) => i % Math.ceil(ended.length / 6) === 0)];
  for (const frame of frames) {
    const now = trace.time(frame);
    const want = new Set(trace.messages.filter((m) => (m.seconds > 0
      ? trace.time(m.frame) <= now && now < trace.time(m.frame) + m.seconds
      : m.frame === frame)).map((m) => alike(m.text)));
    const shown = await page.evaluate((t) => {
      window.skarnetReplay.seek(t);
      return window.skarnetReplay.worldState().messages.map((m) => m.text);
    }, now);
    assert.ok(shown.length < 12, `room for all of them at frame ${frame}`);
    assert.deepEqual([...new Set(shown.map(alike))].sort(), [...want].sort(), `on screen at frame ${frame}`);
  }
});

test('the message log shows the messages up to now, filtered by actor and by text', async () => {
  const frame = 1400;
  const rows = async (actor, text) => page.evaluate((t, who, needle) => {
    const replay = window.skarnetReplay;
    replay.seek(t);
    const select = document.getElementById('log-actor');
    select.value = who;
    select.dispatchEvent(new Event('change'));
    const input = document.getElementById('log-text');
    input.value = needle;
    input.dispatchEvent(new Event('input'));
    replay.drawNow();
    return [...document.querySelectorAll('#log-list li')].map((li) => li.textContent);
  }, timeOf(frame), actor, text);
  const chase = await rows('', 'chase state');
  const wantChase = trace.messages.filter((m) => m.frame <= frame && /chase state/i.test(m.text));
  assert.ok(wantChase.length >= 2);
  assert.equal(chase.filter((r) => /Entering Chase State/.test(r)).length,
    wantChase.filter((m) => m.text === 'Entering Chase State').length);
  assert.ok(chase.every((r) => /chase state/i.test(r)), chase.join('\n'));

  const hall = await rows('Hall', '');
  assert.ok(hall.length > 0);
  assert.ok(hall.every((r) => /^\S+\s+Hall\s/.test(r)), hall.join('\n'));
  const hallEntering = trace.messages.filter((m) => m.frame <= frame && m.actor === 'Hall' && /^Entering/.test(m.text));
  assert.equal(hall.filter((r) => /Entering/.test(r)).length, hallEntering.length);
  await rows('', '');
});

test('a screenshot of the page for the README', async () => {
  const shot = process.env.SKARNET_SCREENSHOT;
  const path = join(work, 'replay-page.png');
  await page.evaluate((t) => {
    const replay = window.skarnetReplay;
    replay.seek(t);
    replay.select('Corridor');
    replay.drawNow();
  }, 13.85);
  await page.screenshot({ path });
  assert.ok(readFileSync(path).length > 10000, 'a picture with something in it');
  if (shot) copyFileSync(path, shot);
});
