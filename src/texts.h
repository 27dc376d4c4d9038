// Values and bytes as the messages quote them: the same on the screen, on
// standard error and in the report's refusal line.
#pragma once

#include <string>
#include <string_view>

namespace eqreg {

// The text with every byte below 32 and the byte 127 written as \xNN, so
// that a quoted name cannot send control sequences to the terminal.
std::string escaped(std::string_view text);

// Appends the byte `c` as \xNN, two upper-case hexadecimal digits.
void escape_byte(std::string& out, unsigned char c);

// The shortest text that reads back as the same double.
std::string shortest(double v);

}  // namespace eqreg
