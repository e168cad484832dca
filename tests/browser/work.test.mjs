// The page as a builder works with it: never frozen while the engine works,
// dropped files where they belong, a refused file gone from its slot and from
// memory, parts stepped by hand with the plot following, the values kept
// across designs, and nothing axe-core finds at a phone's width or a desktop's.
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {openPage, runNative, source, startBrowser} from './browser.mjs';

const examples = path.join(source, 'doc', 'examples');
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser?.closeAndClean(); });

function address(state) {
  return `#${new URLSearchParams(state).toString()}`;
}

function settled(page) {
  return page.waitForFunction(() => window.tarrowby.idle(), {timeout: 120000});
}

// Every task of the page's own thread longer than 50 ms from now on, as the browser reports them.
async function watchLongTasks(page) {
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver(list => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({type: 'longtask'});
  });
}

async function giveFiles(page, files) {
  for (const [slot, file] of files) {
    const input = await page.waitForSelector(`#file-${slot}`);
    await input.uploadFile(file);
    await page.waitForFunction(id => document.getElementById(id).textContent !== '', {}, `file-${slot}-name`);
  }
  await settled(page);
}

// The README's example drivers as design 8's: the woofer's files stand for the midrange's too.
const exampleFiles = [['tweeter-frd', 'tweeter.frd'], ['tweeter-zma', 'tweeter.zma'], ['midrange-frd', 'woofer.frd'],
                      ['midrange-zma', 'woofer.zma'], ['woofer-frd', 'woofer.frd'], ['woofer-zma', 'woofer.zma']]
    .map(([slot, file]) => [slot, path.join(examples, file)]);
const exampleArguments = ['--frd', 'tweeter=tweeter.frd', '--zma', 'tweeter=tweeter.zma', '--frd', 'midrange=woofer.frd',
                          '--zma', 'midrange=woofer.zma', '--frd', 'woofer=woofer.frd', '--zma', 'woofer=woofer.zma'];

function summaryOf(text) {
  return text.slice(text.indexOf('\n\n') + 2);
}

// Files dropped on the page at once, as a file manager drops them.
function drop(page, files) {
  return page.evaluate(files => {
    const dropped = new DataTransfer();
    for (const [name, content] of files) dropped.items.add(new File([content], name));
    document.querySelector('main').dispatchEvent(new DragEvent('drop', {dataTransfer: dropped, bubbles: true}));
  }, files);
}

function slotNames(page) {
  return page.$$eval('[data-slot]', fields => Object.fromEntries(
      fields.map(field => [field.dataset.slot, field.querySelector('.file-name').textContent])));
}

