// The message of row 24 on the in-memory screen: shortened in its middle to
// the row, counted in screen columns, with control and invisible bytes
// shown escaped, never cut inside an escape.
#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "console/run.h"
#include "console/term.h"
#include "console/text.h"
#include "grid.h"

namespace {

constexpr std::size_t row_room = 64;  // columns 15 to 78 of row 24, inside the frame

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Row24Message, EscapesAreNotSplit) {
  // A name of escaped characters only: every kept piece of the shortened
  // name is whole escapes of whole characters, on both sides of the "...",
  // and the row is filled as far as whole pieces allow.
  struct Case {
    const char* what;
    bool utf8;
    std::string name;
    std::string piece;  // what each character is shown as
  };
  const Case cases[] = {
      {"control bytes", false, std::string(60, '\x01'), "\\x01"},
      {"byte-order marks", true, repeat("\xef\xbb\xbf", 30), "\\xEF\\xBB\\xBF"},
      {"C1 controls under UTF-8", true, repeat("\xc2\x85", 30), "\\xC2\\x85"},
  };
  for (const Case& c : cases) {
    eqreg::Grid g(c.utf8);
    eqreg::message(g, "file \"", c.name, "\" not found");
    std::string text = g.line(24).substr(14);
    ASSERT_EQ(text.substr(0, 6), "file \"") << c.what;
    std::size_t end = text.find("\" not found");
    ASSERT_NE(end, std::string::npos) << c.what << ": " << text;
    std::string kept = text.substr(6, end - 6);
    std::size_t dots = kept.find("...");
    ASSERT_NE(dots, std::string::npos) << c.what << ": " << kept;
    for (const std::string& part : {kept.substr(0, dots), kept.substr(dots + 3)}) {
      ASSERT_EQ(part.size() % c.piece.size(), 0u) << c.what << ": " << part;
      for (std::size_t i = 0; i < part.size(); i += c.piece.size())
        EXPECT_EQ(part.substr(i, c.piece.size()), c.piece) << c.what << ": " << part;
    }
    // The 47 columns left to the name less the "..." hold as many whole pieces
    // as fit.
    EXPECT_EQ(kept.size() - 3, (44 / c.piece.size()) * c.piece.size()) << c.what << ": " << kept;
  }
}

TEST(Row24Message, ShortMessageStaysInItsRow) {
  eqreg::Grid g;
  eqreg::message(g, "file \"", "x.dat", "\" not found");
  EXPECT_EQ(g.bells(), 2);
  EXPECT_EQ(g.line(24), std::string(14, ' ') + "file \"x.dat\" not found" + std::string(44, ' '));
  EXPECT_EQ(g.line(25), std::string(80, ' '));
  EXPECT_EQ(g.col(), 1);
  EXPECT_EQ(g.row(), 25);
}

TEST(Row24Message, LongNameLosesItsMiddle) {
  // 64 columns less the 17 of the fixed texts leave 47 for the name: a head
  // of the A's, "...", a tail of the B's.
  eqreg::Grid g;
  eqreg::message(g, "file \"", std::string(100, 'A') + std::string(100, 'B'), "\" not found");
  std::string row = g.line(24);
  EXPECT_EQ(row.substr(0, 14), std::string(14, ' '));
  std::string text = row.substr(14);
  ASSERT_EQ(text.size(), 66u);
  EXPECT_EQ(text.substr(64), "  ") << "columns 79 and 80, the frame's corner and beyond, untouched";
  text.resize(64);
  EXPECT_EQ(text.substr(0, 6), "file \"");
  EXPECT_EQ(text.substr(53), "\" not found");
  std::string name = text.substr(6, 47);
  std::size_t dots = name.find("...");
  ASSERT_NE(dots, std::string::npos) << name;
  EXPECT_EQ(name.substr(0, dots), std::string(dots, 'A'));
  EXPECT_EQ(name.substr(dots + 3), std::string(44 - dots, 'B'));
  EXPECT_GE(dots, 20u) << "the head and the tail share the room about equally";
  EXPECT_LE(dots, 26u);
  EXPECT_EQ(g.line(25), std::string(80, ' '));
  EXPECT_EQ(g.row(), 25);
}

TEST(Row24Message, LongFixedTextIsShortenedToo) {
  eqreg::Grid g;
  std::string reason(200, 'r');
  eqreg::message(g, "file \"", "x", "\" cannot be written: " + reason + "END");
  std::string text = g.line(24).substr(14);
  EXPECT_EQ(text.substr(0, 9), "file \"x\" ");
  EXPECT_EQ(text.substr(61, 3), "END");
  EXPECT_NE(text.find("..."), std::string::npos);
  EXPECT_EQ(g.line(25), std::string(80, ' '));
}

TEST(Row24Message, ControlBytesShownEscaped) {
  eqreg::Grid g;
  eqreg::message(g, " \"", std::string("a\0b\x1f\x7f\n", 6), "\" is input file name");
  EXPECT_EQ(g.line(24).substr(14, 40), " \"a\\x00b\\x1F\\x7F\\x0A\" is input file name");
  EXPECT_EQ(g.bells(), 2);
  EXPECT_EQ(g.row(), 25);
}

// A screen that keeps the bytes of the row-24 message, as a UTF-8 terminal
// would receive them.
class Recorder : public eqreg::Screen {
 public:
  void clear() override {}
  void gotoxy(int, int) override {}
  void put(std::string_view text) override { bytes += text; }
  void putcp(int) override {}
  bool utf8() const override { return true; }
  // The message without its two bells and its line end.
  std::string text() const { return bytes.substr(2, bytes.size() - 3); }
  std::string bytes;
};

