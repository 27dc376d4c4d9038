// What every program of the WebAssembly build gets beyond emscripten's own
// runtime (an emscripten --js-library): the command under node, the test
// programs and the page's program.
mergeInto(LibraryManager.library, {
  // Holds the report open on `fd` for this run: 0, or the errno value of
  // why not (EWOULDBLOCK: another run holds it). The command under node
  // holds it by a lock file (cmake/wasm/command.js); a test program, or
  // the page, whose folder is its own, holds nothing.
  eqreg_hold: function(fd) {
    var hold = Module['hold'];
    return hold ? hold(SYSCALLS.getStreamFromFD(fd)) : 0;
  },
  eqreg_hold__deps: ['$SYSCALLS'],
});
