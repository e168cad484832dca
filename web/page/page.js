// Tarrowby's web page: the form's state becomes command lines, which the
// engine (the command line compiled to WebAssembly) runs in a Web Worker; the
// page shows what they print. Nothing is worked out here that the engine does
// not print: the page only steps a part through its series and draws the
// amplifier's load from the engine's numbers.
'use strict';

// The command line's options the form offers (OPTIONS) are in options.js,
// made from the engine's flag records when it is built; each goes with some of
// the outputs 'json', 'svg', 'spice' and 'response'.

// The options for a crossover (designs 1 to 8) alone, not offered for the others: the others refuse
// pads and the fit (and so every option that needs the fit), and a lone driver's polarity or delay
// changes nothing they show; nor does a baffle change the impedance they answer with.
const CROSSOVERS_ONLY = ['pad', 'invert', 'delay', 'fit', 'baffle', 'at', 'listen', 'bsc'];
const forCrossoversOnly = option => CROSSOVERS_ONLY.includes(option.flag) || option.needs === 'fit';
// The options a step of a part does not wait for: the step is shown without
// them at once, and with them when they follow.
const FOLLOWING = ['tolerance', 'fit'];

// What the page offers to download: the command line's flags for each, made when clicked.
const OUTPUTS = {
  json: {flags: ['--json'], takes: 'json', subject: 'schematic', file: 'json', type: 'application/json',
         label: 'Parts as JSON', holds: 'parts'},
  svg: {flags: ['--svg'], takes: 'svg', subject: 'schematic', file: 'svg', type: 'image/svg+xml',
        label: 'Schematic as SVG', holds: 'schematic'},
  spice: {flags: ['--spice'], takes: 'spice', subject: 'schematic', file: 'cir', type: 'text/plain',
          label: 'SPICE netlist', holds: 'netlist'},
  responseText: {flags: ['--response'], takes: 'response', subject: 'response'},  // never coloured: no console here
  responseSvg: {flags: ['--response', '--svg'], takes: 'response', subject: 'response', file: 'svg',
                type: 'image/svg+xml', label: 'Response as SVG', holds: 'response'},
  responseCsv: {flags: ['--response', '--csv'], takes: 'response', subject: 'response', file: 'csv', type: 'text/csv',
                label: 'Response as CSV', holds: 'response'},
  responseJson: {flags: ['--response', '--json'], takes: 'response', subject: 'response', file: 'json',
                 type: 'application/json', label: 'Response as JSON', holds: 'response'},
};
const DOWNLOADS = ['json', 'svg', 'spice', 'responseCsv', 'responseJson', 'responseSvg'];

// The roles the command line knows for a driver file, the words of a file's
// name that say each, and the file kinds.
const ROLES = ['tweeter', 'midrange', 'woofer', 'driver'];
const ROLE_WORDS = {
  tweeter: ['tweeter', 'tweeters', 'tw', 'hf'],
  midrange: ['mid', 'mids', 'midrange', 'midranges'],
  woofer: ['woofer', 'woofers', 'wf', 'bass', 'lf', 'subwoofer'],
};
const KINDS = [
  {flag: 'frd', label: 'response (.frd)'},
  {flag: 'zma', label: 'impedance (.zma)'},
];

// Where a design's values start when the address names none.
const STARTING_VALUES = {f_c: '2500', f_lo: '500', Le: '0.5', Re: '6', Qes: '0.4', Qms: '3', Fs: '40'};
const STARTING_IMPEDANCE = '8';

// Typing waits this long for the next key before the engine runs.
const TYPING_PAUSE_MS = 250;
// A worker whose engine has grown past this is started anew after its run:
// WebAssembly memory never shrinks.
const ENGINE_MEMORY_BOUND = 96 * 1024 * 1024;

// The preferred series a part steps through, one decade each.
const SERIES = {
  E6: [1.0, 1.5, 2.2, 3.3, 4.7, 6.8],
  E12: [1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2],
  E24: [1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5,
        8.2, 9.1],
};
// Without a series a part steps by this factor.
const STEP_WITHOUT_SERIES = 1.05;
// How --set spells a value in each unit of the JSON.
const UNIT_SUFFIX = {uF: 'u', mH: 'm', ohms: ''};

// The worker's script, run from its text in the worker beside the engine's:
// runs the engine's command lines with the files it was given and answers
// each with its status and output.
function engineWorker(createTarrowbyEngine) {
  let stdout = new Uint8Array(1 << 16), length = 0;
  const stderr = [];
  const put = byte => {
    if (length === stdout.length) {
      const grown = new Uint8Array(stdout.length * 2);
      grown.set(stdout);
      stdout = grown;
    }
    stdout[length++] = byte;
  };
  const ready = createTarrowbyEngine({stdout: put, stderr: byte => stderr.push(byte), print: () => {}, printErr: () => {}});
  const run = (engine, args) => {
    length = 0;
    stderr.length = 0;
    let status;
    try {
      status = engine.callMain(args);
    } catch (stopped) {
      // Only a fault of the engine gets here (the command line catches what it refuses).
      return {status: 1, bytes: new Uint8Array(), stderr: `tarrowby: the engine stopped: ${stopped}`};
    }
    return {status, bytes: stdout.slice(0, length), stderr: new TextDecoder().decode(Uint8Array.from(stderr))};
  };
  self.onmessage = async ({data}) => {
    const engine = await ready;
    for (const path of data.remove || []) {
      if (engine.FS.analyzePath(path).exists) engine.FS.unlink(path);
    }
    for (const {path, bytes} of data.write || []) {
      const folder = path.includes('/') ? path.slice(0, path.lastIndexOf('/')) : '';
      if (folder && !engine.FS.analyzePath(folder).exists) engine.FS.mkdir(folder);
      engine.FS.writeFile(path, bytes);
    }
    const results = (data.runs || []).map(args => run(engine, args));
    self.postMessage({id: data.id, results, memory: engine.HEAP8.length},
                     results.map(result => result.bytes.buffer));
  };
}

