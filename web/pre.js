// Run before the program in the page (an emscripten --pre-js): the locale
// is UTF-8 whatever the browser's language, as the terminal is.
Module['preRun'] = (Module['preRun'] || []).concat(function() {
  ENV['LANG'] = 'C.UTF-8';
});
