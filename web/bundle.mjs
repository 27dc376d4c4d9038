// Two files of the page made at build time (web/CMakeLists.txt):
//
//   node bundle.mjs examples OUT.js EXAMPLE.dat...
//       the bundled examples as a script (window.eqregExamples, name to
//       text), for "Try an example"
//   node bundle.mjs one-file SITE OUT.html
//       the whole page in one file: the site's index.html with its styles
//       and scripts inline, and the program (eqreg.wasm) inline as base64
//       of its gzip, so that the page opens from disk (file://), where a
//       browser loads no file beside it
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [mode, ...args] = process.argv.slice(2);

if (mode === 'examples') {
  const [out, ...files] = args;
  const examples = Object.fromEntries(files.map((f) => [path.basename(f),
                                                        fs.readFileSync(f, 'latin1')]));
  fs.writeFileSync(out, '// The bundled examples (made by bundle.mjs from examples/).\n' +
                   `window.eqregExamples = ${JSON.stringify(examples, null, 1)};\n`);
} else if (mode === 'one-file') {
  const [site, out] = args;
  const read = (name) => fs.readFileSync(path.join(site, name), 'utf8');
  // A script's text inline: no "</script" may end it early.
  const script = (text) => `<script>\n${text.replace(/<\/(script)/gi, '<\\/$1')}\n</script>`;
  const wasm = zlib.gzipSync(fs.readFileSync(path.join(site, 'eqreg.wasm')), { level: 9 });
  let html = read('index.html');
  html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g,
                      (all, name) => `<style>\n${read(name)}\n</style>`);
  html = html.replace(/<script src="([^"]+)"><\/script>/g, (all, name) =>
    (name === 'page.js' ? script(`window.eqregWasm = '${wasm.toString('base64')}';`) + '\n' : '') +
    script(read(name)));
  if (/<(script|link)[^>]* (src|href)="(?!data:)/.test(html)) {
    console.error('bundle.mjs: a file is left outside the page');
    process.exit(1);
  }
  fs.writeFileSync(out, html);
} else {
  console.error('usage: node bundle.mjs examples OUT.js FILE... | one-file SITE OUT.html');
  process.exit(2);
}