// Columns counted by the C library's wcwidth, which Windows does not have.
#ifndef _WIN32
// The screen columns of UTF-8 text, as a terminal counts them.
std::size_t screen_columns(const std::string& text) {
  std::mbstate_t state{};
  std::size_t cols = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    wchar_t wc = 0;
    std::size_t n = std::mbrtowc(&wc, p, static_cast<std::size_t>(end - p), &state);
    if (n == 0 || n > static_cast<std::size_t>(end - p)) return 1000;  // not valid UTF-8
    cols += static_cast<std::size_t>(wcwidth(wc));
    p += n;
  }
  return cols;
}

TEST(Row24Message, CountsScreenColumnsUnderUtf8) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::string e30, e60, wide30;
  for (int i = 0; i < 30; ++i) e30 += "\xc3\xa9";  // é: one column, two bytes
  for (int i = 0; i < 60; ++i) e60 += "\xc3\xa9";
  for (int i = 0; i < 30; ++i) wide30 += "\xe6\xbc\xa2";  // a CJK letter: two columns
  struct Case {
    const char* what;
    std::string name;
    bool whole;
  };
  for (const Case& c : {Case{"30 letters fit", e30, true}, Case{"60 letters do not", e60, false},
                        Case{"30 wide letters do not", wide30, false}}) {
    Recorder r;
    eqreg::message(r, "file \"", c.name, "\" not found");
    std::string shown = r.text();
    EXPECT_LE(screen_columns(shown), row_room) << c.what << ": " << shown;
    if (c.whole) {
      EXPECT_EQ(shown, "file \"" + c.name + "\" not found") << c.what;
      continue;
    }
    // Shortened to the row, and every kept character whole.
    EXPECT_GE(screen_columns(shown), row_room - 1) << c.what << ": " << shown;
    ASSERT_EQ(shown.substr(shown.size() - 11), "\" not found") << c.what;
    std::string kept = shown.substr(6, shown.size() - 17);
    std::size_t dots = kept.find("...");
    ASSERT_NE(dots, std::string::npos) << c.what << ": " << shown;
    std::string unit = c.name.substr(0, c.name == wide30 ? 3 : 2);
    for (const std::string& part : {kept.substr(0, dots), kept.substr(dots + 3)}) {
      ASSERT_EQ(part.size() % unit.size(), 0u) << c.what << ": " << part;
      for (std::size_t i = 0; i < part.size(); i += unit.size())
        EXPECT_EQ(part.substr(i, unit.size()), unit) << c.what;
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

#endif

TEST(Row24Message, ControlsInvisibleCharactersAndBrokenUtf8AreEscaped) {
  // What a file name or a data file may hold, as a UTF-8 terminal and an
  // 8-bit terminal must be shown it.
  struct Case {
    std::string text;
    bool utf8;
    std::string shown;
  };
  const Case cases[] = {
      {"a\xc2\x9b"
       "6n",
       true, "a\\xC2\\x9B6n"},  // U+009B, CSI, encoded
      {"\xc2\x80\xc2\x9f", true, "\\xC2\\x80\\xC2\\x9F"},
      {"M\xc3\x84NNER", true, "M\xc3\x84NNER"},  // Ä stays
      {"\x9b"
       "6n",
       true, "\\x9B6n"},                          // a lone continuation byte
      {"\xc3(", true, "\\xC3("},                  // a cut sequence
      {"\xe0\x80\xaf", true, "\\xE0\\x80\\xAF"},  // an overlong form
      {"\xed\xa0\x80", true, "\\xED\\xA0\\x80"},  // a surrogate
      {"\x9b"
       "6n\xc4",
       false, "\\x9B6n\xc4"},  // 8-bit: C1 bytes only
      {"\x1b[2J\x7f", false, "\\x1B[2J\\x7F"},
      // Characters that show nothing or reorder the text, under UTF-8: the
      // byte-order mark, the no-break space and the soft hyphen, the
      // zero-width space, the line and paragraph separators, the
      // right-to-left override, a language tag beyond the 16-bit range.
      {"1 \xef\xbb\xbf"
       "2",
       true, "1 \\xEF\\xBB\\xBF2"},
      {"a\xc2\xa0"
       "b\xc2\xad"
       "c",
       true, "a\\xC2\\xA0b\\xC2\\xADc"},
      {"\xe2\x80\x8b\xe2\x80\xa8\xe2\x80\xa9", true,
       "\\xE2\\x80\\x8B\\xE2\\x80\\xA8\\xE2\\x80\\xA9"},
      {"txt\xe2\x80\xae"
       "exe.dat",
       true, "txt\\xE2\\x80\\xAEexe.dat"},
      {"\xf3\xa0\x80\x81", true, "\\xF3\\xA0\\x80\\x81"},
      // Their neighbours are visible letters and marks and stay: U+00A1,
      // U+2027, U+2030, U+FEFC.
      {"\xc2\xa1\xe2\x80\xa7\xe2\x80\xb0\xef\xbb\xbc", true,
       "\xc2\xa1\xe2\x80\xa7\xe2\x80\xb0\xef\xbb\xbc"},
      // Under another character set those bytes are letters, not controls.
      {"\xef\xbb\xbf\xc2\xa0", false, "\xef\xbb\xbf\xc2\xa0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eqreg::screen_safe(c.text, c.utf8), c.shown) << c.shown;
  }
}

}  // namespace
