// The box routine, the two screens and the terminal layer, checked on the
// in-memory grid, on a log of screen operations and on the bytes that reach
// the terminal. The expected screens are the hand-written files that the
// terminal tests use too.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/mkebox.h"
#include "console/platform.h"
#include "console/screens.h"
#include "console/sequences.h"
#include "console/term.h"
#include "grid.h"
#include "utf8.h"

#include "testkit.h"

namespace eqreg {
namespace {

using Rows = std::vector<std::string>;

// Characters (code points) in a UTF-8 text.
std::size_t cells(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::string rep(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// 25 rows, each padded with blanks to the 80 cells of a screen row.
Rows padded(Rows rows) {
  rows.resize(screen_rows);
  for (std::string& r : rows)
    r += std::string(screen_cols - std::min<std::size_t>(cells(r), screen_cols), ' ');
  return rows;
}

Rows screen_file(const std::string& name) {
  std::ifstream in(std::string(EQREG_SCREENS) + "/" + name);
  Rows rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  EXPECT_EQ(rows.size(), 25u) << name << " holds the 25 rows of a screen";
  return padded(rows);
}

// The ASCII look-alikes of the double-line box characters.
Rows in_ascii(Rows rows) {
  const std::pair<std::string, std::string> map[] = {{"╔", "+"}, {"╗", "+"}, {"╚", "+"},
                                                     {"╝", "+"}, {"═", "="}, {"║", "|"}};
  for (std::string& r : rows) {
    for (const auto& [from, to] : map) {
      for (std::size_t at; (at = r.find(from)) != std::string::npos;)
        r.replace(at, from.size(), to);
    }
  }
  return rows;
}

Rows shown(const Grid& g, Charset set = Charset::utf8) {
  Rows rows;
  for (int r = 1; r <= screen_rows; ++r) rows.push_back(g.line(r, set));
  return rows;
}

void expect_rows(const Rows& got, const Rows& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t r = 0; r < want.size(); ++r) {
    EXPECT_EQ(got[r], want[r]) << what << ", row " << r + 1;
  }
}

// Writes 'x' into every cell, so that a cell left alone shows.
void scribble(Grid& g) {
  for (int r = 1; r <= screen_rows; ++r) {
    g.gotoxy(1, r);
    g.put(std::string(screen_cols, 'x'));
  }
}

// Records every screen operation in order.
class Log : public Screen {
 public:
  void clear() override { ops.push_back("clear"); }
  void gotoxy(int col, int row) override {
    ops.push_back("at " + std::to_string(col) + "," + std::to_string(row));
  }
  void put(std::string_view text) override { ops.push_back("put " + std::string(text)); }
  void putcp(int code) override { ops.push_back("cp " + std::to_string(code)); }

  // The log with each box reduced to "box" and its first positioning, and
  // each text joined to the positioning before it.
  std::vector<std::string> outline() const {
    std::vector<std::string> o;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const std::string& op = ops[i];
      const std::string next = i + 1 < ops.size() ? ops[i + 1] : "";
      if (op.rfind("at ", 0) == 0 && next.rfind("put ", 0) == 0) {
        o.push_back(op + " " + next);
        ++i;
      } else if (op.rfind("at ", 0) == 0 && next == "cp 201") {
        o.push_back("box " + op);
      } else if (op.rfind("at ", 0) != 0 && op.rfind("cp ", 0) != 0) {
        o.push_back(op);  // a clear, or a text without its own positioning
      }
    }
    return o;
  }

  std::vector<std::string> ops;
};

TEST(Mkebox, StepsInTheirOrderForEachStyle) {
  // A box from (3, 2) to (6, 4): w = 3, h = 2.
  struct Style {
    int type;
    int lt, rt, lb, rb, ho, ve;
  };
  for (const Style& s :
       {Style{0, 218, 191, 192, 217, 196, 179}, Style{1, 201, 187, 200, 188, 205, 186}}) {
    auto cp = [](int code) { return "cp " + std::to_string(code); };
    Log log;
    mkebox(log, 2, 3, 4, 6, static_cast<std::int16_t>(s.type));
    std::vector<std::string> want = {
        "at 3,2", cp(s.lt), cp(s.ho), cp(s.ho), cp(s.rt),  // top edge, one run
        "at 6,3", cp(s.ve),                                // right edge, top-down
        "at 6,4", cp(s.rb),                                // lower-right corner
        "at 5,4", cp(s.ho), "at 4,4", cp(s.ho),            // bottom edge, right to left
        "at 3,4", cp(s.lb),                                // lower-left corner
        "at 3,3", cp(s.ve),                                // left edge, bottom-up
    };
    EXPECT_EQ(log.ops, want) << "type " << s.type;
  }
}

TEST(Mkebox, SingleLineShapes) {
  Grid g;
  mkebox(g, 2, 3, 4, 6, 0);
  expect_rows(shown(g), padded({"", "  ┌──┐", "  │  │", "  └──┘"}), "single-line box");
}

TEST(Mkebox, OutlineCountsAndCursor) {
  struct Case {
    const char* what;
    std::int16_t lur, luc, rbr, rbc;
    int chars, positionings;  // 2w + 2h and 2h + w
    int col, row;             // the cursor afterwards
    Rows rows;
  };
  const std::string frame_edge = rep("═", 77);
  Rows frame = {"╔" + frame_edge + "╗"};
  for (int r = 2; r <= 23; ++r) frame.push_back("║" + std::string(77, ' ') + "║");
  frame.push_back("╚" + frame_edge + "╝");
  const Case cases[] = {
      // w = 78, h = 23; the cursor stands right of the left edge's topmost ║.
      {"the frame", 1, 1, 24, 79, 202, 124, 2, 2, frame},
      // w = 10, h = 1: no vertical edge; the cursor right of the lower-left corner.
      {"two rows high",
       5,
       10,
       6,
       20,
       22,
       12,
       11,
       6,
       {"", "", "", "", "         ╔═════════╗", "         ╚═════════╝"}},
      // w = 1, h = 5: no horizontal edge.
      {"two columns wide",
       3,
       7,
       8,
       8,
       12,
       11,
       8,
       4,
       {"", "", "      ╔╗", "      ║║", "      ║║", "      ║║", "      ║║", "      ╚╝"}},
  };
  for (const Case& c : cases) {
    Grid g;
    mkebox(g, c.lur, c.luc, c.rbr, c.rbc, 1);
    EXPECT_EQ(g.writes(), c.chars) << c.what;
    EXPECT_EQ(g.positionings(), c.positionings) << c.what;
    EXPECT_EQ(g.col(), c.col) << c.what;
    EXPECT_EQ(g.row(), c.row) << c.what;
    expect_rows(shown(g), padded(c.rows), c.what);
  }
}

TEST(Mkebox, FrameInEachCharacterSet) {
  Grid g;
  mkebox(g, 1, 1, 24, 79, 1);
  EXPECT_EQ(g.line(1, Charset::cp437), "\xC9" + std::string(77, '\xCD') + "\xBB ");
  EXPECT_EQ(g.line(2, Charset::cp437), "\xBA" + std::string(77, ' ') + "\xBA ");
  EXPECT_EQ(g.line(24, Charset::cp437), "\xC8" + std::string(77, '\xCD') + "\xBC ");
  EXPECT_EQ(g.line(1, Charset::other), "+" + std::string(77, '=') + "+ ");
  EXPECT_EQ(g.line(2, Charset::other), "|" + std::string(77, ' ') + "| ");
  EXPECT_EQ(g.line(25, Charset::other), std::string(80, ' ')) << "nothing is written in row 25";
}

TEST(Mkebox, OverEarlierTextReplacesOnlyTheOutline) {
  Grid g;
  scribble(g);
  mkebox(g, 3, 5, 7, 20, 1);
  Rows want(25, std::string(80, 'x'));
  const std::string tail(60, 'x');
  want[2] = "xxxx╔" + rep("═", 14) + "╗" + tail;
  for (int r = 4; r <= 6; ++r) want[r - 1] = "xxxx║" + std::string(14, 'x') + "║" + tail;
  want[6] = "xxxx╚" + rep("═", 14) + "╝" + tail;
  expect_rows(shown(g), want, "box over text");
}

TEST(Screens, DrawnFromAClearedScreen) {
  struct Case {
    const char* file;
    void (*draw)(Screen&);
  };
  for (const Case& c : {Case{"start.txt", draw_start}, Case{"menu.txt", draw_menu}}) {
    Grid g;
    scribble(g);
    c.draw(g);
    Rows want = screen_file(c.file);
    expect_rows(shown(g, Charset::utf8), want, c.file);
    expect_rows(shown(g, Charset::other), in_ascii(want), std::string(c.file) + " in ASCII");
    EXPECT_EQ(g.bells(), 0) << c.file;
  }
}

// Every text at its position, with its trailing blanks and line ends, each
// after its own positioning, and the boxes before the texts written in them.
TEST(Screens, TextsAndBoxesInOrder) {
  Log start;
  draw_start(start);
  EXPECT_EQ(start.outline(), (std::vector<std::string>{
                                 "clear",
                                 "box at 1,1",
                                 "box at 18,2",
                                 "at 20,3 put PROGRAMME FOR TEST OF EQUALITY OF REG_LINES\n",
                                 "box at 33,5",
                                 "at 35,6 put developed by ZEK\n",
                                 "box at 23,8",
                                 "at 30,9 put Input Data Format:",
                                 "at 25,11 put Three lines of text.",
                                 "at 25,12 put Name for 1st group. Eg: MALE.",
                                 "at 25,13 put Data size for the group.",
                                 "at 25,14 put Data for the group.",
                                 "at 25,15 put Name for 2nd group. Eg: FEMALE.",
                                 "at 25,16 put Data size for the group.",
                                 "at 25,17 put Data for the group.",
                             }));

  Log menu;
  draw_menu(menu);
  EXPECT_EQ(menu.outline(),
            (std::vector<std::string>{
                "clear",
                "box at 1,1",
                "at 10,5 put PROGRAMME FOR TESTING EQUALITY OF REGRESSIONS IN ANOCOVA\n",
                "at 10,6 put --------- --- ------- -------- -- ----------- -- -------\n\n",
                "at 20,9 put Transformation of the input data \n\n",
                "at 25,11 put 1. log(Y) = a + b * log(X)\n",
                "at 25,12 put 2.     Y  = a + b * log(X)\n",
                "at 25,13 put 3. log(Y) = a + b * X\n",
                "at 25,14 put 4. No transformation.\n",
            }));
}

// What the terminal receives, read back from a file put in place of
// standard output.
std::string terminal_bytes(const std::function<void()>& write) {
  std::fflush(stdout);
  const std::string path = testkit::unique_path("eqreg-terminal");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  int saved = dup(1);
  dup2(fileno(file), 1);
  write();
  dup2(saved, 1);
  close(saved);
  std::fclose(file);
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  in.close();
  std::remove(path.c_str());
  return s.str();
}

TEST(Terminal, Sequences) {
  struct Case {
    const char* what;
    Charset set;
    std::function<void(Terminal&)> write;
    std::string bytes;
  };
  const Case cases[] = {
      {"clear: home, then erase the display", Charset::other, [](Terminal& t) { t.clear(); },
       "\x1b[H\x1b[2J"},
      {"gotoxy takes the column first, the sequence the row first", Charset::other,
       [](Terminal& t) { t.gotoxy(44, 20); }, "\x1b[20;44H"},
      {"the corners of the screen", Charset::other,
       [](Terminal& t) {
         t.gotoxy(1, 1);
         t.gotoxy(80, 25);
       },
       "\x1b[1;1H\x1b[25;80H"},
      {"a position off the screen emits nothing", Charset::other,
       [](Terminal& t) {
         t.gotoxy(0, 5);
         t.gotoxy(81, 5);
         t.gotoxy(5, 0);
         t.gotoxy(5, 26);
       },
       ""},
      {"the bell is the byte 7, texts go as they are", Charset::utf8,
       [](Terminal& t) { t.put("\a\afile \"x\" not found\n"); },
       "\x07\x07"
       "file \"x\" not found\n"},
      {"box shapes in UTF-8", Charset::utf8,
       [](Terminal& t) {
         for (int code : {201, 205, 187, 186, 200, 188, 218, 196, 191, 179, 192, 217})
           t.putcp(code);
       },
       "╔═╗║╚╝┌─┐│└┘"},
      {"box shapes as code page 437 bytes", Charset::cp437,
       [](Terminal& t) {
         for (int code : {201, 205, 187, 186, 200, 188}) t.putcp(code);
       },
       "\xC9\xCD\xBB\xBA\xC8\xBC"},
      {"box shapes as ASCII look-alikes", Charset::other,
       [](Terminal& t) {
         for (int code : {201, 205, 187, 186, 200, 188, 218, 196, 191, 179, 192, 217})
           t.putcp(code);
       },
       "+=+|+++-+|++"},
  };
  for (const Case& c : cases) {
    Terminal t(c.set);
    EXPECT_EQ(terminal_bytes([&] {
                c.write(t);
                t.flush();
              }),
              c.bytes)
        << c.what;
  }
}

// The bytes of a redraw, replayed on a grid as a terminal takes them: the
// clear, the cursor positionings, and characters as single bytes.
Grid replayed(const std::string& bytes) {
  Grid g;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes.compare(i, 7, "\x1b[H\x1b[2J") == 0) {
      g.clear();
      i += 7;
    } else if (bytes[i] == '\x1b') {
      int row = 0, col = 0;
      std::size_t end = bytes.find('H', i);
      EXPECT_EQ(std::sscanf(bytes.substr(i, end - i).c_str(), "\x1b[%d;%d", &row, &col), 2);
      g.gotoxy(col, row);
      i = end + 1;
    } else {
      g.put(std::string(1, bytes[i++]));
    }
  }
  return g;
}

