// The page's trace of a scripted level, byte for byte the native build's trace of it: the same engine,
// module and content give the same run in the browser as on the command line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chasePath, nativeTrace, openPage, usePage } from './live_page_support.mjs';

usePage();

test('the page traces a scripted level as the native build does', async () => {
  const frames = 240;
  const want = nativeTrace(chasePath, frames);
  const page = await openPage();
  await page.click('#scripted');
  await (await page.$('#file')).uploadFile(chasePath);
  await page.waitForFunction(() => window.skarnet.scene().level.startsWith('chase'));
  await page.evaluate((count) => window.skarnet.stepFrames(count), frames);
  const got = await page.evaluate(() => window.skarnet.trace());
  const wantLines = want.split('\n');
  const gotLines = got.split('\n');
  const first = wantLines.findIndex((line, index) => line !== gotLines[index]);
  assert.equal(first, -1, `line ${first + 1} differs:\n  native: ${wantLines[first]}\n  page:   ${gotLines[first]}`);
  assert.equal(got, want);
  await page.close();
});
