// The results of a run, shown in the page below the terminal: the report's
// text, the tests, the estimates with their intervals, the checks in
// words and the picture. Every figure is the program's own, read from the
// files it wrote beside the report (its --details JSON and --plot SVG):
// the page formats them and computes nothing. Each figure shown carries
// its JSON key (data-field) and its value in full (data-value, the
// shortest form that reads back as the same double, as the file has it).
//
// window.eqregResults.show(run) with run = { status, details (the JSON
// text or null), plot (the SVG text or null), report (the report's bytes
// or null), reportName, said (the lines of standard error) };
// window.eqregResults.clear() before the next run.
'use strict';

(function () {
  const section = document.getElementById('results');
  const urls = [];

  function el(tag, attrs, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) {
      if (v !== null && v !== undefined) e.setAttribute(k, v);
    }
    for (const c of children) {
      if (c !== null && c !== undefined) e.append(c);
    }
    return e;
  }

  // The value at a key such as "tests.slopes.p" or "estimates.slope_difference.ci.0".
  function at(details, key) {
    let v = details;
    for (const part of key.split('.')) {
      if (v === null || v === undefined) return undefined;
      v = v[part];
    }
    return v;
  }

  // Four significant digits, without an exponent where the value is
  // neither very large nor very small.
  function short(v, digits = 4) {
    if (Number.isInteger(v) && Math.abs(v) < 1e7) return String(v);
    const a = Math.abs(v);
    if (a >= 1e-4 && a < 1e7) {
      const places = Math.max(0, digits - 1 - Math.floor(Math.log10(a)));
      return v.toFixed(Math.min(places, 20));
    }
    return v.toExponential(digits - 1).replace('e+', 'e');
  }

  function shortP(p) {
    if (p === 0) return '0';
    if (p < 0.001) return p.toExponential(1).replace('e+', 'e');
    if (p < 0.01) return p.toFixed(4);
    return p.toFixed(3);
  }

  function shortF(f) {
    return Math.abs(f) >= 1e-3 && Math.abs(f) < 1e7 ? f.toFixed(2) : short(f, 3);
  }

  // One figure: its text, with its key and full value for scripts and tests.
  function figure(details, key, format = short, why = null) {
    const v = at(details, key);
    if (typeof v !== 'number') {
      const reason = why || at(details, key.replace(/\.[^.]*$/, '.why')) || 'cannot be formed';
      return el('span', { 'data-field': key, 'data-value': 'null', title: reason }, 'none');
    }
    return el('span', { 'data-field': key, 'data-value': String(v) }, format(v));
  }

  function interval(details, key) {
    return el('span', { class: 'ci' }, '[', figure(details, `${key}.0`), ', ',
              figure(details, `${key}.1`), ']');
  }

  function table(caption, head, rows) {
    return el('table', {}, el('caption', {}, caption),
              el('thead', {}, el('tr', {}, ...head.map((h) => el('th', { scope: 'col' }, h)))),
              el('tbody', {}, ...rows.map(([name, ...cells]) =>
                el('tr', {}, el('th', { scope: 'row' }, name),
                   ...cells.map((c) => el('td', {}, c))))));
  }

  function tests(d) {
    const row = (name, key) => [name, figure(d, `${key}.f`, shortF), figure(d, `${key}.df1`),
                                figure(d, `${key}.df2`), figure(d, `${key}.p`, shortP)];
    return table('Tests', ['Test', 'F', 'df', 'error df', 'P'], [
      row('Same slopes', 'tests.slopes'),
      row('Same corrected means', 'tests.corrected_means'),
      row('One line for both groups (slopes and intercepts)', 'tests.same_line'),
    ]);
  }

  function estimates(d) {
    const g = d.groups || [];
    const rows = [
      [`Slope difference, ${g[0].name} less ${g[1].name}`,
       figure(d, 'estimates.slope_difference.value'), interval(d, 'estimates.slope_difference.ci')],
      ['Common slope of the parallel lines', figure(d, 'common_slope.b'),
       interval(d, 'common_slope.ci')],
    ];
    g.forEach((group, k) => rows.push([
      el('span', {}, `${group.name}'s adjusted mean at X = `,
         figure(d, 'estimates.adjusted_at_x')),
      figure(d, `groups.${k}.adjusted_mean.value`), interval(d, `groups.${k}.adjusted_mean.ci`)]));
    rows.push([`Adjusted mean difference, ${g[0].name} less ${g[1].name}`,
               figure(d, 'estimates.adjusted_mean_difference.value'),
               interval(d, 'estimates.adjusted_mean_difference.ci')]);
    return table(`Estimates, with ${Math.round(100 * d.level)} % intervals`,
                 ['Figure', 'estimate', 'interval'], rows);
  }

  // The checks, each as a sentence with its figures (three digits).
  function checks(d) {
    const x = (v) => short(v, 3);
    const said = [];
    const g = d.groups || [];
    const v = d.checks.equal_error_variances;
    const df = el('span', {}, figure(d, 'checks.equal_error_variances.df1'), ' and ',
                  figure(d, 'checks.equal_error_variances.df2'), ' df');
    const stat = el('span', {}, '(F = ', figure(d, 'checks.equal_error_variances.f', shortF),
                    ' on ', df, ', P = ', figure(d, 'checks.equal_error_variances.p', shortP), ')');
    if (typeof v.p === 'number' && v.p < 0.05) {
      said.push(el('li', {}, 'The two groups\' error variances differ ', stat,
                   ': both pooled tests assume they are equal.'));
    } else if (typeof v.p === 'number') {
      said.push(el('li', {}, 'The two groups\' error variances do not differ at the 5 % level ',
                   stat, ', as both pooled tests assume.'));
    } else {
      said.push(el('li', {}, 'The error variances cannot be compared: ',
                   v.why || 'an error mean square is zero', '.'));
    }
    if (d.checks.x_overlap === null) {
      said.push(el('li', {}, 'The two groups\' X ranges do not overlap: any comparison of their ' +
                   'lines rests on extending a line beyond its data.'));
    }
    for (const name of d.checks.adjusted_outside_range || []) {
      const k = g.findIndex((group) => group.name === name);
      if (k < 0) continue;
      said.push(el('li', {}, `${name}'s X runs from `, figure(d, `groups.${k}.x_min`, x), ' to ',
                   figure(d, `groups.${k}.x_max`, x), ', so its adjusted mean at X = ',
                   figure(d, 'estimates.adjusted_at_x', x), ' lies outside its data.'));
    }
    const jn = d.checks.johnson_neyman;
    const slopes = el('span', {}, '(P = ', figure(d, 'tests.slopes.p', shortP), ')');
    if (jn && jn.slopes_differ) {
      const lows = g.map((group) => group.x_min);
      const highs = g.map((group) => group.x_max);
      const lo = Math.min(...lows);
      const hi = Math.max(...highs);
      const parts = [];
      (jn.regions || []).forEach(([a, b], k) => {
        const key = `checks.johnson_neyman.regions.${k}`;
        if (a <= lo && b >= hi) parts.push(el('span', {}, 'at every X in the data'));
        else if (a <= lo) parts.push(el('span', {}, 'below ', figure(d, `${key}.1`, x)));
        else if (b >= hi) parts.push(el('span', {}, 'above ', figure(d, `${key}.0`, x)));
        else parts.push(el('span', {}, 'between ', figure(d, `${key}.0`, x), ' and ',
                           figure(d, `${key}.1`, x)));
      });
      const every = parts.length === 1 && parts[0].textContent.startsWith('at every');
      const where = parts.length === 0 ? [' the lines differ at no X in the data, at the 5 % level']
        : [every ? ' the lines differ ' : ' the lines differ for X ',
           ...parts.flatMap((p, k) => (k === 0 ? [p] : [' and ', p]))];
      said.push(el('li', {}, 'The slopes differ ', slopes, ', so the difference of the adjusted ' +
                   'means depends on where X is taken:', ...where, '.'));
    } else if (jn) {
      said.push(el('li', {}, 'The slopes do not differ at the 5 % level ', slopes,
                   ': the parallel lines serve, and the adjusted means compare the groups.'));
    }
    return el('section', { 'aria-labelledby': 'checks-heading' },
              el('h3', { id: 'checks-heading' }, 'Checks'), el('ul', {}, ...said));
  }

  function download(id, bytes, name, type, label) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    urls.push(url);
    return el('a', { id, href: url, download: name, class: 'button' }, label);
  }

  function reportBlock(run) {
    const text = new TextDecoder().decode(run.report);
    const copy = el('button', { type: 'button', id: 'report-copy' }, 'Copy');
    const copied = el('span', { class: 'copied', 'aria-live': 'polite' });
    copy.addEventListener('click', async () => {
      try {
        await navigator.clipboard.writeText(text);
        copied.textContent = 'Copied.';
      } catch {
        // Without the clipboard (a page from disk, say), the text selected
        // for the keyboard's own copy.
        const range = document.createRange();
        range.selectNodeContents(pre);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        copied.textContent = 'Selected: press Ctrl-C to copy.';
      }
    });
    const pre = el('pre', { id: 'report-text', tabindex: '0', 'aria-label': `The report, ${run.reportName}` },
                   text);
    return el('section', { 'aria-labelledby': 'report-heading' },
              el('h3', { id: 'report-heading' }, `The report (${run.reportName})`),
              el('p', { class: 'actions' },
                 download('report-download', run.report, run.reportName, 'text/plain', 'Download'),
                 ' ', copy, ' ', copied),
              pre);
  }

  function picture(run, d) {
    const name = run.reportName.replace(/\.[^.]*$/, '') + '.svg';
    const url = URL.createObjectURL(new Blob([run.plot], { type: 'image/svg+xml' }));
    urls.push(url);
    const g = d ? d.groups.map((group) => group.name).join(' and ') : 'the two groups';
    const img = el('img', { id: 'plot', decoding: 'async',
                            alt: `The points of ${g}, each group's own line, and the two ` +
                                 'parallel lines with the common slope, dashed.' });
    img.addEventListener('load', () => section.setAttribute('data-ready', ''));
    // The picture once the figures are drawn: a picture of many points
    // takes the browser a while to lay out.
    requestAnimationFrame(() => setTimeout(() => { img.src = url; }, 0));
    return el('section', { 'aria-labelledby': 'plot-heading' },
              el('h3', { id: 'plot-heading' }, 'The picture'),
              el('p', { class: 'actions' },
                 download('plot-download', run.plot, name, 'image/svg+xml', 'Download the picture')),
              img);
  }

  function show(run) {
    clear();
    const parts = [el('h2', { id: 'results-heading', tabindex: '-1' }, 'Results')];
    if (run.status !== 0) {
      const last = run.said.length > 0 ? run.said[run.said.length - 1] : null;
      const words = run.status === 130 ? 'The run was interrupted.'
        : last ? `The program stopped: ${last.replace(/^eqreg: /, '')}`
          : `The program stopped with status ${run.status}.`;
      parts.push(el('p', { id: 'results-message', class: 'refusal' }, words));
      section.replaceChildren(...parts);
      section.hidden = false;
      section.setAttribute('data-ready', '');
      return;
    }
    let d = null;
    try {
      d = run.details ? JSON.parse(run.details) : null;
    } catch {
      d = null;
    }
    if (d && d.note) parts.push(el('p', { id: 'results-note', class: 'note' }, d.note));
    if (d) {
      parts.push(el('p', {}, `${d.transformation.text}: `,
                    `${d.groups[0].name} (n = ${d.groups[0].n}) and ` +
                    `${d.groups[1].name} (n = ${d.groups[1].n}).`));
      parts.push(tests(d), estimates(d), checks(d));
    }
    if (run.plot) parts.push(picture(run, d));
    if (run.report) parts.push(reportBlock(run));
    section.replaceChildren(...parts);
    section.hidden = false;
    if (!run.plot) section.setAttribute('data-ready', '');
  }

  function clear() {
    for (const url of urls.splice(0)) URL.revokeObjectURL(url);
    section.hidden = true;
    section.removeAttribute('data-ready');
    section.replaceChildren();
  }

  window.eqregResults = { show, clear };
})();
