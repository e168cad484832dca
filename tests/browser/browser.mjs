// Debian's Chromium, headless, with the page of build-web/ open, and the
// native program beside it: what the browser tests and the benchmark share.
import {execFileSync, spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

export const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageFolder = process.env.TARROWBY_WEB_BUILD || path.join(source, 'build-web');
export const pageUrl = pathToFileURL(path.join(pageFolder, 'index.html')).href;
export const nativeBinary = process.env.TARROWBY_NATIVE || path.join(source, 'build-test', 'tarrowby');

function chromiumOnPath() {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {encoding: 'utf8'}).trim();
}

// Chromium as this machine allows it: no network of its own (updates, sync,
// QUIC), no GPU, a profile of its own; the sandbox only where it can work (not as root).
export async function startBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'tarrowby-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromiumOnPath(), headless: true, args, userDataDir: profile});
  browser.closeAndClean = async () => {
    await browser.close();
    rmSync(profile, {recursive: true, force: true, maxRetries: 10});
  };
  return browser;
}

// The program run with these arguments in `cwd`: {status, stdout (bytes), stderr}.
export function runNative(args, cwd = source) {
  const result = spawnSync(nativeBinary, args, {cwd, env: {...process.env, NO_COLOR: ''}, maxBuffer: 1 << 28});
  if (result.error) throw result.error;
  return {status: result.status, stdout: result.stdout, stderr: result.stderr.toString()};
}

// The page at this address, ready once the engine has drawn its first schematic.
export async function openPage(browser, hash = '', width = 1280) {
  const page = await browser.newPage();
  await page.setViewport({width, height: 900});
  page.problems = [];
  page.on('console', message => {
    if (message.type() === 'error' || message.type() === 'warn') page.problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', error => page.problems.push(`page error: ${error.message}`));
  page.on('requestfailed', request => page.problems.push(`request failed: ${request.url()}`));
  page.requests = [];
  page.on('request', request => page.requests.push(request.url()));
  await page.goto(pageUrl + hash);
  await page.waitForFunction(() => window.tarrowby && document.body.dataset.ready === 'true');
  return page;
}
