// Getting started in the page: the list of chosen files (a click types a
// name at the prompt), a file dropped on the page, the bundled examples
// ("Try an example"), the status in words, the screen for a screen
// reader, and a terminal whose font scales so that its 80 columns fit the
// window. page.js calls these
// through window.eqregStart and offers window.eqregPage to them.
'use strict';

(function () {
  const list = document.getElementById('file-list');

  // A blank in a file's name made `_`: an answer at the prompt is one word.
  function folderName(name) {
    return name.replace(/[ \t]/g, '_');
  }

  // A file put into the folder, listed once under its folder name.
  function listed(original, name) {
    for (const item of list.querySelectorAll('button')) {
      if (item.dataset.name === name) item.closest('li').remove();
    }
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.name = name;
    button.textContent = name;
    button.title = `Type ${name} at the prompt`;
    button.addEventListener('click', () => window.eqregPage.type(name));
    const item = document.createElement('li');
    item.append(button);
    if (original !== name) {
      const said = document.createElement('span');
      said.textContent = ` (chosen as "${original}": a blank in a name is made _)`;
      item.append(said);
    }
    list.append(item);
    list.closest('.files').hidden = false;
  }

  // What the program waits for, from the prompt at the cursor.
  function waitingFor(term) {
    const b = term.buffer.active;
    const row = b.getLine(b.baseY + b.cursorY);
    const text = row ? row.translateToString(true) : '';
    if (/data file name/i.test(text)) return 'waiting for the data file\'s name';
    if (/file name for output/i.test(text)) return 'waiting for a name for the report';
    if (/choice/i.test(text)) return 'waiting for the choice of transformation (1 to 4)';
    return 'waiting for an answer';
  }

  // The screen for a screen reader: its rows as text in the page (the
  // terminal's own rows are hidden from it), and the prompt and any
  // message said when the program waits or ends.
  const screenText = document.getElementById('screen-text');
  const said = document.getElementById('screen-said');
  function spoken(term) {
    const b = term.buffer.active;
    const rows = [];
    for (let y = 0; y < term.rows; y++) {
      const line = b.getLine(b.baseY + y);
      rows.push(line ? line.translateToString(true) : '');
    }
    // The box lines are not read out.
    const words = rows.map((r) => r.replace(/[\u2500-\u257f]/g, ' ').replace(/ +/g, ' ').trim());
    screenText.textContent = words.filter((w) => w !== '').join('\n');
    const lines = [words[b.cursorY]];
    // The message row, below the prompts, where it holds something.
    if (b.cursorY !== term.rows - 2 && words[term.rows - 2]) lines.push(words[term.rows - 2]);
    said.textContent = lines.filter((w) => w).join('. ');
  }

  // The font size at which 80 columns fill the terminal's room, so that
  // the whole screen shows in any window from 320 pixels wide.
  function fit(term) {
    const box = document.getElementById('terminal');
    const refit = () => {
      const screen = box.querySelector('.xterm-screen');
      if (!screen) return;
      const style = getComputedStyle(box);
      const outer = getComputedStyle(box.parentElement);
      const room = box.parentElement.clientWidth - parseFloat(outer.paddingLeft) -
                   parseFloat(outer.paddingRight) - parseFloat(style.paddingLeft) -
                   parseFloat(style.paddingRight) - parseFloat(style.borderLeftWidth) -
                   parseFloat(style.borderRightWidth);
      let size = term.options.fontSize;
      // Twice: the cell's width follows the font's size nearly in proportion.
      for (let k = 0; k < 2; k++) {
        const width = screen.getBoundingClientRect().width;
        if (width <= 0) return;
        const next = Math.max(4, Math.min(15, Math.floor(size * room / width * 4) / 4));
        if (next === size) break;
        size = next;
        term.options.fontSize = size;
      }
      while (screen.getBoundingClientRect().width > room && size > 4) {
        size -= 0.25;
        term.options.fontSize = size;
      }
    };
    refit();
    // Also when a scroll bar comes or goes, as the results come below.
    new ResizeObserver(refit).observe(box.parentElement);
    if (document.fonts) document.fonts.ready.then(refit);
  }

  // The program inline in the one-file page: base64 of its gzip.
  async function inlineProgram(base64) {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
  }

  // A file dropped anywhere on the page.
  document.addEventListener('dragover', (e) => {
    if (e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files')) {
      e.preventDefault();
      document.body.classList.add('dropping');
    }
  });
  document.addEventListener('dragleave', (e) => {
    if (e.relatedTarget === null) document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', (e) => {
    document.body.classList.remove('dropping');
    if (!e.dataTransfer || e.dataTransfer.files.length === 0) return;
    e.preventDefault();
    window.eqregPage.add(e.dataTransfer.files);
  });

  document.getElementById('try-example').addEventListener('click', () => {
    const examples = window.eqregExamples || {};
    window.eqregPage.add(Object.entries(examples).map(([name, text]) =>
      new File([text], name, { type: 'text/plain' })));
  });

  window.eqregStart = { folderName, listed, waitingFor, spoken, fit, inlineProgram };
})();
