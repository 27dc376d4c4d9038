// Run before the program under node (the program and the test programs of
// the WebAssembly build): the files and the current folder are node's
// (NODERAWFS), and so are the environment and which of standard input,
// output and error are terminals, so that the program runs as a command
// of the machine. The page's build (web/) is linked with these options
// too, and is left alone here.
if (typeof process == 'object' && process.versions && process.versions.node) {
  Module['preRun'] = [function() {
    Object.assign(ENV, process.env);
  }];
  Module['onRuntimeInitialized'] = function() {
    var tty = require('tty');
    for (var fd = 0; fd <= 2; fd++) {
      if (FS.streams[fd]) FS.streams[fd].tty = tty.isatty(fd);
    }
    // A pipe or a device opened by name is read and written where it
    // stands, as the standard streams are: NODERAWFS takes every file it
    // opens for one with positions, and a write to a named pipe at a
    // position fails (ESPIPE).
    var fs = require('fs');
    var open = FS.open;
    FS.open = function() {
      var stream = open.apply(this, arguments);
      if (stream.nfd !== undefined) {
        var st = fs.fstatSync(stream.nfd);
        if (st.isFIFO() || st.isSocket() || st.isCharacterDevice()) stream.seekable = false;
      }
      return stream;
    };
    var llseek = FS.llseek;
    FS.llseek = function(stream) {
      if (!stream.seekable) throw new FS.ErrnoError(70 /* ESPIPE */);
      return llseek.apply(this, arguments);
    };
  };
}
