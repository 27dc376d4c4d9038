#include "input/groups.h"

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "fault.h"
#include "input/blockscan.h"
#include "input/tokens.h"
#include "input/transform.h"
#include "range.h"
#include "texts.h"

namespace eqreg {

namespace {

const char* ordinal(std::size_t j) { return j == 0 ? "first" : "second"; }

class Reader {
 public:
  Reader(TextIn& ip, Choice choice) : in_(ip), model_(model(choice)) {}

  // What a refusal of the data set adds once the groups are read.
  const std::string& note() const { return note_; }

  void group(Data& d, std::size_t j) {
    label_ = std::string(ordinal(j)) + " group";
    Group& gj = d.usual[j];
    gj.source = name();
    // A number where the first group's name stands: the description lines
    // are fewer than three, and the name, the count and the values are
    // read one item too early.
    numeric_name_ = j == 0 && is_number(gj.source);
    gj.n = static_cast<count>(pair_count(j == 1 ? d.usual[0].n : 0));
    startgroup(gj);
    kept_.clear();
    kept_.reserve(static_cast<std::size_t>(gj.n));
    odd_.clear();
    // The model's logarithms are chosen here once, not for every pair.
    with_scales(model_, [&](auto sx, auto sy) { pairs<sx(), sy()>(gj, gj.n); });
    check_varies(gj);
    endgroup(gj);
    sum_about(d, j);
  }

 private:
  // The group's name, which then labels its refusals.
  std::string name() {
    std::string text;
    long line = next_line();
    std::size_t length = scan_name(in_, text, 32);
    if (length == 0) fail(line, "expected the group's name, found the end of the file");
    if (length > max_name) {
      fail(line, "the group name \"" + quoted(text, length) + "\" has " + std::to_string(length) +
                     " bytes; a group name has at most " + std::to_string(max_name) + " bytes");
    }
    label_ = "group \"" + quoted(text, length) + "\"";
    return text;  // at most max_name characters by now
  }

  // The group's count of pairs, which with the first group's, `before` (0
  // while the first group is read), makes at most max_count.
  long pair_count(long before) {
    long n = 0;
    const long line = next_line();
    std::string written;
    switch (scan_int(in_, n, &written)) {
      case Scan::ok:
        break;
      case Scan::range:
        if (n < 0) {
          fail(line, "the count of pairs is negative; a group needs at least " +
                         std::to_string(min_count) + count_cut(written));
        }
        fail(line,
             "the count of pairs is beyond " + std::to_string(max_count) + count_cut(written));
      case Scan::none:
        fail(line, "expected the count of pairs (a whole number), found " + found());
    }
    count_text_ = written;
    last_ = {};
    // A count written as a decimal: its whole part is the count, and the
    // rest of the number begins the first X. Valid data are read so; a
    // refusal says it.
    int next = in_.get();
    in_.unget(next);
    if (next == '.' || next == 'e' || next == 'E') {
      count_written_ = written;
      count_n_ = n;
    }
    if (n < min_count) {
      fail(line, "the count of pairs is " + std::to_string(n) + "; a group needs at least " +
                     std::to_string(min_count) + count_cut(written, std::to_string(n)));
    }
    long total = n + before;
    if (total > max_count) {
      fail(line, (before == 0 ? "the count of pairs is " + std::to_string(n) + ", beyond " +
                                    std::to_string(max_count)
                              : "the two counts total " + std::to_string(total) + ", beyond " +
                                    std::to_string(max_count)) +
                     count_cut(written, std::to_string(n)));
    }
    return n;
  }

  // Refuses a group whose values of X, or of Y, are all equal.
  void check_varies(const Group& gj) {
    const char* after = transforms(model_) ? " after the transformation" : "";
    if (!gj.xvar) {
      fail(in_.line(), std::string("all values of X are equal") + after + " (" + shortest(gj.x0) +
                           "); the group has no slope");
    }
    if (!gj.yvar) {
      fail(in_.line(), std::string("all values of Y are equal") + after + " (" + shortest(gj.y0) +
                           "); the group has no correlation");
    }
  }

