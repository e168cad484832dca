// The web page in headless Chromium against the native program: the same
// parts, curves, summaries, refusals and bytes for the same inputs.
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {openPage, pageFolder, runNative, source, startBrowser} from './browser.mjs';

const examples = path.join(source, 'doc', 'examples');
const screenshots = path.join(pageFolder, 'screenshots');

let browser;
const pages = [];
before(async () => {
  browser = await startBrowser();
  mkdirSync(screenshots, {recursive: true});
});
after(async () => {
  await browser?.closeAndClean();
});

async function open(hash = '', width = 1280) {
  const page = await openPage(browser, hash, width);
  pages.push(page);
  return page;
}

function address(state) {
  return `#${new URLSearchParams(state).toString()}`;
}

// Until the page has shown all it was asked to: no typing waited for, no file read, no run of the engine.
function settled(page) {
  return page.waitForFunction(() => window.tarrowby.idle());
}

// The page moved to another address in place, as a pasted link does.
async function goTo(page, {given, ...state}) {
  const hash = address(state);
  await page.evaluate(to => { window.location.hash = to; }, hash);
  await page.waitForFunction(to => window.tarrowby.address === to, {}, hash);
  await settled(page);
}

// The engine's output for the page's own arguments of an output.
function engineOutput(page, output) {
  return page.evaluate(async out => {
    const [result] = await window.tarrowby.engine.run([window.tarrowby.argumentsFor(out)]);
    return {status: result.status, stdout: result.stdout, bytes: Array.from(result.bytes), stderr: result.stderr};
  }, output);
}

