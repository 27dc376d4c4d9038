// Run before the program as a command under node (build-wasm/eqreg.js, with
// node_pre.js before it; web/CMakeLists.txt links it so). The program's
// reads of standard input wait through asyncify (web/library.js), so that
// node goes on handling its events meanwhile: an interrupt, a termination
// request or a hang-up then runs the program's handler, which puts the
// cursor below the screen and ends the program with that signal's status,
// as it does on a terminal.
var eqregFs = require('fs');
var eqregInput = { chunks: [], ended: false };

Module['keyboard'] = {
  // What standard input has given and the program has not read, up to
  // `room` bytes; an empty array once it has ended (and every time after);
  // null when a read must wait.
  take: function(room) {
    var chunks = eqregInput.chunks;
    if (chunks.length > 0) {
      var first = chunks[0];
      if (first.length <= room) return chunks.shift();
      chunks[0] = first.subarray(room);
      return first.subarray(0, room);
    }
    return eqregInput.ended ? new Uint8Array(0) : null;
  },
  wait: function(done) {
    var buffer = Buffer.alloc(65536);
    eqregFs.read(0, buffer, 0, buffer.length, null, function(error, n) {
      if (error && error.code === 'EAGAIN') {
        // Standard input left non-blocking by whoever opened it.
        setTimeout(function() { Module['keyboard'].wait(done); }, 10);
        return;
      }
      if (error || n === 0) eqregInput.ended = true;
      else eqregInput.chunks.push(new Uint8Array(buffer.buffer, buffer.byteOffset, n));
      done();
    });
  },
};

// What waits on another process, done without blocking node, so that a
// signal ends the program there as it does at the prompts (web/library.js
// calls these while the program is suspended): opening a named pipe (for
// reading it waits for a writer), and reading and writing a pipe or a
// device opened by name. A pipe opened non-blocking (the report, which is
// refused at once when no process reads it) stays so under node, which
// cannot change that: its reads and writes that find it not ready are
// tried again a little later.
Module['waits'] = {
  pipe: function(path) {
    try {
      return eqregFs.statSync(path).isFIFO();
    } catch (e) {
      return false;
    }
  },
  open: function(path, flags, mode, done) {
    var nodeFlags;
    try {
      nodeFlags = NODEFS.flagsForNode(flags);
    } catch (e) {
      return done(e.errno);
    }
    var opened = function(error, nfd) {
      if (error) return done(ERRNO_CODES[error.code] || ERRNO_CODES.EIO);
      var fd;
      try {
        fd = FS.nextfd();
      } catch (e) {
        eqregFs.closeSync(nfd);
        return done(e.errno);
      }
      var st = eqregFs.fstatSync(nfd);
      var node = { id: st.ino, mode: st.mode, node_ops: NODERAWFS, path: path };
      var stream = { fd: fd, nfd: nfd, position: 0, path: path, flags: flags, node: node,
                     seekable: false };
      FS.streams[fd] = stream;
      done(0, eqregSettle(stream));
    };
    if (flags & 0o4000 /* O_NONBLOCK */) {
      var nfd;
      try {
        nfd = eqregFs.openSync(path, nodeFlags | eqregFs.constants.O_NONBLOCK, mode);
      } catch (e) {
        return opened(e);
      }
      opened(null, nfd);
    } else {
      eqregFs.open(path, nodeFlags, mode, opened);
    }
  },
  read: function(stream, room, done) {
    var buffer = Buffer.alloc(Math.min(room, 65536));
    eqregFs.read(stream.nfd, buffer, 0, buffer.length, null, function(error, n) {
      if (error && error.code === 'EAGAIN') {
        return setTimeout(function() { Module['waits'].read(stream, room, done); }, 10);
      }
      if (error) return done(ERRNO_CODES[error.code] || ERRNO_CODES.EIO);
      done(0, buffer.subarray(0, n));
    });
  },
  write: function(stream, bytes, done) {
    eqregFs.write(stream.nfd, bytes, 0, bytes.length, null, function(error, n) {
      if (error && error.code === 'EAGAIN') {
        return setTimeout(function() { Module['waits'].write(stream, bytes, done); }, 10);
      }
      if (error) return done(ERRNO_CODES[error.code] || ERRNO_CODES.EIO);
      done(0, n);
    });
  },
};

