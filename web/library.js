// What the page's build of eqreg gets from its JavaScript runtime beyond
// emscripten's own (an emscripten --js-library, web/CMakeLists.txt).
//
// The keyboard: a read of standard input waits for the page's next line
// without blocking the browser. The program is built with asyncify, so that
// the read returns to the browser's event loop while it waits and the
// program goes on from the same point when the line comes (Module.keyboard,
// set by the page: take(max) gives what is typed and not yet read, or null;
// wait(done) calls done once more is there, with an empty array at the
// end of the input).
//
// Signals: a handler that raises its signal again, as the program's
// interrupt handler does once it has put the cursor below the screen, gets
// the default action, which ends the program with status 128 + the signal
// (the handler is reset on entry, as SA_RESETHAND asks; emscripten's own
// call of a handler leaves it in place).
mergeInto(LibraryManager.library, {
  fd_read__deps: ['$FS', '$SYSCALLS', '$Asyncify', '$waiting'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    var keyboard = fd === 0 ? Module['keyboard'] : null;
    if (keyboard) {
      var room = 0;
      for (var i = 0; i < iovcnt; i++) room += HEAP32[(iov + i * 8 + 4) >> 2];
      var fill = function(bytes) {
        var n = 0;
        for (var i = 0; i < iovcnt && n < bytes.length; i++) {
          var ptr = HEAP32[(iov + i * 8) >> 2];
          var len = Math.min(HEAP32[(iov + i * 8 + 4) >> 2], bytes.length - n);
          HEAPU8.set(bytes.subarray(n, n + len), ptr);
          n += len;
        }
        HEAP32[pnum >> 2] = n;
        return 0;
      };
      // When the program goes on after a wait (asyncify rewinds it through
      // this call), the read has been done: handleSleep gives its result.
      if (Asyncify.state === Asyncify.State.Normal) {
        var now = keyboard.take(room);
        if (now !== null) return fill(now);
      }
      return Asyncify.handleSleep(function(wakeUp) {
        keyboard.wait(function() {
          wakeUp(fill(keyboard.take(room)));
        });
      });
    }
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (waiting(stream)) {
        return Asyncify.handleSleep(function(wakeUp) {
          var room = 0;
          for (var i = 0; i < iovcnt; i++) room += HEAP32[(iov + i * 8 + 4) >> 2];
          Module['waits'].read(stream, room, function(errno, bytes) {
            if (errno) return wakeUp(errno);
            var n = 0;
            for (var i = 0; i < iovcnt && n < bytes.length; i++) {
              var len = Math.min(HEAP32[(iov + i * 8 + 4) >> 2], bytes.length - n);
              HEAPU8.set(bytes.subarray(n, n + len), HEAP32[(iov + i * 8) >> 2]);
              n += len;
            }
            HEAP32[pnum >> 2] = n;
            wakeUp(0);
          });
        });
      }
      var num = SYSCALLS.doReadv(stream, iov, iovcnt);
      HEAP32[pnum >> 2] = num;
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },

  // Writes, as fd_read reads: a pipe or a device named by the program
  // (the report) is written without blocking node.
  fd_write__deps: ['$FS', '$SYSCALLS', '$Asyncify', '$waiting'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (waiting(stream)) {
        return Asyncify.handleSleep(function(wakeUp) {
          var parts = [];
          for (var i = 0; i < iovcnt; i++) {
            var ptr = HEAP32[(iov + i * 8) >> 2];
            parts.push(Buffer.from(HEAPU8.subarray(ptr, ptr + HEAP32[(iov + i * 8 + 4) >> 2])));
          }
          Module['waits'].write(stream, Buffer.concat(parts), function(errno, n) {
            if (!errno) HEAP32[pnum >> 2] = n;
            wakeUp(errno);
          });
        });
      }
      var num = SYSCALLS.doWritev(stream, iov, iovcnt);
      HEAP32[pnum >> 2] = num;
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },

  // Opens, as fd_read reads: a named pipe, whose opening waits for the
  // other end, is opened without blocking node.
  __syscall_open__deps: ['$FS', '$SYSCALLS', '$Asyncify'],
  __syscall_open: function(path, flags, varargs) {
    var waits = Module['waits'];
    try {
      // Going on after the wait: the stream is open (handleSleep gives it).
      if (waits && Asyncify.state !== Asyncify.State.Normal) return Asyncify.handleSleep(null);
      SYSCALLS.varargs = varargs;
      path = SYSCALLS.getStr(path);
      var mode = varargs ? SYSCALLS.get() : 0;
      if (waits && waits.pipe(path)) {
        return Asyncify.handleSleep(function(wakeUp) {
          waits.open(path, flags, mode, function(errno, stream) {
            wakeUp(errno ? -errno : stream.fd);
          });
        });
      }
      return FS.open(path, flags, mode).fd;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },

  // Whether a read or a write of `stream` may wait on another process and
  // is to be done without blocking node (Module.waits, set by the command
  // under node): a pipe or a device opened by name, not the standard
  // streams, which the screen and the program's signal handler write at
  // once.
  $waiting: function(stream) {
    return !!Module['waits'] && stream.fd > 2 && !!stream.waits;
  },

  $handling: {},
  __call_sighandler__deps: ['$handling'],
  __call_sighandler: function(fp, sig) {
    if (handling[sig]) {
      // A stop raised again by its handler: node stops itself once the
      // handler has returned (cmake/wasm/command.js).
      if (sig === 20 /* SIGTSTP */) return;
      EXITSTATUS = 128 + sig;
      throw new ExitStatus(128 + sig);
    }
    handling[sig] = true;
    try {
      getWasmTableEntry(fp)(sig);
    } finally {
      handling[sig] = false;
    }
  },
});