// The engine in its worker. Jobs run one after the other; a job of the
// page's own results is superseded by a newer one: the worker is ended and
// started anew with the files it holds. The files given are kept here to be
// given again to a new worker.
class Engine {
  constructor() {
    // The worker's script, the text of the engine's and of engineWorker, is
    // given to a small worker that runs it in its global scope: its megabytes
    // are neither copied into a Blob on the page's thread nor fetched again.
    this.script = `${tarrowbyEngineScript.toString()}\n(${engineWorker.toString()})(tarrowbyEngineScript());\n`;
    const loader = 'self.onmessage = ({data}) => { self.onmessage = null; (0, eval)(data); };';
    this.url = URL.createObjectURL(new Blob([loader], {type: 'text/javascript'}));
    this.files = new Map();  // path -> bytes
    this.queue = [];
    this.running = null;
    this.nextId = 1;
    this.starts = 0;
    this.start();
  }

  start() {
    this.worker?.terminate();
    this.worker = new Worker(this.url);
    this.worker.onmessage = ({data}) => this.answered(data);
    this.worker.postMessage(this.script);
    this.starts++;
    const write = [...this.files].map(([path, bytes]) => ({path, bytes}));
    if (write.length) this.worker.postMessage({id: 0, write});
  }

  // Runs these command lines (after writing and removing files): their results.
  // A job `superseding` ends the running one of its kind and takes the place of any waiting.
  run(runs, {superseding = false} = {}) {
    return new Promise((resolve, reject) => {
      const job = {id: this.nextId++, runs, superseding, resolve, reject};
      if (superseding) {
        for (const waiting of this.queue.filter(other => other.superseding)) waiting.reject(new Superseded());
        this.queue = this.queue.filter(other => !other.superseding);
        if (this.running?.superseding) {
          this.running.reject(new Superseded());
          this.running = null;
          this.start();
        }
      }
      this.queue.push(job);
      this.next();
    });
  }

  next() {
    if (this.running || !this.queue.length) return;
    this.running = this.queue.shift();
    this.worker.postMessage({id: this.running.id, runs: this.running.runs});
  }

  answered(data) {
    if (!this.running || data.id !== this.running.id) return;
    const job = this.running;
    this.running = null;
    for (const result of data.results) result.stdout = new TextDecoder().decode(result.bytes);
    if (data.memory > ENGINE_MEMORY_BOUND) this.start();
    job.resolve(data.results);
    this.next();
  }

  writeFile(path, bytes) {
    this.files.set(path, bytes);
    this.worker.postMessage({id: 0, write: [{path, bytes}]});
  }

  removeFile(path) {
    if (!this.files.delete(path)) return;
    this.worker.postMessage({id: 0, remove: [path]});
  }

  // A worker started anew, holding only the files kept: the memory a refused file took is let go.
  restart() {
    if (this.running) this.queue.unshift(this.running);
    this.running = null;
    this.start();
    this.next();
  }
}

class Superseded extends Error {}

// The designs of `--list`: "KEY  NAME  VALUE:LENGTH ...".
function designsOf(list) {
  return list.trim().split('\n').map(line => {
    const words = line.trim().split(/\s+/);
    const entries = [];
    while (/^\w+:\d+$/.test(words[words.length - 1])) {
      const [name, length] = words.pop().split(':');
      entries.unshift({name, length: Number(length)});
    }
    return {key: words[0], name: words.slice(1).join(' '), entries, crossover: /^[1-9]$/.test(words[0])};
  });
}

// The descriptions of the values from the help's "Values:": name -> {meaning, unit}.
function valueDescriptions(help) {
  const described = {};
  const section = help.split('\nValues:\n')[1] || '';
  for (const line of section.split('\n\n')[0].split('\n')) {
    const match = /^\s+(\S+)\s+(.*?)(?: \((.*)\))?$/.exec(line);
    if (match) described[match[1]] = {meaning: match[2], unit: match[3] || ''};
  }
  return described;
}

function element(tag, attributes = {}, children = []) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'text') made.textContent = value;
    else made.setAttribute(name, value);
  }
  for (const child of children) made.append(child);
  return made;
}

const SVG_NS = 'http://www.w3.org/2000/svg';
function svgElement(tag, attributes = {}, text = '') {
  const made = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, String(value));
  if (text) made.textContent = text;
  return made;
}

// An SVG the engine printed, as a node of the page (parsed, never run), read
// as one figure named by its title.
function pictureOf(svgText, label, describedBy) {
  const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml');
  const svg = document.importNode(parsed.documentElement, true);
  svg.removeAttribute('width');
  svg.removeAttribute('height');
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', label);
  svg.setAttribute('aria-describedby', describedBy);
  return svg;
}

// A list's values, one for each option given: "C1=6.8 uF, L1=1.8m" is C1=6.8 uF and L1=1.8m.
function wordsOf(text) {
  const words = [];
  for (const word of text.split(/[\s,]+/).filter(word => word !== '')) {
    const last = words.length - 1;
    if (!word.includes('=') && last >= 0 && words[last].includes('=')) words[last] += ` ${word}`;
    else words.push(word);
  }
  return words;
}

// The roles a file's name says, by its whole words: "mid woofer.frd" says two.
function rolesNamed(fileName) {
  const words = fileName.replace(/\.[^.]*$/, '').toLowerCase().split(/[^a-z]+/).filter(Boolean);
  return Object.keys(ROLE_WORDS).filter(role => ROLE_WORDS[role].some(word => words.includes(word)));
}

// A file's kind by its ending, else by its header's words (an impedance's
// columns say ohms or impedance), else a response.
function kindOf(fileName, bytes) {
  if (/\.zma$/i.test(fileName)) return 'zma';
  if (/\.frd$/i.test(fileName)) return 'frd';
  const head = new TextDecoder().decode(bytes.subarray(0, 2048)).toLowerCase();
  const header = head.split(/\r\n|\r|\n/).filter(line => /[a-z]/.test(line) && !/^\s*[-+.\d]/.test(line)).join(' ');
  return /\b(ohms?|impedance|imp|z)\b|Ω/.test(header) ? 'zma' : 'frd';
}