// After a stop the terminal draws the screen again from what it keeps of
// its cells: replayed, the redraw gives the grid that the drawing gave, the
// cursor where the drawing left it. The drawing holds what a redraw must
// get right: texts over the frame, a text carried past column 80 to the
// next row, a line end in row 25 that scrolls the screen.
TEST(Terminal, RedrawGivesTheScreenAsDrawn) {
  auto draw = [](Screen& s, bool scroll) {
    draw_menu(s);
    s.gotoxy(15, 24);
    s.put("\a\afile \"x\" not found\n");
    s.gotoxy(76, 20);
    s.put("wrapped");
    if (scroll) {
      s.gotoxy(1, 25);
      s.put("below\n");
    }
    s.gotoxy(20, 18);
    s.put("Enter your choice : ");
  };
  for (bool scroll : {false, true}) {
    Grid want;
    draw(want, scroll);
    Terminal t(Charset::cp437);
    std::string bytes = terminal_bytes([&] {
      draw(t, scroll);
      t.flush();
      redraw_screen();
    });
    std::size_t last_clear = bytes.rfind("\x1b[H\x1b[2J");
    ASSERT_NE(last_clear, std::string::npos);
    EXPECT_EQ(bytes.find('\a', last_clear), std::string::npos) << "the redraw rings no bell";
    Grid got = replayed(bytes.substr(last_clear));
    for (int row = 1; row <= screen_rows; ++row) {
      EXPECT_EQ(got.line(row, Charset::cp437), want.line(row, Charset::cp437))
          << "row " << row << (scroll ? ", scrolled" : "");
    }
    EXPECT_EQ(got.col(), 40);
    EXPECT_EQ(got.row(), 18);
  }
}

