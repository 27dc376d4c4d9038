// The three token forms of the data file.
//
// White space is any run of the characters 9 to 13 and 32. A token ends
// before the first character that cannot continue it; that character stays in
// the input and begins the next token.
//
// Number tokens are read in place, over the bytes of the current block, where
// they stand whole in it (the block path), and gathered character by
// character otherwise (the one-token path): across the end of a block, or
// after a character was put back. Both read them with the one grammar pass
// and conversion of input/number.h, to the correctly rounded double.
#pragma once

#include <string>

#include "chars.h"
#include "textin.h"

namespace eqreg {

// Skips white space; returns the next character (still unread) or eof.
int skipws(TextIn& in);

enum class Scan {
  ok,     // a token was read and converted
  none,   // no token of this form starts here; nothing was consumed
  range,  // a token was read, but its value is out of range
};

// Name token: the longest run of characters that are not white space.
// Keeps at most `keep` characters in `name` and returns the whole length
// (0 at end of input).
std::size_t scan_name(TextIn& in, std::string& name, std::size_t keep = 256);

// Integer token: an optional sign and one or more decimal digits.
// A value beyond +-999999999 is reported as out of range; `value` then
// holds a number of the same sign.
// When `text` is given, it receives the token as written (at most 32
// characters, then "...").
Scan scan_int(TextIn& in, long& value, std::string* text = nullptr);

// Number token: an optional sign; decimal digits with at most one decimal
// point among them; an optional exponent of "E" or "e", an optional sign and
// digits. Converted to the nearest double; a value beyond the range of a
// double is out of range, one too small for it becomes 0 or subnormal.
// When `text` is given, it receives the token as written (at most 32
// characters, then "...").
Scan scan_number(TextIn& in, double& value, std::string* text = nullptr);

// (The pairs of a group go by the block path in input/blockscan.h.)

// The one-token path alone (the token gathered character by character), for
// the tests: the same result as scan_number.
Scan scan_number_by_character(TextIn& in, double& value);

// The text at the current point, up to the next white space, for messages:
// at most `keep` characters, then "...".
std::string text_at(TextIn& in, std::size_t keep = 32);

}  // namespace eqreg