// A value on the series' ladder next above (+1) or below (-1) `value`, or by 5 % without a series.
function stepped(value, direction, series) {
  if (!series) return direction > 0 ? value * STEP_WITHOUT_SERIES : value / STEP_WITHOUT_SERIES;
  const decade = Math.floor(Math.log10(value));
  const ladder = [];
  for (let d = decade - 1; d <= decade + 1; d++)
    for (const mantissa of series) ladder.push(Number((mantissa * 10 ** d).toPrecision(3)));
  const near = 1e-6 * value;
  return direction > 0 ? ladder.find(rung => rung > value + near)
                       : ladder.reverse().find(rung => rung < value - near);
}

// A number as few digits as it takes, up to four significant ones.
function shortNumber(value) {
  return String(Number(value.toPrecision(4)));
}

class Page {
  constructor(engine, designs, described) {
    this.engine = engine;
    this.designs = designs;
    this.described = described;
    this.files = {};  // "role kind" -> {name, path}: the name given, where the engine has it
    this.fileNotes = {};  // "role kind" -> what was said of the slot: where a file went, or why it left
    this.rolesOfDesign = {};
    this.updating = 0;  // updates begun and not ended
    this.reading = 0;  // files being read
    this.form = document.getElementById('design-form');
    this.designSelect = document.getElementById('design');
    for (const design of this.designs)
      this.designSelect.append(element('option', {value: design.key, text: `${design.key}  ${design.name}`}));
    this.buildOptions();
    this.form.addEventListener('input', event => this.changed(event));
    this.form.addEventListener('change', event => this.committed(event));
    this.form.addEventListener('submit', event => event.preventDefault());
    window.addEventListener('hashchange', () => {
      if (window.location.hash !== this.address) this.readAddress();
    });
    this.acceptDrops();
    // The options fold away on a phone, and stand open beside the results from 900 px.
    document.getElementById('options-fold').open = window.matchMedia('(min-width: 900px)').matches;
  }

  design() {
    return this.designs.find(design => design.key === this.designSelect.value) || this.designs[0];
  }

  // The drivers of the design as its response names them, from one run with its starting values.
  async findRoles() {
    const design = this.design();
    const values = design.entries.map(entry => STARTING_VALUES[entry.name] ?? STARTING_IMPEDANCE);
    const [result] = await this.engine.run([['--response', '--json', design.key, ...values]]);
    const curves = result.status === 0 ? JSON.parse(result.stdout).curves.map(curve => curve.name) : [];
    this.rolesOfDesign[design.key] = ROLES.filter(role => curves.includes(role));
    if (design === this.design()) this.buildDriverFiles();
  }

  // What the design's response names its drivers, from its run; true where they were not known before.
  learnRoles(responseJson) {
    const key = this.design().key;
    if (this.rolesOfDesign[key]) return false;
    this.rolesOfDesign[key] = ROLES.filter(role => responseJson.curves.some(curve => curve.name === role));
    this.buildDriverFiles();
    return true;
  }

  // Whether the page has done all it was asked: no typing waited for, no file being read, no run.
  idle() {
    return !this.typing && !this.reading && this.updating === 0 && !this.engine.running && !this.engine.queue.length;
  }

  roles() {
    return this.rolesOfDesign[this.design().key] || [];
  }

  buildOptions() {
    const fieldset = document.getElementById('options');
    for (const option of OPTIONS) {
      const id = `option-${option.flag}`;
      const attributes = {id, name: option.flag, 'data-flag': option.flag, 'aria-describedby': `${id}-message`};
      let control;
      if (option.kind === 'check') {
        control = element('input', {...attributes, type: 'checkbox'});
      } else if (option.kind === 'choice') {
        control = element('select', attributes,
                          option.choices.map(choice => element('option', {value: choice, text: choice || 'none'})));
      } else {
        control = element('input', {...attributes, type: 'text', inputmode: option.kind === 'value' ? 'decimal' : 'text',
                                    placeholder: option.placeholder || '', spellcheck: 'false'});
      }
      fieldset.append(element('div', {class: 'field', 'data-option': option.flag}, [
        element('label', {for: id, text: option.label}), control,
        element('span', {class: 'field-message', id: `${id}-message`})]));
    }
  }

  // Only the options the chosen design takes are offered.
  offerOptions() {
    const crossover = this.design().crossover;
    for (const option of OPTIONS) {
      const field = this.form.querySelector(`[data-option="${option.flag}"]`);
      field.hidden = forCrossoversOnly(option) && !crossover;
    }
  }

  // Whether the design takes an option (what the form does not offer is not given).
  takes(option) {
    return !(forCrossoversOnly(option) && !this.design().crossover);
  }

  // The entry fields of the chosen design, with the entry screens' lengths.
  // A value typed before stays where the design has an entry of the same name that it fits.
  buildEntries(values) {
    const holder = document.getElementById('entries');
    holder.replaceChildren();
    for (const entry of this.design().entries) {
      const about = this.described[entry.name] || {meaning: entry.name, unit: ''};
      const id = `entry-${entry.name}`;
      const kept = values[entry.name];
      const start = kept !== undefined && kept.length <= entry.length ? kept
                  : STARTING_VALUES[entry.name] ?? STARTING_IMPEDANCE;
      const field = element('div', {class: 'field'}, [
        element('label', {for: id, text: `${entry.name}, ${about.meaning}`}),
        element('span', {class: 'with-unit'}, [
          element('input', {id, name: entry.name, 'data-entry': entry.name, type: 'text', inputmode: 'decimal',
                            maxlength: String(entry.length), size: String(entry.length + 1), value: start,
                            'aria-describedby': `${id}-message ${id}-note`, spellcheck: 'false'}),
          element('span', {class: 'unit', text: about.unit})]),
        element('span', {class: 'field-note', id: `${id}-note`}),
        element('span', {class: 'field-message', id: `${id}-message`})]);
      // A value pasted with spaces around it is taken without them, within the field's length.
      field.querySelector('input').addEventListener('paste', event => {
        const pasted = event.clipboardData.getData('text');
        if (pasted.trim() === pasted) return;
        event.preventDefault();
        document.execCommand('insertText', false, pasted.trim());
      });
      holder.append(field);
    }
  }