#ifndef _WIN32
// Under UTF-8 a cell holds a whole character: a wide one takes two, a
// combining mark joins the one before it, and a character written over half
// of a wide one blanks the other half, as terminals do.
TEST(Terminal, RedrawKeepsWideAndCombiningCharacters) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  Terminal t(Charset::utf8);
  std::string bytes = terminal_bytes([&] {
    t.clear();
    t.gotoxy(1, 1);
    t.put("\u4E2D\u6587e\u0301");  // two wide characters, e with an acute accent
    t.gotoxy(2, 1);
    t.put("a");  // over the right half of the first
    t.gotoxy(1, 3);
    t.put("\u00C4");
    t.flush();
    redraw_screen();
  });
  std::setlocale(LC_CTYPE, "C");
  std::size_t last_clear = bytes.rfind("\x1b[H\x1b[2J");
  ASSERT_NE(last_clear, std::string::npos);
  EXPECT_EQ(bytes.substr(last_clear),
            "\x1b[H\x1b[2J\x1b[1;1H a\u6587e\u0301\x1b[3;1H\u00C4\x1b[3;2H");
}
#endif

// The character set follows the locale on POSIX systems; on Windows it
// follows the console's code page instead.
#ifndef _WIN32
TEST(Terminal, CharacterSetFromTheLocale) {
  struct Case {
    const char* lang;
    Charset set;
  };
  for (const Case& c :
       {Case{"C.UTF-8", Charset::utf8}, Case{"C", Charset::other}, Case{"POSIX", Charset::other}}) {
    setenv("LC_ALL", c.lang, 1);
    EXPECT_EQ(platform::console_charset(), c.set) << c.lang;
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C")
        << "only the character type follows " << c.lang;
  }
  unsetenv("LC_ALL");
  std::setlocale(LC_CTYPE, "C");
}
#endif

