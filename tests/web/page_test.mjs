// The page in headless Chromium, served by a plain static server (a
// Content-Type by file extension and no other header): whole runs typed
// into the terminal as a user types them, each report downloaded and
// compared byte for byte with the native build's report of the same data
// and answers, the screens read cell by cell from the terminal's buffer
// against the hand-written screens of the terminal tests, and the
// contract of the page's elements.
//
// Usage: node page_test.mjs SITE NPM_FOLDER NATIVE_EQREG EXAMPLES SCREENS ONE_FILE
//   SITE        the built site (build-wasm/site)
//   NPM_FOLDER  the folder where npm ci installed puppeteer-core
//   NATIVE_EQREG, EXAMPLES, SCREENS  the reference program, the example
//               data sets, the folder of the expected screens
//   ONE_FILE    the one-file page (build-wasm/eqreg-VERSION.html), opened from disk
// The browser is Debian's chromium (CHROMIUM in the environment names
// another).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const [site, npmFolder, nativeEqreg, examples, screens, oneFile] = process.argv.slice(2);
if (!oneFile) {
  console.error('usage: node page_test.mjs SITE NPM_FOLDER NATIVE_EQREG EXAMPLES SCREENS ONE_FILE');
  process.exit(2);
}
const puppeteer = createRequire(path.join(npmFolder, 'package.json'))('puppeteer-core');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm' };
const COLS = 80;
const ROWS = 25;

// The dialogue's texts at their (column, row), as the terminal tests have them.
const ASK_DATA = [15, 20, 'Enter the data file name   : '];
const ASK_REPORT = [15, 21, 'Enter file name for output : '];
const ASK_CHOICE = [20, 18, 'Enter your choice : '];
const COMPLETED = [30, 24, 'Completed.............'];

const D = 'd1\nd2\nd3\n';

// A screen as it should look: a hand-written file with texts put on it.
function expected(name, ...texts) {
  const lines = fs.readFileSync(path.join(screens, name), 'utf8').split('\n').slice(0, -1);
  assert.equal(lines.length, ROWS, `${name} has ${ROWS} rows`);
  const cells = lines.map((l) => Array.from(l.padEnd(COLS)));
  for (const [col, row, text] of texts) {
    let c = col;
    for (const ch of text) cells[row - 1][c++ - 1] = ch;
  }
  return cells.map((r) => r.join(''));
}

// The native program on the same file and answers, in a folder of its own.
function native(files, answers) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'eqreg-native-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  const done = spawnSync(nativeEqreg, [], { cwd: dir, input: answers,
                                           env: { LC_ALL: 'C.UTF-8', PATH: '/usr/bin:/bin' } });
  const report = path.join(dir, 'r.txt');
  const result = {
    status: done.status,
    errors: done.stderr.toString().split('\n').filter((l) => l !== ''),
    report: fs.existsSync(report) ? fs.readFileSync(report) : null,
  };
  fs.rmSync(dir, { recursive: true });
  return result;
}

// Two groups of n pairs, short decimals (the largest file is 2 x 16,383
// pairs plus one: 32,767 in all).
function pairs(n1, n2) {
  let text = D;
  let seed = 7;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  for (const [name, n] of [['MALE', n1], ['FEMALE', n2]]) {
    text += `${name} ${n}\n`;
    for (let i = 0; i < n; i++) {
      const x = 1 + 99 * next();
      text += `${x.toFixed(3)} ${(2 + 0.5 * x + 3 * next()).toFixed(2)}\n`;
    }
  }
  return text;
}

let server;
let requests = 0;  // served so far
let browser;
let url;
let uploads;