  enteredValues() {
    return Object.fromEntries([...this.form.querySelectorAll('[data-entry]')].map(input => [input.dataset.entry,
                                                                                            input.value.trim()]));
  }

  // A file input for each role the design's response has, for each kind. The
  // files of those roles stay from the design before; the others are let go.
  buildDriverFiles() {
    const roles = this.roles();
    const known = this.rolesOfDesign[this.design().key] !== undefined;
    for (const [slot, file] of Object.entries(this.files))
      if (known && !roles.includes(slot.split(' ')[0])) this.forget(slot, file);
    const holder = document.getElementById('driver-files');
    holder.replaceChildren();
    for (const role of roles) {
      const row = element('div', {class: 'driver', 'data-role': role}, [element('h3', {text: role})]);
      for (const kind of KINDS) row.append(this.fileField(role, kind));
      holder.append(row);
    }
    document.getElementById('drivers').hidden = roles.length === 0;
    this.showFiles();
  }

  fileField(role, kind) {
    const id = `file-${role}-${kind.flag}`;
    const slot = `${role} ${kind.flag}`;
    const input = element('input', {id, type: 'file', 'data-role': role, 'data-kind': kind.flag,
                                    'aria-describedby': `${id}-name ${id}-message`});
    input.addEventListener('change', () => {
      if (!input.files.length) return;
      this.takeFiles([{file: input.files[0], slot}]);
      // The name is shown beside the input; emptied, the input takes the same file again once it is mended.
      input.value = '';
    });
    const remove = element('button', {id: `${id}-remove`, type: 'button', class: 'clear', text: 'Remove',
                                      'aria-label': `Remove the ${role} ${kind.label} file`});
    remove.addEventListener('click', () => {
      const file = this.files[slot];
      if (file) this.forget(slot, file);
      delete this.fileNotes[slot];
      input.value = '';
      this.showFiles();
      this.update();
    });
    const move = element('select', {id: `${id}-move`, class: 'move', 'aria-label': `Move the ${role} ${kind.label} file to`},
                         [element('option', {value: '', text: 'Move to…'})]);
    for (const other of this.roles())
      for (const otherKind of KINDS)
        if (`${other} ${otherKind.flag}` !== slot)
          move.append(element('option', {value: `${other} ${otherKind.flag}`, text: `${other} ${otherKind.label}`}));
    move.addEventListener('change', event => {
      event.stopPropagation();
      if (move.value) this.moveFile(slot, move.value);
    });
    return element('div', {class: 'field file', 'data-slot': slot}, [
      element('label', {for: id, text: `${role} ${kind.label}`}), input,
      element('span', {class: 'file-name', id: `${id}-name`}), move, remove,
      element('span', {class: 'field-message', id: `${id}-message`})]);
  }

  // The file's name at its slot, or what was said of the slot.
  showFiles() {
    for (const field of document.querySelectorAll('[data-slot]')) {
      const slot = field.dataset.slot;
      const file = this.files[slot];
      field.querySelector('.file-name').textContent = file ? file.name : '';
      field.querySelector('.move').hidden = !file;
      field.querySelector('.clear').hidden = !file;
      const note = this.fileNotes[slot];
      const message = field.querySelector('.field-message');
      message.textContent = note || '';
      field.querySelector('input[type=file]').toggleAttribute('aria-invalid', Boolean(note && !file));
      if (note && !file) field.querySelector('input[type=file]').setAttribute('aria-invalid', 'true');
    }
  }

  // The slot's file let go, from the engine's files too.
  forget(slot, file) {
    delete this.files[slot];
    if (!Object.values(this.files).some(other => other.path === file.path)) this.engine.removeFile(file.path);
  }

  moveFile(from, to) {
    const moving = this.files[from];
    const there = this.files[to];
    delete this.files[from];
    delete this.fileNotes[from];
    if (there) this.files[from] = there;
    this.files[to] = moving;
    const [role, kind] = to.split(' ');
    this.report([`${moving.name}: moved to the ${role} ${KINDS.find(k => k.flag === kind).label}`]);
    this.buildDriverFiles();
    this.update();
  }

  acceptDrops() {
    document.addEventListener('dragover', event => event.preventDefault());
    document.addEventListener('drop', event => {
      event.preventDefault();
      const dropped = [...event.dataTransfer.files];
      // A drop on a driver's row goes to that driver.
      const row = event.target.closest?.('[data-role]');
      this.takeFiles(dropped.map(file => ({file, role: row ? row.dataset.role : null})));
    });
  }

  // Files taken one after the other: each to the slot given, or to the
  // driver its name names and its kind, or to the next free slot of its kind.
  async takeFiles(taken) {
    const lines = [];
    this.reading++;
    let read;
    try {
      read = await Promise.all(taken.map(async ({file}) => new Uint8Array(await file.arrayBuffer())));
    } finally {
      this.reading--;
    }
    taken.forEach(({file, slot, role}, i) => {
      const bytes = read[i];
      const kind = slot ? slot.split(' ')[1] : kindOf(file.name, bytes);
      const roles = this.roles();
      let to = slot;
      const label = KINDS.find(k => k.flag === kind).label;
      if (!to) {
        const named = rolesNamed(file.name).filter(named => roles.includes(named));
        const chosen = role || (named.length === 1 ? named[0] : null);
        const free = roles.find(other => !this.files[`${other} ${kind}`]);
        if (!chosen && !free) {
          lines.push(roles.length ? `${file.name}: not taken: every driver has its ${label} file (Remove one first)`
                                  : `${file.name}: not taken: design ${this.design().key} reads no driver files`);
          return;
        }
        to = `${chosen || free} ${kind}`;
      }
      const [toRole] = to.split(' ');
      if (!roles.includes(toRole)) return;
      this.place(to, file.name, bytes);
      lines.push(`${file.name}: to the ${toRole} ${label}`);
      this.fileNotes[to] = '';
    });
    this.report(lines);
    this.showFiles();
    this.update();
  }