describe('the engine in its worker', () => {
  test('the page\'s thread never blocks for more than 50 ms while trials and the fit run', async () => {
    const page = await openPage(browser, address({design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8'}));
    await giveFiles(page, exampleFiles);
    await watchLongTasks(page);
    await page.click('#option-tolerance');
    await page.keyboard.type('5');
    // Typed a key at a time, each superseding the run before.
    await page.click('#option-trials');
    await page.keyboard.type('100000', {delay: 40});
    await page.waitForFunction(() => document.body.classList.contains('working'));
    await new Promise(resolve => setTimeout(resolve, 600));
    const working = await page.$eval('#status', status => status.textContent);
    assert.match(working, /Working/);
    // The page answers while the engine works: the trials are set to 1,000 in their place.
    await page.click('#option-trials', {clickCount: 3});
    await page.keyboard.type('1000');
    await settled(page);
    await page.click('#option-fit');
    await settled(page);
    await page.click('[data-step="C1+"]');
    await settled(page);
    const blocked = await page.evaluate(() => window.longTasks);
    assert.ok(Math.max(0, ...blocked) <= 50, `the page's thread was blocked for ${blocked.join(', ')} ms`);
    // What is shown is the last change's, the command line's own.
    const set = await page.$eval('#option-set', field => field.value);
    const command = ['--response', '--tolerance=5', '--trials=1000', `--set=${set}`, '--fit', ...exampleArguments,
                     '8', '500', '8', '8', '8'];
    const native = runNative(command, examples);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(await page.$eval('#summary', pre => pre.textContent), summaryOf(native.stdout.toString()));
    assert.equal(await page.$eval('#status', status => status.textContent), '');
    await page.close();
  });
});

describe('driver files', () => {
  test('files dropped at once each go to their own driver, by the words of their names', async () => {
    const page = await openPage(browser, address({design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8'}));
    await settled(page);
    const response = readFileSync(path.join(examples, 'woofer.frd'), 'utf8');
    const tweeter = readFileSync(path.join(examples, 'tweeter.frd'), 'utf8');
    const impedance = readFileSync(path.join(examples, 'woofer.zma'), 'utf8');
    // A midrange named "mid", woofers in the plural, a tweeter as HF; an impedance without an ending
    // known by its header; "midbass" says no role and goes to the next free slot.
    await drop(page, [['ScanSpeak_HF-D2604.frd', tweeter], ['Mid 5in.frd', response], ['woofers_pair.frd', response],
                      ['bass impedance', impedance], ['midbass.zma', impedance]]);
    await page.waitForFunction(() => document.getElementById('file-report').textContent.split('\n').length === 5);
    await settled(page);
    assert.deepEqual(await slotNames(page), {
      'tweeter frd': 'ScanSpeak_HF-D2604.frd', 'tweeter zma': 'midbass.zma', 'midrange frd': 'Mid 5in.frd',
      'midrange zma': '', 'woofer frd': 'woofers_pair.frd', 'woofer zma': 'bass impedance'});
    const report = await page.$eval('#file-report', report => report.textContent.split('\n'));
    assert.deepEqual(report, ['ScanSpeak_HF-D2604.frd: to the tweeter response (.frd)',
                              'Mid 5in.frd: to the midrange response (.frd)',
                              'woofers_pair.frd: to the woofer response (.frd)',
                              'bass impedance: to the woofer impedance (.zma)',
                              'midbass.zma: to the tweeter impedance (.zma)']);
    // A response file more than the drivers is not taken; its line says so.
    await drop(page, [['spare.frd', response]]);
    await page.waitForFunction(() => document.getElementById('file-report').textContent.startsWith('spare.frd'));
    assert.equal(await page.$eval('#file-report', report => report.textContent),
                 'spare.frd: not taken: every driver has its response (.frd) file (Remove one first)');
    await settled(page);
    // Moved where it belongs, the summary is the command line's for the files where they are.
    await page.select('#file-tweeter-zma-move', 'midrange zma');
    await settled(page);
    assert.equal((await slotNames(page))['midrange zma'], 'midbass.zma');
    const folder = mkdtempSync(path.join(tmpdir(), 'tarrowby-drop-'));
    try {
      for (const [name, content] of [['ScanSpeak_HF-D2604.frd', tweeter], ['Mid 5in.frd', response],
                                     ['woofers_pair.frd', response], ['bass impedance', impedance],
                                     ['midbass.zma', impedance]])
        writeFileSync(path.join(folder, name), content);
      const native = runNative(['--response', '--frd', 'tweeter=ScanSpeak_HF-D2604.frd', '--frd', 'midrange=Mid 5in.frd',
                                '--zma', 'midrange=midbass.zma', '--frd', 'woofer=woofers_pair.frd',
                                '--zma', 'woofer=bass impedance', '8', '500', '8', '8', '8'], folder);
      assert.equal(native.status, 0, native.stderr);
      assert.equal(await page.$eval('#summary', pre => pre.textContent), summaryOf(native.stdout.toString()));
    } finally {
      rmSync(folder, {recursive: true, force: true});
    }
    await page.close();
  });

  test('an impedance given as a response gets the engine\'s warning, shown', async () => {
    const page = await openPage(browser, address({design: '3', f_c: '2500', Z_h: '6', Z_l: '8'}));
    await settled(page);
    await drop(page, [['woofer.frd', readFileSync(path.join(examples, 'woofer.zma'), 'utf8')]]);
    await page.waitForFunction(() => document.getElementById('file-woofer-frd-name').textContent !== '');
    await settled(page);
    const folder = mkdtempSync(path.join(tmpdir(), 'tarrowby-swapped-'));
    try {
      writeFileSync(path.join(folder, 'woofer.frd'), readFileSync(path.join(examples, 'woofer.zma')));
      const native = runNative(['--response', '--frd', 'woofer=woofer.frd', '3', '2500', '6', '8'], folder);
      assert.equal(native.status, 0);
      assert.match(native.stderr, /looks like an impedance/);
      const notes = await page.$$eval('#notes li', items => items.map(item => item.textContent));
      assert.deepEqual(notes, native.stderr.trim().split('\n').map(line => line.replace(/^tarrowby: /, '')));
    } finally {
      rmSync(folder, {recursive: true, force: true});
    }
    await page.close();
  });

  test('four large refused files leave their slot, and the memory they took', async () => {
    // A browser of its own, so that its renderer is this page's alone.
    const own = await startBrowser();
    const folder = mkdtempSync(path.join(tmpdir(), 'tarrowby-large-'));
    try {
      // 50 MB of rising points: past the million points that no measurement has.
      const lines = [];
      for (let i = 0; i < 2_600_000; i++) lines.push(`${(20 + i * 0.001).toFixed(3)} 80.00 -10.0`);
      const large = path.join(folder, 'large woofer.frd');
      writeFileSync(large, lines.join('\n'));
      const native = runNative(['--response', '--frd', 'woofer=large woofer.frd', '3', '2500', '6', '8'], folder);
      assert.equal(native.status, 2);
      const page = await openPage(own, address({design: '3', f_c: '2500', Z_h: '6', Z_l: '8'}));
      await settled(page);
      const before = await rendererMegabytes(own, page);
      for (let i = 0; i < 4; i++) {
        await (await page.$('#file-woofer-frd')).uploadFile(large);
        await page.waitForFunction(() => document.getElementById('file-woofer-frd-message').textContent !== '',
                                   {timeout: 120000});
        await settled(page);
        await page.evaluate(() => { document.getElementById('file-woofer-frd-message').textContent = ''; });
      }
      const shown = await page.evaluate(() => ({
        name: document.getElementById('file-woofer-frd-name').textContent,
        command: document.getElementById('command').textContent,
        files: [...window.tarrowby.engine.files.keys()],
      }));
      assert.deepEqual(shown, {name: '', command: 'tarrowby --response 3 2500 6 8', files: []});
      const grown = await rendererMegabytes(own, page) - before;
      console.log(`# the renderer after four refused 50 MB files: ${grown.toFixed(0)} MB above its start`);
      assert.ok(grown < 100, `the renderer grew by ${grown} MB`);
      // And a change after them runs as fast as before.
      const started = Date.now();
      await page.click('#entry-f_c', {clickCount: 3});
      await page.keyboard.type('3000');
      await settled(page);
      assert.ok(Date.now() - started < 2000);
    } finally {
      await own.closeAndClean();
      rmSync(folder, {recursive: true, force: true});
    }
  });
});

// The resident memory of the browser's renderers (the page's and its worker's), after a collection of garbage.
async function rendererMegabytes(own, page) {
  const session = await page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  await new Promise(resolve => setTimeout(resolve, 500));
  const browserSession = await own.target().createCDPSession();
  const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
  let kilobytes = 0;
  for (const process of processInfo.filter(info => info.type === 'renderer')) {
    const status = readFileSync(`/proc/${process.id}/status`, 'utf8');
    kilobytes += Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
  }
  return kilobytes / 1024;
}

describe('tuning by hand', () => {
  test('a step of a part sets it, and the schematic, the parts, the curves and the summary follow', async () => {
    const page = await openPage(browser, address({design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8',
                                                  parts: 'E12'}));
    await giveFiles(page, exampleFiles);
    const plotBefore = await page.$eval('#response svg', svg => svg.outerHTML);
    // C1 is 2.12 µF: E12's next values up are 2.2 and 2.7 µF; L1 is 0.16 mH, E12's next down 0.15.
    await page.click('[data-step="C1+"]');
    await settled(page);
    await page.click('[data-step="C1+"]');
    await settled(page);
    await page.click('[data-step="L1-"]');
    await settled(page);
    assert.equal(await page.$eval('#option-set', field => field.value), 'C1=2.7u, L1=0.15m');
    const command = ['--parts=E12', '--set=C1=2.7u', '--set=L1=0.15m', '8', '500', '8', '8', '8'];
    const parts = JSON.parse(runNative(['--json', ...command]).stdout).components;
    assert.deepEqual(await page.$$eval('td[data-part]', cells => cells.map(cell => Number(cell.dataset.value))),
                     parts.map(part => part.value));
    assert.equal(await page.$eval('td[data-part="C1"]', cell => cell.textContent), '2.70 µF');
    const native = runNative(['--response', ...exampleArguments.slice(0), ...command], examples);
    assert.equal(await page.$eval('#summary', pre => pre.textContent), summaryOf(native.stdout.toString()));
    assert.notEqual(await page.$eval('#response svg', svg => svg.outerHTML), plotBefore);
    // Without a series a step is 5 %; a value typed in a part's field is set as it stands.
    await page.select('#option-parts', '');
    await settled(page);
    await page.click('[data-step="C2+"]');
    await settled(page);
    await page.type('td.tune input[data-tune="L2"]', '0.8');
    await page.keyboard.press('Enter');
    await settled(page);
    assert.equal(await page.$eval('#option-set', field => field.value), 'C1=2.7u, L1=0.15m, C2=4.426u, L2=0.8m');
    const steps = await page.evaluate(() => performance.getEntriesByName('step to plot').map(entry => entry.duration));
    console.log(`# a step of a part to the updated plot: ${steps.map(ms => ms.toFixed(0)).join(', ')} ms`);
    await page.close();
  });

  test('with tolerance bands, a step shows its new values first and the bands follow', async () => {
    const page = await openPage(browser, address({design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8',
                                                  tolerance: '5', trials: '1000'}));
    await giveFiles(page, exampleFiles);
    await page.evaluate(() => {
      window.shownSummaries = [];
      new MutationObserver(() => window.shownSummaries.push(document.getElementById('summary').textContent))
          .observe(document.getElementById('summary'), {childList: true, characterData: true, subtree: true});
    });
    await page.click('[data-step="C1+"]');
    await settled(page);
    const shown = await page.evaluate(() => window.shownSummaries);
    const command = ['--set=C1=2.226u', ...exampleArguments, '8', '500', '8', '8', '8'];
    const first = runNative(['--response', ...command], examples);
    const last = runNative(['--response', '--tolerance=5', '--trials=1000', ...command], examples);
    assert.deepEqual(shown, [summaryOf(first.stdout.toString()), summaryOf(last.stdout.toString())]);
    await page.close();
  });
});

describe('the page\'s layout and words', () => {
  test('values typed stay when the design changes, where the other design has the same entry', async () => {
    const page = await openPage(browser, address({design: '7', f_c: '1800', Z_h: '6', Z_l: '4'}));
    await settled(page);
    const entries = () => page.$$eval('[data-entry]', inputs => inputs.map(input => [input.dataset.entry, input.value]));
    await page.select('#design', '3');
    await settled(page);
    assert.deepEqual(await entries(), [['f_c', '1800'], ['Z_h', '6'], ['Z_l', '4']]);
    await page.select('#design', '8');
    await settled(page);
    assert.deepEqual(await entries(), [['f_lo', '500'], ['Z_h', '6'], ['Z_m', '8'], ['Z_l', '4']]);
    // A value pasted with spaces around it is taken as the value.
    await page.click('#entry-f_lo', {clickCount: 3});
    await page.keyboard.type(' 40 ');
    await settled(page);
    const native = JSON.parse(runNative(['--json', '8', '40', '6', '8', '4']).stdout).components;
    assert.deepEqual(await page.$$eval('td[data-part]', cells => cells.map(cell => Number(cell.dataset.value))),
                     native.map(part => part.value));
    assert.equal(await page.$eval('#entry-f_lo-note', note => note.textContent), 'upper: 10 × f_lo = 400 Hz');
    // Pasted with spaces around it, longer than the field, a value is taken whole.
    await page.click('#entry-f_lo', {clickCount: 3});
    await page.evaluate(() => {
      const pasted = new DataTransfer();
      pasted.setData('text/plain', '  1234  ');
      document.getElementById('entry-f_lo').dispatchEvent(new ClipboardEvent('paste', {clipboardData: pasted,
                                                                                     bubbles: true, cancelable: true}));
    });
    await settled(page);
    assert.equal(await page.$eval('#entry-f_lo', input => input.value), '1234');
    assert.equal(await page.$eval('#entry-f_lo-note', note => note.textContent), 'upper: 10 × f_lo = 12340 Hz');
    // Design I takes no pads, delays or fit: they are not offered.
    await page.select('#design', 'I');
    await settled(page);
    const offered = await page.$$eval('[data-option]', fields => fields.filter(field => !field.hidden)
                                                                        .map(field => field.dataset.option));
    assert.deepEqual(offered, ['parts', 'dcr', 'dcr-per-mh', 'tolerance', 'trials', 'seed', 'set']);
    await page.close();
  });

  test('a phone shows the schematic and parts before the options, folded; a desktop\'s schematic is wide',
       async () => {
    const state = address({design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8', parts: 'E12'});
    const phone = await openPage(browser, state, 360);
    await settled(phone);
    const order = await phone.evaluate(() => ({
      schematic: document.getElementById('schematic').getBoundingClientRect().top,
      options: document.getElementById('options-fold').getBoundingClientRect().top,
      folded: !document.getElementById('options-fold').open,
      scrolls: document.getElementById('schematic').scrollWidth > document.getElementById('schematic').clientWidth,
      focusable: document.getElementById('schematic').tabIndex === 0,
      page: document.documentElement.scrollWidth,
    }));
    assert.ok(order.schematic < order.options, 'the schematic comes first');
    assert.ok(order.folded, 'the options fold away');
    assert.ok(order.scrolls && order.focusable, 'the schematic scrolls in its own box, reached by the keyboard');
    assert.ok(order.page <= 360, `the page is ${order.page} px wide`);
    await phone.close();
    const desktop = await openPage(browser, state, 1280);
    await settled(desktop);
    const width = await desktop.$eval('#schematic svg', svg => svg.getBoundingClientRect().width);
    assert.ok(width > 800, `the three-way's schematic is ${width} px wide`);
    await desktop.close();
  });

  for (const width of [360, 1280])
    test(`axe-core finds nothing at ${width} px`, async () => {
      const page = await openPage(browser, address({design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8',
                                                    parts: 'E12', tolerance: '5', trials: '100'}), width);
      await giveFiles(page, exampleFiles.slice(0, 2));
      await page.type('#option-seed', 'x');
      await settled(page);
      await page.addScriptTag({path: axeScript});
      const violations = await page.evaluate(async () => (await window.axe.run()).violations.map(
          violation => `${violation.id} (${violation.impact}): ${violation.nodes.map(node => node.target).join(' ')}`));
      assert.deepEqual(violations, []);
      await page.close();
    });
});
