// The page's trace of a scripted level, byte for byte the native build's trace of it: the same engine,
// module and content give the same run in the browser as on the command line. The native build plays the
// whole level; the page's trace after N frames is its first N frames.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { basename } from 'node:path';
import { chasePath, demoPath, nativeTrace, openPage, usePage } from './live_page_support.mjs';

usePage();

// Each run shows what it is there for: the chase's principal turns to chase, the demo's script throws.
const runs = [
  { path: chasePath, frames: 240, shows: /"type":"state","actor":"Watcher","from":"Wander","to":"Chase"/ },
  { path: demoPath, frames: 900, shows: /"type":"spawn"[^\n]*"class":"BP_StinkBomb_C"/ },
];
for (const { path, frames, shows } of runs) {
  test(`the page traces ${basename(path)}, its script driving the player, as the native build does`, async () => {
    const whole = nativeTrace(path).split('\n').filter((line) => line);
    const want = whole.filter((line) => JSON.parse(line).frame <= frames).map((line) => line + '\n').join('');
    const page = await openPage();
    await page.click('#scripted');
    await (await page.$('#file')).uploadFile(path);
    await page.waitForFunction((name) => window.skarnet.trace().includes(`"file":"${name}"`), {}, basename(path));
    await page.evaluate((count) => window.skarnet.stepFrames(count), frames);
    const got = await page.evaluate(() => window.skarnet.trace());
    const wantLines = want.split('\n');
    const gotLines = got.split('\n');
    const first = wantLines.findIndex((line, index) => line !== gotLines[index]);
    assert.equal(first, -1, `line ${first + 1} differs:\n  native: ${wantLines[first]}\n  page:   ${gotLines[first]}`);
    assert.equal(got, want);
    assert.match(got, shows);
    await page.close();
  });
}
