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

// The program's handler runs, then the signal is raised again with the
// default action, so that node ends by it as the native program does (and
// no read left waiting in node's thread pool holds the exit).
['SIGINT', 'SIGTERM', 'SIGHUP'].forEach(function(name) {
  process.on(name, function() {
    try {
      Module['_raise'](require('os').constants.signals[name]);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
    process.removeAllListeners(name);
    process.kill(process.pid, name);
  });
});

var eqregTtys = Module['onRuntimeInitialized'];
Module['onRuntimeInitialized'] = function() {
  if (eqregTtys) eqregTtys();
  // The command line, as main's argc and argv: the program's name, then
  // node's arguments after the script.
  var words = [thisProgram].concat(process.argv.slice(2));
  var argv = Module['_malloc']((words.length + 1) * 4);
  words.forEach(function(word, k) {
    var size = lengthBytesUTF8(word) + 1;
    var text = Module['_malloc'](size);
    stringToUTF8(word, text, size);
    HEAP32[(argv >> 2) + k] = text;
  });
  HEAP32[(argv >> 2) + words.length] = 0;
  Promise.resolve(ccall('main', 'number', ['number', 'number'], [words.length, argv],
                        { async: true })).then(function(status) {
    exit(status);
  }, function(e) {
    if (!(e instanceof ExitStatus)) throw e;
  });
};
