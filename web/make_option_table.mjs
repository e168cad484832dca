// Writes the web page's option table (options.js) from the engine's own
// listing of its flags, `tarrowby --list-flags=json`, at build time:
//   node web/make_option_table.mjs build-web/engine.js build-web/options.js
// A flag the listing gives a page label for is a field of the form; the
// outputs it goes with and the flag it needs are the command line's rules.
import {createRequire} from 'node:module';
import {writeFileSync} from 'node:fs';
import path from 'node:path';

const [enginePath, outputPath] = process.argv.slice(2);
const createTarrowbyEngine = createRequire(import.meta.url)(path.resolve(enginePath));
const bytes = [];
const engine = await createTarrowbyEngine({stdout: byte => bytes.push(byte), stderr: () => {}});
if (engine.callMain(['--list-flags=json']) !== 0) throw new Error('the engine would not list its flags');
const flags = JSON.parse(new TextDecoder().decode(Uint8Array.from(bytes)));

// The page's outputs by the command line's: the parts as JSON and the
// schematic as SVG apart, since some flags go with one of them only (--dcr
// draws the coils' resistance in the schematic, and the JSON has none).
const PAGE_OUTPUTS = {json: ['schematic --json'], svg: ['schematic --svg'], spice: ['schematic --spice'],
                      response: ['response']};

const options = flags.filter(flag => flag.page).map(flag => {
  const option = {flag: flag.flag.replace(/^--/, ''), label: flag.page.label};
  option.kind = flag.value === null ? 'check' : flag.choices.length ? 'choice' : flag.page.list ? 'list' : 'value';
  if (option.kind === 'choice') option.choices = ['', ...flag.choices];
  if (flag.page.placeholder) option.placeholder = flag.page.placeholder;
  option.goes = Object.keys(PAGE_OUTPUTS).filter(output =>
    PAGE_OUTPUTS[output].every(name => flag.outputs.includes(name)));
  if (flag.needs) option.needs = flag.needs.replace(/^--/, '');
  return option;
});

writeFileSync(outputPath, `// The command line's options the form offers, one row a flag:
//   flag     the long option, given as --flag=VALUE (repeated for a list)
//   label    what the form calls it
//   kind     'choice' (one of \`choices\`, '' for none), 'value', 'list'
//            (values separated by commas or spaces, one option each; a word
//            without "=" after NAME=VALUE is more of its value: C1=6.8 uF)
//            or 'check' (given as --flag alone when ticked)
//   goes     the outputs it goes with: 'json', 'svg', 'spice', 'response'
//   needs    another option's flag without which it is not given
// Made by web/make_option_table.mjs from \`tarrowby --list-flags=json\` when
// the engine is built: a new option is a flag record of the command line.
'use strict';
const OPTIONS = ${JSON.stringify(options, null, 1).replace(/\n\s*/g, ' ')};
`);
