// What the web page costs against the native program (not a test):
//   taskset -c 0 node bench/web_response.mjs
// after building build-web/ (cmake --preset web && cmake --build --preset web)
// and a native Release build in build/ (or TARROWBY_NATIVE=path), or with
// `cmake --build BUILD --target web_benchmark`, which pins it to one core. Gives
// the median of several runs of --response of the fourth-order three-way with
// the four driver files of doc/examples, alone and with 1,000 tolerance
// trials, natively (the process included) and in Chromium's page: its first
// runs, while the engine's code is being compiled in full, and as many runs
// after them; and the time from opening the page to its first schematic.
// Under taskset the page and the native program run on the same one core, the
// trials on one thread in both.
import {spawnSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {openPage, source, startBrowser} from '../tests/browser/browser.mjs';

const native = process.env.TARROWBY_NATIVE || path.join(source, 'build', 'tarrowby');
const examples = path.join(source, 'doc', 'examples');
const files = ['tweeter.frd', 'tweeter.zma', 'woofer.frd', 'woofer.zma'];
const response = ['--response', '--frd', 'tweeter=tweeter.frd', '--zma', 'tweeter=tweeter.zma', '--frd',
                  'woofer=woofer.frd', '--zma', 'woofer=woofer.zma', '8', '500', '8', '8', '8'];
const works = [response, ['--tolerance=5', '--trials=1000', ...response]];
const runs = 7;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function nativeMilliseconds(args) {
  const started = process.hrtime.bigint();
  const result = spawnSync(native, args, {cwd: examples});
  if (result.status !== 0) throw new Error(`${native}: ${result.stderr}`);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

const browser = await startBrowser();
try {
  const opened = [];
  let page;
  for (let i = 0; i < runs; i++) {
    page?.close();
    page = await openPage(browser);
    opened.push(await page.evaluate(() => performance.getEntriesByName('first schematic')[0].startTime));
  }
  const contents = Object.fromEntries(files.map(file => [file, Array.from(readFileSync(path.join(examples, file)))]));
  await page.evaluate(contents => {
    for (const [name, bytes] of Object.entries(contents)) window.tarrowby.engine.writeFile(name, Uint8Array.from(bytes));
  }, contents);
  for (const args of works) {
    const inPage = await page.evaluate((args, runs) => {
      const times = [];
      for (let i = 0; i < 2 * runs; i++) {
        const started = performance.now();
        const result = window.tarrowby.engine.run(args);
        times.push(performance.now() - started);
        if (result.status !== 0) throw new Error(result.stderr);
      }
      return times;
    }, args, runs);
    const natively = Array.from({length: runs}, () => nativeMilliseconds(args));
    const digits = median(natively) < 20 ? 1 : 0;
    console.log(`tarrowby ${args.join(' ')}`);
    const first = median(inPage.slice(0, runs)), after = median(inPage.slice(runs));
    console.log(`  native (${path.relative(source, native)}):  ${median(natively).toFixed(digits)} ms, the process included`);
    console.log(`  in the page (Chromium), its first ${runs} runs:  ${first.toFixed(digits)} ms, ` +
                `${(first / median(natively)).toFixed(2)} x native`);
    console.log(`  in the page, the ${runs} after them:  ${after.toFixed(digits)} ms, ` +
                `${(after / median(natively)).toFixed(2)} x native`);
  }
  console.log(`opening the page to its first schematic: ${median(opened).toFixed(0)} ms (median of ${runs})`);
} finally {
  await browser.closeAndClean();
}