  // A driver file kept under its own name in the engine's files; a file of
  // the same name as another slot's goes in a folder named for its role and kind.
  place(slot, name, bytes) {
    const old = this.files[slot];
    if (old) this.forget(slot, old);
    const taken = Object.values(this.files).some(kept => kept.path === name);
    const path = taken ? `${slot.replace(' ', '-')}/${name}` : name;
    this.engine.writeFile(path, bytes);
    this.files[slot] = {name, path};
  }

  // One line for each file taken: where it went.
  report(lines) {
    document.getElementById('file-report').textContent = lines.join('\n');
  }

  // Typing waits for a pause; a choice, a tick or a value left is run at once.
  changed(event) {
    const target = event.target;
    if (target.type === 'file' || target.classList.contains('move') || target.dataset.tune !== undefined) return;
    if (target === this.designSelect) {
      const values = this.enteredValues();
      this.buildEntries(values);
      this.offerOptions();
      this.buildDriverFiles();
      this.update();
      return;
    }
    if (target.type === 'text') {
      this.writeAddress();
      this.showWorking();
      clearTimeout(this.typing);
      this.typing = setTimeout(() => this.update(), TYPING_PAUSE_MS);
      return;
    }
    this.update();
  }

  committed(event) {
    if (event.target.type === 'text' && this.typing) {
      clearTimeout(this.typing);
      this.typing = null;
      this.update();
    }
  }

  // The form as the address holds it: #design=3&f_c=2500&Z_h=6&Z_l=8&parts=E12.
  readAddress() {
    const state = new URLSearchParams(window.location.hash.slice(1));
    const key = state.get('design');
    const design = this.designs.find(known => known.key.toLowerCase() === (key || '').toLowerCase());
    this.designSelect.value = (design || this.designs[2] || this.designs[0]).key;
    const values = {};
    for (const entry of this.design().entries)
      if (state.has(entry.name)) values[entry.name] = state.get(entry.name);
    this.buildEntries(values);
    for (const option of OPTIONS) this.setOption(option, state.get(option.flag) || '');
    this.offerOptions();
    this.buildDriverFiles();
    this.update();
  }

  writeAddress() {
    const state = new URLSearchParams();
    state.set('design', this.design().key);
    for (const input of this.form.querySelectorAll('[data-entry]')) state.set(input.dataset.entry, input.value);
    for (const option of OPTIONS) {
      const value = this.optionValue(option.flag);
      if (value !== '') state.set(option.flag, value);
    }
    this.address = `#${state.toString()}`;
    if (window.location.hash !== this.address) history.replaceState(null, '', this.address);
  }

  // An option's field as text: a ticked box is 'on', any other '' (as in the address).
  optionValue(flag) {
    const field = this.form.querySelector(`[data-flag="${flag}"]`);
    if (field.type === 'checkbox') return field.checked ? 'on' : '';
    return field.value.trim();
  }

  setOption(option, value) {
    const field = this.form.querySelector(`[data-flag="${option.flag}"]`);
    if (option.kind === 'check') field.checked = value !== '';
    else field.value = value;
  }

  // The command line for one output, from the form's state; `leaving` names options left out.
  argumentsFor(output, leaving = []) {
    const args = [...OUTPUTS[output].flags];
    const takes = OUTPUTS[output].takes;
    const given = flag => this.optionValue(flag) !== '' && !leaving.includes(flag);
    for (const option of OPTIONS) {
      if (!given(option.flag) || !option.goes.includes(takes) || !this.takes(option) ||
          (option.needs && !given(option.needs)))
        continue;
      const value = this.optionValue(option.flag);
      if (option.kind === 'check') args.push(`--${option.flag}`);
      else for (const word of option.kind === 'list' ? wordsOf(value) : [value]) args.push(`--${option.flag}=${word}`);
    }
    if (takes === 'response' || (given('fit') && this.takes(OPTIONS.find(option => option.flag === 'fit')))) {
      for (const role of this.roles())
        for (const kind of KINDS) {
          const file = this.files[`${role} ${kind.flag}`];
          if (file) args.push(`--${kind.flag}`, `${role}=${file.path}`);
        }
    }
    args.push(this.design().key);
    for (const input of this.form.querySelectorAll('[data-entry]')) args.push(input.value.trim());
    return args;
  }

  // The command line's message in the page's words, shown at the field it is
  // about and above the results. Returns the slot of a refused driver file.
  showRefusal(stderr) {
    const message = stderr.replace(/^tarrowby: /, '').trim();
    for (const [slot, file] of Object.entries(this.files))
      if (message.startsWith(`${file.path}:`)) return slot;
    // A value is named by its meaning ("the crossover frequency takes ..."), or by its name.
    const fields = [...this.form.querySelectorAll('[data-entry]')].map(input => {
      const about = this.described[input.dataset.entry];
      return {input, meaning: about ? `the ${about.meaning}` : input.dataset.entry};
    });
    let at = fields.find(field => message.includes(field.meaning))
          || fields.find(field => message.includes(` ${field.input.dataset.entry} `));
    let said = message;
    for (const option of OPTIONS) {
      const flag = new RegExp(`--${option.flag}(?![\\w-])`);
      if (!flag.test(message)) continue;
      if (!at) at = {input: this.form.querySelector(`[data-flag="${option.flag}"]`)};
      said = this.inPageWords(said, option);
    }
    if (at) {
      const fold = at.input.closest('details');
      if (fold) fold.open = true;
      at.input.setAttribute('aria-invalid', 'true');
      document.getElementById(`${at.input.id}-message`).textContent = said;
    }
    document.getElementById('message').textContent = said;
    return null;
  }

