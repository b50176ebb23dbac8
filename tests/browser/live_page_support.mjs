// What the live page's tests share: the web build served on 127.0.0.1 by a small server of their own,
// headless Chromium, and the native `skarnet` to compare with.
//   SKARNET_WEB_DIR (build/web), SKARNET_NATIVE (build/ci/sim/skarnet), SKARNET_CHROMIUM
//   (/usr/bin/chromium), SKARNET_SCREENSHOT (where the timing test leaves a picture of the page, if set)
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
const webDir = resolve(process.env.SKARNET_WEB_DIR || join(root, 'build/web'));
const native = resolve(process.env.SKARNET_NATIVE || join(root, 'build/ci/sim/skarnet'));
const chromium = process.env.SKARNET_CHROMIUM || '/usr/bin/chromium';
export const screenshot = process.env.SKARNET_SCREENSHOT;
export const demoPath = join(root, 'levels/demo.json');
export const chasePath = join(here, 'levels/chase.json');

export const work = mkdtempSync(join(tmpdir(), 'skarnet-page-'));
let server;
let browser;
let address;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json' };

/// Starts the server and the browser before the file's tests, and stops them after.
export function usePage() {
  before(async () => {
    for (const [what, path] of [['the web build', join(webDir, 'index.html')], ['the native skarnet', native]]) {
      assert.ok(existsSync(path), `missing ${what}: ${path} (bash scripts/test.sh builds both)`);
    }
    server = createServer((request, response) => {
      const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
      const path = join(webDir, name);
      if (!path.startsWith(webDir) || !existsSync(path)) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'content-type': types[extname(path)] || 'application/octet-stream' });
      response.end(readFileSync(path));
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    address = `http://127.0.0.1:${server.address().port}/`;
    browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox', '--disable-gpu-vsync', '--disable-frame-rate-limit'] });
  });

  after(async () => {
    await browser?.close();
    server?.close();
    rmSync(work, { recursive: true, force: true });
  });
}

/// A page with the demo loaded, paused at frame 0 unless told otherwise.
export async function openPage(query = '?paused=1') {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(address + query, { waitUntil: 'load' });
  await page.evaluate(() => window.skarnet.ready);
  return page;
}

export function runNative(args, cwd = root) {
  const run = spawnSync(native, args, { cwd, encoding: 'utf8', maxBuffer: 1 << 28 });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

/// The native build's trace of a level over a number of frames (all the level's frames without one),
/// played from the level's folder so that the trace's header names the file as the page does (by its
/// name alone).
export function nativeTrace(levelPath, frames) {
  const trace = join(work, `${basename(levelPath)}-${frames || 'all'}.jsonl`);
  const length = frames ? ['--frames', String(frames)] : [];
  const run = runNative(['play', basename(levelPath), ...length, '--trace', trace, '--quiet'], dirname(levelPath));
  assert.equal(run.status, 0, run.stderr);
  return readFileSync(trace, 'utf8');
}

/// Where the native build has the player after the demo plays frames with script in place of its own.
export function nativePlayerWithScript(script, frames) {
  const level = JSON.parse(readFileSync(demoPath, 'utf8'));
  level.script = script;
  const levelPath = join(work, `demo-scripted-${frames}-${JSON.stringify(script).length}.json`);
  writeFileSync(levelPath, JSON.stringify(level));
  const sample = lastSample(nativeTrace(levelPath, frames), 'player');
  assert.equal(sample.frame, frames, 'the trace samples the last frame');
  return sample;
}

export function lastSample(traceText, actor) {
  let found = null;
  for (const line of traceText.split('\n')) {
    if (!line) continue;
    const event = JSON.parse(line);
    if (event.type === 'sample' && event.actor === actor) found = event;
  }
  return found;
}

export const actorOf = (state, name) => state.actors.find((actor) => actor.name === name);