before(async () => {
  server = http.createServer((req, res) => {
    requests += 1;
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu'],
  });
  uploads = fs.mkdtempSync(path.join(os.tmpdir(), 'eqreg-page-'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (uploads) fs.rmSync(uploads, { recursive: true, force: true });
});

// One page, with what a test does on it.
class Page {
  // The served site, or another address (the one-file page); a viewport
  // and a colour scheme where asked.
  static async open(where = url, { viewport = null, scheme = null } = {}) {
    const p = new Page();
    p.page = await browser.newPage();
    p.problems = [];
    p.page.on('pageerror', (e) => p.problems.push(String(e)));
    p.page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'warning') p.problems.push(m.text());
    });
    if (viewport) await p.page.setViewport(viewport);
    if (scheme) await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await p.page.goto(where);
    await p.waitFor((s) => s.rows[19].includes(ASK_DATA[2]));
    return p;
  }

  async close() {
    await this.page.close();
    assert.deepEqual(this.problems, [], 'no error or warning on the page');
  }

  async choose(files) {
    const names = [];
    for (const [name, bytes] of Object.entries(files)) {
      const dir = fs.mkdtempSync(path.join(uploads, 'f'));
      fs.writeFileSync(path.join(dir, name), bytes);
      names.push(path.join(dir, name));
    }
    const input = await this.page.$('#data-file');
    await input.uploadFile(...names);
  }

  async click() {
    await this.page.click('#terminal');
  }

  async type(text, enter = true) {
    await this.page.keyboard.type(text);
    if (enter) await this.page.keyboard.press('Enter');
  }

  async ctrl(key) {
    await this.page.keyboard.down('Control');
    await this.page.keyboard.press(key);
    await this.page.keyboard.up('Control');
  }

  // The terminal's cells, row by row, and the cursor (column, row).
  async screen() {
    return this.page.evaluate(() => {
      const b = window.eqregTerminal.buffer.active;
      const rows = [];
      for (let y = 0; y < window.eqregTerminal.rows; y++) {
        rows.push(b.getLine(b.baseY + y).translateToString(false));
      }
      return { rows, cursor: [b.cursorX + 1, b.cursorY + 1], cols: window.eqregTerminal.cols };
    });
  }

  async waitFor(ok, what = 'the expected screen') {
    const deadline = Date.now() + 20000;
    for (;;) {
      const s = await this.screen();
      if (ok(s)) return s;
      if (Date.now() > deadline) assert.fail(`${what} did not come:\n${s.rows.join('\n')}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  async expectScreen(rows, cursor) {
    let last;
    try {
      return await this.waitFor((s) => {
        last = s;
        return s.rows.every((r, i) => r === rows[i]) && s.cursor[0] === cursor[0] &&
               s.cursor[1] === cursor[1];
      });
    } catch {
      const diff = rows.flatMap((r, i) => (r === last.rows[i] ? [] :
        [`row ${i + 1} got      |${last.rows[i]}|`, `       expected |${r}|`]));
      assert.fail(`cursor ${last.cursor}, expected ${cursor}\n${diff.join('\n')}`);
    }
  }

  async exit() {
    await this.page.waitForSelector('#status[data-exit]', { timeout: 30000 });
    return this.page.evaluate(() => {
      const s = document.getElementById('status');
      const a = document.getElementById('report-link');
      return { status: Number(s.getAttribute('data-exit')), text: s.textContent,
               href: a.getAttribute('href'), name: a.getAttribute('download') };
    });
  }

  // The report as the link gives it.
  async fetchReport() {
    const bytes = await this.page.evaluate(async () => {
      const r = await fetch(document.getElementById('report-link').href);
      return Array.from(new Uint8Array(await r.arrayBuffer()));
    });
    return Buffer.from(bytes);
  }

  // The report downloaded by a click on the link, as a user gets it.
  async download() {
    const dir = fs.mkdtempSync(path.join(uploads, 'dl'));
    const cdp = await this.page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    await this.page.click('#report-link');
    const deadline = Date.now() + 10000;
    for (;;) {
      const got = fs.readdirSync(dir);
      if (got.length === 1 && !got[0].endsWith('.crdownload')) {
        return { name: got[0], bytes: fs.readFileSync(path.join(dir, got[0])) };
      }
      if (Date.now() > deadline) assert.fail(`no download: ${got}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }
}

function statusText(ref) {
  return ref.status === 0 ? 'exit status 0'
                          : `exit status ${ref.status}: ${ref.errors[ref.errors.length - 1]}`;
}

// The page with the largest data file (32,767 pairs) chosen and every
// answer typed, the last one not yet sent: its data and the page.
async function atTheLastAnswer() {
  const data = pairs(16384, 16383);
  const p = await Page.open();
  await p.choose({ 'big.dat': data });
  await p.click();
  await p.type('big.dat r.txt');
  await p.expectScreen(expected('menu.txt', ASK_CHOICE), [40, 18]);
  await p.type('4', false);
  return { data, p };
}

describe('the page', () => {
  test('a whole run: the three screens, Backspace, and the downloaded report', async () => {
    const data = fs.readFileSync(path.join(examples, 'grunfeld.dat'));
    const p = await Page.open();
    const start = expected('start.txt', ASK_DATA);
    await p.expectScreen(start, [44, 20]);
    assert.equal(await p.page.$eval('#status', (s) => s.getAttribute('data-exit')), null);
    await p.choose({ 'grunfeld.dat': data });
    await p.click();
    // Mistakes corrected: a line taken back with Ctrl-U, the last letter
    // with Backspace; an arrow key edits nothing.
    await p.type('nosuch', false);
    await p.ctrl('u');
    await p.type('grunfeld.dax', false);
    await p.page.keyboard.press('ArrowLeft');
    await p.page.keyboard.press('Backspace');
    await p.type('t');
    await p.expectScreen(expected('start.txt', ASK_DATA, [44, 20, 'grunfeld.dat'], ASK_REPORT),
                         [44, 21]);
    assert.equal(await p.page.$eval('#report-link', (a) => a.getAttribute('href')), null,
                 'no report link before the run ends');
    await p.type('r.txt');
    await p.expectScreen(expected('menu.txt', ASK_CHOICE), [40, 18]);
    await p.type('1');
    const end = await p.exit();
    // The cursor is left below the screen, in row 25.
    await p.expectScreen(expected('menu.txt', ASK_CHOICE, [40, 18, '1'], COMPLETED), [1, 25]);
    const ref = native({ 'grunfeld.dat': data }, 'grunfeld.dat r.txt 1\n');
    assert.equal(end.status, 0);
    assert.equal(end.text, 'exit status 0');
    assert.equal(end.name, 'r.txt');
    const got = await p.download();
    assert.equal(got.name, 'r.txt');
    assert.ok(got.bytes.equals(ref.report), 'the downloaded report is the native build\'s');
    await p.close();
  });

  test('the terminal is 80 by 25 and exposed', async () => {
    const p = await Page.open();
    const s = await p.screen();
    assert.equal(s.cols, COLS);
    assert.equal(s.rows.length, ROWS);
    await p.close();
  });

  test('a refused data set, its answers typed ahead on one line as the file is chosen', async () => {
    const data = D + 'A 3\n0 2\n2 3\n3 5\nB 3\n1 1\n2 3\n3 4\n';  // log of zero
    const p = await Page.open();
    await p.click();
    await p.choose({ 'zero.dat': data });
    await p.type('zero.dat r.txt 1');
    const end = await p.exit();
    const ref = native({ 'zero.dat': data }, 'zero.dat r.txt 1\n');
    assert.equal(ref.status, 1);
    assert.equal(end.status, ref.status);
    assert.equal(end.text, statusText(ref));
    assert.equal(end.name, 'r.txt');
    assert.ok((await p.fetchReport()).equals(ref.report), 'the report ends with the refusal');
    // Standard error is on the terminal, below the screen, as on a console
    // (the whole message wraps, and the screen scrolls up).
    const s = await p.screen();
    assert.ok(s.rows.join('').includes(ref.errors[ref.errors.length - 1]), s.rows.join('\n'));
    await p.close();
  });

  test('the largest data file: 32,767 pairs reported within half a second of the last answer',
       async () => {
    const { data, p } = await atTheLastAnswer();
    await p.page.evaluate(() => {
      const status = document.getElementById('status');
      window.timing = {};
      document.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') window.timing.enter = performance.now();
      }, true);
      new MutationObserver(() => {
        if (status.hasAttribute('data-exit') && !window.timing.exit) {
          window.timing.exit = performance.now();
        }
      }).observe(status, { attributes: true });
    });
    await p.page.keyboard.press('Enter');
    const end = await p.exit();
    const t = await p.page.evaluate(() => window.timing.exit - window.timing.enter);
    console.log(`# 32,767 pairs: ${t.toFixed(0)} ms from the last Enter to the exit status`);
    assert.equal(end.status, 0, end.text);
    const ref = native({ 'big.dat': data }, 'big.dat r.txt 4\n');
    assert.ok((await p.fetchReport()).equals(ref.report), 'the report is the native build\'s');
    assert.ok(t < 500, `${t} ms`);
    await p.close();
  });

  test('run again: the chosen files stay; every example under each of the four choices',
       async () => {
    const names = fs.readdirSync(examples).filter((n) => n.endsWith('.dat')).sort();
    const files = Object.fromEntries(names.map((n) => [n, fs.readFileSync(path.join(examples, n))]));
    const p = await Page.open();
    const loaded = requests;
    await p.choose(files);
    await p.click();
    let first = true;
    for (const name of names) {
      for (const choice of [1, 2, 3, 4]) {
        if (!first) {
          await p.page.click('#run-again');
          const cleared = await p.page.evaluate(() => ({
            exit: document.getElementById('status').getAttribute('data-exit'),
            href: document.getElementById('report-link').getAttribute('href'),
          }));
          assert.deepEqual(cleared, { exit: null, href: null }, 'a new run starts clean');
          await p.expectScreen(expected('start.txt', ASK_DATA), [44, 20]);
        }
        first = false;
        await p.type(`${name} out${choice}.txt ${choice}`);
        const end = await p.exit();
        const ref = native({ [name]: files[name] }, `${name} r.txt ${choice}\n`);
        assert.equal(end.text, statusText(ref));
        assert.equal(end.name, `out${choice}.txt`);
        assert.ok((await p.fetchReport()).equals(ref.report),
                  `${name}, choice ${choice}: the native report`);
      }
    }
    assert.equal(requests, loaded, 'nothing is asked of the server after the page has loaded');
    await p.close();
  });

  test('Ctrl-C interrupts the run', async () => {
    const p = await Page.open();
    await p.choose({ 'psi.dat': fs.readFileSync(path.join(examples, 'psi.dat')) });
    await p.click();
    await p.type('psi', false);
    await p.ctrl('c');
    const end = await p.exit();
    assert.equal(end.status, 130);
    assert.equal(end.text, 'exit status 130: interrupted');
    assert.equal(end.href, null, 'no report');
    // The terminal echoes ^C; the program's handler puts the cursor below the screen.
    await p.expectScreen(expected('start.txt', ASK_DATA, [44, 20, 'psi^C']), [1, 25]);
    await p.close();
  });

  test('Backspace takes back a wide character whole', async () => {
    const p = await Page.open();
    await p.click();
    await p.type('ab\u6570', false);
    await p.page.keyboard.press('Backspace');
    await p.type('cd', false);
    await p.expectScreen(expected('start.txt', ASK_DATA, [44, 20, 'abcd']), [48, 20]);
    await p.page.keyboard.press('Enter');
    // Asked again, the answer field is blank.
    await p.expectScreen(expected('start.txt', ASK_DATA, [15, 24, 'file "abcd" not found']),
                         [44, 20]);
    await p.close();
  });

  test('a file that cannot be read is said and left out; the page goes on', async () => {
    const data = fs.readFileSync(path.join(examples, 'psi.dat'));
    const p = await Page.open();
    // A File whose read fails as a file too large for the browser does, and
    // one whose name no file of a folder can have.
    await p.page.evaluate(() => {
      const picker = document.getElementById('data-file');
      const failing = new File(['x'], 'huge.dat');
      failing.arrayBuffer = () => Promise.reject(
        new DOMException('The requested file could not be read', 'NotReadableError'));
      Object.defineProperty(picker, 'files', { configurable: true,
                                               value: [failing, new File(['y'], 'a/b.dat')] });
      picker.dispatchEvent(new Event('change'));
      delete picker.files;
    });
    await p.page.waitForFunction(() => document.querySelectorAll('#file-notes li').length === 2);
    const notes = await p.page.$$eval('#file-notes li', (l) => l.map((e) => e.textContent));
    assert.match(notes[0], /^"huge\.dat" could not be read, and is not in the folder \(NotReadableError: /);
    assert.match(notes[1], /^"a\/b\.dat" could not be read/);
    await p.choose({ 'psi.dat': data });
    await p.click();
    await p.type('huge.dat psi.dat r.txt 4');
    const end = await p.exit();
    const ref = native({ 'psi.dat': data }, 'huge.dat psi.dat r.txt 4\n');
    assert.equal(end.text, statusText(ref));
    assert.ok((await p.fetchReport()).equals(ref.report), 'the report is the native build\'s');
    await p.close();
  });

  test('Ctrl-D at the start of a line ends the input before the report is begun: none is offered',
       async () => {
    const data = fs.readFileSync(path.join(examples, 'psi.dat'));
    const p = await Page.open();
    await p.choose({ 'psi.dat': data });
    await p.click();
    await p.type('psi.dat r.txt');
    await p.expectScreen(expected('menu.txt', ASK_CHOICE), [40, 18]);
    await p.ctrl('d');
    const end = await p.exit();
    const ref = native({ 'psi.dat': data }, 'psi.dat r.txt\n');
    assert.equal(ref.status, 2);
    assert.equal(end.text, statusText(ref));
    // The report is emptied and written only once the choice is made.
    assert.equal(end.name, null);
    assert.equal(end.href, null, 'no link to a report the run wrote nothing into');
    assert.equal(await p.page.$eval('#report-note', (e) => e.textContent), '',
                 'nor a word of one');
    await p.close();
  });

  test('a report written over an earlier file of the folder is offered; the data file is not',
       async () => {
    const files = { 'psi.dat': fs.readFileSync(path.join(examples, 'psi.dat')),
                    'r.txt': 'an earlier report, longer than the new one would be if cut wrongly\n' };
    const p = await Page.open();
    await p.choose(files);
    await p.click();
    await p.type('psi.dat r.txt 2');
    const end = await p.exit();
    const ref = native(files, 'psi.dat r.txt 2\n');
    assert.equal(end.text, statusText(ref));
    assert.equal(end.name, 'r.txt');
    assert.ok((await p.fetchReport()).equals(ref.report), 'the report is the native build\'s');
    await p.close();
  });
});

