// Run before the program in the page (an emscripten --pre-js): the locale
// is UTF-8 whatever the browser's language, as the terminal is.
Module['preRun'] = (Module['preRun'] || []).concat(function() {
  ENV['LANG'] = 'C.UTF-8';
});

// The program's main with a command line (the words after the program's
// name), as the page asks for the figures and the picture beside the
// report: resolves to the exit status, as ccall does.
Module['runMain'] = function(words) {
  // The usual mask of a user's files (emscripten's C library starts with
  // 0777, which leaves the files made through a temporary file readable
  // by no one).
  Module['_umask'](0o022);
  return eqregCallMain(['eqreg'].concat(words));
};
