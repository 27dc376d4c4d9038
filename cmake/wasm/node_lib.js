// What the programs of the WebAssembly build get under node beyond
// emscripten's own runtime (an emscripten --js-library, with node_pre.js).
//
// fstat asks node about the descriptor, not about the name it was opened
// by: emscripten's NODERAWFS looks the name up again, so that a report
// deleted or replaced since it was opened gave the other file's identity
// or none, and the standard streams (which have no name) none.
mergeInto(LibraryManager.library, {
  __syscall_fstat64: function(fd, buf) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    if (stream.nfd !== undefined) {  // a file of node's (NODERAWFS)
      try {
        return SYSCALLS.doStat(function() { return require('fs').fstatSync(stream.nfd); },
                               stream.path, buf);
      } catch (e) {
        if (!e.code) throw e;
        return -(ERRNO_CODES[e.code] || ERRNO_CODES['EIO']);
      }
    }
    return SYSCALLS.doStat(FS.stat, stream.path, buf);
  },
  __syscall_fstat64__deps: ['$FS', '$SYSCALLS', '$ERRNO_CODES'],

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