// Every design, with values at the fields' limits (their full length, zero
// spelt as 0, 00 or .) and odd ones; some with preferred parts.
const designs = [
  {design: '1', f_c: '2500', Z_h: '8', Z_l: '8'},
  {design: '1', f_c: '999999', Z_h: '.', Z_l: '999', parts: 'E6'},
  {design: '2', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8'},
  {design: '2', f_lo: '9999', Z_h: '1.5', Z_m: '00', Z_l: '16.', parts: 'E24'},
  {design: '3', f_c: '2500', Z_h: '6', Z_l: '8'},
  {design: '3', f_c: '.00001', Z_h: '0.1', Z_l: '0', parts: 'E12'},
  {design: '4', f_lo: '1', Z_h: '4', Z_m: '6', Z_l: '8'},
  {design: '5', f_c: '3333.3', Z_h: '3.3', Z_l: '7.7', parts: 'E12'},
  {design: '6', f_lo: '.5', Z_h: '999', Z_m: '1', Z_l: '2'},
  {design: '7', f_c: '1800', Z_h: '6', Z_l: '6', parts: 'E24'},
  {design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8'},
  {design: '8', f_lo: '123.', Z_h: '5.6', Z_m: '12', Z_l: '3.2', parts: 'E6'},
  {design: 'I', Le: '0.5', Re: '6'},
  {design: 'I', Le: '99999', Re: '.001', parts: 'E12'},
  {design: 'R', Re: '6', Qes: '0.4', Qms: '3', Fs: '40'},
  {design: 'R', Re: '9999', Qes: '.0001', Qms: '99999', Fs: '0', parts: 'E24'},
  {design: 'N', Fs: '40', Z_rated: '8'},
  {design: 'N', Fs: '12345', Z_rated: '.', parts: 'E6'},
  // The builder's own values, pads, polarity and delays; `given` is what the command line is given for them.
  {design: '3', f_c: '2500', Z_h: '6', Z_l: '8', set: 'C1=4.7u', pad: 'tweeter=3', invert: 'woofer',
   delay: 'tweeter=27.6mm', given: ['--set=C1=4.7u', '--pad=tweeter=3', '--invert=woofer', '--delay=tweeter=27.6mm']},
  {design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8', parts: 'E12', set: 'L1=1.8 mH, Rs_woofer=2R2',
   pad: 'midrange=2 woofer=1.5', invert: 'midrange, woofer', delay: 'woofer=-0.0805ms',
   given: ['--set=L1=1.8 mH', '--set=Rs_woofer=2R2', '--pad=midrange=2', '--pad=woofer=1.5', '--invert=midrange',
           '--invert=woofer', '--delay=woofer=-0.0805ms']},
  {design: '3', f_c: '2500', Z_h: '6', Z_l: '8', set: 'C9=1', given: ['--set=C9=1']},
];

const builderOptions = ['set', 'pad', 'invert', 'delay'];

// What the page says of a refusal of the command line, past the option's name: the command line's
// message without its flag ("--tolerance: takes a percentage ..." is "Tolerance bands: a percentage ...").
function inPageWords(stderr) {
  return stderr.replace(/^tarrowby: /, '').replace(/^--[\w-]+(: (takes )?| )/, '').trim();
}

function commandOf(state) {
  const {design, parts, given = [], ...rest} = state;
  const values = Object.entries(rest).filter(([name]) => !builderOptions.includes(name)).map(([, value]) => value);
  return [...(parts ? [`--parts=${parts}`] : []), ...given, design, ...values];
}

// The parts table's cells (each value as the JSON spells it, and as shown) and the message shown, read from the page.
function shownParts(page) {
  return page.evaluate(() => ({
    parts: [...document.querySelectorAll('td[data-part]')].map(cell => [cell.dataset.part, cell.dataset.value]),
    digits: [...document.querySelectorAll('td[data-part]')].map(cell => [cell.dataset.part, cell.textContent]),
    preferred: [...document.querySelectorAll('td[data-preferred]')].map(cell => cell.dataset.value),
    message: document.getElementById('message').textContent,
  }));
}

describe('the page against the command line', () => {
  test('the parts of every design are the --json components, digit for digit', async () => {
    const page = await open();
    for (const state of designs) {
      await goTo(page, state);
      const native = runNative(['--json', ...commandOf(state)]);
      const shown = await shownParts(page);
      const label = JSON.stringify(state);
      if (native.status !== 0) {
        assert.ok(shown.message.endsWith(inPageWords(native.stderr)), `${label}: ${shown.message}`);
        assert.doesNotMatch(shown.message, /--/, label);
        continue;
      }
      assert.equal(shown.message, '', label);
      const components = JSON.parse(native.stdout).components;
      // Each value as the JSON spells it: the shortest digits that give the double back.
      assert.deepEqual(shown.parts, components.map(part => [part.name, String(part.value)]), label);
      if (state.parts)
        assert.deepEqual(shown.preferred, components.map(part => String(part.preferred)), label);
      const svg = await page.$eval('#schematic svg title', title => title.textContent);
      const nativeSvg = runNative(['--svg', ...commandOf(state)]).stdout.toString();
      assert.equal(svg, nativeSvg.match(/<title>([^<]*)<\/title>/)[1], label);
      // Shown with the schematic's digits: each part's label in the native drawing is "NAME  DIGITS".
      for (const [name, digits] of shown.digits)
        assert.ok(nativeSvg.includes(`>${name}  ${digits}<`), `${label}: ${name} shown as ${digits}`);
    }
  });

  test('an entry the command line refuses is marked at its field with its message', async () => {
    const page = await open(address({design: '3', f_c: '25a0', Z_h: '6', Z_l: '8'}));
    const native = runNative(['--json', '3', '25a0', '6', '8']);
    assert.equal(native.status, 2);
    const marked = await page.evaluate(() => ({
      invalid: [...document.querySelectorAll('[aria-invalid=true]')].map(field => field.id),
      atField: document.getElementById('entry-f_c-message').textContent,
      parts: document.querySelectorAll('td[data-part]').length,
      refused: document.body.classList.contains('refused'),
    }));
    assert.deepEqual(marked.invalid, ['entry-f_c']);
    assert.equal(marked.atField, native.stderr.replace(/^tarrowby: /, '').trim());
    assert.ok(marked.refused, 'the last results are shown as not being those of the entries');
    // The field takes no more characters than the entry screen's.
    assert.equal(await page.$eval('#entry-f_c', input => input.maxLength), 6);
  });

  test('an option the command line refuses is marked at its own field', async () => {
    const refused = [['dcr', 'L9=0.3'], ['dcr-per-mh', 'x'], ['set', 'C9=1'], ['set', 'C1=1.8mH'], ['pad', 'tweeter=41'],
                     ['invert', 'midrange'], ['delay', 'tweeter=27.6']];
    for (const [flag, value] of refused) {
      const page = await open(address({design: '3', f_c: '2500', Z_h: '6', Z_l: '8', [flag]: value}));
      const native = runNative(['--response', `--${flag}=${value}`, '3', '2500', '6', '8']);
      assert.equal(native.status, 2);
      const marked = await page.evaluate(id => ({
        invalid: [...document.querySelectorAll('[aria-invalid=true]')].map(field => field.id),
        atField: document.getElementById(`${id}-message`).textContent,
      }), `option-${flag}`);
      // In the page's words: the field's name in place of the flag, the rest of the command line's message.
      const said = inPageWords(native.stderr);
      assert.deepEqual(marked.invalid, [`option-${flag}`]);
      assert.ok(marked.atField.endsWith(said), `${marked.atField} says ${said}`);
      assert.doesNotMatch(marked.atField, /--/);
      const label = await page.$eval(`label[for=option-${flag}]`, label => label.textContent.split(',')[0]);
      assert.ok(marked.atField.includes(label), `${marked.atField} names ${label}`);
    }
  });
});

// The four example files given to the page's file inputs.
async function giveExampleFiles(page, roles) {
  for (const [role, file] of roles)
    for (const kind of ['frd', 'zma']) {
      const input = await page.waitForSelector(`#file-${role}-${kind}`);
      await input.uploadFile(path.join(examples, `${file}.${kind}`));
      await page.waitForFunction(id => document.getElementById(id).textContent !== '', {}, `file-${role}-${kind}-name`);
    }
  await settled(page);
}

function exampleArguments(roles) {
  return roles.flatMap(([role, file]) => ['--frd', `${role}=${file}.frd`, '--zma', `${role}=${file}.zma`]);
}

function summaryOf(text) {
  return text.slice(text.indexOf('\n\n') + 2);
}

function curvesOf(json) {
  return Object.fromEntries(json.curves.map(curve => [curve.name, curve.db_spl ?? curve.db]));
}

describe('measured drivers', () => {
  const cases = [
    {state: {design: '3', f_c: '2500', Z_h: '6', Z_l: '8'}, roles: [['tweeter', 'tweeter'], ['woofer', 'woofer']]},
    {state: {design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8', tolerance: '5', trials: '200'},
     roles: [['tweeter', 'tweeter'], ['midrange', 'woofer'], ['woofer', 'woofer']]},
  ];
  for (const {state, roles} of cases)
    test(`the example files give design ${state.design} the command line's curves and summary`, async () => {
      const page = await open(address(state));
      await giveExampleFiles(page, roles);
      const {design, tolerance, trials, ...values} = state;
      const options = tolerance ? [`--tolerance=${tolerance}`, `--trials=${trials}`] : [];
      const command = [...options, ...exampleArguments(roles), design, ...Object.values(values)];
      const native = runNative(['--response', '--color=never', ...command], examples);
      assert.equal(native.status, 0, native.stderr);
      assert.equal(await page.$eval('#summary', pre => pre.textContent), summaryOf(native.stdout.toString()));
      const nativeCurves = curvesOf(JSON.parse(runNative(['--response', '--json', ...command], examples).stdout));
      const pageCurves = curvesOf(JSON.parse((await engineOutput(page, 'responseJson')).stdout));
      assert.deepEqual(Object.keys(pageCurves), Object.keys(nativeCurves));
      for (const [name, levels] of Object.entries(nativeCurves)) {
        assert.equal(pageCurves[name].length, levels.length);
        levels.forEach((db, i) => assert.ok(Math.abs(pageCurves[name][i] - db) <= 1e-9,
                                            `${name} at point ${i}: ${pageCurves[name][i]} against ${db}`));
      }
      assert.ok(await page.$('#response svg'), 'the response is drawn');
    });

  // The fit in the page ends on the native fit's digits: its parts as the JSON spells them and its summary.
  test('the fit gives the command line\'s fitted parts; a refused level is marked at its field',
       async () => {
    const page = await open(address({design: '7', f_c: '2500', Z_h: '6', Z_l: '8', fit: 'on'}));
    await giveExampleFiles(page, [['tweeter', 'tweeter'], ['woofer', 'woofer']]);
    const command = ['--fit', ...exampleArguments([['tweeter', 'tweeter'], ['woofer', 'woofer']]), '7', '2500', '6', '8'];
    const native = runNative(['--json', ...command], examples);
    assert.equal(native.status, 0, native.stderr);
    const {components} = JSON.parse(native.stdout);
    const shown = (await shownParts(page)).parts;
    assert.deepEqual(shown, components.map(part => [part.name, String(part.value)]));
    const response = runNative(['--response', '--color=never', ...command], examples);
    assert.equal(await page.$eval('#summary', pre => pre.textContent), summaryOf(response.stdout.toString()));
    assert.equal(await page.evaluate(() => window.tarrowby.downloadName('responseSvg')),
                 'tarrowby-7-2500-6-8-response-fitted.svg');
    await page.type('#option-level', 'x');
    await settled(page);
    const refused = runNative(['--json', '--level=x', ...command], examples);
    assert.equal(refused.status, 2);
    const marked = await page.evaluate(() => ({
      invalid: [...document.querySelectorAll('[aria-invalid=true]')].map(field => field.id),
      atField: document.getElementById('option-level-message').textContent,
    }));
    assert.deepEqual(marked.invalid, ['option-level']);
    assert.ok(marked.atField.endsWith(inPageWords(refused.stderr)), marked.atField);
  });

  test('a refused file leaves its slot, with the reader\'s message beside it', async () => {
    const folder = mkdtempSync(path.join(tmpdir(), 'tarrowby-bad-'));
    try {
      const bad = path.join(folder, 'bad woofer.frd');
      writeFileSync(bad, 'Freq SPL\n100 80\n200 1e999\n');
      const native = runNative(['--response', '--frd', 'woofer=bad woofer.frd', '3', '2500', '6', '8'], folder);
      assert.equal(native.status, 2);
      const page = await open(address({design: '3', f_c: '2500', Z_h: '6', Z_l: '8'}));
      await (await page.waitForSelector('#file-woofer-frd')).uploadFile(bad);
      await page.waitForFunction(() => document.getElementById('file-woofer-frd-message').textContent !== '');
      await settled(page);
      const shown = await page.evaluate(() => ({
        name: document.getElementById('file-woofer-frd-name').textContent,
        message: document.getElementById('file-woofer-frd-message').textContent,
        parts: document.querySelectorAll('td[data-part]').length,
        response: Boolean(document.querySelector('#response svg')),
        command: document.getElementById('command').textContent,
      }));
      assert.equal(shown.name, '', 'the slot is free again');
      assert.ok(shown.message.startsWith(native.stderr.replace(/^tarrowby: /, '').trim()), shown.message);
      assert.equal(shown.parts, 4, 'the parts stay: they need no file');
      assert.ok(shown.response, 'the response is drawn without the file');
      assert.doesNotMatch(shown.command, /bad woofer/);
    } finally {
      rmSync(folder, {recursive: true, force: true});
    }
  });

  test('files dropped on the page go to the driver their names name', async () => {
    const page = await open(address({design: '3', f_c: '2500', Z_h: '6', Z_l: '8'}));
    const text = readFileSync(path.join(examples, 'woofer.frd'), 'utf8');
    await page.evaluate(content => {
      const files = new DataTransfer();
      files.items.add(new File([content], 'woofer.frd'));
      document.querySelector('main').dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true}));
    }, text);
    await page.waitForFunction(() => document.getElementById('file-woofer-frd-name').textContent === 'woofer.frd');
    await settled(page);
    const native = runNative(['--response', '--color=never', '--frd', 'woofer=woofer.frd', '3', '2500', '6', '8'],
                             examples);
    assert.equal(await page.$eval('#summary', pre => pre.textContent), summaryOf(native.stdout.toString()));
  });

  test('the drivers\' files stay when another design has those drivers', async () => {
    const page = await open(address({design: '3', f_c: '2500', Z_h: '6', Z_l: '8'}));
    await giveExampleFiles(page, [['tweeter', 'tweeter'], ['woofer', 'woofer']]);
    await page.select('#design', '7');
    await page.waitForFunction(() => window.location.hash.startsWith('#design=7'));
    await settled(page);
    // The values typed stay where design 7 has the same entries.
    const command = [...exampleArguments([['tweeter', 'tweeter'], ['woofer', 'woofer']]), '7', '2500', '6', '8'];
    const native = runNative(['--response', ...command], examples);
    assert.equal(await page.$eval('#summary', pre => pre.textContent), summaryOf(native.stdout.toString()));
    assert.equal(await page.$eval('#file-woofer-zma-name', name => name.textContent), 'woofer.zma');
    // A design without those drivers lets them go.
    await page.select('#design', 'I');
    await page.waitForFunction(() => window.location.hash.startsWith('#design=I'));
    await settled(page);
    assert.equal(await page.$$eval('.file-name', names => names.map(name => name.textContent).join('')), '');
  });
});

