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
  fd_read__deps: ['$FS', '$SYSCALLS', '$Asyncify'],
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
      var num = SYSCALLS.doReadv(stream, iov, iovcnt);
      HEAP32[pnum >> 2] = num;
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },

  $handling: {},
  __call_sighandler__deps: ['$handling'],
  __call_sighandler: function(fp, sig) {
    if (handling[sig]) {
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
