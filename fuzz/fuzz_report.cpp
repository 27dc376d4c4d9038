// Arbitrary bytes as a data file, through the reader, the statistics and the
// report, into memory. The first byte picks the transformation ("1" to "4",
// or any byte, taken modulo 4); the rest is the data file.
//
// Besides what the sanitizers catch, every input must give one of two
// reports: the complete one of 43 lines ending with a rule of 90 dashes
// (and its note, where one is returned), or the heading followed by exactly
// one line that states the problem. The
// rest of the input is also shown as a name in the row-24 message, which
// must stay in its row, and its first word is checked as a number token.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/run.h"
#include "console/term.h"
#include "fault.h"
#include "grid.h"
#include "input/groups.h"
#include "input/tokens.h"
#include "report/report.h"
#include "reports.h"
#include "stats/mathlib.h"
#include "stats/sums.h"
#include "stats/tests.h"
#include "textin.h"
#include "textout.h"
#include "texts.h"

namespace {

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "eqreg_fuzz: %s\n", what);
    std::abort();
  }
}

std::size_t lines_in(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t p = s.find("\r\n"); p != std::string_view::npos; p = s.find("\r\n", p + 2)) ++n;
  return n;
}

// The first word of the bytes (as the text reading delivers them) read as a
// number token must agree with the C library's correctly rounded conversion
// of the text the token took.
void check_number(std::string_view bytes) {
  std::string word;
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\x1a' || eqreg::is_space(static_cast<unsigned char>(c))) break;
    word += c;
  }
  eqreg::TextIn in{std::string_view(word)};
  double v = 12345;
  eqreg::Scan got = eqreg::scan_number(in, v);
  std::size_t rest = 0;
  while (in.get() != eqreg::eof) ++rest;
  std::string took = word.substr(0, word.size() - rest);
  if (got == eqreg::Scan::none) {
    require(took.empty(), "a token that is not a number takes nothing");
    return;
  }
  double want = std::strtod(took.c_str(), nullptr);
  if (got == eqreg::Scan::range) {
    require(std::isinf(want), "only a value beyond a double is out of range");
    return;
  }
  require(std::memcmp(&v, &want, sizeof v) == 0, "a number token converts to the nearest double");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* quiet = [] {
    std::FILE* f = std::fopen("/dev/null", "w");
    eqreg::set_math_errors(f);
    return f;
  }();
  (void)quiet;
  if (size == 0) return 0;

  int choice = (data[0] + 3) % 4 + 1;  // "1" is 1, ..., "4" is 4
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  check_number(bytes);

  eqreg::TextIn ip(bytes);
  std::string report;
  eqreg::TextOut op(report);
  bool refused = false;
  std::size_t before = 0;
  std::string note;
  try {
    note = eqreg::write_report(ip, op, *eqreg::choice_of(choice));
  } catch (const eqreg::Fault& f) {
    require(f.status() == eqreg::exit_data, "a data problem carries the data status");
    require(std::string_view(f.what()).size() > 0, "a refusal says why");
    refused = true;
    before = report.size();
    eqreg::write_refusal(op, eqreg::escaped(f.what()));
  }
  op.close();  // writing into memory cannot fail (a failure would throw)

  if (refused) {
    std::string_view last = std::string_view(report).substr(before);
    require(lines_in(last) == 1 && last.size() >= 2 && last.substr(last.size() - 2) == "\r\n",
            "a refused report ends with one line");
    // Nothing of the analysis was written: the heading has at most 12 lines.
    require(lines_in(std::string_view(report).substr(0, before)) <= 12,
            "no table is written before a refusal");
  } else {
    require(reports::is_complete(report),
            "a complete report has 43 lines and ends with a rule of 90 dashes, then its note");
    require(note.empty() == (report.size() >= 94 && report.substr(report.size() - 94) ==
                                                        "\r\n" + std::string(90, '-') + "\r\n"),
            "a note returned is the note the report ends with");
  }

  // The bytes as a name in a row-24 message.
  eqreg::Grid screen;
  eqreg::message(screen, "file \"", bytes.substr(0, 4096), "\" not found");
  require(screen.bells() == 2, "a message begins with two bells");
  require(screen.row() == 25 && screen.col() == 1, "a message ends at column 1 of row 25");
  require(screen.line(25) == std::string(80, ' '), "nothing of a message reaches row 25");
  for (int row = 1; row < 24; ++row) {
    require(screen.line(row) == std::string(80, ' '), "a message writes only row 24");
  }
  return 0;
}
