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
  };
}
