// The program's main called with `words` (the program's name first) as its
// argc and argv, through asyncify: a promise of its exit status. A --pre-js
// of the command under node (command.js) and of the page's program (pre.js).
function eqregCallMain(words) {
  var argv = Module['_malloc']((words.length + 1) * 4);
  words.forEach(function(word, k) {
    var size = lengthBytesUTF8(word) + 1;
    var text = Module['_malloc'](size);
    stringToUTF8(word, text, size);
    HEAP32[(argv >> 2) + k] = text;
  });
  HEAP32[(argv >> 2) + words.length] = 0;
  return ccall('main', 'number', ['number', 'number'], [words.length, argv], { async: true });
}