// The file the page's download button gives, once Chromium reports it complete: before that a file of its
// name may be there already, empty (Chromium reserves the name before it moves the finished file onto it).
// Downloads go to `folder` under their ids (Browser.setDownloadBehavior with allowAndName and events).
async function download(page, session, folder, output) {
  let id, name;
  const done = new Promise((resolve, reject) => {
    const begun = event => {
      id ??= event.guid;
      name ??= event.suggestedFilename;
    };
    const progress = event => {
      if (event.guid !== id || event.state === 'inProgress') return;
      session.off('Browser.downloadWillBegin', begun);
      session.off('Browser.downloadProgress', progress);
      if (event.state === 'completed') resolve();
      else reject(new Error(`${output} was not downloaded: ${event.state}`));
    };
    session.on('Browser.downloadWillBegin', begun);
    session.on('Browser.downloadProgress', progress);
  });
  let waiting;
  const late = new Promise((resolve, reject) => {
    waiting = setTimeout(() => reject(new Error(`${output} was not downloaded within 10 s`)), 10000);
  });
  try {
    await page.click(`[data-download="${output}"]`);
    await Promise.race([done, late]);
  } finally {
    clearTimeout(waiting);
  }
  return {name, downloaded: readFileSync(path.join(folder, id))};
}

const heldIn = {json: 'parts.json', svg: 'schematic.svg', spice: 'netlist.cir', responseCsv: 'response.csv',
                responseJson: 'response.json', responseSvg: 'response.svg'};

