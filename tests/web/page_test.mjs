// The page in headless Chromium, served by a plain static server (a
// Content-Type by file extension and no other header): whole runs typed
// into the terminal as a user types them, each report downloaded and
// compared byte for byte with the native build's report of the same data
// and answers, the screens read cell by cell from the terminal's buffer
// against the hand-written screens of the terminal tests, and the
// contract of the page's elements.
//
// Usage: node page_test.mjs SITE NPM_FOLDER NATIVE_EQREG EXAMPLES SCREENS
//   SITE        the built site (build-wasm/site)
//   NPM_FOLDER  the folder where npm ci installed puppeteer-core
//   NATIVE_EQREG, EXAMPLES, SCREENS  the reference program, the example
//               data sets, the folder of the expected screens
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

const [site, npmFolder, nativeEqreg, examples, screens] = process.argv.slice(2);
if (!screens) {
  console.error('usage: node page_test.mjs SITE NPM_FOLDER NATIVE_EQREG EXAMPLES SCREENS');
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
  static async open() {
    const p = new Page();
    p.page = await browser.newPage();
    p.problems = [];
    p.page.on('pageerror', (e) => p.problems.push(String(e)));
    p.page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'warning') p.problems.push(m.text());
    });
    await p.page.goto(url);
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
    const data = pairs(16384, 16383);
    const p = await Page.open();
    await p.choose({ 'big.dat': data });
    await p.click();
    await p.type('big.dat r.txt');
    await p.expectScreen(expected('menu.txt', ASK_CHOICE), [40, 18]);
    await p.type('4', false);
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
    await p.close();
  });
});
