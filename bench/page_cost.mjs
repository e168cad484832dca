// The page against the native program on the same work, both on one core (not
// a test):
//   node bench/pagedcost.mjs [RUNS]
// after building build-web/ (cmake --preset web && cmake --build --preset web)
// and build-release/'s command_line_runs (cmake --preset release && cmake
// --build build-release --target command_line_runs); TARROWBY_WEB_BUILD and
// TARROWBY_RELEASE_BUILD name other folders. The script runs itself again
// under `taskset -c 0`: the browser, its page, the page's worker and the
// native program all on processor 0.
//
// The work: `--response` of the fourth-order three-way at 500 Hz, 8 ohms, with
// the four example files (the tweeter's and the woofer's response and
// impedance), the files read at each run. In the page: a run of the engine in
// its worker in headless Chromium, from the page's asking to the answer
// decoded, as the page waits for it (the engine's WebAssembly compiled and
// optimized by the browser that runs the page: node's V8 is another, and has
// no worker nor messages). Natively: the same command line run again and
// again in one process (bench/command_line_runs.cpp), as the engine is; and,
// beside it, the program itself started for each run.
//
// Each side is warmed up first (the browser optimizes the engine's hot
// functions only after some runs; a native process its caches), and the runs
// of the two sides alternate in rounds, so that a change of the machine's
// load falls on both: the figures are the medians of all the rounds' runs.
import {spawnSync} from 'node:child_process';
import {availableParallelism} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

if (availableParallelism() !== 1 && !process.env.TARROWBY_ON_ONE_CORE) {
  const again = spawnSync('taskset', ['-c', '0', process.execPath, fileURLToPath(import.meta.url), ...process.argv.slice(2)],
                          {stdio: 'inherit', env: {...process.env, TARROWBY_ON_ONE_CORE: '1'}});
  process.exit(again.status ?? 1);
}

const {openPage, source, startBrowser} = await import('../tests/browser/browser.mjs');
const release = process.env.TARROWBY_RELEASE_BUILD || path.join(source, 'build-release');
const examples = path.join(source, 'doc', 'examples');
const files = ['tweeter.frd', 'tweeter.zma', 'woofer.frd', 'woofer.zma'];
const args = ['--response', '--frd', 'tweeter=tweeter.frd', '--zma', 'tweeter=tweeter.zma', '--frd', 'woofer=woofer.frd',
              '--zma', 'woofer=woofer.zma', '8', '500', '8', '8', '8'];
const state = '#design=8&f_lo=500&Z_h=8&Z_m=8&Z_l=8';
const runs = Number(process.argv[2] || 40);  // in each round, on each side
const rounds = 5;
const warmUp = 60;      // the page's runs before the first round
const nativeWarmUp = 10;  // each native process's runs before its round's
const freshWorkers = 5;   // a new worker's first run, timed this many times

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[sorted.length >> 1] : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
};

// The milliseconds of each of `count` runs of the command line in one native process, after its warm-up.
function nativeInProcess(count) {
  const result = spawnSync(path.join(release, 'command_line_runs'), [String(nativeWarmUp + count), ...args],
                           {cwd: examples, stdio: ['ignore', 'ignore', 'pipe'], encoding: 'utf8'});
  if (result.status !== 0) throw new Error(`command_line_runs: ${result.error ?? result.stderr}`);
  return result.stderr.trim().split('\n').map(Number).slice(nativeWarmUp);
}

// The milliseconds of each of `count` runs of the program, its start and end included.
function nativeProcesses(count) {
  return Array.from({length: count}, () => {
    const started = process.hrtime.bigint();
    const result = spawnSync(path.join(release, 'tarrowby'), args, {cwd: examples, stdio: 'ignore'});
    if (result.status !== 0) throw new Error(`tarrowby exited with ${result.status}`);
    return Number(process.hrtime.bigint() - started) / 1e6;
  });
}

// The milliseconds of each of `count` runs in the page's worker.
const inPage = (page, count) => page.evaluate(async (args, count) => {
  const times = [];
  for (let i = 0; i < count; i++) {
    const started = performance.now();
    const [result] = await window.tarrowby.engine.run([args]);
    times.push(performance.now() - started);
    if (result.status !== 0) throw new Error(result.stderr);
  }
  return times;
}, args, count);

// The first run of a worker started anew, as the page starts one when a newer change supersedes a run.
const afterRestart = page => page.evaluate(async args => {
  window.tarrowby.engine.restart();
  const started = performance.now();
  await window.tarrowby.engine.run([args]);
  return performance.now() - started;
}, args);

const browser = await startBrowser();
try {
  const page = await openPage(browser, state);
  for (const file of files) {
    const [role, kind] = file.split('.');
    await (await page.waitForSelector(`#file-${role}-${kind}`)).uploadFile(path.join(examples, file));
  }
  await page.waitForFunction(() => window.tarrowby.idle(), {timeout: 300000});
  const firstRuns = await inPage(page, warmUp);
  const paged = [], native = [], processes = [];
  for (let round = 0; round < rounds; round++) {
    native.push(...nativeInProcess(runs));
    paged.push(...await inPage(page, runs));
    processes.push(...nativeProcesses(runs));
  }
  const fresh = [];
  for (let i = 0; i < freshWorkers; i++) fresh.push(await afterRestart(page));
  await page.close();

  const ms = value => `${value.toFixed(2)} ms`;
  console.log(`tarrowby ${args.join(' ')}`);
  console.log(`on one core, the median of ${rounds} rounds of ${runs} runs on each side, after a warm-up:`);
  console.log(`  in the page's worker (Chromium):         ${ms(median(paged))}`);
  console.log(`  natively, in one process:                ${ms(median(native))}`);
  console.log(`  page / native:                           ${(median(paged) / median(native)).toFixed(2)}`);
  console.log(`  natively, a process for each run:        ${ms(median(processes))} ` +
              `(page / that: ${(median(paged) / median(processes)).toFixed(2)})`);
  console.log(`the page's first ${warmUp} runs, before the browser optimized the engine: median ` +
              `${ms(median(firstRuns))}, the first ${ms(firstRuns[0])}`);
  console.log(`a new worker's first run: median ${ms(median(fresh))} of ${freshWorkers}`);
} finally {
  await browser.closeAndClean();
}