describe('downloads', () => {
  const files = ['--frd', 'tweeter=tweeter.frd', '--zma', 'tweeter=tweeter.zma',
                 '--frd', 'woofer=woofer.frd', '--zma', 'woofer=woofer.zma'];
  const builder = ['--set=C1=4.7u', '--pad=tweeter=3', '--invert=woofer', '--delay=tweeter=27.6mm'];
  const cases = [
    {name: 'preferred parts, coil resistance and tolerance bands',
     state: {design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8', parts: 'E12', 'dcr-per-mh': '0.3',
             tolerance: '5', trials: '100'},
     values: ['8', '500', '8', '8', '8'],
     expected: {
       json: ['--json', '--parts=E12'],
       svg: ['--svg', '--parts=E12', '--dcr-per-mh=0.3'],
       spice: ['--spice', '--parts=E12', '--dcr-per-mh=0.3'],
       responseCsv: ['--response', '--csv', '--parts=E12', '--dcr-per-mh=0.3', '--tolerance=5', '--trials=100',
                     ...files],
       responseJson: ['--response', '--json', '--parts=E12', '--dcr-per-mh=0.3', '--tolerance=5', '--trials=100',
                      ...files],
       responseSvg: ['--response', '--svg', '--parts=E12', '--dcr-per-mh=0.3', '--tolerance=5', '--trials=100',
                     ...files],
     }},
    {name: 'an own value, a pad, an inverted and a delayed driver',
     state: {design: '3', f_c: '2500', Z_h: '6', Z_l: '8', set: 'C1=4.7u', pad: 'tweeter=3', invert: 'woofer',
             delay: 'tweeter=27.6mm'},
     values: ['3', '2500', '6', '8'],
     expected: {
       json: ['--json', ...builder],
       svg: ['--svg', ...builder],
       spice: ['--spice', ...builder],
       responseCsv: ['--response', '--csv', ...builder, ...files],
       responseJson: ['--response', '--json', ...builder, ...files],
       responseSvg: ['--response', '--svg', ...builder, ...files],
     }},
  ];
  for (const {name, state, values, expected} of cases)
    test(`each download is the command line's output byte for byte, with driver files too: ${name}`, async () => {
      const page = await open(address(state));
      await giveExampleFiles(page, [['tweeter', 'tweeter'], ['woofer', 'woofer']]);
      const folder = mkdtempSync(path.join(tmpdir(), 'tarrowby-downloads-'));
      try {
        const session = await page.createCDPSession();
        await session.send('Browser.setDownloadBehavior',
                           {behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true});
        for (const [output, flags] of Object.entries(expected)) {
          const {name, downloaded} = await download(page, session, folder, output);
          // The name says what the file holds, for which design and values.
          assert.equal(name, `tarrowby-${values.join('-')}-${heldIn[output]}`);
          const native = runNative([...flags, ...values], examples);
          assert.equal(native.status, 0, native.stderr);
          // The response's curves, bands and summary come from the portable elementary functions, not from
          // the platform's libm (musl in the engine, glibc natively), so they print the same digits too.
          assert.ok(downloaded.equals(native.stdout), `${output} (${name}) differs`);
          // And the download is the engine's output for the page's arguments, byte for byte.
          const engine = await engineOutput(page, output);
          assert.ok(downloaded.equals(Buffer.from(engine.bytes)), `${output} is not the engine's output`);
        }
      } finally {
        rmSync(folder, {recursive: true, force: true});
      }
    });
});

