// The three token forms of the data file.
//
// White space is any run of the characters 9 to 13 and 32. A token ends
// before the first character that cannot continue it; that character stays in
// the input and begins the next token.
//
// Number tokens are scanned over the bytes of the current block where they
// stand whole in it (the block path), and character by character otherwise
// (the one-token path): across the end of a block, after a character was put
// back, or where the block path finds anything but a plain number in range.
// Both give the same value, the correctly rounded double.
#pragma once

#include <string>

#include "input/textio.h"

namespace eqreg {

inline bool is_space(int c) { return c == ' ' || (c >= 9 && c <= 13); }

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
// When `text` is given, the token goes by the one-token path and `text`
// receives it as written (at most 32 characters, then "...").
Scan scan_number(TextIn& in, double& value, std::string* text = nullptr);

// (The pairs of a group go by the block path in input/blockscan.h.)

// The one-token path alone, for the tests: the same result as scan_number.
Scan scan_number_by_character(TextIn& in, double& value);

// The text with every byte below 32 and the byte 127 written as \xNN, so
// that a quoted name cannot send control sequences to the terminal.
std::string escaped(std::string_view text);
// Appends the byte `c` as \xNN, two upper-case hexadecimal digits.
void escape_byte(std::string& out, unsigned char c);

// The text at the current point, up to the next white space, for messages:
// at most `keep` characters, then "...".
std::string text_at(TextIn& in, std::size_t keep = 32);

}  // namespace eqreg
