// eqreg as a command under node: standard input, output and error, the
// environment and the current folder are the program's own, and node ends
// with the program's exit status.
//
//   printf 'examples/grunfeld.dat grunfeld.txt 1\n' | node build-wasm/eqreg.mjs
import { createRequire } from 'node:module';

createRequire(import.meta.url)('./eqreg.js');