describe('the address, the keyboard, small screens and print', () => {
  test('a link reproduces the design, its values and its options', async () => {
    const options = {parts: 'E24', dcr: 'L1=0.3 L2=0.5', set: 'C1=6.8 uF, L1=1.8m', pad: 'tweeter=3',
                     invert: 'woofer', delay: 'tweeter=-27.6mm'};
    const page = await open(address({design: '7', f_c: '1800', Z_h: '4', Z_l: '6', ...options}));
    const read = p => p.evaluate(() => ({
      design: document.getElementById('design').value,
      entries: [...document.querySelectorAll('[data-entry]')].map(input => [input.dataset.entry, input.value]),
      options: Object.fromEntries([...document.querySelectorAll('[data-flag]')]
          .map(field => [field.dataset.flag, field.type === 'checkbox' ? (field.checked ? 'on' : '') : field.value])
          .filter(([, value]) => value !== '')),
      table: document.querySelector('#parts tbody').textContent,
      summary: document.getElementById('summary').textContent,
    }));
    const shown = await read(page);
    assert.deepEqual(shown.entries, [['f_c', '1800'], ['Z_h', '4'], ['Z_l', '6']]);
    assert.equal(shown.design, '7');
    assert.deepEqual(shown.options, options);
    const native = runNative(['--response', '--parts=E24', '--dcr=L1=0.3', '--dcr=L2=0.5', '--set=C1=6.8 uF',
                              '--set=L1=1.8m', '--pad=tweeter=3', '--invert=woofer', '--delay=tweeter=-27.6mm',
                              '7', '1800', '4', '6']);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(shown.summary, summaryOf(native.stdout.toString()));
    // Typed into the page, the state goes into the address; the address opened anew shows it again.
    await page.click('#entry-f_c', {clickCount: 3});
    await page.keyboard.type('3000');
    await settled(page);
    const changed = await page.evaluate(() => window.location.hash);
    assert.match(changed, /f_c=3000/);
    const reopened = await open(changed);
    await settled(reopened);
    assert.deepEqual(await read(reopened), await read(page));
  });

  test('every control is reached and worked with the keyboard alone', async () => {
    const page = await open(address({design: '3', f_c: '2500', Z_h: '6', Z_l: '8'}));
    await settled(page);
    const name = control => control.id || control.dataset.download || control.dataset.step || control.dataset.tune ||
                            control.tagName;
    const controls = await page.$$eval('select, input, button, summary, [tabindex="0"]', (all, naming) => {
      const named = new Function(`return ${naming}`)();
      return all.filter(control => control.checkVisibility()).map(named);
    }, name.toString());
    const reached = [];
    for (let i = 0; i < 200 && reached.length < controls.length; i++) {
      await page.keyboard.press('Tab');
      const focused = await page.evaluate(naming => new Function(`return ${naming}`)()(document.activeElement),
                                          name.toString());
      if (focused && !reached.includes(focused)) reached.push(focused);
    }
    assert.deepEqual([...reached].sort(), [...controls].sort());
    // The design chosen with the arrow keys, a value typed: the page follows.
    await page.focus('#design');
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction(() => document.getElementById('design').value === '4');
    await page.focus('#entry-f_lo');
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await page.waitForFunction(() => window.location.hash.includes('f_lo=50&'));
    await settled(page);
    // Design 3's Z_h (6) and Z_l (8) stay in design 4's fields of the same names.
    const native = JSON.parse(runNative(['--json', '4', '50', '6', '8', '8']).stdout);
    assert.deepEqual(await page.$$eval('td[data-part]', cells => cells.map(cell => Number(cell.dataset.value))),
                     native.components.map(part => part.value));
  });

  test('a phone\'s 360 px show everything without scrolling sideways; print shows the schematic and the parts',
       async () => {
    const page = await open(address({design: '8', f_lo: '500', Z_h: '8', Z_m: '8', Z_l: '8', parts: 'E12'}), 360);
    const widths = await page.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      schematic: document.querySelector('#schematic svg').getBoundingClientRect().width,
    }));
    assert.ok(widths.page <= 360, `the page is ${widths.page} px wide`);
    assert.ok(widths.schematic > 300, 'the schematic fills the width');
    await page.emulateMediaType('print');
    const printed = await page.evaluate(() => Object.fromEntries(
        ['design-fields', 'controls', 'schematic', 'parts', 'response-section', 'load-section', 'downloads-section'].map(
            id => [id, getComputedStyle(document.getElementById(id)).display !== 'none'])));
    assert.deepEqual(printed, {'design-fields': false, controls: false, schematic: true, parts: true,
                               'response-section': false, 'load-section': false, 'downloads-section': false});
  });

  test('a picture of each design at 1280 and 360 px', async () => {
    for (const width of [1280, 360]) {
      const page = await open('', width);
      for (const state of designs.filter((_, i) => designs.findIndex(d => d.design === designs[i].design) === i)) {
        await goTo(page, state);
        await page.screenshot({path: path.join(screenshots, `design-${state.design}-${width}.png`), fullPage: true});
      }
    }
  });
});

test('no errors in the console and no request beyond the page\'s own files', () => {
  assert.ok(pages.length > 5);
  for (const page of pages) {
    assert.deepEqual(page.problems, []);
    const foreign = page.requests.filter(url => !/^(file|data|blob):/.test(url));
    assert.deepEqual(foreign, []);
  }
});
