// The keyboard's readers: numbers at the choice prompt, names at the file
// prompts, their bounds, and a line that begins with Ctrl-Z.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "chars.h"
#include "console/keyboard.h"
#include "testkit.h"

namespace {

void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// What is typed, as a keyboard stream to read it from: a file of these
// bytes in the test's temporary folder, opened for reading.
std::FILE* typed_in(const std::string& bytes) {
  const std::string path = testkit::unique_path("eqreg-typed");
  spit(path, bytes);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::remove(path.c_str());  // gone when it is closed (at once where open files can be removed)
  return in;
}

struct Read {
  eqreg::Keyboard::Number kind;
  long value;  // for `ok`
};

struct NumberCase {
  const char* typed;
  std::vector<Read> reads;
  const char* then;  // the next token after those reads, "" for end of input
};

TEST(KeyboardNumber, TakesSignAndDigitsAndDiscardsNonNumbers) {
  using N = eqreg::Keyboard::Number;
  const std::vector<NumberCase> cases = {
      {"2x\n", {{N::ok, 2}}, "x"},
      {"  -3 4\n", {{N::ok, -3}, {N::ok, 4}}, ""},
      {"+4\n", {{N::ok, 4}}, ""},
      {"abc 3\n", {{N::none, 0}, {N::ok, 3}}, ""},
      {"x1 4\n", {{N::none, 0}, {N::ok, 4}}, ""},
      {"- 2\n", {{N::none, 0}, {N::ok, 2}}, ""},
      {"-x\n1\n", {{N::none, 0}, {N::ok, 1}}, ""},
      {"\n\n\t 1\n", {{N::ok, 1}}, ""},
      {"", {{N::eof, 0}}, ""},
      {" \n \n", {{N::eof, 0}}, ""},
      {"+", {{N::none, 0}, {N::eof, 0}}, ""},
      {"3", {{N::ok, 3}, {N::eof, 0}}, ""},
  };
  for (const NumberCase& c : cases) {
    std::FILE* in = typed_in(c.typed);
    ASSERT_NE(in, nullptr);
    eqreg::Keyboard keys(in);
    for (const Read& r : c.reads) {
      long v = -12345;
      std::string entry;
      EXPECT_EQ(keys.number(v, entry), r.kind) << "typed \"" << c.typed << "\"";
      if (r.kind == N::ok) {
        EXPECT_EQ(v, r.value) << "typed \"" << c.typed << "\"";
      }
    }
    std::string next;
    EXPECT_EQ(keys.token(next) == eqreg::Keyboard::Entry::ok, *c.then != '\0')
        << "typed \"" << c.typed << "\"";
    EXPECT_EQ(next, c.then) << "typed \"" << c.typed << "\"";
    std::fclose(in);
  }
}

TEST(KeyboardNumber, BeyondSixteenBitsStaysOutsideOneToFour) {
  // 65537 is 1 modulo 65536 and -65535 is 1 too; neither may become 1.
  for (const char* typed :
       {"65537", "65538", "-65535", "131073", "4294967297", "99999999999999999999999999999"}) {
    std::FILE* in = typed_in(typed);
    eqreg::Keyboard keys(in);
    long v = 0;
    std::string entry;
    ASSERT_EQ(keys.number(v, entry), eqreg::Keyboard::Number::ok) << typed;
    EXPECT_TRUE(v < 1 || v > 4) << typed << " read as " << v;
    EXPECT_EQ(v < 0, typed[0] == '-') << typed << " read as " << v;
    std::fclose(in);
  }
}

TEST(KeyboardToken, DiscardsAnEntryBeyondItsBound) {
  std::string typed = std::string(100000, 'n') + " second\n";
  std::FILE* in = typed_in(typed);
  eqreg::Keyboard keys(in);
  std::string t;
  using E = eqreg::Keyboard::Entry;
  ASSERT_EQ(keys.token(t), E::too_long);
  EXPECT_EQ(t, std::string(eqreg::Keyboard::max_entry, 'n')) << "the entry's head, for messages";
  ASSERT_EQ(keys.token(t), E::ok) << "the rest of the long entry is gone";
  EXPECT_EQ(t, "second");
  EXPECT_EQ(keys.token(t), E::eof);
  std::fclose(in);
}

// An entry ends at a blank, a tab, a line end (LF or CR), a vertical tab or
// a form feed, as the manual says: the bytes 0x20 and 0x09 to 0x0D.
TEST(KeyboardToken, EndsAtEveryBlankByte) {
  std::FILE* in = typed_in(
      "r\x0bx.txt a\x0c"
      "b c\td e\rf g\nh\x01i\xa0j\n");
  ASSERT_NE(in, nullptr);
  eqreg::Keyboard keys(in);
  std::vector<std::string> got;
  for (std::string t; keys.token(t) == eqreg::Keyboard::Entry::ok;) got.push_back(t);
  EXPECT_EQ(got, (std::vector<std::string>{"r", "x.txt", "a", "b", "c", "d", "e", "f", "g",
                                           "h\x01i\xa0j"}));
  std::fclose(in);
}

// A line that begins with Ctrl-Z ends the answers where the platform says
// so (Windows); elsewhere the byte is read as any other. Only the first
// byte of a line counts.
TEST(KeyboardToken, CtrlZAtTheStartOfALine) {
  struct Case {
    const char* typed;
    std::vector<std::string> ending;  // the tokens read when Ctrl-Z ends the input
    std::vector<std::string> plain;   // when it does not
  };
  const Case cases[] = {
      {"\x1a\r\n", {}, {"\x1a"}},
      {"a.dat r.txt\r\n\x1a\r\n4\r\n", {"a.dat", "r.txt"}, {"a.dat", "r.txt", "\x1a", "4"}},
      {"a.dat\n\x1a", {"a.dat"}, {"a.dat", "\x1a"}},
      {"a.dat\r\x1amore\n", {"a.dat"}, {"a.dat", "\x1amore"}},
      {"a\x1a b\n \x1a\n", {"a\x1a", "b", "\x1a"}, {"a\x1a", "b", "\x1a"}},
  };
  for (const Case& c : cases) {
    for (bool ends : {true, false}) {
      std::FILE* in = typed_in(c.typed);
      ASSERT_NE(in, nullptr);
      eqreg::Keyboard keys(in);
      keys.end_at_ctrl_z(ends);
      std::vector<std::string> got;
      for (std::string t; keys.token(t) == eqreg::Keyboard::Entry::ok;) got.push_back(t);
      EXPECT_EQ(got, ends ? c.ending : c.plain) << "typed \"" << c.typed << "\", ends " << ends;
      std::string t;
      EXPECT_EQ(keys.token(t), eqreg::Keyboard::Entry::eof) << "the end stays";
      std::fclose(in);
    }
  }
}

TEST(WholeNumber, HeldAtItsBoundOnceBeyond) {
  struct Case {
    const char* digits;
    long most, value;
    bool beyond;
  };
  const Case cases[] = {
      {"0", 99999, 0, false},
      {"99999", 99999, 99999, false},
      {"100000", 99999, 99999, true},
      {"65537", 99999, 65537, false},
      {"999999999", 999999999, 999999999, false},
      {"1000000000", 999999999, 999999999, true},
      {"99999999999999999999", 999999999, 999999999, true},
      {"000000000000000000042", 99999, 42, false},
  };
  for (const Case& c : cases) {
    eqreg::WholeNumber n(c.most);
    for (const char* p = c.digits; *p != '\0'; ++p) n.add(*p);
    EXPECT_EQ(n.value(), c.value) << c.digits;
    EXPECT_EQ(n.beyond(), c.beyond) << c.digits;
  }
}

}  // namespace
