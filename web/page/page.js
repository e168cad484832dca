// Tarrowby's web page: the form's state becomes command lines, which the
// engine (the command line compiled to WebAssembly) runs; the page shows what
// they print. Nothing is worked out here that the engine does not print.
'use strict';

// The command line's options the form offers (OPTIONS) are in options.js,
// made from the engine's flag records when it is built.

// What the page shows and offers to download: the command line's flags for each.
const OUTPUTS = {
  json: {flags: ['--json'], subject: 'schematic', file: 'json', type: 'application/json', label: 'Parts as JSON'},
  svg: {flags: ['--svg'], subject: 'schematic', file: 'svg', type: 'image/svg+xml', label: 'Schematic as SVG'},
  spice: {flags: ['--spice'], subject: 'spice', file: 'cir', type: 'text/plain', label: 'SPICE netlist'},
  responseText: {flags: ['--response'], subject: 'response'},  // never coloured: no console here
  responseSvg: {flags: ['--response', '--svg'], subject: 'response', file: 'svg', type: 'image/svg+xml',
                label: 'Response as SVG'},
  responseCsv: {flags: ['--response', '--csv'], subject: 'response', file: 'csv', type: 'text/csv',
                label: 'Response as CSV'},
  responseJson: {flags: ['--response', '--json'], subject: 'response', file: 'json', type: 'application/json',
                 label: 'Response as JSON'},
};
const DOWNLOADS = ['json', 'svg', 'spice', 'responseCsv', 'responseJson', 'responseSvg'];

// The roles the command line knows for a driver file, and the file kinds.
const ROLES = ['tweeter', 'midrange', 'woofer', 'driver'];
const KINDS = [
  {flag: 'frd', label: 'response (.frd)'},
  {flag: 'zma', label: 'impedance (.zma)'},
];

// Where a design's values start when the address names none.
const STARTING_VALUES = {f_c: '2500', f_lo: '500', Le: '0.5', Re: '6', Qes: '0.4', Qms: '3', Fs: '40'};
const STARTING_IMPEDANCE = '8';

// The engine, run as a command line: its exit status and what it printed.
function startEngine(engine, output) {
  return {
    run(args) {
      output.stdout = [];
      output.stderr = [];
      let status;
      try {
        status = engine.callMain(args);
      } catch (stopped) {
        // Only a fault of the engine gets here (the command line catches what it refuses).
        return {status: 1, bytes: new Uint8Array(), stdout: '', stderr: `tarrowby: the engine stopped: ${stopped}`};
      }
      const bytes = Uint8Array.from(output.stdout);
      return {status, bytes, stdout: new TextDecoder().decode(bytes),
              stderr: new TextDecoder().decode(Uint8Array.from(output.stderr))};
    },
    writeFile(name, bytes) { engine.FS.writeFile(name, bytes); },
    makeFolder(name) {
      if (!engine.FS.analyzePath(name).exists) engine.FS.mkdir(name);
    },
  };
}

