// Run before the program under node (the program and the test programs of
// the WebAssembly build): the files and the current folder are node's
// (NODERAWFS), and so are the environment and which of standard input,
// output and error are terminals, so that the program runs as a command
// of the machine. The page's program (web/) is linked without it.
// A file of node's opened by name (NODERAWFS), made ready: a pipe or a
// device is read and written where it stands, as the standard streams are
// (NODERAWFS takes every file it opens for one with positions, and a write
// to a named pipe at a position fails: ESPIPE), and may make a read or a
// write wait on another process (`waits`: the program under node then
// waits without blocking node, cmake/wasm/command.js); a terminal is one
// (isatty), as the standard streams are.
function eqregSettle(stream) {
  if (stream.nfd !== undefined) {
    var st = require('fs').fstatSync(stream.nfd);
    if (st.isFIFO() || st.isSocket() || st.isCharacterDevice()) {
      stream.seekable = false;
      stream.waits = true;
      stream.tty = require('tty').isatty(stream.nfd);
    }
  }
  return stream;
}

if (typeof process == 'object' && process.versions && process.versions.node) {
  Module['preRun'] = [function() {
    Object.assign(ENV, process.env);
  }];
  Module['onRuntimeInitialized'] = function() {
    var tty = require('tty');
    for (var fd = 0; fd <= 2; fd++) {
      if (FS.streams[fd]) FS.streams[fd].tty = tty.isatty(fd);
    }
    // A name is passed to the system as the bytes the program gives, or
    // refused: emscripten reads it as UTF-8 text, mending bytes that are
    // not into other characters (so that another file, of a name never
    // typed, would be opened), and NODERAWFS cuts each part of a path to
    // 255 bytes (so that a longer name would open the file of its first
    // 255). A name that is not UTF-8 is refused as an illegal byte
    // sequence; one that the system could not take whole as too long.
    var exact = new TextDecoder('utf-8', { fatal: true });
    SYSCALLS.getStr = function(ptr) {
      var end = ptr;
      while (HEAPU8[end]) end++;
      var bytes = HEAPU8.subarray(ptr, end);
      if (bytes.length >= 4096) throw new FS.ErrnoError(ERRNO_CODES.ENAMETOOLONG);
      for (var i = 0, part = 0; i < bytes.length; i++) {
        part = bytes[i] === 0x2f ? 0 : part + 1;
        if (part > 255) throw new FS.ErrnoError(ERRNO_CODES.ENAMETOOLONG);
      }
      try {
        return exact.decode(bytes);
      } catch (e) {
        throw new FS.ErrnoError(ERRNO_CODES.EILSEQ);
      }
    };
    var open = FS.open;
    FS.open = function() {
      return eqregSettle(open.apply(this, arguments));
    };
    var llseek = FS.llseek;
    FS.llseek = function(stream) {
      if (!stream.seekable) throw new FS.ErrnoError(70 /* ESPIPE */);
      return llseek.apply(this, arguments);
    };
  };
}
