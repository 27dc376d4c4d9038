// What the programs of the WebAssembly build that run under node get beyond
// emscripten's own runtime (an emscripten --js-library, with node_pre.js;
// the page's program is linked without them).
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
});