  // "--tolerance: takes a percentage ..." said as the form says it: "Tolerance bands: a percentage ...".
  inPageWords(message, option) {
    const name = option.label.split(',')[0];
    return message.replace(new RegExp(`--${option.flag}: (takes )?`), `${name}: `)
                  .replace(new RegExp(`--${option.flag}(?![\\w-])`, 'g'), `“${name}”`)
                  .replace(/--([a-z][a-z-]*)/g, (flag, name) => {
                    const other = OPTIONS.find(o => o.flag === name);
                    return other ? `“${other.label.split(',')[0]}”` : flag;
                  });
  }

  clearRefusals() {
    for (const marked of this.form.querySelectorAll('[data-entry][aria-invalid], [data-flag][aria-invalid]'))
      marked.removeAttribute('aria-invalid');
    for (const message of this.form.querySelectorAll('.field:not(.file) > .field-message')) message.textContent = '';
    document.getElementById('message').textContent = '';
  }

  showWorking(text = 'Working…') {
    document.body.classList.add('working');
    document.getElementById('status').textContent = text;
  }

  // Every output shown again from the form's state, from one run of the
  // engine; after a step of a part with tolerance bands or a fit, a first
  // run without them shows the new values at once.
  async update({stepped = false} = {}) {
    clearTimeout(this.typing);
    this.typing = null;
    this.writeAddress();
    this.offerOptions();
    document.getElementById('command').textContent = `tarrowby ${this.argumentsFor('responseText').join(' ')}`;
    this.showWorking();
    const following = FOLLOWING.filter(flag => this.optionValue(flag) !== '');
    this.updating++;
    try {
      if (stepped && following.length) {
        await this.runAndShow(following);
        this.showWorking(following.includes('fit') ? 'Fitting the other parts…' : 'Working out the tolerance bands…');
      }
      await this.runAndShow([]);
    } catch (superseded) {
      if (!(superseded instanceof Superseded)) throw superseded;
    } finally {
      this.updating--;
    }
  }

  async runAndShow(leaving) {
    const args = ['--each-shown', ...this.argumentsFor('responseText', leaving)];
    document.getElementById('command').textContent = `tarrowby ${this.argumentsFor('responseText').join(' ')}`;
    const [result] = await this.engine.run([args], {superseding: true});
    const outputs = this.outputsOf(result);
    const refusedSlot = result.status !== 0 ? this.refusedFile(result.stderr) : null;
    if (refusedSlot) {
      // The file leaves its slot and the engine's memory; the rest is run again without it.
      const file = this.files[refusedSlot];
      this.forget(refusedSlot, file);
      this.fileNotes[refusedSlot] = `${result.stderr.replace(/^tarrowby: /, '').trim()} (not taken)`;
      this.engine.restart();
      this.showFiles();
      return this.runAndShow(leaving);
    }
    this.clearRefusals();
    const shownAll = outputs.length === 5;
    document.body.classList.toggle('refused', outputs.length < 2);
    if (outputs.length >= 2) {
      this.showParts(JSON.parse(outputs[0]), outputs[1]);
      const name = this.design().name;
      document.getElementById('schematic').replaceChildren(pictureOf(outputs[1], `Schematic of the ${name}`, 'parts'));
      this.showUpperCutoff(outputs[1]);
      if (!performance.getEntriesByName('first schematic').length) performance.mark('first schematic');
    }
    if (shownAll) {
      const responseJson = JSON.parse(outputs[4]);
      // A design's first run, given no files, names its drivers: with files for them it is run again.
      if (this.learnRoles(responseJson) && Object.keys(this.files).length) return this.runAndShow(leaving);
      this.showResponse(outputs[2], outputs[3], responseJson);
    } else {
      this.showResponse(null);
      // Refused before its response, a design's first run names no drivers: its starting values do.
      if (!this.rolesOfDesign[this.design().key]) await this.findRoles();
    }
    if (result.status !== 0) this.showRefusal(result.stderr);
    else this.showNotes(result.stderr, shownAll ? outputs[3] : '');
    this.showDownloads();
    if (!leaving.length) {
      document.body.classList.remove('working');
      document.getElementById('status').textContent = '';
    }
    document.body.dataset.ready = 'true';
    this.shown = (this.shown || 0) + 1;
    if (this.stepStarted !== undefined) {
      performance.measure('step to plot', {start: this.stepStarted});
      this.stepStarted = undefined;
    }
  }

  // The outputs of a run of --each-shown: each its length, a line feed and its bytes.
  outputsOf(result) {
    const outputs = [];
    const bytes = result.bytes;
    let at = 0;
    while (at < bytes.length) {
      const end = bytes.indexOf(10, at);
      if (end < 0) break;
      const length = Number(new TextDecoder().decode(bytes.subarray(at, end)));
      outputs.push(new TextDecoder().decode(bytes.subarray(end + 1, end + 1 + length)));
      at = end + 1 + length;
    }
    return outputs;
  }

  refusedFile(stderr) {
    const message = stderr.replace(/^tarrowby: /, '');
    return Object.keys(this.files).find(slot => message.startsWith(`${this.files[slot].path}:`)) || null;
  }

  // The engine's warnings (a file read as another kind than it looks, the
  // fit's warnings) in the message area.
  showNotes(stderr, responseText) {
    const notes = stderr.split('\n').filter(Boolean).map(line => line.replace(/^tarrowby: /, ''));
    const warning = /^warning: [\s\S]*?(?=\n\S|\n?$)/m.exec(responseText);
    if (warning) notes.push(warning[0].replace(/\n\s+/g, ' '));
    document.getElementById('notes').replaceChildren(...notes.map(note => element('li', {text: note})));
  }

  // A three-way's upper cutoff, from the schematic's title "CROSSOVER at 500 and 5000 Hz".
  showUpperCutoff(schematicSvg) {
    const note = document.getElementById('entry-f_lo-note');
    if (!note) return;
    const match = /CROSSOVER at ([\d.]+) and ([\d.]+) Hz/.exec(schematicSvg);
    note.textContent = match ? `upper: ${shortNumber(Number(match[2]) / Number(match[1]))} × f_lo = ${match[2]} Hz` : '';
  }

