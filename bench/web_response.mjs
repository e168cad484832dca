// What the web page costs against the native program (not a test):
//   node bench/web_response.mjs
// after building build-web/ (cmake --preset web && cmake --build --preset web)
// and a native Release build in build/ (or TARROWBY_NATIVE=path). Gives the
// median of several runs of --response of the fourth-order three-way with four
// driver files and 1,000 tolerance trials in Chromium's page and natively, and
// the time from opening the page to its first schematic.
import {spawnSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {openPage, source, startBrowser} from '../tests/browser/browser.mjs';

const native = process.env.TARROWBY_NATIVE || path.join(source, 'build', 'tarrowby');
const examples = path.join(source, 'doc', 'examples');
const files = ['tweeter.frd', 'tweeter.zma', 'woofer.frd', 'woofer.zma'];
const args = ['--response', '--tolerance=5', '--trials=1000', '--frd', 'tweeter=tweeter.frd', '--zma',
              'tweeter=tweeter.zma', '--frd', 'woofer=woofer.frd', '--zma', 'woofer=woofer.zma', '8', '500', '8', '8', '8'];
const runs = 7;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function nativeMilliseconds() {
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
  const inPage = await page.evaluate((contents, args, runs) => {
    for (const [name, bytes] of Object.entries(contents)) window.tarrowby.engine.writeFile(name, Uint8Array.from(bytes));
    const times = [];
    for (let i = 0; i < runs; i++) {
      const started = performance.now();
      const result = window.tarrowby.engine.run(args);
      times.push(performance.now() - started);
      if (result.status !== 0) throw new Error(result.stderr);
    }
    return times;
  }, contents, args, runs);
  const natively = Array.from({length: runs}, nativeMilliseconds);
  console.log(`tarrowby ${args.join(' ')}`);
  console.log(`  in the page (Chromium):  ${median(inPage).toFixed(0)} ms (median of ${runs})`);
  console.log(`  native (${path.relative(source, native)}):  ${median(natively).toFixed(0)} ms, the process included`);
  console.log(`  ratio: ${(median(inPage) / median(natively)).toFixed(2)}`);
  console.log(`opening the page to its first schematic: ${median(opened).toFixed(0)} ms (median of ${runs})`);
} finally {
  await browser.closeAndClean();
}