  // The pairs of one group, each transformed (X to the scale `SX`, Y to
  // `SY`) and added into its sums.
  template <Scale SX, Scale SY>
  void pairs(Group& gj, long n) {
    long added = 0;  // pairs added into the sums; the next is added + 1
    auto add = [&](double x, double y, long xline, long yline) {
      const long pair = ++added;
      if constexpr (SX != Scale::as_is || SY != Scale::as_is) {
        // Values whose logarithm is taken are positive, as a rule; the
        // others are transformed, then refused, apart from the common path.
        if (takes(SX, x) && takes(SY, y)) [[likely]]
          transform<SX, SY>(x, y);
        else
          transform_refused(pair, x, y, xline, yline);
      }
      addpair(gj, x, y);
      kept_.push_back({x, y});
      if (!plain(x, y)) odd_.push_back({pair, xline, yline});
    };
    // `add` counts the pairs in `added`, wherever they were read.
    for (;;) {
      // As many pairs as the block path takes, then one by the token scan.
      if (added < n && count_written_.empty()) scan_pairs(in_, n - added, add);
      if (added >= n) break;
      long xline = 0, yline = 0;
      double x = value("X", added + 1, xline);
      double y = value("Y", added + 1, yline);
      add(x, y, xline, yline);
    }
  }

  // Whether x and y are values whose squares and products, and any sum of
  // up to 32767 of them, are surely finite and, unless zero, normal doubles
  // (the sums are checked whenever this is false): zero, or from 2^-256 to
  // below 2^256 in magnitude. The exponent field, the sign shifted out and
  // the lowest taken away, is then below 2^62: one test for both values.
  static bool plain(double x, double y) {
    constexpr std::uint64_t low = std::uint64_t{1023 - 256} << 53;
    constexpr std::uint64_t span = std::uint64_t{1} << 62;
    const std::uint64_t bx = (std::bit_cast<std::uint64_t>(x) << 1) - low;
    const std::uint64_t by = (std::bit_cast<std::uint64_t>(y) << 1) - low;
    if ((bx | by) < span) return true;  // the common case
    return (bx < span || bx == -low) && (by < span || by == -low);
  }

  // The group's sums about its origin, from the pairs kept as they were
  // read. Only pairs with a value outside 2^-256 to 2^256 can take a sum
  // about an origin (the mean of such values, or the first pair) out of
  // the range of a double or into its subnormal range; with one of them in
  // the group, the sums are checked after each pair.
  void sum_about(Data& d, std::size_t j) {
    const Group& u = d.usual[j];
    Group& a = d.about[j];
    a.source = u.source;
    a.n = u.n;
    startgroup(a);
    a.added = u.added;
    a.xvar = u.xvar;
    a.yvar = u.yvar;
    const Origin o = origin_of(u);
    d.origin[j] = o;
    const Pair* p = kept_.data();
    if (odd_.empty()) {
      add_about(a, o, p, p + kept_.size());
    } else {
      for (std::size_t k = 0; k < kept_.size(); ++k) {
        add_about(a, o, p + k, p + k + 1);
        check_sums(a, static_cast<long>(k) + 1);
      }
    }
    d.rounding[j] = rounding_of(a, o, model_.x == Scale::log, model_.y == Scale::log);
    endgroup(a);
    // Kept for the residuals, which need both groups' lines.
    d.pairs[j] = std::move(kept_);
    kept_ = {};
  }

  // Refuses the group once one of its five sums about its origin has left
  // the range of a double or become subnormal at pair `k`, naming the line
  // of the value that did it: that pair's, when its values are among those
  // outside 2^-256 to 2^256, else the first such pair of the group.
  void check_sums(const Group& a, long k) {
    struct Sum {
      double v;
      const char* what;
      bool of_x;  // the line of X names it, else the line of Y
    };
    const Sum sums[] = {
        {a.xt, "the sum of X is", true},
        {a.ssx, "the squares of X are", true},
        {a.yt, "the sum of Y is", false},
        {a.ssy, "the squares of Y are", false},
        {a.spxy, "the products of X and Y are", false},
    };
    for (const Sum& s : sums) {
      const Range range = range_of(s.v);
      if (range == Range::normal) continue;
      const char* why = range == Range::beyond ? " beyond the range of a double"
                                               : " too small (below the normal range of a double)";
      const Odd* at = &odd_.front();
      for (const Odd& o : odd_) {
        if (o.pair == k) at = &o;
      }
      fail(s.of_x ? at->xline : at->yline, at->pair, arithmetic_cause + std::string(s.what) + why);
    }
  }