  // The parts as the JSON gives them, with the schematic's digits, each with
  // a − and a + through the chosen series and a field for any value.
  showParts(design, schematicSvg) {
    const labels = {};
    for (const match of schematicSvg.matchAll(/>([A-Za-z][\w]*)  ([^<]+)</g)) labels[match[1]] ??= match[2];
    const preferred = design.components.some(part => 'preferred' in part);
    const head = ['Part', 'Value'].concat(preferred ? ['Preferred', 'Deviation %'] : [], ['Tune']);
    document.querySelector('#parts thead').replaceChildren(
      element('tr', {}, head.map(name => element('th', {scope: 'col', text: name}))));
    const series = SERIES[this.optionValue('parts')];
    document.querySelector('#parts tbody').replaceChildren(...design.components.map(part => {
      const unit = part.unit === 'uF' ? 'µF' : part.unit === 'ohms' ? 'Ω' : part.unit;
      const shown = labels[part.name] || `${shortNumber(part.value)} ${unit}`;
      const cells = [element('th', {scope: 'row', text: part.name}),
                     element('td', {'data-part': part.name, 'data-value': String(part.value), text: shown})];
      if (preferred)
        cells.push(element('td', {'data-preferred': part.name, 'data-value': String(part.preferred ?? ''),
                                  text: part.preferred !== undefined ?
                                  `${part.preferred} ${unit}` : ''}),
                   element('td', {text: 'deviation_percent' in part ? part.deviation_percent.toFixed(1) : ''}));
      cells.push(element('td', {class: 'tune'}, this.tuning(part, series)));
      return element('tr', part.set ? {class: 'set'} : {}, cells);
    }));
  }

  tuning(part, series) {
    const step = direction => {
      const value = stepped(part.value, direction, series);
      if (value) this.setPart(part, value);
    };
    const down = element('button', {type: 'button', class: 'step', 'data-step': `${part.name}-`, text: '−',
                                    'aria-label': `${part.name} one step down`});
    const up = element('button', {type: 'button', class: 'step', 'data-step': `${part.name}+`, text: '+',
                                  'aria-label': `${part.name} one step up`});
    down.addEventListener('click', () => step(-1));
    up.addEventListener('click', () => step(1));
    const field = element('input', {type: 'text', inputmode: 'decimal', size: '6', 'data-tune': part.name,
                                    'aria-label': `${part.name} in ${part.unit}`, placeholder: part.unit,
                                    spellcheck: 'false'});
    field.addEventListener('change', () => {
      const value = Number(field.value.trim());
      if (field.value.trim() !== '' && Number.isFinite(value) && value > 0) this.setPart(part, value);
    });
    return [down, up, field];
  }

  // A part set, as --set sets it: its entry in the own values replaced.
  setPart(part, value) {
    this.stepStarted = performance.now();
    const field = this.form.querySelector('[data-flag="set"]');
    const others = wordsOf(field.value).filter(word => word.split('=')[0].trim().toLowerCase() !== part.name.toLowerCase());
    field.value = [...others, `${part.name}=${shortNumber(value)}${UNIT_SUFFIX[part.unit] ?? ''}`].join(', ');
    this.update({stepped: true});
  }

  showResponse(svg, text, json) {
    const plot = document.getElementById('response');
    const summary = document.getElementById('summary');
    if (!svg) {
      plot.replaceChildren();
      summary.textContent = '';
      document.getElementById('load').replaceChildren();
      return;
    }
    const picture = pictureOf(svg, `Response of the ${this.design().name}`, 'summary');
    // The summary is shown once, as text under the plot; the downloaded SVG keeps its own.
    const lines = [...picture.querySelectorAll('text[x="16"][*|space="preserve"]')];
    const plotted = picture.viewBox.baseVal;
    if (lines.length && plotted && plotted.height) {
      const top = Math.min(...lines.map(line => Number(line.getAttribute('y')))) - 20;
      for (const line of lines) line.remove();
      picture.setAttribute('viewBox', `${plotted.x} ${plotted.y} ${plotted.width} ${top - plotted.y}`);
    }
    plot.replaceChildren(picture);
    // The summary is what follows the plot's first blank line.
    summary.textContent = text.slice(text.indexOf('\n\n') + 2);
    this.showLoad(json);
    this.showFront(json);
  }

  // The baffle's front with each driver at its place, as the response's JSON gives them.
  showFront(json) {
    const baffle = (json.baffle || [])[0];
    document.getElementById('baffle-section').hidden = !baffle;
    document.getElementById('baffle').replaceChildren(...(baffle ? [frontDrawing(baffle)] : []));
  }

  // The amplifier's load, ohms against frequency, as the response's JSON gives it.
  showLoad(json) {
    const holder = document.getElementById('load');
    const load = (json.amplifier_load || [])[0];
    if (!load) {
      holder.replaceChildren();
      document.getElementById('load-section').hidden = true;
      return;
    }
    document.getElementById('load-section').hidden = false;
    holder.replaceChildren(loadPlot(json.frequencies, load.ohms));
  }

  showDownloads() {
    const holder = document.getElementById('downloads');
    if (holder.childElementCount) return;
    holder.replaceChildren(...DOWNLOADS.map(output => {
      const button = element('button', {type: 'button', 'data-download': output, text: OUTPUTS[output].label});
      button.addEventListener('click', () => this.download(output));
      return button;
    }));
  }

  // A download's name says what it holds: "tarrowby-8-500-8-8-8-response-fitted.svg".
  downloadName(output) {
    const values = [...this.form.querySelectorAll('[data-entry]')].map(input => input.value.trim());
    const fitted = this.optionValue('fit') !== '' && this.takes(OPTIONS.find(option => option.flag === 'fit'));
    const words = ['tarrowby', this.design().key, ...values, OUTPUTS[output].holds, ...(fitted ? ['fitted'] : [])];
    return `${words.join('-').replace(/[^\w.-]+/g, '_')}.${OUTPUTS[output].file}`;
  }