// Reports held by this run: a lock file beside each (NAME.lock, made with
// O_EXCL, holding node's pid), as tools do where the system gives no lock
// to a program: node has none. A second run that finds one whose process
// still runs is refused; one whose process has gone (ended by SIGKILL, or
// the machine stopped) is taken over. Each is removed when node ends, and
// on every signal below before node ends by it.
var eqregHeld = [];
function eqregLetGo() {
  eqregHeld.splice(0).forEach(function(lock) {
    try {
      eqregFs.unlinkSync(lock);
    } catch (e) {
    }
  });
}
process.on('exit', eqregLetGo);

Module['hold'] = function(stream) {
  var lock;
  try {
    lock = eqregFs.realpathSync(stream.path) + '.lock';
  } catch (e) {
    return ERRNO_CODES[e.code] || ERRNO_CODES.EIO;
  }
  for (var attempt = 0; attempt < 2; attempt++) {
    try {
      var fd = eqregFs.openSync(lock, 'wx', 0o644);
      eqregHeld.push(lock);
      eqregFs.writeSync(fd, process.pid + '\n');
      eqregFs.closeSync(fd);
      return 0;
    } catch (e) {
      if (e.code !== 'EEXIST') return ERRNO_CODES[e.code] || ERRNO_CODES.EIO;
    }
    var pid = NaN;
    try {
      pid = parseInt(eqregFs.readFileSync(lock, 'latin1'), 10);
    } catch (e) {
    }
    // A lock being written (no pid yet) is held.
    if (!(pid > 0)) return ERRNO_CODES.EWOULDBLOCK;
    try {
      process.kill(pid, 0);
      return ERRNO_CODES.EWOULDBLOCK;
    } catch (e) {
      if (e.code !== 'ESRCH') return ERRNO_CODES.EWOULDBLOCK;
    }
    try {
      eqregFs.unlinkSync(lock);  // the process that held it has gone
    } catch (e) {
    }
  }
  return ERRNO_CODES.EWOULDBLOCK;
};

// The program's handler runs, then the signal is raised again with the
// default action, so that node ends by it as the native program does (and
// no read left waiting in node's thread pool holds the exit).
['SIGINT', 'SIGQUIT', 'SIGTERM', 'SIGHUP'].forEach(function(name) {
  process.on(name, function() {
    try {
      Module['_raise'](require('os').constants.signals[name]);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
    eqregLetGo();
    process.removeAllListeners(name);
    process.kill(process.pid, name);
  });
});

// Job control: node takes no stop for the program, so the stop (Ctrl-Z, or
// `kill -TSTP`) runs the program's handler, which puts the cursor below the
// screen, and node then stops itself; continued in the foreground of its
// terminal (`fg`), the program's handler draws the screen again. (Whether
// node is in the foreground is read from /proc where there is one.)
process.on('SIGTSTP', function() {
  try {
    Module['_raise'](require('os').constants.signals.SIGTSTP);
  } catch (e) {
    if (!(e instanceof ExitStatus)) throw e;
  }
  process.kill(process.pid, 'SIGSTOP');
});
process.on('SIGCONT', function() {
  var foreground = true;
  try {
    // pid (name) state ppid pgrp session tty tpgid ...
    var fields = eqregFs.readFileSync('/proc/self/stat', 'latin1').replace(/^.*\) /, '').split(' ');
    foreground = fields[2] === fields[5];
  } catch (e) {
  }
  if (!foreground) return;
  try {
    Module['_raise'](require('os').constants.signals.SIGCONT);
  } catch (e) {
    if (!(e instanceof ExitStatus)) throw e;
  }
});

var eqregTtys = Module['onRuntimeInitialized'];
Module['onRuntimeInitialized'] = function() {
  if (eqregTtys) eqregTtys();
  // The user's mask is node's: emscripten's C library starts with 0777,
  // which made the files that the program creates through a temporary
  // file (--details, --plot) readable by no one.
  var mask = process.umask(0);
  process.umask(mask);
  Module['_umask'](mask);
  // The command line, as main's argc and argv: the program's name, then
  // node's arguments after the script.
  Promise.resolve(eqregCallMain([thisProgram].concat(process.argv.slice(2)))).then(function(status) {
    exit(status);
  }, function(e) {
    if (!(e instanceof ExitStatus)) throw e;
  });
};