// Screen columns: letters one, wide East Asian characters two, combining
// marks none, controls none that can be shown (the values every terminal
// agrees on, from the Unicode tables).
TEST(Platform, CharacterColumns) {
#ifndef _WIN32
  // The POSIX layer asks the C library, which needs a UTF-8 locale.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
#endif
  struct Case {
    char32_t c;
    int columns;
  };
  const Case cases[] = {
      {U'A', 1},      {U'~', 1},      {U'\u00E9', 1}, {U'\u00C4', 1}, {U'\u0416', 1},
      {U'\u2551', 1}, {U'\u0301', 0}, {U'\u0308', 0}, {U'\u200B', 0}, {U'\u4E2D', 2},
      {U'\u3042', 2}, {U'\uAC00', 2}, {U'\uFF21', 2}, {0x20000, 2},   {0x07, -1},
      {0x1B, -1},     {0x7F, -1},     {0x9B, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::char_columns(c.c), c.columns) << "U+" << std::hex << unsigned(c.c);
  }
#ifndef _WIN32
  std::setlocale(LC_CTYPE, "C");
#endif
}

TEST(Sequences, WhatTheTerminalWritesReadsBackAsItsMove) {
  using sequences::Sequence;
  char buf[sequences::most];
  for (int row = 1; row <= screen_rows; ++row) {
    for (int col = 1; col <= screen_cols; ++col) {
      const std::size_t n = sequences::to(buf, col, row);
      ASSERT_LE(n, sequences::most);
      // By hand: ESC [, the row, ';', the column, 'H', without leading zeros.
      EXPECT_EQ(std::string(buf, n),
                "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
      const Sequence s = sequences::read(buf, n);
      EXPECT_EQ(s.kind, Sequence::Kind::move);
      EXPECT_EQ(s.col, col);
      EXPECT_EQ(s.row, row);
      EXPECT_EQ(s.size, n);
      EXPECT_EQ(sequences::read(buf, n - 1).size, 0u) << "cut short before its letter";
    }
  }
  // The home and the blank screen, which the terminal writes one after the
  // other to clear the screen.
  const std::string clear = std::string(sequences::home) + std::string(sequences::blank) + "x";
  const Sequence home = sequences::read(clear.data(), clear.size());
  EXPECT_EQ(home.kind, Sequence::Kind::move);
  EXPECT_EQ(home.col, 1);
  EXPECT_EQ(home.row, 1);
  ASSERT_EQ(home.size, 3u);
  const Sequence blank = sequences::read(clear.data() + 3, clear.size() - 3);
  EXPECT_EQ(blank.kind, Sequence::Kind::blank);
  EXPECT_EQ(blank.size, 4u);
  // What no screen is drawn with does nothing.
  for (const char* other : {"\x1b[1J", "\x1b[0m", "\x1b[?25l"}) {
    const Sequence s = sequences::read(other, std::strlen(other));
    EXPECT_EQ(s.kind, Sequence::Kind::other) << other + 1;
  }
  EXPECT_EQ(sequences::read("\x1b[0m", 4).size, 4u);
}

TEST(Utf8, OneDecoderStrictOrAsATerminalReadsIt) {
  struct Case {
    const char* bytes;
    std::size_t strict, lenient;  // the length of the first character, by hand
    char32_t cp;                  // its code point where both take it whole
  };
  const Case cases[] = {
      {"A", 1, 1, U'A'},
      {"\xC3\xA9x", 2, 2, U'\u00E9'},
      {"\xE2\x95\x94", 3, 3, U'\u2554'},
      {"\xF0\xA0\x80\x80", 4, 4, 0x20000},
      {"\xF4\x8F\xBF\xBF", 4, 4, 0x10FFFF},
      {"\xE0\x80\x80", 0, 3, 0},             // overlong: a terminal takes it whole
      {"\xED\xA0\x80", 0, 3, 0xD800},        // a surrogate
      {"\xF4\x90\x80\x80", 0, 4, 0x110000},  // beyond U+10FFFF
      {"\xC0\x80", 0, 1, 0},                 // a lead byte of no sequence
      {"\x80", 0, 1, 0},                     // a continuation byte alone
      {"\xF5\x80\x80\x80", 0, 1, 0},
      {"\xE2\x95", 0, 1, 0},   // cut short
      {"\xE2x\x94", 0, 1, 0},  // broken by a byte that continues nothing
  };
  for (const Case& c : cases) {
    const std::string_view t(c.bytes);
    char32_t cp = 0;
    EXPECT_EQ(utf8_char(t, cp, Utf8::strict), c.strict) << testing::PrintToString(c.bytes);
    if (c.strict > 0) {
      EXPECT_EQ(cp, c.cp);
    }
    EXPECT_EQ(utf8_char(t, cp, Utf8::lenient), c.lenient) << testing::PrintToString(c.bytes);
    if (c.lenient > 1) {
      EXPECT_EQ(cp, c.cp);
    }
    EXPECT_EQ(valid_utf8(t), c.strict > 0) << testing::PrintToString(c.bytes);  // the rest is ASCII
  }
}

}  // namespace
}  // namespace eqreg
