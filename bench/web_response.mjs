// What the web page costs (not a test):
//   node bench/web_response.mjs
// after building build-web/ (cmake --preset web && cmake --build --preset web)
// and a native Release build in build/ (or TARROWBY_NATIVE=path). For the
// fourth-order three-way at 500 Hz with the four example files (the tweeter's
// and the woofer's) and 1,000 tolerance trials it gives the median of several
// runs of --response in the page's worker and natively; the page's longest
// blocked stretch (its longest task) while the trials and the fit run; the time
// from a step of a part to the updated plot; from opening the page to its
// first schematic; and the renderer's memory after four refused 50 MB files.
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {openPage, source, startBrowser} from '../tests/browser/browser.mjs';

const native = process.env.TARROWBY_NATIVE || path.join(source, 'build', 'tarrowby');
const examples = path.join(source, 'doc', 'examples');
const files = ['tweeter.frd', 'tweeter.zma', 'woofer.frd', 'woofer.zma'];
const values = ['8', '500', '8', '8', '8'];
const args = ['--response', '--tolerance=5', '--trials=1000', '--frd', 'tweeter=tweeter.frd', '--zma',
              'tweeter=tweeter.zma', '--frd', 'woofer=woofer.frd', '--zma', 'woofer=woofer.zma', ...values];
const state = '#design=8&f_lo=500&Z_h=8&Z_m=8&Z_l=8';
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

const settled = page => page.waitForFunction(() => window.tarrowby.idle(), {timeout: 300000});

async function giveExampleFiles(page) {
  for (const file of files) {
    const [role, kind] = file.split('.');
    await (await page.waitForSelector(`#file-${role}-${kind}`)).uploadFile(path.join(examples, file));
  }
  await settled(page);
}

// The resident memory of the page's renderer (the browser's largest, with the page's worker in it),
// after a collection of garbage.
async function rendererMegabytes(browser, page) {
  await (await page.createCDPSession()).send('HeapProfiler.collectGarbage');
  await new Promise(resolve => setTimeout(resolve, 500));
  const {processInfo} = await (await browser.target().createCDPSession()).send('SystemInfo.getProcessInfo');
  let kilobytes = 0;
  for (const process of processInfo.filter(info => info.type === 'renderer'))
    kilobytes = Math.max(kilobytes, Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${process.id}/status`, 'utf8'))[1]));
  return kilobytes / 1024;
}

const browser = await startBrowser();
try {
  const opened = [];
  let page;
  for (let i = 0; i < runs; i++) {
    await page?.close();
    page = await openPage(browser, state);
    opened.push(await page.evaluate(() => performance.getEntriesByName('first schematic')[0].startTime));
  }
  await giveExampleFiles(page);
  const inPage = await page.evaluate(async (args, runs) => {
    const times = [];
    for (let i = 0; i < runs; i++) {
      const started = performance.now();
      const [result] = await window.tarrowby.engine.run([args]);
      times.push(performance.now() - started);
      if (result.status !== 0) throw new Error(result.stderr);
    }
    return times;
  }, args, runs);
  const natively = Array.from({length: runs}, nativeMilliseconds);

  // Steps of a part without bands, then the trials and the fit on, typed, and more steps: the longest task throughout.
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver(list => window.longTasks.push(...list.getEntries().map(entry => entry.duration)))
        .observe({type: 'longtask'});
  });
  const steps = [];
  const step = async part => {
    await page.click(`[data-step="${part}"]`);
    await settled(page);
    steps.push(await page.evaluate(() => performance.getEntriesByName('step to plot').at(-1).duration));
  };
  for (const part of ['C1+', 'L1-', 'C3+', 'L7-', 'C5+']) await step(part);
  await page.type('#option-tolerance', '5');
  await page.type('#option-trials', '1000', {delay: 60});
  await settled(page);
  for (const part of ['C1+', 'L1-', 'C3+']) await step(part);
  await page.click('#option-fit');
  await settled(page);
  for (const part of ['C2+', 'L2-']) await step(part);
  const longest = await page.evaluate(() => Math.max(0, ...window.longTasks));
  await page.close();

  // Four 50 MB files that the engine refuses, one after the other, in a browser of their own.
  const folder = mkdtempSync(path.join(tmpdir(), 'tarrowby-bench-'));
  let grown;
  const own = await startBrowser();
  try {
    const lines = [];
    for (let i = 0; i < 2_600_000; i++) lines.push(`${(20 + i * 0.001).toFixed(3)} 80.00 -10.0`);
    const large = path.join(folder, 'large.frd');
    writeFileSync(large, lines.join('\n'));
    const alone = await openPage(own, state);
    await settled(alone);
    const before = await rendererMegabytes(own, alone);
    for (let i = 0; i < 4; i++) {
      await (await alone.$('#file-woofer-frd')).uploadFile(large);
      await alone.waitForFunction(() => document.getElementById('file-woofer-frd-message').textContent !== '',
                                  {timeout: 300000});
      await settled(alone);
      await alone.evaluate(() => { document.getElementById('file-woofer-frd-message').textContent = ''; });
    }
    grown = {before, after: await rendererMegabytes(own, alone)};
  } finally {
    await own.closeAndClean();
    rmSync(folder, {recursive: true, force: true});
  }

  console.log(`tarrowby ${args.join(' ')}`);
  console.log(`  in the page's worker (Chromium):  ${median(inPage).toFixed(0)} ms (median of ${runs})`);
  console.log(`  native (${path.relative(source, native)}):  ${median(natively).toFixed(0)} ms, the process included`);
  console.log(`  ratio: ${(median(inPage) / median(natively)).toFixed(2)}`);
  console.log(`the page's longest task while the trials and the fit ran: ${longest.toFixed(0)} ms`);
  console.log(`a step of a part to the updated plot: median ${median(steps).toFixed(0)} ms, longest ` +
              `${Math.max(...steps).toFixed(0)} ms (${steps.length} steps)`);
  console.log(`opening the page to its first schematic: ${median(opened).toFixed(0)} ms (median of ${runs})`);
  console.log(`the renderer after four refused 50 MB files: ${grown.after.toFixed(0)} MB ` +
              `(${grown.before.toFixed(0)} MB before them)`);
} finally {
  await browser.closeAndClean();
}