  // A number token; `line` is set to the line it stands on. The token is
  // kept as written for messages; the first X after a count written as a
  // decimal is noted for them.
  double value(const char* which, long pair, long& line) {
    double v = 0;
    std::string written;
    const bool noted = !count_written_.empty();
    // Whether the token before runs on into this one, with no white space
    // between them.
    const int next = in_.get();
    in_.unget(next);
    const bool runs_on = next != eof && !is_space(next);
    Scan got = scan_number(in_, v, &written);
    // A number token holds no line end: the line after it is its own.
    line = got == Scan::none ? next_line() : in_.line();
    if (got == Scan::none) {
      if (runs_on && !noted) {
        std::string cut = cut_short(which, pair);
        if (!cut.empty()) fail(line, pair, cut);
      }
      std::string at = found_text();
      if (noted) note_count(at);
      fail(line, pair,
           std::string("expected a number for ") + which + ", found " +
               (at.empty() ? "the end of the file" : "\"" + at + "\""));
    }
    if (noted) note_count(written);
    if (got == Scan::range) {
      fail(line, pair, std::string("the value of ") + which + " is beyond the range of a double");
    }
    last_ = {written, which[0], pair};
    return v;
  }

  // The refusal of a value whose place the token before it runs into ("0x1p3"
  // is read as 0 for X, and "x1p3" is left for Y): what was read of the whole
  // run and what is left. Empty when that token's text is not at hand.
  std::string cut_short(const char* which, long pair) {
    std::string what, before;
    if (which[0] == 'Y') {
      what = "X";
      before = last_.text;
    } else if (pair == 1) {
      what = "the count of pairs";
      before = count_text_;
    } else {
      what = "Y of pair " + std::to_string(pair - 1);
      before = last_.pair == pair - 1 && last_.which == 'Y' ? last_.text : token_before();
    }
    if (before.empty()) return before;
    std::string rest = text_at(in_);
    return what + " was read as \"" + before + "\" from \"" + before + rest + "\", and \"" + rest +
           "\" is not a number for " + which;
  }

  // The number token that ends at the current point, as written, when the
  // block path took it (a token of this block, then): the last token of the
  // run of characters other than white space that ends here, read again.
  // Empty unless that run is all number tokens.
  std::string token_before() {
    std::string_view done = in_.taken();
    std::size_t from = done.size();
    while (from > 0 && !is_space(static_cast<unsigned char>(done[from - 1]))) --from;
    TextIn run{done.substr(from)};
    std::string token;
    double v = 0;
    for (std::string t; scan_number(run, v, &t) != Scan::none;) token = t;
    return run.get() == eof ? token : std::string();
  }

  // What a refusal of the count adds when characters other than white space
  // follow the count at once ("0x3", "2.5"): the whole token as written, and
  // what was read of it, `as`. A count out of range is not clamped: it was
  // read as its digits are written.
  std::string count_cut(const std::string& written) { return count_cut(written, written); }
  std::string count_cut(const std::string& written, const std::string& as) {
    const int next = in_.get();
    in_.unget(next);
    if (next == eof || is_space(next)) return "";
    return " (the count \"" + written + text_at(in_) + "\" was read as " + as + ")";
  }

  // What a refusal adds once a count was written as a decimal and `rest`
  // stood where the first X was read.
  void note_count(const std::string& rest) {
    note_ += " (the count \"" + count_written_ + rest + "\" was read as " +
             std::to_string(count_n_) + " and \"" + rest + "\" as the first X)";
    count_written_.clear();
  }

  // A pair with a value the chosen transformation cannot take: the
  // transformation runs first, as for any pair (the math library's line on
  // the error stream comes before the refusal), then the first such value,
  // X before Y, is refused.
  [[noreturn]] void transform_refused(long pair, double x, double y, long xline, long yline) {
    const double x0 = x, y0 = y;
    transform(model_, x, y);
    if (!takes(model_.x, x0)) refuse_log(pair, "X", x0, xline);
    refuse_log(pair, "Y", y0, yline);
  }

  [[noreturn]] void refuse_log(long pair, const char* which, double v, long line) {
    fail(line, pair,
         std::string(which) + " is " + shortest(v) + ", and its logarithm cannot be taken (" +
             (v == 0 ? "zero" : "negative") + "); the chosen transformation needs it positive");
  }

  // Skips white space; the line of the next token or, at the end of the
  // file, of the file's last character.
  long next_line() { return skipws(in_) == eof ? in_.last_line() : in_.line(); }

