// Texts from files and answers made safe and fitted for the screen and for
// standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eqreg {

// The text with every control byte written as \xNN: the bytes below 32 and
// 127, and the C1 controls, which 8-bit terminals obey (0x9B is CSI). Under
// UTF-8 (`utf8`) those are the encodings of U+0080 to U+009F, each of their
// bytes escaped, and any byte that is not part of a valid UTF-8 sequence;
// so are the bytes of the characters that show nothing or reorder the text
// around them, which would make a quoted text look like another: the
// format characters (U+200B, U+202E, U+FEFF, ...), the line and paragraph
// separators, the no-break space and the soft hyphen. Letters such as Ä
// stay as they are. Under other character sets the controls are the bytes
// 0x80 to 0x9F.
std::string screen_safe(std::string_view text, bool utf8);

// The screen columns of a text made safe: one a byte, or under UTF-8 the
// columns of each character (two for a wide one).
std::size_t columns(std::string_view text, bool utf8);

// The text (made safe) with its middle replaced by "..." so that it takes
// at most `width` columns; neither a character nor a \xNN escape is split,
// nor, under UTF-8, the escapes of one character's bytes.
std::string shortened(std::string_view text, std::size_t width, bool utf8);

}  // namespace eqreg