  // The engine's output for the same arguments as a file, its bytes untouched.
  async download(output) {
    const name = this.downloadName(output);
    this.showWorking(`Making ${name}…`);
    const [result] = await this.engine.run([this.argumentsFor(output)]);
    if (this.updating === 0) {
      document.body.classList.remove('working');
      document.getElementById('status').textContent = '';
    }
    if (result.status !== 0) {
      this.showRefusal(result.stderr);
      return;
    }
    const link = element('a', {href: URL.createObjectURL(new Blob([result.bytes], {type: OUTPUTS[output].type})),
                               download: name});
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
}

// A plot of ohms against frequency on a logarithmic frequency axis, drawn from the engine's numbers.
function loadPlot(frequencies, ohms) {
  const width = 640, height = 230, left = 48, right = 12, top = 24, bottom = 36;
  const lowHz = frequencies[0], highHz = frequencies[frequencies.length - 1];
  const finite = ohms.filter(Number.isFinite);
  const highest = Math.max(...finite), lowest = Math.min(...finite);
  const ceiling = Math.max(4, Math.ceil(highest / 4) * 4), floor = 0;
  const x = hz => left + (Math.log10(hz / lowHz) / Math.log10(highHz / lowHz)) * (width - left - right);
  const y = value => top + (1 - (value - floor) / (ceiling - floor)) * (height - top - bottom);
  const svg = svgElement('svg', {viewBox: `0 0 ${width} ${height}`, role: 'img',
                                 'aria-label': `Amplifier load: lowest ${shortNumber(lowest)} ohms, highest ` +
                                               `${shortNumber(highest)} ohms, from ${shortNumber(lowHz)} Hz to ` +
                                               `${shortNumber(highHz)} Hz`});
  svg.append(svgElement('rect', {x: 0, y: 0, width, height, fill: '#fff'}));
  const grid = svgElement('g', {stroke: '#ccc', 'stroke-width': 1});
  const labels = svgElement('g', {'font-family': 'monospace', 'font-size': 12, fill: '#333'});
  for (const hz of [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]) {
    if (hz < lowHz || hz > highHz) continue;
    grid.append(svgElement('line', {x1: x(hz), x2: x(hz), y1: top, y2: height - bottom}));
    labels.append(svgElement('text', {x: x(hz), y: height - bottom + 16, 'text-anchor': 'middle'},
                             hz >= 1000 ? `${hz / 1000}k` : String(hz)));
  }
  const stepOhms = ceiling / 4;
  for (let value = floor; value <= ceiling; value += stepOhms) {
    grid.append(svgElement('line', {x1: left, x2: width - right, y1: y(value), y2: y(value)}));
    labels.append(svgElement('text', {x: left - 6, y: y(value) + 4, 'text-anchor': 'end'}, shortNumber(value)));
  }
  labels.append(svgElement('text', {x: width - right, y: height - 6, 'text-anchor': 'end'}, 'Hz'));
  labels.append(svgElement('text', {x: 4, y: 12}, 'ohms'));
  const points = frequencies.map((hz, i) => Number.isFinite(ohms[i]) ? `${x(hz).toFixed(1)},${y(ohms[i]).toFixed(1)}` : '')
                            .filter(Boolean);
  svg.append(grid, labels, svgElement('polyline', {points: points.join(' '), fill: 'none', stroke: '#0b5cad',
                                                   'stroke-width': 2}));
  return svg;
}

// The front of the box to scale, width by height, with a circle and the name of each driver at its
// centre (measured from the front's lower left corner) and the listener's direction in words.
function frontDrawing(baffle) {
  const tallest = 200, margin = 28;
  const scale = tallest / Math.max(baffle.width_m, baffle.height_m);
  const width = baffle.width_m * scale, height = baffle.height_m * scale;
  const listener = baffle.listener;
  const heard = `heard ${shortNumber(listener.distance_m)} m from the ${listener.from}` +
                (listener.horizontal_deg || listener.vertical_deg
                  ? `, ${shortNumber(listener.horizontal_deg)}° right and ${shortNumber(listener.vertical_deg)}° up`
                  : ' on its axis');
  const places = baffle.drivers.map(driver => `the ${driver.role} ${shortNumber(driver.x_m)} m from the left and ` +
                                              `${shortNumber(driver.y_m)} m up`);
  // Wide enough for the line of where it is heard, at the plots' 12 px type.
  const drawnWidth = Math.max(width + 2 * margin + 120, 12 * 0.62 * heard.length + margin);
  const svg = svgElement('svg', {viewBox: `0 0 ${drawnWidth} ${height + 2 * margin}`, role: 'img',
                                 'aria-label': `A front ${shortNumber(baffle.width_m)} m wide and ` +
                                               `${shortNumber(baffle.height_m)} m high: ${places.join('; ')}; ${heard}`});
  svg.append(svgElement('rect', {x: margin, y: margin, width, height, fill: '#f4f4f4', stroke: '#333',
                                 'stroke-width': 2}));
  const labels = svgElement('g', {'font-family': 'monospace', 'font-size': 12, fill: '#333'});
  labels.append(svgElement('text', {x: margin, y: margin - 8}, `${shortNumber(baffle.width_m)} m`));
  labels.append(svgElement('text', {x: margin + width + 6, y: margin + height}, `${shortNumber(baffle.height_m)} m`));
  for (const driver of baffle.drivers) {
    const cx = margin + driver.x_m * scale, cy = margin + height - driver.y_m * scale;
    svg.append(svgElement('circle', {cx, cy, r: 6, fill: '#0b5cad'}));
    labels.append(svgElement('text', {x: cx + 10, y: cy + 4}, driver.role));
  }
  labels.append(svgElement('text', {x: margin, y: margin + height + 20}, heard));
  svg.append(labels);
  return svg;
}

window.addEventListener('DOMContentLoaded', async () => {
  const engine = new Engine();
  const [list, help] = await engine.run([['--list'], ['--help']]);
  const page = new Page(engine, designsOf(list.stdout), valueDescriptions(help.stdout));
  window.tarrowby = page;
  page.readAddress();
});