  // What stands at the point where reading failed.
  std::string found() {
    std::string at = found_text();
    return at.empty() ? "the end of the file" : "\"" + at + "\"";
  }
  // The same without quotes, empty at the end of the file.
  std::string found_text() { return skipws(in_) == eof ? std::string() : text_at(in_); }

  static bool is_number(const std::string& text) {
    TextIn run{text};
    double v = 0;
    return scan_number(run, v) != Scan::none && run.get() == eof;
  }

  // Whether a text holds a comma or a semicolon between two characters that
  // are not white space, as values of a comma-separated file stand.
  static bool separates(std::string_view text) {
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      if ((text[i] == ',' || text[i] == ';') &&
          !is_space(static_cast<unsigned char>(text[i - 1])) &&
          !is_space(static_cast<unsigned char>(text[i + 1]))) {
        return true;
      }
    }
    return false;
  }

  // Whether the refusal `what` quotes an item that holds a comma or a
  // semicolon between values, or the line where reading stopped holds one,
  // as a file of comma-separated values does. The rest of that line is read
  // for it: nothing more is read after a refusal.
  bool comma_separated(const std::string& what) {
    for (std::size_t open = what.find('"'); open != std::string::npos;) {
      const std::size_t close = what.find('"', open + 1);
      if (close == std::string::npos) break;
      if (separates(std::string_view(what).substr(open + 1, close - open - 1))) return true;
      open = what.find('"', close + 1);
    }
    // What was taken of the line in this block; where the line began in an
    // earlier block, an item stands before what is seen of it.
    std::string_view done = in_.taken();
    std::size_t from = done.rfind('\n');
    std::string line = from == std::string_view::npos ? "x" : "";
    line += done.substr(from == std::string_view::npos ? 0 : from + 1);
    for (int c = in_.get(); c != eof && c != '\n' && line.size() < 4096; c = in_.get()) {
      line += static_cast<char>(c);
    }
    return separates(line);
  }

  static std::string quoted(const std::string& text, std::size_t length) {
    return escaped(text) + (length > text.size() ? "..." : "");
  }

  // A refusal of the data set at `line`, in the current group and, for a
  // value, at its pair (from 1; 0 for none).
  [[noreturn]] void fail(long line, long pair, const std::string& what) {
    std::string where = "line " + std::to_string(line) + ": " + label_;
    if (pair > 0) where += ", pair " + std::to_string(pair);
    // The likelier causes, where the file shows them.
    std::string hint;
    if (numeric_name_) hint += " (the file must start with three description lines)";
    if (comma_separated(what)) {
      hint +=
          " (the file looks comma-separated: eqreg reads names, counts and values separated by "
          "blanks, tabs or line ends, and numbers with a decimal point)";
    }
    throw data_fault(where + ": " + what + hint + note_);
  }
  [[noreturn]] void fail(long line, const std::string& what) { fail(line, 0, what); }

  // A pair with a value outside 2^-256 to 2^256, and the lines of its values.
  struct Odd {
    long pair;
    long xline, yline;
  };

  TextIn& in_;
  const Model& model_;
  std::vector<Pair> kept_;  // the current group's pairs as transformed
  std::vector<Odd> odd_;    // its pairs with such a value
  std::string label_;
  bool numeric_name_ = false;  // the first group's name is a number
  std::string count_written_;  // a count followed by the rest of a number, until its first X
  long count_n_ = 0;           // that count
  std::string note_;           // what every refusal adds about such counts
  std::string count_text_;     // the count of the current group, as written
  struct Token {
    std::string text;  // as written
    char which = 0;    // 'X' or 'Y'
    long pair = 0;
  } last_;  // the last value read by `value` in this group
};

}  // namespace

std::string read_groups(TextIn& ip, Choice choice, Data& d, bool described) {
  if (!described && skipws(ip) == eof) {
    throw data_fault("line " + std::to_string(ip.last_line()) +
                     ": the data file ends before its three description lines are complete"
                     " and has no groups");
  }
  Reader reader(ip, choice);
  reader.group(d, 0);
  reader.group(d, 1);
  return reader.note();
}

std::string after_the_groups(TextIn& ip) {
  if (skipws(ip) == eof) return "";
  const long line = ip.line();
  return "note: line " + std::to_string(line) +
         ": the data file goes on after the second group's last pair, from \"" + text_at(ip) +
         "\"; nothing from there on is read (is a count too small?)";
}

}  // namespace eqreg