// ---- The results in the page, the one-file page, the keyboard, a screen
// reader, any window, and the budgets ----

const buildFolder = path.dirname(path.resolve(site));
const onePage = pathToFileURL(path.resolve(oneFile)).href;
const axeSource = fs.readFileSync(path.join(npmFolder, 'node_modules', 'axe-core', 'axe.min.js'),
                                  'utf8');

// The figures and the picture as the program writes them itself (the same
// WebAssembly program as a command under node), for the same data and answers.
function details(files, answers) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'eqreg-details-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  const done = spawnSync(process.execPath, [path.join(buildFolder, 'eqreg.mjs'), '--details', 'd.json',
                                            '--plot', 'p.svg'], { cwd: dir, input: answers });
  assert.equal(done.status, 0, done.stderr.toString());
  const result = { json: JSON.parse(fs.readFileSync(path.join(dir, 'd.json'), 'utf8')),
                   svg: fs.readFileSync(path.join(dir, 'p.svg'), 'utf8') };
  fs.rmSync(dir, { recursive: true });
  return result;
}

function at(json, key) {
  return key.split('.').reduce((v, k) => (v === null || v === undefined ? undefined : v[k]), json);
}

// What #results shows, once its picture is in.
async function shown(p) {
  await p.page.waitForSelector('#results[data-ready]', { timeout: 20000 });
  return p.page.evaluate(() => {
    const r = document.getElementById('results');
    const text = (id) => (document.getElementById(id) ? document.getElementById(id).textContent : null);
    const plot = document.getElementById('plot');
    return {
      visible: !r.hidden && r.getBoundingClientRect().height > 0,
      report: text('report-text'),
      plot: plot ? plot.tagName : null,
      plotSrc: plot && plot.tagName === 'IMG' ? plot.src : null,
      note: text('results-note'),
      noteFirst: r.querySelector('#results-note + p, #results-note ~ table') !== null &&
                 r.querySelector('#results-note ~ table') !== null,
      message: text('results-message'),
      text: r.innerText.replace(/\s+/g, ' '),
      fields: Array.from(r.querySelectorAll('[data-field]'), (e) =>
        [e.getAttribute('data-field'), e.getAttribute('data-value'), e.textContent]),
    };
  });
}