// The designs of `--list`: "KEY  NAME  VALUE:LENGTH ...".
function designsOf(list) {
  return list.trim().split('\n').map(line => {
    const words = line.trim().split(/\s+/);
    const entries = [];
    while (/^\w+:\d+$/.test(words[words.length - 1])) {
      const [name, length] = words.pop().split(':');
      entries.unshift({name, length: Number(length)});
    }
    return {key: words[0], name: words.slice(1).join(' '), entries};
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

// An SVG the engine printed, as a node of the page (parsed, never run).
function pictureOf(svgText) {
  const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml');
  const svg = document.importNode(parsed.documentElement, true);
  svg.removeAttribute('width');
  svg.removeAttribute('height');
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

class Page {
  constructor(engine) {
    this.engine = engine;
    this.designs = designsOf(engine.run(['--list']).stdout);
    this.described = valueDescriptions(engine.run(['--help']).stdout);
    this.files = {};  // "role kind" -> {name, path}: the name given, where the engine has it
    this.rolesOfDesign = {};
    this.form = document.getElementById('design-form');
    this.designSelect = document.getElementById('design');
    for (const design of this.designs)
      this.designSelect.append(element('option', {value: design.key, text: `${design.key}  ${design.name}`}));
    this.buildOptions();
    this.readAddress();
    this.form.addEventListener('input', event => this.changed(event));
    this.form.addEventListener('submit', event => event.preventDefault());
    window.addEventListener('hashchange', () => {
      if (window.location.hash !== this.address) this.readAddress();
    });
    this.acceptDrops();
  }

  design() {
    return this.designs.find(design => design.key === this.designSelect.value) || this.designs[0];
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
      fieldset.append(element('div', {class: 'field'}, [
        element('label', {for: id, text: option.label}), control,
        element('span', {class: 'field-message', id: `${id}-message`})]));
    }
  }

  // The entry fields of the chosen design, with the entry screens' lengths.
  buildEntries(values) {
    const holder = document.getElementById('entries');
    holder.replaceChildren();
    for (const entry of this.design().entries) {
      const about = this.described[entry.name] || {meaning: entry.name, unit: ''};
      const id = `entry-${entry.name}`;
      const start = values[entry.name] ?? STARTING_VALUES[entry.name] ?? STARTING_IMPEDANCE;
      holder.append(element('div', {class: 'field'}, [
        element('label', {for: id, text: `${entry.name}, ${about.meaning}`}),
        element('span', {class: 'with-unit'}, [
          element('input', {id, name: entry.name, 'data-entry': entry.name, type: 'text', inputmode: 'decimal',
                            maxlength: String(entry.length), size: String(entry.length + 1), value: start,
                            'aria-describedby': `${id}-message`, spellcheck: 'false'}),
          element('span', {class: 'unit', text: about.unit})]),
        element('span', {class: 'field-message', id: `${id}-message`})]));
    }
  }

  // A file input for each role the design's response has, for each kind. The
  // files of those roles stay from the design before; the others are let go.
  buildDriverFiles() {
    const roles = this.roles();
    this.files = Object.fromEntries(Object.entries(this.files).filter(([slot]) => roles.includes(slot.split(' ')[0])));
    const holder = document.getElementById('driver-files');
    holder.replaceChildren();
    for (const role of roles) {
      const row = element('div', {class: 'driver', 'data-role': role}, [element('h3', {text: role})]);
      for (const kind of KINDS) {
        const id = `file-${role}-${kind.flag}`;
        const input = element('input', {id, type: 'file', 'data-role': role, 'data-kind': kind.flag,
                                        'aria-describedby': `${id}-message`});
        input.addEventListener('change', () => {
          if (input.files.length) this.takeFile(role, kind.flag, input.files[0]);
        });
        const clear = element('button', {id: `${id}-remove`, type: 'button', class: 'clear', text: 'Remove',
                                         'aria-label': `Remove the ${role}'s ${kind.label} file`});
        clear.addEventListener('click', () => {
          delete this.files[`${role} ${kind.flag}`];
          input.value = '';
          this.update();
        });
        row.append(element('div', {class: 'field file'}, [
          element('label', {for: id, text: kind.label}), input, clear,
          element('span', {class: 'file-name', id: `${id}-name`}),
          element('span', {class: 'field-message', id: `${id}-message`})]));
      }
      row.addEventListener('dragover', event => event.preventDefault());
      row.addEventListener('drop', event => {
        event.preventDefault();
        event.stopPropagation();
        for (const file of event.dataTransfer.files) this.takeFile(role, this.kindOf(file.name), file);
      });
      holder.append(row);
    }
  }

  // The drivers of the design as its response names them.
  roles() {
    const key = this.design().key;
    if (!this.rolesOfDesign[key]) {
      const values = this.design().entries.map(entry => STARTING_VALUES[entry.name] ?? STARTING_IMPEDANCE);
      const result = this.engine.run(['--response', '--json', key, ...values]);
      const curves = result.status === 0 ? JSON.parse(result.stdout).curves.map(curve => curve.name) : [];
      this.rolesOfDesign[key] = ROLES.filter(role => curves.includes(role));
    }
    return this.rolesOfDesign[key];
  }

  kindOf(name) {
    return /\.zma$/i.test(name) ? 'zma' : 'frd';
  }

  acceptDrops() {
    document.addEventListener('dragover', event => event.preventDefault());
    document.addEventListener('drop', event => {
      event.preventDefault();
      for (const file of event.dataTransfer.files) {
        const roles = this.roles();
        const kind = this.kindOf(file.name);
        const named = roles.find(role => file.name.toLowerCase().includes(role));
        const free = roles.find(role => !this.files[`${role} ${kind}`]);
        this.takeFile(named || free || roles[roles.length - 1], kind, file);
      }
    });
  }

  // A driver file kept under its own name in the engine's files; a file of
  // the same name as another role's goes in a folder named for its role and kind.
  async takeFile(role, kind, file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const slot = `${role} ${kind}`;
    const taken = Object.entries(this.files).some(([other, kept]) => kept.path === file.name && other !== slot);
    let path = file.name;
    if (taken) {
      this.engine.makeFolder(`${role}-${kind}`);
      path = `${role}-${kind}/${file.name}`;
    }
    this.engine.writeFile(path, bytes);
    this.files[slot] = {name: file.name, path};
    this.update();
  }

  changed(event) {
    if (event.target === this.designSelect) {
      this.buildEntries({});
      this.buildDriverFiles();
    }
    this.update();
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

  // The command line for one output, from the form's state.
  argumentsFor(output) {
    const args = [...OUTPUTS[output].flags];
    const subject = OUTPUTS[output].subject;
    for (const option of OPTIONS) {
      const value = this.optionValue(option.flag);
      if (value === '' || !option.goes.includes(subject) || (option.needs && this.optionValue(option.needs) === ''))
        continue;
      if (option.kind === 'check') args.push(`--${option.flag}`);
      else for (const word of option.kind === 'list' ? wordsOf(value) : [value]) args.push(`--${option.flag}=${word}`);
    }
    if (subject === 'response' || this.optionValue('fit') !== '') {
      for (const role of this.roles())
        for (const kind of KINDS) {
          const file = this.files[`${role} ${kind.flag}`];
          if (file) args.push(`--${kind.flag}`, `${role}=${file.path}`);
        }
    }
    args.push(this.design().key);
    for (const input of this.form.querySelectorAll('[data-entry]')) args.push(input.value);
    return args;
  }

  // The command line's message shown at the field it is about, or above the results.
  showRefusal(stderr) {
    const message = stderr.replace(/^tarrowby: /, '').trim();
    // A value is named by its meaning ("the crossover frequency takes ..."), or by its name.
    const fields = [...this.form.querySelectorAll('[data-entry]')].map(input => {
      const about = this.described[input.dataset.entry];
      return {input, meaning: about ? `the ${about.meaning}` : input.dataset.entry};
    });
    let at = fields.find(field => message.includes(field.meaning))
          || fields.find(field => message.includes(` ${field.input.dataset.entry} `));
    for (const option of OPTIONS)
      if (!at && new RegExp(`--${option.flag}(?![\\w-])`).test(message))
        at = {input: this.form.querySelector(`[data-flag="${option.flag}"]`)};
    for (const [key, file] of Object.entries(this.files))
      if (!at && message.startsWith(`${file.path}:`)) {
        const [role, kind] = key.split(' ');
        at = {input: document.getElementById(`file-${role}-${kind}`)};
      }
    if (at) {
      at.input.setAttribute('aria-invalid', 'true');
      document.getElementById(`${at.input.id}-message`).textContent = message;
    }
    document.getElementById('message').textContent = message;
  }

  clearRefusals() {
    for (const marked of this.form.querySelectorAll('[aria-invalid]')) marked.removeAttribute('aria-invalid');
    for (const message of this.form.querySelectorAll('.field-message')) message.textContent = '';
    document.getElementById('message').textContent = '';
  }

  // Every output shown again from the form's state.
  update() {
    this.writeAddress();
    this.clearRefusals();
    for (const [key, file] of Object.entries(this.files)) {
      const [role, kind] = key.split(' ');
      const name = document.getElementById(`file-${role}-${kind}-name`);
      if (name) name.textContent = file.name;
    }
    document.getElementById('command').textContent = `tarrowby ${this.argumentsFor('responseText').join(' ')}`;
    const json = this.engine.run(this.argumentsFor('json'));
    const schematic = json.status === 0 ? this.engine.run(this.argumentsFor('svg')) : json;
    const refused = [json, schematic].find(result => result.status !== 0);
    document.body.classList.toggle('refused', Boolean(refused));
    if (refused) {
      this.showRefusal(refused.stderr);
    } else {
      this.showParts(JSON.parse(json.stdout));
      document.getElementById('schematic').replaceChildren(pictureOf(schematic.stdout));
      if (!performance.getEntriesByName('first schematic').length) performance.mark('first schematic');
      this.showResponse();
      this.showDownloads();
    }
    document.body.dataset.ready = 'true';
  }

  // The parts as the JSON gives them: each value in the schematic's unit.
  showParts(design) {
    const preferred = design.components.some(part => 'preferred' in part);
    const head = ['Part', 'Value', 'Unit'].concat(preferred ? ['Preferred', 'Deviation %'] : []);
    document.querySelector('#parts thead').replaceChildren(
      element('tr', {}, head.map(name => element('th', {scope: 'col', text: name}))));
    document.querySelector('#parts tbody').replaceChildren(...design.components.map(part => {
      const cells = [element('th', {scope: 'row', text: part.name}),
                     element('td', {'data-part': part.name, text: String(part.value)}),
                     element('td', {text: part.unit})];
      if (preferred)
        cells.push(element('td', {'data-preferred': part.name, text: String(part.preferred ?? '')}),
                   element('td', {text: 'deviation_percent' in part ? part.deviation_percent.toFixed(1) : ''}));
      return element('tr', {}, cells);
    }));
  }

  showResponse() {
    const text = this.engine.run(this.argumentsFor('responseText'));
    const picture = text.status === 0 ? this.engine.run(this.argumentsFor('responseSvg')) : text;
    const plot = document.getElementById('response');
    const summary = document.getElementById('summary');
    if (picture.status !== 0) {
      plot.replaceChildren();
      summary.textContent = '';
      this.showRefusal(picture.stderr);
      return;
    }
    plot.replaceChildren(pictureOf(picture.stdout));
    // The summary is what follows the plot's first blank line.
    summary.textContent = text.stdout.slice(text.stdout.indexOf('\n\n') + 2);
  }

  showDownloads() {
    const holder = document.getElementById('downloads');
    holder.replaceChildren(...DOWNLOADS.map(output => {
      const button = element('button', {type: 'button', 'data-download': output, text: OUTPUTS[output].label});
      button.addEventListener('click', () => this.download(output));
      return button;
    }));
  }

  // The engine's output for the same arguments as a file, its bytes untouched.
  download(output) {
    const result = this.engine.run(this.argumentsFor(output));
    if (result.status !== 0) {
      this.showRefusal(result.stderr);
      return;
    }
    const values = [...this.form.querySelectorAll('[data-entry]')].map(input => input.value);
    const stem = OUTPUTS[output].subject === 'response' ? 'response' : 'crossover';
    const name = `tarrowby-${stem}-${this.design().key}-${values.join('-')}.${OUTPUTS[output].file}`;
    const link = element('a', {href: URL.createObjectURL(new Blob([result.bytes], {type: OUTPUTS[output].type})),
                               download: name});
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
}

window.addEventListener('DOMContentLoaded', async () => {
  const output = {stdout: [], stderr: []};
  const engine = await createTarrowbyEngine({
    stdout: byte => output.stdout.push(byte),
    stderr: byte => output.stderr.push(byte),
  });
  window.tarrowby = new Page(startEngine(engine, output));
});
