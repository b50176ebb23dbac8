// Plays one level with the native `skarnet` and with the WebAssembly build under Node, and fails unless
// both give the same exit code, output, diagnostics, trace and drawing, byte for byte.
//   node same_as_native.mjs NATIVE_SKARNET WASM_SKARNET_JS LEVEL [PLAY ARGUMENTS...]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [native, wasm, level, ...extra] = process.argv.slice(2);
for (const [what, path] of [['native skarnet', native], ['WebAssembly skarnet', wasm], ['level', level]]) {
  if (!path || !existsSync(path)) {
    console.error(`missing ${what}: ${path} (build the ci and web presets first: bash scripts/test.sh)`);
    process.exit(2);
  }
}

const work = mkdtempSync(join(tmpdir(), 'skarnet-web-'));
function play(side, command) {
  const trace = join(work, `${side}.jsonl`);
  const svg = join(work, `${side}.svg`);
  const args = ['play', level, '--trace', trace, '--svg', svg, '--color', 'never', ...extra];
  const run = spawnSync(command[0], [...command.slice(1), ...args], { encoding: 'utf8', maxBuffer: 1 << 30 });
  if (run.error) {
    throw run.error;
  }
  const read = (path) => (existsSync(path) ? readFileSync(path, 'utf8') : '(no file)');
  return { status: run.status, stdout: run.stdout, stderr: run.stderr, trace: read(trace), svg: read(svg) };
}

function firstDifference(a, b) {
  const left = a.split('\n');
  const right = b.split('\n');
  for (let i = 0; i < Math.max(left.length, right.length); ++i) {
    if (left[i] !== right[i]) {
      const cut = (text) => (text === undefined ? '(none)' : text.length > 240 ? `${text.slice(0, 240)}...` : text);
      return `line ${i + 1}:\n  native: ${cut(left[i])}\n  wasm:   ${cut(right[i])}`;
    }
  }
  return 'same lines, different bytes';
}

let failures = 0;
try {
  const want = play('native', [native]);
  const got = play('wasm', [process.execPath, wasm]);
  if (want.status !== got.status) {
    console.error(`exit code: native ${want.status}, wasm ${got.status}`);
    ++failures;
  }
  for (const part of ['stdout', 'stderr', 'trace', 'svg']) {
    if (want[part] !== got[part]) {
      console.error(`${part} differs at ${firstDifference(want[part], got[part])}`);
      ++failures;
    }
  }
  const events = want.trace === '(no file)' ? 0 : want.trace.split('\n').length - 1;
  console.log(`${level}: exit ${want.status}, ${events} trace events, ${failures ? 'DIFFERENT' : 'identical'}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
