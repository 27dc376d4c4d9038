// The data file as the reader sees it: text mode (CR dropped, Ctrl-Z ends the
// input), the line copy of the description lines, the three token forms, and
// the layouts of the tokens that must all read alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fault.h"
#include "input/frelnf.h"
#include "input/groups.h"
#include "input/tokens.h"
#include "report/report.h"
#include "stats/sums.h"
#include "stats/tests.h"
#include "textin.h"
#include "textout.h"

#include "pipeline.h"
#include "reports.h"
#include "testkit.h"

namespace {

using testkit::crlf;
using testkit::lines_of;
using testkit::slurp;

using namespace eqreg;
namespace fs = std::filesystem;

// What is left of the input, up to its end.
std::string rest(TextIn& in) {
  std::string s;
  for (int c; (c = in.get()) != eqreg::eof;) s.push_back(static_cast<char>(c));
  return s;
}

// The whole report of a data file, written through the library as a run
// writes it.
std::string report_of(const std::string& data, int choice = 4) {
  TextIn ip{std::string_view(data)};
  std::string out;
  TextOut op(out);
  write_report(ip, op, *choice_of(choice));
  return out;
}

// Both groups of a data file, read after its three description lines.
Groups groups_of(const std::string& data, int choice = 4) {
  return pipeline::data_of(data, choice).usual;
}

const std::string heading_lines = crlf(reports::title_lines());

// A small data set with unequal lines, written one pair a line.
const std::string sample =
    "Shop floor trial\n"
    "second line\n"
    "third line\n"
    "MALE\n4\n1 2\n2 3\n4 7\n5 6\n"
    "FEMALE\n5\n1 1\n3 4\n4 4\n6 8\n7 7\n";

// ---------------------------------------------------------------- tokens

struct NumberCase {
  const char* text;
  bool number;       // whether a number token starts here
  double value;      // its value
  const char* left;  // what stays in the input
};

TEST(NumberToken, AcceptsTheDecimalFormsAndStopsWhereTheFormEnds) {
  const NumberCase cases[] = {
      {"5", true, 5, ""},
      {"5.", true, 5, ""},
      {".5", true, 0.5, ""},
      {"+5", true, 5, ""},
      {"-0.25", true, -0.25, ""},
      {"1.5E3", true, 1500, ""},
      {"1.5e+3", true, 1500, ""},
      {"2e-4", true, 2e-4, ""},
      {"-.5 7", true, -0.5, " 7"},
      {"  \t\n\v\f\r 3", true, 3, ""},  // white space of every kind is skipped first
      {"0.1", true, 0.1, ""},           // the nearest double, as the compiler's literal
      {"1.2.3", true, 1.2, ".3"},       // one decimal point only
      {"4e", true, 4, "e"},             // an exponent needs digits
      {"4e+x", true, 4, "e+x"},
      {"7E-", true, 7, "E-"},
      {"0x1A", true, 0, "x1A"},  // no hexadecimal form
      {"12,5", true, 12, ",5"},
      {"inf", false, 0, "inf"},
      {"-inf", false, 0, "-inf"},
      {"nan", false, 0, "nan"},
      {"NAN", false, 0, "NAN"},
      {".", false, 0, "."},
      {"-", false, 0, "-"},
      {"+.e5", false, 0, "+.e5"},
      {"-.E+5 x", false, 0, "-.E+5 x"},  // no exponent without a number before it
      {"e5", false, 0, "e5"},
      {"", false, 0, ""},
  };
  // Each in the block, character by character, and with the end of a block
  // after each of its characters, where what was read past the token's end
  // is put back from the block before.
  for (const NumberCase& c : cases) {
    const std::size_t length = std::string_view(c.text).size();
    for (std::size_t way = 0; way < length + 2; ++way) {
      const std::string data =
          (way < length ? std::string(TextIn::block_size - way - 1, ' ') : std::string()) + c.text;
      TextIn in{std::string_view(data)};
      double value = -99;
      Scan got = way == length + 1 ? scan_number_by_character(in, value) : scan_number(in, value);
      const std::string where = "\"" + std::string(c.text) + "\", way " + std::to_string(way);
      EXPECT_EQ(got == Scan::ok, c.number) << where;
      if (c.number) {
        EXPECT_EQ(value, c.value) << where;
      }
      EXPECT_EQ(rest(in), c.left) << "what stays after " << where;
    }
  }
}

TEST(NumberToken, CharactersPutBackAcrossTheEndOfABlockComeFirst) {
  // "4e" ends a block and "x" begins the next: the number is 4, and "e" is
  // put back from the block before; the next token then reads "ex", and
  // the rest of the new block follows it.
  for (const char* tail : {"x 5\n", "+x 5\n"}) {
    std::string data = std::string(TextIn::block_size - 2, ' ') + "4e" + tail;
    TextIn in{std::string_view(data)};
    double v = 0;
    ASSERT_EQ(scan_number(in, v), Scan::ok) << tail;
    EXPECT_EQ(v, 4);
    double w = 0;
    EXPECT_EQ(scan_number(in, w), Scan::none) << "\"e\" begins no number";
    EXPECT_EQ(rest(in), std::string("e") + tail);
  }
}

struct IntCase {
  const char* text;
  bool integer;
  long value;
  const char* left;
};

TEST(IntegerToken, ReadsASignAndDigitsOnly) {
  const IntCase cases[] = {
      {"12", true, 12, ""},
      {"12.5", true, 12, ".5"},  // the count of "12.5" is 12; ".5" begins
                                 // the next token
      {"+3", true, 3, ""},
      {"-7 x", true, -7, " x"},
      {"\n\n  40\n", true, 40, "\n"},
      {"3e2", true, 3, "e2"},
      {"007", true, 7, ""},
      {".5", false, 0, ".5"},
      {"+x", false, 0, "+x"},
      {"MALE", false, 0, "MALE"},
  };
  for (const IntCase& c : cases) {
    TextIn in{std::string_view(c.text)};
    long value = -99;
    Scan got = scan_int(in, value);
    EXPECT_EQ(got == Scan::ok, c.integer) << "\"" << c.text << "\"";
    if (c.integer) {
      EXPECT_EQ(value, c.value) << "\"" << c.text << "\"";
    }
    EXPECT_EQ(rest(in), c.left) << "what stays after \"" << c.text << "\"";
  }
}

TEST(NameToken, IsTheLongestRunOfNonBlanks) {
  TextIn in{std::string_view("  \n\tF\xe9M-1.5,\x80 next")};
  std::string name;
  EXPECT_EQ(scan_name(in, name), 9u);
  EXPECT_EQ(name, "F\xe9M-1.5,\x80") << "letters, digits, punctuation and bytes 128-255 all belong";
  EXPECT_EQ(rest(in), " next");
}

// ---------------------------------------------------------------- the data

TEST(GroupReading, ACountOf12Point5Reads12AndThePointFiveIsTheFirstX) {
  std::string data = "d1\nd2\nd3\nA 12.5 1";
  for (int i = 2; i <= 12; ++i) data += " " + std::to_string(i) + " " + std::to_string(i % 3);
  data += "\nB 3 1 1 2 3 3 2\n";
  Groups g = groups_of(data);
  EXPECT_EQ(g[0].n, 12);
  EXPECT_EQ(g[0].x0, 0.5) << "the first pair's X";
  EXPECT_EQ(g[0].y0, 1.0) << "the first pair's Y";
  EXPECT_EQ(g[0].xt, 0.5 + 77) << "0.5 + 2 + 3 + ... + 12";
  EXPECT_EQ(g[1].source, "B") << "the tokens after the twelfth pair are the second group";
  EXPECT_EQ(g[1].xt, 6);
  EXPECT_EQ(g[1].yt, 6);
}

TEST(GroupReading, EveryLayoutOfTheSameTokensReadsAlike) {
  const std::string head = "layout\nof the\ntokens\n";
  const std::string layouts[] = {
      // a name and its count on one line, then one pair a line
      "GRP1 3\n1 2\n2 5\n4 4\nGRP2 3\n1 1\n3 2\n5 6\n",
      // the same tokens all on one line
      "GRP1 3 1 2 2 5 4 4 GRP2 3 1 1 3 2 5 6\n",
      // one token a line, with empty lines, tabs and blanks between
      "\n\nGRP1\n\n3\n\t1\n 2\n2\n5\n4\n4\n\n\nGRP2\n3\n1\n1\n3\n2\n5\n6",
      // X and Y on separate lines, vertical tab and form feed as white space
      "GRP1\v3\f1\n2\r\n2\n5\n4\n4 GRP2 3 1 1 3 2 5\t6",
  };
  const std::string first = report_of(head + layouts[0]);
  ASSERT_EQ(lines_of(first).size(), 43u);
  for (const std::string& layout : layouts) {
    EXPECT_EQ(report_of(head + layout), first) << "layout:\n" << layout;
  }
}

TEST(GroupReading, EveryNumberFormIsTheValueItSpells) {
  // The same values, once in the forms of the data file and once plainly.
  const std::string forms =
      "d\nd\nd\nA 4 5 5. .5 +5 -0.25 1.5E3 1.5e+3 2e-4\n"
      "B 3 1 2 3 1 2 3\n";
  const std::string plain =
      "d\nd\nd\nA 4 5 5 0.5 5 -0.25 1500 1500 0.0002\n"
      "B 3 1 2 3 1 2 3\n";
  Groups g = groups_of(forms);
  EXPECT_EQ(g[0].xt, 5 + 0.5 - 0.25 + 1500) << "X: 5, .5, -0.25, 1.5e+3";
  EXPECT_DOUBLE_EQ(g[0].yt, 5 + 5 + 1500 + 2e-4) << "Y: 5., +5, 1.5E3, 2e-4";
  EXPECT_EQ(report_of(forms), report_of(plain));
}

// The refusal of a data file, or "" when it is accepted.
std::string refusal_of(const std::string& data, int choice = 4) {
  try {
    groups_of(data, choice);
  } catch (const Fault& f) {
    EXPECT_EQ(f.status(), exit_data) << f.what();
    return f.what();
  }
  return "";
}

TEST(GroupReading, InfinityNotANumberAndHexadecimalAreNotNumbers) {
  struct Case {
    const char* pairs;  // the first group's three pairs
    const char* said;   // what the refusal says
  };
  const Case cases[] = {
      {"1 2 inf 3 4 5", "pair 2: expected a number for X, found \"inf\""},
      {"1 2 3 nan 4 5", "pair 2: expected a number for Y, found \"nan\""},
      // 0, then "x10" where Y should stand.
      {"1 2 3 4 0x10 5",
       "pair 3: X was read as \"0\" from \"0x10\", and \"x10\" is not a number for Y"},
  };
  for (const Case& c : cases) {
    std::string message =
        refusal_of(std::string("d\nd\nd\nA 3 ") + c.pairs + "\nB 3 1 2 3 1 2 3\n");
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
  }
}

TEST(NumberToken, NegativeZeroKeepsItsSign) {
  // Every route to a zero: the division of a plain decimal, the product of
  // a significand and a power of ten, the long form of more than 19 digits,
  // a value below the range of a double, and a token too long to be
  // gathered whole; each in the block, across the end of a block and
  // character by character.
  const std::string texts[] = {
      "-0",
      "-0.0",
      "-.0",
      "-0.0e1",
      "-0e-400",
      "-0e99999999999999999999",
      "-1e-400",
      "-0." + std::string(30, '0'),
      "-" + std::string(800, '0') + "1e-1200",
      "-" + std::string(5000, '0') + "." + std::string(5000, '0'),
  };
  for (const std::string& text : texts) {
    for (int way = 0; way < 3; ++way) {
      const std::string data =
          (way == 1 ? std::string(TextIn::block_size - 1, ' ') : std::string()) + text + "\n";
      TextIn in{std::string_view(data)};
      double value = 1;
      ASSERT_EQ(way == 2 ? scan_number_by_character(in, value) : scan_number(in, value), Scan::ok)
          << text.substr(0, 40) << ", way " << way;
      EXPECT_EQ(value, 0.0) << text.substr(0, 40) << ", way " << way;
      EXPECT_TRUE(std::signbit(value)) << text.substr(0, 40) << ", way " << way;
      EXPECT_EQ(rest(in), "\n") << text.substr(0, 40) << ", way " << way;
    }
  }
  // Where the sign shows: the refusal of the logarithm of X names its value.
  const std::string said = refusal_of("d\nd\nd\nA 3 1 1 -0.0e1 2 3 3\nB 3 1 2 3 1 2 3\n", 2);
  EXPECT_NE(said.find("pair 2: X is -0, and its logarithm cannot be taken (zero)"),
            std::string::npos)
      << said;
}

TEST(GroupReading, ARunOnTokenIsToldAlikeWhereverTheBlocksEnd) {
  // The tokens that run into each other stand at every place around the end
  // of the first block (the first description line moves them), so that
  // each is taken by the scan over the block or by the one across its end.
  struct Case {
    const char* groups;
    std::string said;
  };
  // A comma between values: the likelier cause is named, block end or not.
  const std::string csv =
      " (the file looks comma-separated: eqreg reads names, counts and values separated by "
      "blanks, tabs or line ends, and numbers with a decimal point)";
  const Case cases[] = {
      {"MALE 3\n1 22,5 3 4\n",
       "line 5: group \"MALE\", pair 2: Y of pair 1 was read as \"22\" from \"22,5\", "
       "and \",5\" is not a number for X" +
           csv},
      {"MALE 3\n1-22-3-44,5\n",
       "line 5: group \"MALE\", pair 3: Y of pair 2 was read as \"-44\" from \"-44,5\", "
       "and \",5\" is not a number for X" +
           csv},
      {"MALE 3\n0x1p3 2\n",
       "line 5: group \"MALE\", pair 1: X was read as \"0\" from \"0x1p3\", "
       "and \"x1p3\" is not a number for Y"},
      {"MALE 31x 2\n",
       "line 4: group \"MALE\", pair 1: the count of pairs was read as \"31\" from \"31x\", "
       "and \"x\" is not a number for X"},
      {"MALE 0x3\n",
       "line 4: group \"MALE\": the count of pairs is 0; a group needs at least 3 "
       "(the count \"0x3\" was read as 0)"},

  };
  for (const Case& c : cases) {
    for (std::size_t length = TextIn::block_size - 30; length <= TextIn::block_size; ++length) {
      const std::string data = std::string(length, 'd') + "\nd\nd\n" + c.groups;
      EXPECT_EQ(refusal_of(data), c.said) << "the first line " << length << " bytes long";
    }
  }
}

TEST(GroupReading, ASignAloneAtTheEndOfTheInputIsNotANumber) {
  // The sign is read, then the end of the input, and the sign is put back
  // where no byte of the block is left to look back on for the message.
  EXPECT_EQ(refusal_of("d\nd\nd\nMALE 3\n1e200 12-\x1a"),
            "line 5: group \"MALE\", pair 2: expected a number for X, found \"-\"");
}

TEST(GroupReading, RefusalsNameTheLikelierCause) {
  // A number where the first group's name stands (a description line
  // missing), and a comma or a semicolon between values (a file of
  // comma-separated values), each add their cause; other refusals add
  // nothing.
  const std::string lines = " (the file must start with three description lines)";
  const std::string csv =
      " (the file looks comma-separated: eqreg reads names, counts and values separated by "
      "blanks, tabs or line ends, and numbers with a decimal point)";
  struct Case {
    std::string data;
    std::string said;
  };
  const Case cases[] = {
      {"d\nd\nMALE 4\n1 2\n2 3\n3 5\n4 4\nFEM 3\n1 1\n2 3\n3 4\n",
       "line 4: group \"1\": the count of pairs is 2; a group needs at least 3" + lines},
      {"d\nd\n3\n2.5 3\n1 1\n2 3\n",
       "line 6: group \"2.5\", pair 3: expected a number for X, found the end of the file" + lines},
      {"d\nd\nd\nGeneral Electric,1935,33.1\n",
       "line 4: first group: the group name \"General\" has 7 bytes; a group name has at most 6 "
       "bytes" +
           csv},
      {"d\nd\nd\n33.1,1170.6,97.8\n",
       "line 4: first group: the group name \"33.1,1170.6,97.8\" has 16 bytes; a group name has "
       "at most 6 bytes" +
           csv},
      {"d\nd\nd\nA 3\n1,5;2,5\n",
       "line 5: group \"A\", pair 1: X was read as \"1\" from \"1,5;2,5\", and \",5;2,5\" is not a "
       "number for Y" +
           csv},
      // No cause to name: a word as a name, a comma with a blank after it.
      {"d\nd\nd\nMALE 2\n1 2\n2 3\n",
       "line 4: group \"MALE\": the count of pairs is 2; a group needs at least 3"},
      {"d\nd\nd\nA 3\n1 2, 3\n",
       "line 5: group \"A\", pair 2: Y of pair 1 was read as \"2\" from \"2,\", and \",\" is not a "
       "number for X"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal_of(c.data), c.said) << c.data;
}

TEST(GroupReading, WhatFollowsTheLastPairIsNoted) {
  // Anything but white space after the second group's last pair: its line
  // and first item; the groups are read as without it.
  struct Case {
    std::string after;
    std::string note;
  };
  const std::string groups = "d\nd\nd\nA 3\n1 2\n2 3\n3 5\nB 3\n1 1\n2 3\n3 4";
  const Case cases[] = {
      {"\n", ""},
      {" \t\n\n  \r\n", ""},
      {"\x1a"
       "5 6\n",
       ""},  // the end of the text at a Ctrl-Z
      {" 4 5\n6 7\n",
       "note: line 11: the data file goes on after the second group's last pair, from \"4\"; "
       "nothing from there on is read (is a count too small?)"},
      {"\n\n\nC 3 1 2\n",
       "note: line 14: the data file goes on after the second group's last pair, from \"C\"; "
       "nothing from there on is read (is a count too small?)"},
  };
  for (const Case& c : cases) {
    const std::string data = groups + c.after;
    TextIn ip{data};
    for (int i = 0; i < 3; ++i) {
      while (ip.get() != '\n') {
      }
    }
    Data d;
    read_groups(ip, *choice_of(4), d, true);
    EXPECT_EQ(d.usual[1].n, 3);
    EXPECT_EQ(after_the_groups(ip), c.note) << c.after;
  }
}

// ---------------------------------------------------------------- text mode

TEST(TextMode, CrLfAndLfLineEndsGiveTheSameReport) {
  std::string lf = report_of(sample);
  EXPECT_EQ(report_of(crlf(sample)), lf);
  EXPECT_EQ(lines_of(lf).size(), 43u);
  for (std::size_t i = 0; i < lf.size(); ++i) {
    bool paired = lf[i] == '\n'   ? i > 0 && lf[i - 1] == '\r'
                  : lf[i] == '\r' ? i + 1 < lf.size() && lf[i + 1] == '\n'
                                  : true;
    ASSERT_TRUE(paired) << "a CR or LF outside a CR LF pair at byte " << i;
  }
}

TEST(TextMode, ACrIsDroppedWhereverItStands) {
  // Inside a description line and inside a number: "1\r5" reads as 15.
  std::string with_cr = sample;
  with_cr.replace(with_cr.find("Shop floor"), 10, "Shop\r\r floor");
  with_cr.replace(with_cr.find("4 7\n"), 4, "4 \r7\r\r\n");
  with_cr.replace(with_cr.find("6 8\n"), 4, "6 \r8\n");
  EXPECT_EQ(report_of(with_cr), report_of(sample));

  std::string split = sample;
  split.replace(split.find("7 7\n"), 4, "7 1\r5\n");
  std::string joined = sample;
  joined.replace(joined.find("7 7\n"), 4, "7 15\n");
  EXPECT_EQ(groups_of(split)[1].yt, 1 + 4 + 4 + 8 + 15);
  EXPECT_EQ(report_of(split), report_of(joined));
}

TEST(TextMode, ACtrlZAfterTheLastPairChangesNothing) {
  std::string report = report_of(sample);
  EXPECT_EQ(report_of(sample + "\x1a"), report);
  EXPECT_EQ(report_of(sample + "\x1a" + "garbage that is never read\n\x1a more"), report);
  // Directly after the last Y value, with no line end before it.
  std::string tight = sample.substr(0, sample.size() - 1) + "\x1a" + "99";
  EXPECT_EQ(report_of(tight), report);
}

TEST(TextMode, ACtrlZInsideADescriptionLineEndsTheInputThere) {
  const std::string data =
      "first line\nsec\x1aond line\nthird line\nA 3 1 2 2 3 3 5\nB 3 1 1 2 2 3 4\n";
  TextIn ip{std::string_view(data)};
  std::string out;
  TextOut op(out);
  EXPECT_EQ(frelnf(ip, op), 11) << "\"first line\" and its line feed";
  EXPECT_EQ(frelnf(ip, op), -1) << "the input ends inside the second line";
  EXPECT_EQ(frelnf(ip, op), -1) << "nothing is left for the third";
  EXPECT_EQ(out, "first line\r\nsec")
      << "the second line is copied up to the Ctrl-Z, without a line end";

  // The heading still carries its literals; the groups are then refused.
  TextIn ip2{std::string_view(data)};
  std::string heading;
  TextOut op2(heading);
  EXPECT_FALSE(write_heading(ip2, op2, Choice::none))
      << "not all three description lines were there";
  EXPECT_EQ(heading, heading_lines +
                         "first line\r\n"
                         "sec\r\n"  // the literal line end after the description lines
                         "Transformation applied :  None\r\n"
                         "\r\n");
  Data d;
  try {
    read_groups(ip2, Choice::none, d, false);
    ADD_FAILURE() << "a data file without groups was accepted";
  } catch (const Fault& f) {
    EXPECT_EQ(f.status(), exit_data);
    EXPECT_NE(std::string(f.what()).find("no groups"), std::string::npos) << f.what();
  }
}

// ---------------------------------------------------------------- description lines

struct CopyCase {
  const char* input;
  int result;
  const char* written;
};

TEST(LineCopy, CopiesOneLineAndCountsItsCharacters) {
  const CopyCase cases[] = {
      {"abc\nrest", 4, "abc\r\n"},
      {"\nrest", 1, "\r\n"},                // an empty line is its line feed
      {"a\r\nb", 2, "a\r\n"},               // the CR never arrives, the report writes one
      {"  two  \t\n", 9, "  two  \t\r\n"},  // leading and trailing blanks kept
      {"no line end", -1, "no line end"},
      {"", -1, ""},
      {"\x1a"
       "after",
       -1, ""},
  };
  for (const CopyCase& c : cases) {
    TextIn ip{std::string_view(c.input)};
    std::string out;
    TextOut op(out);
    EXPECT_EQ(frelnf(ip, op), c.result) << "\"" << c.input << "\"";
    EXPECT_EQ(out, c.written) << "\"" << c.input << "\"";
  }
}

TEST(LineCopy, DescriptionLinesReachTheReportUnchanged) {
  std::string high;  // every byte from 128 to 255
  for (int c = 128; c <= 255; ++c) high.push_back(static_cast<char>(c));
  const std::string lines[] = {
      "\tTabs\tinside\t and at both ends \t", high,
      "",  // an empty description line
  };
  std::string data =
      lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + "A 3 1 2 2 3 3 5\nB 3 1 1 2 2 3 4\n";
  std::vector<std::string> report = lines_of(report_of(data));
  ASSERT_EQ(report.size(), 43u);
  EXPECT_EQ(report[6], lines[0]);
  EXPECT_EQ(report[7], lines[1]);
  EXPECT_EQ(report[8], "") << "an empty description line stands as an empty line";
  EXPECT_EQ(report[9], "");
}

TEST(LineCopy, ADescriptionThatLooksLikeDataIsOnlyCopied) {
  std::string data = "MALE 3 1 2 2 3 3 5\n4\n1.5 2.5\n" + sample.substr(sample.find("MALE\n"));
  std::vector<std::string> report = lines_of(report_of(data));
  ASSERT_EQ(report.size(), 43u);
  EXPECT_EQ(report[6], "MALE 3 1 2 2 3 3 5");
  EXPECT_EQ(report[7], "4");
  EXPECT_EQ(report[8], "1.5 2.5");
  std::vector<std::string> plain = lines_of(report_of(sample));
  for (std::size_t i = 9; i < plain.size(); ++i) {
    EXPECT_EQ(report[i], plain[i]) << "report line " << i + 1;
  }
}

// ---------------------------------------------------------------- the program

#if EQREG_POSIX_SHELL
TEST(Program, RefusesADataFileWhoseDescriptionIsCutByCtrlZ) {
  fs::path dir = testkit::fresh_dir("reader-ctrlz");
  fs::path data = dir / "cut.dat", report = dir / "cut.txt";
  {
    std::ofstream out(data, std::ios::binary);
    out << "first line\r\nsec\x1aond line\r\nthird line\r\nA 3 1 2 2 3 3 5\r\nB 3 1 1 2 2 3 4\r\n";
  }
  std::string cmd = "printf '" + data.string() + " " + report.string() + " 4\\n' | " +
                    EQREG_COMMAND + " >/dev/null 2>&1";
  EXPECT_EQ(testkit::shell(cmd), exit_data) << "the data file is refused";
  std::string text = slurp(report);
  std::string expected_start =
      heading_lines + "first line\r\nsec\r\nTransformation applied :  None\r\n\r\n";
  ASSERT_EQ(text.substr(0, expected_start.size()), expected_start);
  std::string last = text.substr(expected_start.size());
  EXPECT_EQ(last.rfind("Analysis not carried out: ", 0), 0u) << last;
  EXPECT_NE(last.find("no groups"), std::string::npos) << last;
  EXPECT_EQ(last.substr(last.size() - 2), "\r\n");
}
#endif

}  // namespace

namespace {

// Bytes in memory that are none at all, not even an address (an empty
// view): the end of the input at once.
TEST(TextIn, NoBytesAtAllAreTheEndOfTheInput) {
  eqreg::TextIn in{std::string_view()};
  EXPECT_EQ(in.get(), eqreg::eof);
  EXPECT_EQ(in.line(), 1);
}

}  // namespace