function sameFigures(fields, json) {
  assert.ok(fields.length > 20, `${fields.length} figures shown`);
  for (const [key, value] of fields) {
    const want = at(json, key);
    assert.ok(want !== undefined, `${key} is in the details`);
    assert.equal(value, want === null ? 'null' : String(want), key);
  }
}

// Two groups whose lines cross at X = 5.5: the lines differ at both ends.
function crossing() {
  let text = D;
  for (const [name, sign] of [['UP', 1], ['DOWN', -1]]) {
    text += `${name} 10\n`;
    for (let i = 1; i <= 10; i++) {
      text += `${i} ${(10 + sign * (i - 5.5) + (i % 3 === 0 ? 0.3 : -0.15)).toFixed(2)}\n`;
    }
  }
  return text;
}

// Dates as X: the figures are formed about origins near the means, and the
// note says so.
function dates() {
  let text = D;
  for (const [name, shift] of [['EARLY', 0], ['LATE', 1]]) {
    text += `${name} 8\n`;
    for (let i = 0; i < 8; i++) {
      text += `${2460000.5 + 0.25 * i} ${(3 + shift + 0.1 * i + (i % 2) * 0.05).toFixed(3)}\n`;
    }
  }
  return text;
}

// The terminal's left frame, in a screenshot at twice the pixels: every
// column that is mostly bright has no dark pixel from the second row of
// cells to the 23rd (the frame's corners are in rows 1 and 24), so that
// the vertical lines join from row to row.
async function leftFrameJoins(p) {
  const box = await p.page.$eval('#terminal .xterm-screen', (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, width: Math.min(20, r.width), height: r.height };
  });
  const rows = greys(await p.page.screenshot({ clip: box, type: 'png' }));
  const gaps = [];
  let lines = 0;
  for (let x = 0; x < rows[0].length; x++) {
    const col = rows.map((r) => r[x]);
    const bright = col.flatMap((v, y) => (v > 100 ? [y] : []));
    if (bright.length < col.length * 0.6) continue;
    lines += 1;
    const cell = col.length / ROWS;
    for (let y = Math.ceil(cell); y < col.length - 2 * cell; y++) if (col[y] <= 100) gaps.push([x, y]);
  }
  return { lines, gaps };
}

