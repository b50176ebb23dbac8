// What the browser tests share: running skarnet, reading a trace back independently of the page, and
// opening a page in headless Chromium with every console message, page error and request recorded.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const skarnet = process.env.SKARNET;
export const chromium = process.env.SKARNET_CHROMIUM;

for (const [what, path] of [['SKARNET (the skarnet program)', skarnet], ['SKARNET_CHROMIUM', chromium]]) {
  if (!path || !existsSync(path)) {
    throw new Error(`missing ${what}: "${path}" (run through ctest: bash scripts/test.sh)`);
  }
}

export function workDir() {
  return mkdtempSync(join(tmpdir(), 'skarnet-browser-'));
}

/// Runs skarnet and fails with what it said unless it exits 0.
export function runSkarnet(args) {
  const run = spawnSync(skarnet, args, { encoding: 'utf8', maxBuffer: 1 << 30 });
  if (run.error) throw run.error;
  if (run.status !== 0) {
    throw new Error(`skarnet ${args.join(' ')} exited ${run.status}:\n${run.stderr}`);
  }
  return run;
}

/// The trace as the tests read it: events by kind, per actor. Frame N's events tell how things stood when
/// frame N ended; time t = (N - 1) * step for N >= 1.
export function readTrace(path) {
  const events = readFileSync(path, 'utf8').split('\n').filter((l) => l).map((l) => JSON.parse(l));
  const header = events[0];
  const samples = new Map(); // actor -> [{frame, location, velocity, yaw}]
  const spawns = new Map(); // actor -> spawn event
  const destroys = new Map(); // actor -> destroy event
  const properties = new Map(); // actor -> name -> [{frame, value}]
  const states = [];
  const messages = [];
  for (const e of events) {
    if (e.type === 'sample') {
      if (!samples.has(e.actor)) samples.set(e.actor, []);
      samples.get(e.actor).push(e);
    } else if (e.type === 'spawn') spawns.set(e.actor, e);
    else if (e.type === 'destroy') destroys.set(e.actor, e);
    else if (e.type === 'state') states.push(e);
    else if (e.type === 'message') messages.push(e);
    else if (e.type === 'property') {
      if (!properties.has(e.actor)) properties.set(e.actor, new Map());
      const byName = properties.get(e.actor);
      if (!byName.has(e.name)) byName.set(e.name, []);
      byName.get(e.name).push(e);
    }
  }
  const lastFrame = events.reduce((m, e) => Math.max(m, e.frame), 0);
  /// The value of actor's property as it stood at the end of frame.
  const valueAt = (actor, name, frame) => {
    let value;
    for (const c of properties.get(actor)?.get(name) || []) if (c.frame <= frame) value = c.value;
    return value;
  };
  const stateAt = (actor, frame) => {
    let state = null;
    for (const s of states) if (s.actor === actor && s.frame <= frame) state = s.to;
    return state;
  };
  /// Actors that exist at the end of frame and move (placed geometry left out).
  const movingAt = (frame) => {
    const out = [];
    for (const [name, spawn] of spawns) {
      if (['box', 'waypoint', 'playerStart', 'balloon'].includes(spawn.kind)) continue;
      const gone = destroys.get(name);
      if (spawn.frame <= frame && !(gone && gone.frame < frame)) out.push(name);
    }
    return out.sort();
  };
  const time = (frame) => (frame <= 1 ? 0 : (frame - 1) * header.step);
  return { events, header, samples, spawns, destroys, properties, states, messages, lastFrame, valueAt,
    stateAt, movingAt, time };
}

/// Opens a file in headless Chromium and records what would tell of a fault: console errors and
/// warnings, page errors, and any request that is not for the file itself (the page needs no network).
export async function openPage(file, { hash = '', width = 1400, height = 820 } = {}) {
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
  });
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const faults = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') faults.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => faults.push(`page error: ${e.message}`));
  const url = pathToFileURL(file).href;
  page.on('request', (r) => {
    if (r.url().split('#')[0] !== url) faults.push(`request: ${r.url()}`);
  });
  page.on('requestfailed', (r) => faults.push(`failed request: ${r.url()}`));
  await page.goto(url + hash, { waitUntil: 'load' });
  await page.waitForFunction(() => window.skarnetReplay !== undefined, { timeout: 60000 });
  return { browser, page, faults };
}
