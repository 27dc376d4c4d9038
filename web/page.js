// The page: eqreg runs in an 80x25 terminal (xterm.js), its files in a
// folder in memory, and the browser is its terminal driver.
//
// To the program, standard input, output and error are a terminal under a
// UTF-8 locale. The page echoes what is typed and edits the line as a
// terminal in canonical mode does: Backspace takes back a character, Ctrl-U
// the whole line, Enter sends the line, Ctrl-D sends the line without its
// end (at the start of a line: the end of the input), Ctrl-C interrupts the
// program. What is typed
// before the program asks is kept until it reads. A data file chosen with
// the picker is put into the program's folder under its own name, for this
// run and the next ones. When the run ends, the report (the file the program
// wrote) is offered as a download under its name (an emptied one into which
// it wrote nothing is said to be empty), and the exit status and the
// program's last message are shown beside the terminal. A chosen file that
// cannot be read is said beside the picker and left out.
'use strict';

(function () {
  const picker = document.getElementById('data-file');
  const statusLine = document.getElementById('status');
  const reportLink = document.getElementById('report-link');
  const runAgain = document.getElementById('run-again');
  const reportNote = document.getElementById('report-note');
  const fileNotes = document.getElementById('file-notes');

  // A screen reader reads the screen from the page's own copy of its
  // rows (start.js): xterm.js's screen-reader mode drops text that comes
  // with no key, as from a character picker or dictation.
  const term = new Terminal({ cols: 80, rows: 25, convertEol: true, scrollback: 0 });
  term.open(document.getElementById('terminal'));
  window.eqregTerminal = term;
  // The program never needs a tab: Tab and Shift+Tab leave the terminal
  // for the page's other controls, as elsewhere in a page.
  term.attachCustomKeyEventHandler((e) => e.key !== 'Tab');
  eqregStart.fit(term);

  const folder = '/home/web_user';
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  // The chosen files, by name: each run's folder starts with them.
  const chosen = new Map();
  // Files being read and lines typed, in the order they came: a line is
  // sent only once the files chosen before it are in the folder.
  let order = Promise.resolve();
  let run = null;
  // The program, fetched and compiled once: each run is a new instance of
  // it, and the page asks nothing of the server after it has loaded.
  // The page in one file has it inline (window.eqregWasm, compressed).
  const program = (window.eqregWasm ? eqregStart.inlineProgram(window.eqregWasm)
    : fetch('eqreg.wasm')
      .then((response) => {
        if (!response.ok) throw new Error(`eqreg.wasm: ${response.status} ${response.statusText}`);
        return response.arrayBuffer();
      })
      .catch((e) => {
        throw location.protocol === 'file:'
          ? new Error(`${e.message}: a page opened from disk cannot load eqreg.wasm; open ` +
                      'the one-file page (the eqreg-*.html beside this folder) instead, or put ' +
                      'this folder on a web server')
          : e;
      }))
    .then((bytes) => WebAssembly.compile(bytes));
  // The figures and the picture, asked of the program beside the report,
  // under names of the page's own in the program's folder.
  const DETAILS = '.eqreg-details.json';
  const PLOT = '.eqreg-plot.svg';

  // A chosen file that cannot be read (the browser's NotReadableError: a
  // file too large for it, or one that changed while it was read) or whose
  // name cannot be one in the folder is said beside the picker and left
  // out; the files and the lines that come after it go on as usual.
  picker.addEventListener('change', () => {
    addFiles(picker.files);
  });

  // Files chosen, dropped on the page or taken from the examples: into the
  // folder under their names, a blank in a name made `_`, since an answer
  // is one word.
  function addFiles(files) {
    for (const file of files) {
      order = order.then(async () => {
        const name = String(file.name);
        try {
          if (name === '' || name === '.' || name === '..' || name.includes('/')) {
            throw new Error('a file of the folder cannot have this name');
          }
          const bytes = new Uint8Array(await file.arrayBuffer());
          const inFolder = eqregStart.folderName(name);
          if (run) run.put(inFolder, bytes);
          chosen.set(inFolder, bytes);
          eqregStart.listed(name, inFolder);
        } catch (e) {
          const why = e && e.name && e.name !== 'Error' ? `${e.name}: ${e.message}` : String(e && e.message || e);
          const note = document.createElement('li');
          note.textContent = `"${name}" could not be read, and is not in the folder (${why})`;
          fileNotes.append(note);
        }
      });
    }
  }

  class Run {
    constructor() {
      this.lines = [];     // typed lines not yet read, as bytes
      this.ended = false;  // Ctrl-D at the start of a line, not yet read
      this.line = '';      // the line being typed
      this.waiting = null; // the program's read, waiting for a line
      this.output = [];    // bytes written, not yet on the terminal
      this.errors = [];    // bytes written to standard error
      this.report = null;  // the file the program emptied or wrote
      this.before = null;  // the files as the run began (files())
      this.done = false;
      this.module = null;
    }

    async start() {
      const compiled = await program;
      const module = await createEqreg({
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
          return {};
        },
      });
      if (this.done) return;
      const { FS, TTY } = module;
      // Standard output and standard error are the two terminal devices.
      const screen = (bytes) => ({
        put_char: (tty, c) => {
          if (c === null) return;
          this.output.push(c);
          if (bytes) bytes.push(c);
        },
        flush: () => {},
      });
      Object.assign(TTY.default_tty_ops, screen(null));
      Object.assign(TTY.default_tty1_ops, screen(this.errors));
      this.module = module;
      FS.chdir(folder);
      for (const [name, bytes] of chosen) this.put(name, bytes);
      // What the run finds; the report is what it leaves new or changed.
      this.before = files(FS);
      module.keyboard = {
        take: (room) => this.take(room),
        wait: (done) => {
          this.show(() => {
            if (this.done) return;
            statusLine.textContent = eqregStart.waitingFor(term);
            eqregStart.spoken(term);
            // The first screen drawn and waiting: when the page is ready.
            if (performance.getEntriesByName('eqreg-start-screen').length === 0) {
              performance.mark('eqreg-start-screen');
            }
          });
          this.waiting = done;
        },
      };
      let status;
      try {
        status = await module.runMain(['--details', DETAILS, '--plot', PLOT]);
      } catch (e) {
        status = this.exitStatus(e);
      }
      this.finish(status);
    }

    exitStatus(e) {
      if (e && e.name === 'ExitStatus') return e.status;
      this.errors.push(...encoder.encode(`the program failed: ${e}\n`));
      return 70;
    }

    // A chosen file into the folder: the page's write, not the program's,
    // so never taken for the report.
    put(name, bytes) {
      if (!this.module) return;
      const { FS } = this.module;
      const path = `${folder}/${name}`;
      FS.writeFile(path, bytes);
      if (this.before) this.before.set(path, state(FS.lstat(path)));
    }

    // The report: the file that the run made or changed, other than the
    // figures and the picture (and their temporary files). A new file left
    // empty is a report opened and never begun (the input ended at the
    // choice): it is emptied and written only once the choice is made, and
    // in the page nothing ends a run between the two. An earlier file
    // that the run emptied and wrote nothing into is the report too.
    findReport() {
      const FS = this.module.FS;
      let found = null;
      let latest = -Infinity;
      for (const [path, now] of files(FS)) {
        const before = this.before.get(path);
        if ((before && before.key === now.key) || besideReport(path)) continue;
        if (before === undefined && now.size === 0) continue;
        if (now.mtime >= latest) {
          found = path;
          latest = now.mtime;
        }
      }
      return found;
    }

    // What the program's read gets now: typed lines up to `room` bytes, an
    // empty array at the end of the input, or null when nothing is typed yet.
    take(room) {
      if (this.lines.length > 0) {
        const first = this.lines[0];
        if (first.length <= room) return this.lines.shift();
        this.lines[0] = first.subarray(room);
        return first.subarray(0, room);
      }
      if (this.ended) {
        this.ended = false;
        return new Uint8Array(0);
      }
      return null;
    }

    send(bytes, end) {
      order = order.then(() => {
        if (this.done) return;
        if (end) this.ended = true;
        else this.lines.push(bytes);
        const waiting = this.waiting;
        this.waiting = null;
        if (waiting) waiting();
      });
    }

    // A key, or a pasted text, as a terminal in canonical mode takes it.
    // (The npm package xterm-pty has such a line discipline, but its
    // emscripten library, from 0.10.1 to 0.12.0, needs a newer emscripten
    // than Debian's 3.1.6, and its 0.9 releases a worker with
    // SharedArrayBuffer, which would need cross-origin isolation headers.)
    key(data) {
      // Keys that send escape sequences (arrows, function keys, Alt) do not
      // edit the line here.
      if (this.done || data.startsWith('\x1b')) return;
      for (const ch of data) {
        if (ch === '\r' || ch === '\n') {
          term.write('\r\n');
          this.send(encoder.encode(this.line + '\n'), false);
          this.line = '';
        } else if (ch === '\x7f' || ch === '\b') {
          if (this.line.length > 0) {
            const chars = Array.from(this.line);
            term.write(erase(chars.pop()));
            this.line = chars.join('');
          }
        } else if (ch === '\x04') {
          if (this.line.length > 0) this.send(encoder.encode(this.line), false);
          else this.send(null, true);
          this.line = '';
        } else if (ch === '\x03') {
          term.write('^C');
          this.interrupt();
          return;
        } else if (ch === '\x15') {
          // Ctrl-U: the whole line taken back.
          term.write(Array.from(this.line).reverse().map(erase).join(''));
          this.line = '';
        } else if ((ch >= ' ' && ch !== '\x7f') || ch === '\t') {
          this.line += ch;
          term.write(ch);
        }
      }
    }

    // Ctrl-C: the program's interrupt handler runs (it puts the cursor below
    // the screen) and the run ends with the status of an interrupt.
    interrupt() {
      this.lines = [];
      this.line = '';
      if (!this.module) {
        this.finish(130);
        return;
      }
      let status = 130;
      try {
        this.module._raise(2 /* SIGINT */);
      } catch (e) {
        status = this.exitStatus(e);
      }
      this.finish(status);
    }

    show(callback) {
      const bytes = Uint8Array.from(this.output);
      this.output = [];
      term.write(bytes, callback);
    }

    finish(status) {
      if (this.done) return;
      this.done = true;
      this.waiting = null;
      const module = this.module;
      if (module && this.before) this.report = this.findReport();
      if (module && this.report) {
        const bytes = module.FS.readFile(this.report);
        const name = this.report.slice(this.report.lastIndexOf('/') + 1);
        // A report that the run emptied and then wrote nothing into (it
        // ended at the choice) is said to be empty, not offered.
        if (bytes.length > 0) {
          reportLink.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
          reportLink.download = name;
        } else {
          reportNote.textContent = `: "${name}" is empty, the run wrote nothing into it`;
        }
      }
      const said = decoder.decode(Uint8Array.from(this.errors)).split('\n').filter((l) => l !== '');
      let text = `exit status ${status}`;
      if (status === 130 && said.length === 0) text += ': interrupted';
      else if (status !== 0 && said.length > 0) text += `: ${said[said.length - 1]}`;
      // Set once everything the program wrote is on the terminal.
      this.show(() => {
        statusLine.textContent = text;
        statusLine.setAttribute('data-exit', String(status));
        eqregStart.spoken(term);
        // Then the results, below the terminal.
        try {
          this.results(status, said);
        } catch (e) {
          console.error(`the results could not be shown: ${e}`);
        }
      });
    }
  }

  // What the run leaves: the report, the figures and the picture, read
  // from the folder for the results below the terminal.
  Run.prototype.results = function (status, said) {
    const FS = this.module ? this.module.FS : null;
    const read = (name, encoding) => {
      if (!FS || !name || !FS.analyzePath(name).exists) return null;
      return FS.readFile(name, encoding ? { encoding } : {});
    };
    const reportName = this.report ? this.report.slice(this.report.lastIndexOf('/') + 1) : null;
    eqregResults.show({
      status, said, reportName,
      details: status === 0 ? read(`${folder}/${DETAILS}`, 'utf8') : null,
      plot: status === 0 ? read(`${folder}/${PLOT}`, 'utf8') : null,
      report: status === 0 ? read(this.report) : null,
    });
  };

  // The figures and the picture, and the temporary files they are written
  // to (".NAME.eqreg-XXXXXX") before they are renamed into place.
  function besideReport(path) {
    const base = path.slice(path.lastIndexOf('/') + 1);
    return [DETAILS, PLOT].some((name) => base === name || base.startsWith(`.${name}.`));
  }

  // The cells a typed character takes on the terminal, as the terminal
  // counts them: two for the wide East Asian ranges and the emoji that
  // terminals draw wide, none for a combining mark, one otherwise.
  const twoWide = [
    [0x1100, 0x115f], [0x231a, 0x231b], [0x2329, 0x232a], [0x2e80, 0x303e], [0x3041, 0x3247],
    [0x3250, 0x4dbf], [0x4e00, 0xa4cf], [0xa960, 0xa97f], [0xac00, 0xd7a3], [0xf900, 0xfaff],
    [0xfe10, 0xfe19], [0xfe30, 0xfe6f], [0xff00, 0xff60], [0xffe0, 0xffe6], [0x1f300, 0x1f64f],
    [0x1f900, 0x1f9ff], [0x20000, 0x2fffd], [0x30000, 0x3fffd],
  ];
  function cells(ch) {
    if (/\p{Mn}|\p{Me}|\u200b|\u200c|\u200d/u.test(ch)) return 0;
    const c = ch.codePointAt(0);
    return twoWide.some(([first, last]) => c >= first && c <= last) ? 2 : 1;
  }
  // What takes back the echo of a typed character.
  function erase(ch) {
    const n = cells(ch);
    return '\b'.repeat(n) + ' '.repeat(n) + '\b'.repeat(n);
  }

  // The files of the program's file system in memory, by path, each with
  // what tells it apart from an earlier one of its name (its node, its
  // size and when it was last written): the folder, and any other folder
  // a name typed for the report may lead to. The devices are no files.
  function files(FS) {
    const found = new Map();
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        const path = dir === '/' ? `/${name}` : `${dir}/${name}`;
        if (name === '.' || name === '..' || path === '/dev' || path === '/proc') continue;
        const st = FS.lstat(path);
        if (FS.isDir(st.mode)) walk(path);
        else if (FS.isFile(st.mode)) found.set(path, state(st));
      }
    };
    walk('/');
    return found;
  }
  function state(st) {
    const mtime = st.mtime.getTime();
    return { key: `${st.ino} ${st.size} ${mtime}`, size: st.size, mtime };
  }

  function start() {
    if (run) run.done = true;
    term.reset();
    statusLine.removeAttribute('data-exit');
    statusLine.textContent = 'loading the program';
    eqregResults.clear();
    if (reportLink.href) URL.revokeObjectURL(reportLink.href);
    reportLink.removeAttribute('href');
    reportLink.removeAttribute('download');
    reportNote.textContent = '';
    run = new Run();
    run.start().catch((e) => run.finish(run.exitStatus(e)));
  }

  term.onData((data) => {
    if (run) run.key(data);
  });
  runAgain.addEventListener('click', () => {
    start();
    term.focus();
  });
  window.eqregPage = {
    add: addFiles,
    // A name clicked in the list of files, typed at the prompt.
    type: (text) => {
      if (run) run.key(text);
      term.focus();
    },
  };
  start();
  term.focus();
})();
