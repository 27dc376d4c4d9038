#include "input/groups.h"

#include <charconv>
#include <cmath>

#include "fault.h"
#include "input/tokens.h"
#include "input/transform.h"

namespace eqreg {

namespace {

// The shortest text that converts back to the same double.
std::string shown(double v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

const char* ordinal(std::size_t j) { return j == 0 ? "first" : "second"; }

class Reader {
 public:
  Reader(TextIn& ip, int choice) : in_(ip), choice_(choice) {}

  void group(Groups& g, std::size_t j) {
    j_ = j;
    label_ = std::string(ordinal(j)) + " group";
    Group& gj = g[j];

    std::string text;
    long line = next_line();
    std::size_t length = scan_name(in_, text, 32);
    if (length == 0) fail(line, "expected the group's name, found the end of the file");
    if (length > max_name) {
      fail(line, "the group name \"" + quoted(text, length) + "\" has " + std::to_string(length) +
                     " characters; a group name has at most " + std::to_string(max_name));
    }
    gj.source = text;  // at most max_name characters by now
    label_ = "group \"" + quoted(text, length) + "\"";

    long n = 0;
    line = next_line();
    switch (scan_int(in_, n)) {
      case Scan::ok:
        break;
      case Scan::range:
        if (n < 0) {
          fail(line, "the count of pairs is negative; a group needs at least " +
                         std::to_string(min_count));
        }
        fail(line, "the count of pairs is beyond " + std::to_string(max_count));
      case Scan::none:
        fail(line, "expected the count of pairs (a whole number), found " + found());
    }
    if (n < min_count) {
      fail(line, "the count of pairs is " + std::to_string(n) + "; a group needs at least " +
                     std::to_string(min_count));
    }
    long total = n + (j == 1 ? g[0].n : 0);
    if (total > max_count) {
      fail(line, j == 0 ? "the count of pairs is " + std::to_string(n) + ", beyond " +
                              std::to_string(max_count)
                        : "the two counts total " + std::to_string(total) + ", beyond " +
                              std::to_string(max_count));
    }
    gj.n = static_cast<count>(n);

    startgroup(gj);
    for (long i = 1; i <= n; ++i) {
      pair_ = i;
      long xline = 0, yline = 0;
      double x = value("X", xline);
      double y = value("Y", yline);
      double x0 = x, y0 = y;
      transform(choice_, x, y);
      if (logs_x(choice_) && !(x0 > 0)) refuse_log("X", x0, xline);
      if (logs_y(choice_) && !(y0 > 0)) refuse_log("Y", y0, yline);
      addpair(gj, x, y);
    }
    pair_ = 0;
    const char* after = choice_ == none ? "" : " after the transformation";
    if (!gj.xvar) {
      fail(in_.line(), std::string("all values of X are equal") + after + " (" + shown(gj.x0) +
                           "); the group has no slope");
    }
    if (!gj.yvar) {
      fail(in_.line(), std::string("all values of Y are equal") + after + " (" + shown(gj.y0) +
                           "); the group has no correlation");
    }
    endgroup(gj);
  }

 private:
  // A number token; `line` is set to the line it stands on.
  double value(const char* which, long& line) {
    double v = 0;
    Scan got = scan_number(in_, v);
    // A number token holds no line end: the line after it is its own.
    line = got == Scan::none ? next_line() : in_.line();
    switch (got) {
      case Scan::ok:
        return v;
      case Scan::range:
        fail(line, std::string("the value of ") + which + " is beyond the range of a double");
      case Scan::none:
        break;
    }
    fail(line, std::string("expected a number for ") + which + ", found " + found());
  }

  void refuse_log(const char* which, double v, long line) {
    fail(line, std::string(which) + " is " + shown(v) + ", and its logarithm cannot be taken (" +
                   (v == 0 ? "zero" : "negative") +
                   "); the chosen transformation needs it positive");
  }

  // Skips white space; the line of the next token or, at the end of the
  // file, of the file's last character.
  long next_line() { return skipws(in_) == eof ? in_.last_line() : in_.line(); }

  // What stands at the point where reading failed.
  std::string found() {
    if (skipws(in_) == eof) return "the end of the file";
    std::string quoted = text_at(in_);
    quoted.insert(quoted.begin(), '"');
    quoted.push_back('"');
    return quoted;
  }

  static std::string quoted(const std::string& text, std::size_t length) {
    return escaped(text) + (length > text.size() ? "..." : "");
  }

  [[noreturn]] void fail(long line, const std::string& what) {
    std::string where = "line " + std::to_string(line) + ": " + label_;
    if (pair_ > 0) where += ", pair " + std::to_string(pair_);
    throw data_fault(where + ": " + what);
  }

  TextIn& in_;
  int choice_;
  std::size_t j_ = 0;
  std::string label_;
  long pair_ = 0;
};

}  // namespace

void read_groups(TextIn& ip, int choice, Groups& g, bool described) {
  if (!described && skipws(ip) == eof) {
    throw data_fault("line " + std::to_string(ip.last_line()) +
                     ": the data file ends before its three description lines are complete"
                     " and has no groups");
  }
  Reader reader(ip, choice);
  reader.group(g, 0);
  reader.group(g, 1);
}

}  // namespace eqreg