// A PNG as Chromium writes it (8 bits, RGB or RGBA, not interlaced), as
// rows of grey levels.
function greys(png) {
  let p = 8;
  let width;
  let height;
  let channels;
  const parts = [];
  while (p < png.length) {
    const length = png.readUInt32BE(p);
    const type = png.toString('latin1', p + 4, p + 8);
    const data = png.subarray(p + 8, p + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      assert.ok(data[8] === 8 && channels && data[12] === 0, 'an 8-bit PNG, not interlaced');
    }
    if (type === 'IDAT') parts.push(data);
    p += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(parts));
  const stride = width * channels;
  const rows = [];
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      const pa = Math.abs(b - c);
      const pb = Math.abs(a - c);
      const pc = Math.abs(a + b - 2 * c);
      const paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      line[i] = (line[i] + [0, a, b, (a + b) >> 1, paeth][filter]) & 255;
    }
    rows.push(Array.from({ length: width }, (_, x) =>
      (line[x * channels] + line[x * channels + 1] + line[x * channels + 2]) / 3));
    prev = line;
  }
  return rows;
}

async function axe(p, when) {
  if (!(await p.page.evaluate(() => typeof window.axe === 'object'))) {
    await p.page.evaluate(axeSource);
  }
  const found = await p.page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(' ')})`);
  });
  assert.deepEqual(found, [], `axe-core ${when}`);
}

// The names in Chromium's accessibility tree, one text.
async function accessibleText(p) {
  const names = [];
  const walk = (node) => {
    if (node.name) names.push(node.name);
    for (const child of node.children || []) walk(child);
  };
  walk(await p.page.accessibility.snapshot({ interestingOnly: false }));
  return names.join('\n').replace(/[ \u00a0]+/g, ' ');
}

const spoken = (text) => text.trim().replace(/ +/g, ' ');

// Whether a text comes into the accessibility tree (xterm.js brings its
// rows there a moment after it draws them).
async function heard(p, text) {
  const deadline = Date.now() + 5000;
  for (;;) {
    const all = await accessibleText(p);
    if (all.includes(spoken(text))) return true;
    if (Date.now() > deadline) return all;
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Where the focus is: an id, or the terminal's input.
function focused(p) {
  return p.page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return null;
    const ring = getComputedStyle(e).outlineStyle !== 'none' ||
                 (e.closest('#terminal') &&
                  getComputedStyle(document.getElementById('terminal')).outlineStyle !== 'none');
    const name = e.closest('#terminal') ? 'terminal'
      : e.id || (e.dataset && e.dataset.name ? `file:${e.dataset.name}` : e.tagName);
    return { name, ring };
  });
}

// Tab pressed until the focus comes back to where it began: each control on the way.
async function tabRound(p, key = 'Tab') {
  const first = await focused(p);
  const seen = [];
  for (let k = 0; k < 60; k++) {
    if (key === 'Tab') await p.page.keyboard.press('Tab');
    else {
      await p.page.keyboard.down('Shift');
      await p.page.keyboard.press('Tab');
      await p.page.keyboard.up('Shift');
    }
    const now = await focused(p);
    if (now && first && now.name === first.name) return seen;
    if (now) seen.push(now);
  }
  assert.fail(`Tab never came back to ${first && first.name}: ${seen.map((s) => s.name)}`);
}

describe('the results, the one-file page, the keyboard and any window', () => {
  test('the one-file page from disk: a whole run, the report byte for byte, every figure the ' +
       'program\'s', async () => {
    const data = fs.readFileSync(path.join(examples, 'grunfeld.dat'));
    const served = requests;
    const p = await Page.open(onePage);
    await p.expectScreen(expected('start.txt', ASK_DATA), [44, 20]);
    await p.choose({ 'grunfeld.dat': data });
    await p.click();
    await p.type('grunfeld.dat r.txt 1');
    const end = await p.exit();
    assert.equal(end.text, 'exit status 0');
    const ref = native({ 'grunfeld.dat': data }, 'grunfeld.dat r.txt 1\n');
    assert.ok((await p.download()).bytes.equals(ref.report), 'the native build\'s report');
    const r = await shown(p);
    assert.ok(r.visible);
    assert.equal(r.report, ref.report.toString('utf8'), '#report-text is the report');
    assert.equal(r.plot, 'IMG');
    assert.equal(r.note, null, 'no note for these data');
    const own = details({ 'grunfeld.dat': data }, 'grunfeld.dat r.txt 1\n');
    sameFigures(r.fields, own.json);
    for (const key of ['tests.slopes.f', 'tests.slopes.p', 'tests.corrected_means.p',
                       'tests.same_line.p', 'estimates.slope_difference.ci.0',
                       'estimates.slope_difference.ci.1', 'groups.0.adjusted_mean.ci.0',
                       'estimates.adjusted_mean_difference.ci.1',
                       'checks.equal_error_variances.p']) {
      assert.ok(r.fields.some(([k]) => k === key), `${key} is shown`);
    }
    // The checks in words (the figures as worked out by hand from the two
    // groups' error mean squares, 0.25991 and 0.07432, and their ranges).
    assert.ok(r.text.includes('The two groups\' error variances differ (F = 3.50 on 18 and 18 df, ' +
                              'P = 0.011): both pooled tests assume they are equal.'), r.text);
    assert.ok(r.text.includes('GE\'s X runs from 7.07 to 7.94, so its adjusted mean at X = 7.00 ' +
                              'lies outside its data.'), r.text);
    // The picture and the report downloaded are the program's own files.
    const got = await p.page.evaluate(async () => {
      const text = async (id) => (await fetch(document.getElementById(id).href)).text();
      return { svg: await text('plot-download'), report: await text('report-download'),
               names: [document.getElementById('plot-download').download,
                       document.getElementById('report-download').download] };
    });
    assert.equal(got.svg, own.svg);
    assert.equal(got.report, ref.report.toString('utf8'));
    assert.deepEqual(got.names, ['r.svg', 'r.txt']);
    assert.equal(requests, served, 'the page from disk asks no server');
    await p.close();
  });

  test('the site opened from disk says to open the one-file page', async () => {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path.join(path.resolve(site), 'index.html')).href);
    await page.waitForSelector('#status[data-exit]');
    const said = await page.$eval('#results-message', (e) => e.textContent);
    assert.ok(/cannot load eqreg\.wasm; open the one-file page/.test(said), said);
    await page.close();
  });

  test('slopes that differ, dates with a note, and a refusal in words', async () => {
    const p = await Page.open();
    const files = { 'cross.dat': crossing(), 'dates.dat': dates(),
                    'zero.dat': D + 'A 3\n0 2\n2 3\n3 5\nB 3\n1 1\n2 3\n3 4\n' };
    await p.choose(files);
    await p.click();
    await p.type('cross.dat r.txt 4');
    assert.equal((await p.exit()).status, 0);
    let r = await shown(p);
    let own = details({ 'cross.dat': files['cross.dat'] }, 'cross.dat r.txt 4\n');
    assert.equal(own.json.checks.johnson_neyman.slopes_differ, true);
    sameFigures(r.fields, own.json);
    const [[, lo], [hi]] = own.json.checks.johnson_neyman.regions;
    assert.ok(lo < 5.5 && hi > 5.5, 'a region on each side of the crossing');
    assert.ok(r.text.includes(`the lines differ for X below ${lo.toPrecision(3)} and above ` +
                              `${hi.toPrecision(3)}.`), r.text);
    // Copy puts the report's text on the clipboard.
    await browser.defaultBrowserContext().overridePermissions(new URL(url).origin,
                                                              ['clipboard-read', 'clipboard-write',
                                                               'clipboard-sanitized-write']);
    await p.page.bringToFront();
    await p.page.click('#report-copy');
    await p.page.waitForFunction(() => document.querySelector('#results .copied').textContent !== '');
    assert.equal(await p.page.$eval('#results .copied', (e) => e.textContent), 'Copied.');
    assert.equal(await p.page.evaluate(() => navigator.clipboard.readText()),
                 native({ 'cross.dat': files['cross.dat'] }, 'cross.dat r.txt 4\n').report.toString());

    await p.page.click('#run-again');
    await p.type('dates.dat r.txt 4');
    assert.equal((await p.exit()).status, 0);
    r = await shown(p);
    own = details({ 'dates.dat': files['dates.dat'] }, 'dates.dat r.txt 4\n');
    assert.equal(own.json.formed_from, 'deviations');
    assert.equal(r.note, own.json.note, 'the note');
    assert.ok(r.noteFirst, 'the note stands above the figures');
    sameFigures(r.fields, own.json);

    await p.page.click('#run-again');
    await p.type('zero.dat r.txt 1');
    const end = await p.exit();
    const ref = native({ 'zero.dat': files['zero.dat'] }, 'zero.dat r.txt 1\n');
    r = await shown(p);
    assert.equal(end.status, 1);
    assert.ok(r.visible);
    const said = ref.errors[ref.errors.length - 1].replace(/^eqreg: /, '');
    assert.equal(r.message, `The program stopped: ${said}`);
    assert.deepEqual(r.fields, [], 'no figures after a refusal');
    await p.close();
  });

  test('the keyboard alone: every control reached by Tab and Shift+Tab, with a focus ring, ' +
       'and a whole run', async () => {
    const p = await Page.open();
    assert.equal((await focused(p)).name, 'terminal', 'the terminal has the focus at first');
    // Tab leaves the terminal and comes back to it: no tab is typed.
    const before = (await tabRound(p)).map((f) => f.name);
    for (const id of ['try-example', 'data-file', 'run-again']) assert.ok(before.includes(id), id);
    assert.ok(before.indexOf('try-example') < before.indexOf('data-file'), before.join(' '));
    assert.deepEqual((await tabRound(p, 'Shift+Tab')).map((f) => f.name), before.slice().reverse());
    // The examples by the keyboard, then a name from the list by Enter.
    const tabTo = async (name) => {
      for (let k = 0; k < 60 && ((await focused(p)) || {}).name !== name; k++) {
        await p.page.keyboard.press('Tab');
      }
      assert.equal(((await focused(p)) || {}).name, name);
    };
    await tabTo('try-example');
    await p.page.keyboard.press('Enter');
    await p.page.waitForSelector('#file-list button[data-name="grunfeld.dat"]');
    await tabTo('file:grunfeld.dat');
    await p.page.keyboard.press('Enter');
    assert.equal((await focused(p)).name, 'terminal', 'a name clicked goes to the terminal');
    await p.page.keyboard.press('Enter');
    await p.type('r.txt');
    await p.type('1');
    assert.equal((await p.exit()).status, 0);
    await shown(p);
    const after = await tabRound(p);
    for (const id of ['try-example', 'data-file', 'run-again', 'file:grunfeld.dat', 'report-link',
                      'plot-download', 'report-download', 'report-copy', 'report-text']) {
      assert.ok(after.some((f) => f.name === id), `${id} is reached by Tab: ${after.map((f) => f.name)}`);
    }
    for (const f of after) assert.ok(f.ring, `${f.name} shows where the focus is`);
    assert.ok((await p.screen()).rows[17].includes(ASK_CHOICE[2] + '1'), 'no tab typed');
    await p.close();
  });

  test('a screen reader: the prompts in the accessibility tree, the status in words', async () => {
    const p = await Page.open();
    await p.choose({ 'psi.dat': fs.readFileSync(path.join(examples, 'psi.dat')) });
    assert.equal(await p.page.$eval('#status', (s) => s.textContent), 'waiting for the data file\'s name');
    assert.equal(await heard(p, ASK_DATA[2]), true);
    await p.click();
    await p.type('psi.dat');
    await p.waitFor((s) => s.rows[20].includes(ASK_REPORT[2]));
    await p.page.waitForFunction(() =>
      document.getElementById('status').textContent === 'waiting for a name for the report');
    assert.equal(await heard(p, ASK_REPORT[2]), true);
    await p.type('r.txt');
    await p.expectScreen(expected('menu.txt', ASK_CHOICE), [40, 18]);
    await p.page.waitForFunction(() => /choice of transformation/.test(
      document.getElementById('status').textContent));
    assert.equal(await heard(p, ASK_CHOICE[2]), true);
    assert.equal(await heard(p, '4. No transformation.'), true);
    await p.close();
  });

  for (const scheme of ['light', 'dark']) {
    test(`axe-core finds nothing before, during and after a run (${scheme})`, async () => {
      const p = await Page.open(url, { scheme });
      await axe(p, 'at the start');
      await p.choose({ 'grunfeld.dat': fs.readFileSync(path.join(examples, 'grunfeld.dat')) });
      await p.click();
      await p.type('grunfeld.dat r.txt');
      await p.expectScreen(expected('menu.txt', ASK_CHOICE), [40, 18]);
      await axe(p, 'at the menu');
      await p.type('1');
      await p.exit();
      await shown(p);
      await axe(p, 'after the run');
      await p.close();
    });
  }

  for (const [width, height] of [[390, 844], [1280, 800], [320, 640]]) {
    test(`a ${width}x${height} window: the whole terminal inside it, its box lines joined`,
         async () => {
      const p = await Page.open(url, { viewport: { width, height, deviceScaleFactor: 2 } });
      const fits = async (when) => {
        const fit = await p.page.evaluate(() => {
          const r = document.getElementById('terminal').getBoundingClientRect();
          const s = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
          return { left: Math.min(r.left, s.left), right: Math.max(r.right, s.right),
                   wide: document.documentElement.scrollWidth,
                   width: document.documentElement.clientWidth };
        });
        assert.ok(fit.left >= 0 && fit.right <= fit.width, `${when}: ${JSON.stringify(fit)}`);
        assert.ok(fit.wide <= fit.width, `${when}, nothing wider than the window: ` +
                                         JSON.stringify(fit));
      };
      await fits('at the start');
      assert.equal((await p.screen()).cols, COLS);
      const frame = await leftFrameJoins(p);
      assert.ok(frame.lines >= 2, `the frame's double line: ${frame.lines} columns`);
      assert.deepEqual(frame.gaps, [], 'no gap between the rows of a vertical line');
      // With the results below the terminal (and a scroll bar beside them).
      await p.page.click('#try-example');
      await p.page.waitForSelector('#file-list button[data-name="grunfeld.dat"]');
      await p.click();
      await p.type('grunfeld.dat r.txt 1');
      await p.exit();
      await shown(p);
      await new Promise((r) => setTimeout(r, 100));
      await fits('after a run');
      await p.close();
    });
  }

  test('getting started: the examples, a dropped file, a name with a blank clicked from the list',
       async () => {
    const p = await Page.open();
    await p.page.click('#try-example');
    const examplesListed = fs.readdirSync(examples).filter((n) => n.endsWith('.dat')).sort();
    await p.page.waitForFunction((n) => document.querySelectorAll('#file-list li').length === n, {},
                                 examplesListed.length);
    assert.deepEqual(await p.page.$$eval('#file-list button', (b) => b.map((e) => e.textContent)),
                     examplesListed);
    const data = fs.readFileSync(path.join(examples, 'psi.dat'), 'latin1');
    await p.page.evaluate((text) => {
      const t = new DataTransfer();
      t.items.add(new File([text], 'my data.dat'));
      document.body.dispatchEvent(new DragEvent('dragover', { dataTransfer: t, bubbles: true }));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: t, bubbles: true }));
    }, data);
    await p.page.waitForSelector('#file-list button[data-name="my_data.dat"]');
    const item = await p.page.$eval('#file-list button[data-name="my_data.dat"]',
                                    (b) => b.closest('li').textContent);
    assert.ok(item.includes('my data.dat') && item.includes('_'), item);
    await p.page.click('#file-list button[data-name="my_data.dat"]');
    await p.expectScreen(expected('start.txt', ASK_DATA, [44, 20, 'my_data.dat']), [55, 20]);
    await p.type('', true);
    await p.type('r.txt 3');
    const end = await p.exit();
    const ref = native({ 'my_data.dat': data }, 'my_data.dat r.txt 3\n');
    assert.equal(end.text, statusText(ref));
    assert.ok((await p.fetchReport()).equals(ref.report));
    await p.close();
  });

  test('the budgets: the start screen, the report and the results on 32,767 pairs', async () => {
    const starts = [];
    for (let k = 0; k < 7; k++) {
      const p = await Page.open();
      await p.page.waitForFunction(() => performance.getEntriesByName('eqreg-start-screen').length);
      starts.push(await p.page.evaluate(() =>
        performance.getEntriesByName('eqreg-start-screen')[0].startTime));
      await p.close();
    }
    starts.sort((a, b) => a - b);
    const median = starts[3];
    console.log(`# the start screen: median ${median.toFixed(0)} ms after navigation ` +
                `(${starts.map((t) => t.toFixed(0)).join(' ')})`);
    assert.ok(median <= 150, `${median} ms`);

    const { p } = await atTheLastAnswer();
    await p.page.evaluate(() => {
      window.timing = {};
      document.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') window.timing.enter = performance.now();
      }, true);
      const link = document.getElementById('report-link');
      const results = document.getElementById('results');
      const seen = () => {
        if (link.hasAttribute('href') && !window.timing.report) window.timing.report = performance.now();
        if (!results.hidden && !window.timing.figures) window.timing.figures = performance.now();
        if (results.hasAttribute('data-ready') && !window.timing.picture) {
          window.timing.picture = performance.now();
        }
      };
      new MutationObserver(seen).observe(link, { attributes: true });
      new MutationObserver(seen).observe(results, { attributes: true, childList: true });
    });
    await p.page.keyboard.press('Enter');
    assert.equal((await p.exit()).status, 0);
    await shown(p);
    const t = await p.page.evaluate(() => ({ report: window.timing.report - window.timing.enter,
                                              figures: window.timing.figures - window.timing.enter,
                                              picture: window.timing.picture - window.timing.enter }));
    console.log(`# 32,767 pairs: the report offered ${t.report.toFixed(0)} ms, the results ` +
                `${t.figures.toFixed(0)} ms and the picture ${t.picture.toFixed(0)} ms after ` +
                'the last Enter');
    assert.ok(t.report <= 100, `the report: ${t.report} ms`);
    assert.ok(t.figures <= 500, `the results: ${t.figures} ms`);
    assert.ok(t.picture <= 500, `the picture: ${t.picture} ms`);
    await p.close();
  });
});
