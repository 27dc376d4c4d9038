// The report, byte for byte. Whole reports of small data sets are compared
// with reports assembled here from the layout of the two tables and from an
// independent computation: the three nested models (separate lines, parallel
// lines, one common line) fitted by least squares through their normal
// equations, solved by Gaussian elimination, with sums of squares and
// products taken as deviations from the means. Integer data under no
// transformation are computed in exact rational arithmetic; logged data in
// long double. The rendering of numbers and the column layout are checked
// on quantities set by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fault.h"
#include "input/groups.h"
#include "report/report.h"
#include "stats/sums.h"
#include "stats/tests.h"
#include "textin.h"
#include "textout.h"

#include "pipeline.h"
#include "reports.h"
#include "testkit.h"

namespace {

using testkit::lines_of;
using testkit::slurp;

using namespace eqreg;
namespace fs = std::filesystem;

// ---------------------------------------------------------------- exact rationals

__extension__ typedef __int128 wide;

wide mul(wide a, wide b) {
  wide r;
  if (__builtin_mul_overflow(a, b, &r)) throw std::overflow_error("rational arithmetic overflows");
  return r;
}

wide add(wide a, wide b) {
  wide r;
  if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("rational arithmetic overflows");
  return r;
}

wide gcd(wide a, wide b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    wide t = a % b;
    a = b;
    b = t;
  }
  return a;
}

class Rational {
 public:
  Rational(long long v = 0) : num_(v), den_(1) {}  // NOLINT: integers are rationals

  friend Rational operator+(Rational a, Rational b) {
    return make(add(mul(a.num_, b.den_), mul(b.num_, a.den_)), mul(a.den_, b.den_));
  }
  friend Rational operator-(Rational a, Rational b) { return a + Rational::make(-b.num_, b.den_); }
  friend Rational operator*(Rational a, Rational b) {
    return make(mul(a.num_, b.num_), mul(a.den_, b.den_));
  }
  friend Rational operator/(Rational a, Rational b) {
    if (b.num_ == 0) throw std::domain_error("division by zero");
    return make(mul(a.num_, b.den_), mul(a.den_, b.num_));
  }
  Rational& operator+=(Rational b) { return *this = *this + b; }
  Rational& operator-=(Rational b) { return *this = *this - b; }
  friend bool operator==(Rational a, Rational b) { return a.num_ == b.num_ && a.den_ == b.den_; }
  friend bool operator<(Rational a, Rational b) {
    return mul(a.num_, b.den_) < mul(b.num_, a.den_);
  }
  friend Rational abs(Rational a) { return make(a.num_ < 0 ? -a.num_ : a.num_, a.den_); }
  long double value() const {
    return static_cast<long double>(num_) / static_cast<long double>(den_);
  }

 private:
  static Rational make(wide n, wide d) {
    if (d < 0) {
      n = -n;
      d = -d;
    }
    wide g = gcd(n, d);
    Rational r;
    r.num_ = g > 1 ? n / g : n;
    r.den_ = g > 1 ? d / g : d;
    return r;
  }
  wide num_;
  wide den_;
};

long double value(Rational v) { return v.value(); }
long double value(long double v) { return v; }
long double abs(long double v) { return std::fabs(v); }

// ---------------------------------------------------------------- the independent computation

// The coefficients of the least-squares fit of y on the columns of `rows`,
// from the normal equations by Gauss-Jordan elimination.
template <class T>
std::vector<T> least_squares(const std::vector<std::vector<T>>& rows, const std::vector<T>& y) {
  const std::size_t p = rows[0].size();
  std::vector<std::vector<T>> a(p, std::vector<T>(p + 1, T(0)));
  for (std::size_t o = 0; o < rows.size(); ++o) {
    for (std::size_t i = 0; i < p; ++i) {
      for (std::size_t k = 0; k < p; ++k) a[i][k] += rows[o][i] * rows[o][k];
      a[i][p] += rows[o][i] * y[o];
    }
  }
  for (std::size_t c = 0; c < p; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < p; ++r) {
      if (abs(a[pivot][c]) < abs(a[r][c])) pivot = r;
    }
    std::swap(a[c], a[pivot]);
    for (std::size_t r = 0; r < p; ++r) {
      if (r == c) continue;
      T f = a[r][c] / a[c][c];
      for (std::size_t k = c; k <= p; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::vector<T> beta(p);
  for (std::size_t i = 0; i < p; ++i) beta[i] = a[i][p] / a[i][i];
  return beta;
}

// What the report shows, as computed here.
struct Figures {
  struct Group {
    int n;
    long double xmn, ymn, ssx, sp, ssy, b, a, r, dvss, ms;
  };
  std::array<Group, 2> g;
  long double resss, resms;                                   // about the separate lines
  long double pldssx, pldsp, pldssy, b2, resss1, pldms;       // about the parallel lines
  long double slopes_ss, slopes_ms, f1;                       // their difference
  long double ssbx, spbxy, ssby;                              // between the groups
  long double totssx, totsp, totssy, b3, a3, r3, wbss, wbms;  // about one common line
  long double means_ss, means_ms, f2;  // its difference from the parallel lines
  long double xmn, ymn;                // grand means
};

template <class T>
Figures figures(const std::array<std::vector<std::pair<T, T>>, 2>& data) {
  Figures f{};
  std::vector<std::vector<T>> separate, parallel, common;
  std::vector<T> ys;
  T sumx = 0, sumy = 0;
  int total = 0;
  std::array<T, 2> mx, my;
  for (std::size_t j = 0; j < 2; ++j) {
    const int n = static_cast<int>(data[j].size());
    T sx = 0, sy = 0;
    for (auto& [x, y] : data[j]) {
      sx += x;
      sy += y;
      T in0 = j == 0 ? 1 : 0, in1 = j == 1 ? 1 : 0;
      separate.push_back({in0, in0 * x, in1, in1 * x});
      parallel.push_back({in0, in1, x});
      common.push_back({T(1), x});
      ys.push_back(y);
    }
    mx[j] = sx / T(n);
    my[j] = sy / T(n);
    T ssx = 0, sp = 0, ssy = 0;
    for (auto& [x, y] : data[j]) {
      ssx += (x - mx[j]) * (x - mx[j]);
      sp += (x - mx[j]) * (y - my[j]);
      ssy += (y - my[j]) * (y - my[j]);
    }
    Figures::Group& g = f.g[j];
    g.n = n;
    g.xmn = value(mx[j]);
    g.ymn = value(my[j]);
    g.ssx = value(ssx);
    g.sp = value(sp);
    g.ssy = value(ssy);
    g.r = g.sp / std::sqrt(g.ssx * g.ssy);
    f.pldssx += g.ssx;
    f.pldsp += g.sp;
    f.pldssy += g.ssy;
    sumx += sx;
    sumy += sy;
    total += n;
  }
  const T gx = sumx / T(total), gy = sumy / T(total);
  f.xmn = value(gx);
  f.ymn = value(gy);

  // Separate lines: an intercept and a slope for each group.
  std::vector<T> s = least_squares(separate, ys);
  T resss = 0;
  for (std::size_t j = 0; j < 2; ++j) {
    T dv = 0;
    for (auto& [x, y] : data[j]) {
      T e = y - s[2 * j] - s[2 * j + 1] * x;
      dv += e * e;
    }
    resss += dv;
    f.g[j].a = value(s[2 * j]);
    f.g[j].b = value(s[2 * j + 1]);
    f.g[j].dvss = value(dv);
    f.g[j].ms = value(dv / T(f.g[j].n - 2));
  }
  const int resdf = f.g[0].n - 2 + f.g[1].n - 2;
  f.resss = value(resss);
  f.resms = value(resss / T(resdf));

  // Parallel lines: an intercept for each group, one slope.
  std::vector<T> q = least_squares(parallel, ys);
  T resss1 = 0;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    T e = ys[i] - q[0] * parallel[i][0] - q[1] * parallel[i][1] - q[2] * parallel[i][2];
    resss1 += e * e;
  }
  const int resdf1 = f.g[0].n - 1 + f.g[1].n - 1 - 1;
  f.b2 = value(q[2]);
  f.resss1 = value(resss1);
  f.pldms = value(resss1 / T(resdf1));
  const int slopedf = resdf1 - resdf;
  f.slopes_ss = value(resss1 - resss);
  f.slopes_ms = value((resss1 - resss) / T(slopedf));
  // A zero error mean square stands in for the F ratio.
  // A zero error mean square: F is 0 where the test's own sum is zero too,
  // else infinite.
  const long double inf = std::numeric_limits<long double>::infinity();
  f.f1 = resss == T(0) ? (resss1 == T(0) ? 0 : inf)
                       : value(((resss1 - resss) / T(slopedf)) / (resss / T(resdf)));

  // One line for all data.
  std::vector<T> c = least_squares(common, ys);
  T wbss = 0, tssx = 0, tsp = 0, tssy = 0;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    T x = common[i][1];
    T e = ys[i] - c[0] - c[1] * x;
    wbss += e * e;
    tssx += (x - gx) * (x - gx);
    tsp += (x - gx) * (ys[i] - gy);
    tssy += (ys[i] - gy) * (ys[i] - gy);
  }
  f.a3 = value(c[0]);
  f.b3 = value(c[1]);
  f.totssx = value(tssx);
  f.totsp = value(tsp);
  f.totssy = value(tssy);
  f.r3 = f.totsp / std::sqrt(f.totssx * f.totssy);
  f.wbss = value(wbss);
  f.wbms = value(wbss / T(total - 2));
  f.means_ss = value(wbss - resss1);
  f.means_ms = f.means_ss;  // one degree of freedom
  f.f2 = resss1 == T(0) ? (wbss == T(0) ? 0 : inf) : value((wbss - resss1) / (resss1 / T(resdf1)));

  // Between the groups: the group means about the grand means, weighted by the counts.
  T bx = 0, bxy = 0, by = 0;
  for (std::size_t j = 0; j < 2; ++j) {
    T n = T(f.g[j].n);
    bx += n * (mx[j] - gx) * (mx[j] - gx);
    bxy += n * (mx[j] - gx) * (my[j] - gy);
    by += n * (my[j] - gy) * (my[j] - gy);
  }
  f.ssbx = value(bx);
  f.spbxy = value(bxy);
  f.ssby = value(by);
  return f;
}

// ---------------------------------------------------------------- the data sets

struct Fixture {
  const char* name;
  std::array<const char*, 3> description;
  std::array<const char*, 2> source;
  std::array<std::vector<std::pair<int, int>>, 2> pairs;
};

// Unequal lines, one of them falling, with negative values.
const Fixture unequal_lines = {
    "unequal lines",
    {"Trial of two feeds", "  X = week, Y = gain (kg)", "\tfrom the farm records"},
    {"MALE", "FEMALE"},
    {{{{-2, 5}, {-1, 4}, {0, 4}, {1, 2}, {3, 1}},
      {{2, 3}, {3, 3}, {5, 6}, {6, 5}, {7, 8}, {9, 9}}}},
};

// Each group exactly on its own line, the two lines parallel: both error
// mean squares are exactly zero, and both F ratios are reported as 0.
const Fixture parallel_lines = {
    "parallel lines",
    {"Two exact lines", "Y = 2X - 1 and Y = 2X + 3", ""},
    {"LOW", "HIGH"},
    {{{{1, 1}, {2, 3}, {3, 5}}, {{2, 7}, {4, 11}, {6, 15}, {8, 19}}}},
};

// Positive values for the logarithms.
const Fixture dose_response = {
    "dose and response",
    {"Dose and response", "two strains", "X = dose, Y = response"},
    {"SPRING", "WINTER"},
    {{{{2, 3}, {3, 5}, {5, 6}, {7, 11}, {11, 12}},
      {{3, 2}, {4, 4}, {6, 5}, {9, 9}, {12, 10}, {15, 14}}}},
};

std::string data_text(const Fixture& fx, const char* eol = "\n") {
  std::string text;
  for (const char* line : fx.description) text += std::string(line) + eol;
  for (std::size_t j = 0; j < 2; ++j) {
    text += std::string(fx.source[j]) + eol + std::to_string(fx.pairs[j].size()) + eol;
    for (auto [x, y] : fx.pairs[j]) text += std::to_string(x) + " " + std::to_string(y) + eol;
  }
  return text;
}

bool logs_x_of(int choice) { return choice == 1 || choice == 2; }
bool logs_y_of(int choice) { return choice == 1 || choice == 3; }

// The independent figures of a data set under a transformation: exact for
// integers as they stand, long double from the double logarithms otherwise.
// The logarithms here are the math library's double ones; the program's may
// differ from them in the last bit, and its sums carry the rounding of the
// correction-factor method, together some 1e-14 on these small data. The
// check in `fixed` keeps every printed value 1e-9 (relative, above 1) from
// a boundary of its printed digits, so that the two print alike.
Figures figures_of(const Fixture& fx, int choice) {
  if (choice == 4) {
    std::array<std::vector<std::pair<Rational, Rational>>, 2> data;
    for (std::size_t j = 0; j < 2; ++j) {
      for (auto [x, y] : fx.pairs[j]) data[j].push_back({Rational(x), Rational(y)});
    }
    return figures(data);
  }
  std::array<std::vector<std::pair<long double, long double>>, 2> data;
  for (std::size_t j = 0; j < 2; ++j) {
    for (auto [x, y] : fx.pairs[j]) {
      double tx = logs_x_of(choice) ? std::log(double(x)) : x;
      double ty = logs_y_of(choice) ? std::log(double(y)) : y;
      data[j].push_back({tx, ty});
    }
  }
  return figures(data);
}

// ---------------------------------------------------------------- the expected report

// A value with `places` decimals, correctly rounded. The program computes in
// doubles and the figures here are exact or nearly so; the two print alike
// as long as no value lies within rounding of a place where the printed
// digits change (a half unit of the last place, or zero, where the sign
// changes). Such a value would make the comparison depend on rounding, so
// it is refused as a fixture rather than printed.
std::string fixed(long double v, int places) {
  const long double tolerance = 1e-9L * std::max(1.0L, std::fabs(v));
  const long double scaled = v * std::pow(10.0L, places);
  const long double from_half =
      std::fabs(scaled - std::floor(scaled) - 0.5L) / std::pow(10.0L, places);
  if (from_half < tolerance || (v != 0 && std::fabs(v) < tolerance)) {
    ADD_FAILURE() << "the fixture value " << static_cast<double>(v) << " lies within rounding of a "
                  << places << "-decimal boundary; choose other data";
  }
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*Lf", places, v);
  return buf;
}

std::string left(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}
std::string right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
std::string whole(long long v) { return std::to_string(v); }
std::string dashes(std::size_t n) { return std::string(n, '-'); }

// A row with sums, a slope and deviations (the group, "Pld W" and "W + B"
// rows): name 1-7, DF 8-11, SS-X 12-23, SP 24-35, SS-Y 36-47, b 48-55,
// then DF 56-59, SS 60-69, MS 70-79, all left-justified.
std::string sums_row(const std::string& name, int df, long double ssx, long double sp,
                     long double ssy, long double b, int dvdf, long double dvss, long double dvms) {
  return left(name, 7) + left(whole(df), 4) + left(fixed(ssx, 4), 12) + left(fixed(sp, 4), 12) +
         left(fixed(ssy, 4), 12) + left(fixed(b, 3), 8) + left(whole(dvdf), 4) +
         left(fixed(dvss, 3), 10) + left(fixed(dvms, 5), 10);
}

// The summary rows: after a TAB, name 9-15, then right-justified MEAN-X and
// MEAN-Y (3 decimals, 15 columns), a and b (5 decimals, 15), r (6, 12).
std::string summary_row(const std::string& name, long double xmn, long double ymn, long double a,
                        long double b, long double r) {
  return "\t" + left(name, 7) + right(fixed(xmn, 3), 15) + right(fixed(ymn, 3), 15) +
         right(fixed(a, 5), 15) + right(fixed(b, 5), 15) + right(fixed(r, 6), 12);
}

std::vector<std::string> expected_lines(const Fixture& fx, int choice, const Figures& f) {
  const int n0 = f.g[0].n, n1 = f.g[1].n, totn = n0 + n1;
  const int resdf = n0 - 2 + n1 - 2, plddf = n0 - 1 + n1 - 1, resdf1 = plddf - 1;
  std::vector<std::string> r = lines_of(testkit::crlf(reports::heading(
      std::string(fx.description[0]) + "\n" + fx.description[1] + "\n" + fx.description[2] + "\n",
      choice)));
  r.insert(r.end(),
           {
               "\t\t\t\tANOVA TABLE",
               "\t\t\t\t----- -----",
               "",
               dashes(90),
               "SOURCE  DF     SS-X         SP        SS-Y      b      DF    SS       MS         F",
               dashes(90),
           });
  for (std::size_t j = 0; j < 2; ++j) {
    const Figures::Group& g = f.g[j];
    r.push_back(sums_row(fx.source[j], g.n - 1, g.ssx, g.sp, g.ssy, g.b, g.n - 2, g.dvss, g.ms));
  }
  r.push_back(dashes(80));
  r.push_back(left("Total", 55) + left(whole(resdf), 4) + left(fixed(f.resss, 3), 10) +
              left(fixed(f.resms, 5), 10));
  r.push_back(dashes(80));
  r.push_back(
      sums_row("Pld W", plddf, f.pldssx, f.pldsp, f.pldssy, f.b2, resdf1, f.resss1, f.pldms));
  r.push_back(dashes(90));
  r.push_back(left("Difference between slops", 55) + left(whole(resdf1 - resdf), 4) +
              left(fixed(f.slopes_ss, 3), 10) + left(fixed(f.slopes_ms, 5), 10) +
              right(fixed(f.f1, 2), 8));
  r.push_back(dashes(90));
  r.push_back("Between" + left("1", 4) + left(fixed(f.ssbx, 4), 12) + left(fixed(f.spbxy, 4), 12) +
              left(fixed(f.ssby, 4), 12));
  r.push_back(dashes(80));
  r.push_back(
      sums_row("W + B", totn - 1, f.totssx, f.totsp, f.totssy, f.b3, totn - 2, f.wbss, f.wbms));
  r.push_back(dashes(90));
  r.push_back(left("Difference between corrected means", 56) + left("1", 4) +
              left(fixed(f.means_ss, 3), 10) + left(fixed(f.means_ms, 5), 10) +
              right(fixed(f.f2, 2), 8));
  r.push_back(dashes(90));
  for (int i = 0; i < 3; ++i) r.push_back("");
  r.push_back(dashes(90));
  r.push_back("\tSOURCE          MEAN-X        MEAN-Y          a             b           r");
  r.push_back(dashes(90));
  for (std::size_t j = 0; j < 2; ++j) {
    const Figures::Group& g = f.g[j];
    r.push_back(summary_row(fx.source[j], g.xmn, g.ymn, g.a, g.b, g.r));
  }
  r.push_back(summary_row("POOLED", f.xmn, f.ymn, f.a3, f.b3, f.r3));
  r.push_back(dashes(90));
  return r;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Compares byte for byte, and names the lines that differ.
void expect_same_report(const std::string& got, const std::string& expected) {
  if (got == expected) return;
  std::vector<std::string> g = lines_of(got), e = lines_of(expected);
  for (std::size_t i = 0; i < std::max(g.size(), e.size()); ++i) {
    std::string gi = i < g.size() ? g[i] : "(none)", ei = i < e.size() ? e[i] : "(none)";
    if (gi != ei)
      ADD_FAILURE() << "line " << i + 1 << "\n  got:      [" << gi << "]\n  expected: [" << ei
                    << "]";
  }
  ADD_FAILURE() << "the reports differ (" << got.size() << " bytes, expected " << expected.size()
                << ")";
}

// The report of a data file, written through the library as a run writes it.
std::string report_of(const std::string& data, int choice) {
  TextIn ip{std::string_view(data)};
  std::string out;
  TextOut op(out);
  write_report(ip, op, *choice_of(choice));
  return out;
}

#if EQREG_POSIX_SHELL
// Runs the built program on a data file with its three answers piped in;
// returns the exit status and the report.
std::pair<int, std::string> run_program(const std::string& data, int choice,
                                        const std::string& tag) {
  fs::path dir = testkit::fresh_dir("report-" + tag);
  fs::path in = dir / "in.dat", out = dir / "out.txt";
  {
    std::ofstream f(in, std::ios::binary);
    f << data;
  }
  std::string cmd = "printf '" + in.string() + " " + out.string() + " " + std::to_string(choice) +
                    "\\n' | " + EQREG_COMMAND + " >/dev/null 2>&1";
  return {testkit::shell(cmd), slurp(out)};
}
#endif

// ---------------------------------------------------------------- whole reports

struct WholeRun {
  const Fixture* fixture;
  int choice;
};

const WholeRun whole_runs[] = {
    {&unequal_lines, 4}, {&parallel_lines, 4}, {&dose_response, 1},
    {&dose_response, 2}, {&dose_response, 3},  {&dose_response, 4},
};

TEST(WholeReport, MatchesTheIndependentComputationByteForByte) {
  for (const WholeRun& run : whole_runs) {
    SCOPED_TRACE(std::string(run.fixture->name) + ", choice " + std::to_string(run.choice));
    std::vector<std::string> expected =
        expected_lines(*run.fixture, run.choice, figures_of(*run.fixture, run.choice));
    ASSERT_EQ(expected.size(), 43u);
    // A zero error mean square is said in a note after the last rule.
    const Figures f = figures_of(*run.fixture, run.choice);
    const bool zero = f.resss == 0 || f.resss1 == 0;
    std::vector<std::string> got = lines_of(report_of(data_text(*run.fixture), run.choice));
    ASSERT_EQ(got.size() > 43, zero);
    if (zero) {
      EXPECT_EQ(got[43].rfind("Note: ", 0), 0u) << got[43];
      got.resize(43);
    }
    expect_same_report(joined(got), joined(expected));
  }
}

#if EQREG_POSIX_SHELL
TEST(WholeReport, TheProgramWithPipedAnswersWritesTheSameReport) {
  // The data file with CR LF line ends, as written on the program's platform.
  for (int choice : {1, 4}) {
    SCOPED_TRACE("choice " + std::to_string(choice));
    auto [status, report] =
        run_program(data_text(dose_response, "\r\n"), choice, "dose" + std::to_string(choice));
    EXPECT_EQ(status, exit_ok);
    expect_same_report(
        report, joined(expected_lines(dose_response, choice, figures_of(dose_response, choice))));
  }
}
#endif

// ---------------------------------------------------------------- rows that carry a rule of the
// analysis

// Report lines by their number, counted from 1.
std::string report_line(const std::string& report, std::size_t n) {
  std::vector<std::string> lines = lines_of(report);
  return n - 1 < lines.size() ? lines[n - 1] : "(no line " + std::to_string(n) + ")";
}

// (The statistics tests hold the zero error mean square, the counts and the
// grand means as quantities. These three hold them as the report prints
// them, through the whole pipeline: they catch a writer that prints another
// slot or count than the one named, or the F's field of another row, which
// the quantities alone never show.)
// Two exact parallel lines: no error for either test; the slopes agree (F
// 0.00) and the lines lie apart (F inf, right-justified as printf has it).
TEST(ReportRows, AZeroErrorMeanSquareShowsAnFOfZeroOrInf) {
  std::string report = report_of(data_text(parallel_lines), 4);
  std::string slopes = report_line(report, 26), means = report_line(report, 32);
  ASSERT_EQ(slopes.rfind("Difference between slops", 0), 0u) << slopes;
  ASSERT_EQ(means.rfind("Difference between corrected means", 0), 0u) << means;
  EXPECT_EQ(slopes.substr(slopes.size() - 8), "    0.00") << "F for slopes";
  EXPECT_EQ(means.substr(means.size() - 8), "     inf") << "F for corrected means";
  EXPECT_EQ(report_line(report, 22).substr(55), "3   0.000     0.00000   ")
      << "Total: resdf, resss, resms";
}

TEST(ReportRows, TheDegreesOfFreedomOfGroupsOfThreeAndFour) {
  std::string report = report_of(data_text(parallel_lines), 4);
  struct Field {
    std::size_t line, column;  // counted from 1
    const char* what;
    const char* df;
  };
  const Field fields[] = {
      {19, 8, "group of 3, n - 1", "2   "},
      {19, 56, "group of 3, n - 2", "1   "},
      {20, 8, "group of 4, n - 1", "3   "},
      {20, 56, "group of 4, n - 2", "2   "},
      {22, 56, "resdf", "3   "},
      {24, 8, "plddf", "5   "},
      {24, 56, "resdf1", "4   "},
      {26, 56, "slopes", "1   "},
      {28, 8, "between", "1   "},
      {30, 8, "W + B, totn - 1", "6   "},
      {30, 56, "W + B, totn - 2", "5   "},
      {32, 57, "corrected means", "1   "},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(report_line(report, f.line).substr(f.column - 1, 4), f.df) << f.what;
  }
}

TEST(ReportRows, ThePooledLineIsTheLineOfAllDataNotThePooledSlope) {
  Figures f = figures_of(unequal_lines, 4);
  ASSERT_NE(fixed(f.b2, 5), fixed(f.b3, 5)) << "the fixture separates the two slopes";
  std::string report = report_of(data_text(unequal_lines), 4);
  std::string pooled = report_line(report, 42), wb = report_line(report, 30);
  ASSERT_EQ(pooled.rfind("\tPOOLED ", 0), 0u) << pooled;
  // After the TAB: name 1-7, MEAN-X 8-22, MEAN-Y 23-37, a 38-52, b 53-67, r 68-79.
  EXPECT_EQ(pooled.substr(53, 15), right(fixed(f.b3, 5), 15)) << "b of the POOLED line";
  EXPECT_EQ(pooled.substr(38, 15), right(fixed(f.a3, 5), 15)) << "a of the POOLED line";
  EXPECT_EQ(wb.substr(47, 8), left(fixed(f.b3, 3), 8)) << "b of the W + B row";
}

TEST(ReportRows, GrandMeansWeightEachGroupByItsCount) {
  // Ten pairs with a mean X of 1, thirty with a mean X of 2: 70 / 40 = 1.75.
  std::string data = "d\nd\nd\nTEN 10\n";
  for (int i = 0; i < 10; ++i) data += (i % 2 == 0 ? "0 " : "2 ") + std::to_string(i) + "\n";
  data += "THIRTY 30\n";
  for (int i = 0; i < 30; ++i) data += (i % 2 == 0 ? "1 " : "3 ") + std::to_string(i % 7) + "\n";
  std::string pooled = report_line(report_of(data, 4), 42);
  EXPECT_EQ(pooled.substr(0, 23), "\tPOOLED           1.750")
      << "not 1.500, the mean of the two means";
}

// ---------------------------------------------------------------- rendering and layout

// Quantities set by hand, for the writers alone.
using Tables = Results;

Tables plain_tables() {
  Tables s;
  for (std::size_t j = 0; j < 2; ++j) {
    Group& g = s.g[j];
    g.source = j == 0 ? "A" : "FEMALE";
    g.n = 5;
    g.ssx = 1;
    g.spxy = 2;
    g.ssy = 3;
    g.xmn = 1;
    g.ymn = 2;
    s.l.a[j] = 0.5;
    s.l.b[j] = 0.5;
    s.l.r[j] = 0.75;
    s.v.group[j] = {3, 0.25, 0.125};
  }
  s.t.totn = 10;
  s.t.pldssx = 2, s.t.pldspxy = 4, s.t.pldssy = 6;
  s.t.ssbx = 1, s.t.spbxy = 2, s.t.ssby = 3;
  s.t.totssx = 3, s.t.totspxy = 6, s.t.totssy = 9;
  s.t.totxmn = 1, s.t.totymn = 2;
  s.l.b[2] = 2;
  s.l.a[3] = 1, s.l.b[3] = 2, s.l.r[3] = 0.5;
  s.v.total = {6, 0.5, 0.25};
  s.v.plddf = 8;
  s.v.pld = {7, 0.75, 0.125};
  s.v.slopes = {1, 0.5, 0.5, 2};
  s.v.nd = 1;
  s.v.wb = {8, 1.5, 0.1875};
  s.v.means = {1, 0.75, 0.75, 6};
  return s;
}

// The tables as written: the analysis-of-variance table from line 1, the
// summary table from line 22.
std::string tables_text(const Tables& s) { return pipeline::tables_of(s); }

TEST(Rendering, NumbersAreFixedPointCorrectlyRoundedAndNeverCut) {
  struct Case {
    const char* what;
    std::function<void(Tables&)> set;
    std::size_t line;
    std::string expected;
  };
  const std::string group_head = "A      4   1.0000      2.0000      3.0000      ";
  const std::string group_tail = "3   0.250     0.12500   ";
  const std::string slopes_head =
      "Difference between slops" + std::string(31, ' ') + "1   0.500     0.50000   ";
  const std::string summary_head =
      "\tA      " + std::string(10, ' ') + "1.000" + std::string(10, ' ') + "2.000";
  const Case cases[] = {
      {"as set", [](Tables&) {}, 7, group_head + "0.500   " + group_tail},
      {"minus one half", [](Tables& s) { s.l.b[0] = -0.5; }, 7,
       group_head + "-0.500  " + group_tail},
      {"a tie goes to the even digit, down", [](Tables& s) { s.l.b[0] = 0.0625; }, 7,
       group_head + "0.062   " + group_tail},
      {"a tie goes to the even digit, up", [](Tables& s) { s.l.b[0] = 0.1875; }, 7,
       group_head + "0.188   " + group_tail},
      {"the double nearest 1.0005 lies below it", [](Tables& s) { s.l.b[0] = 1.0005; }, 7,
       group_head + "1.000   " + group_tail},
      {"the double nearest 0.3335 lies above it", [](Tables& s) { s.l.b[0] = 0.3335; }, 7,
       group_head + "0.334   " + group_tail},
      {"a negative value that rounds to zero keeps its sign", [](Tables& s) { s.l.b[0] = -0.0004; },
       7, group_head + "-0.000  " + group_tail},
      {"a negative zero has no sign", [](Tables& s) { s.l.b[0] = -0.0; }, 7,
       group_head + "0.000   " + group_tail},
      // A figure that fills or overflows its field is kept apart from the
      // next one by a blank, and the row moves on by it.
      {"a value too wide for its field is written whole, then a blank",
       [](Tables& s) { s.g[0].ssx = 12345678.25; }, 7,
       "A      4   12345678.2500 2.0000      3.0000      0.500   " + group_tail},
      {"a slope too wide for its field", [](Tables& s) { s.l.b[0] = 12345.678; }, 7,
       group_head + "12345.678 3   0.250     0.12500   "},
      {"a count of 1000 fills its field", [](Tables& s) { s.g[0].n = 1001; }, 7,
       "A      1000 1.0000      2.0000      3.0000      0.500   " + group_tail},
      {"two wide figures in a row, each apart",
       [](Tables& s) {
         s.g[0].ssx = 12345678.25;
         s.g[0].spxy = -23456789.5;
       },
       7, "A      4   12345678.2500 -23456789.5000 3.0000      0.500   " + group_tail},
      {"a right-justified figure as wide as its field stays apart from the one before",
       [](Tables& s) {
         s.g[0].ymn = 7516493.252;
         s.l.a[0] = -13619012.27533;
       },
       28,
       "\tA      " + std::string(10, ' ') + "1.000    7516493.252 -13619012.27533" +
           "        0.50000    0.750000"},
      {"a small negative mean square", [](Tables& s) { s.v.group[0].ms = -0.000001; }, 7,
       group_head + "0.500   3   0.250     -0.00000  "},
      {"an F of 0", [](Tables& s) { s.v.slopes.f = 0; }, 14, slopes_head + "    0.00"},
      {"a negative F that rounds to zero", [](Tables& s) { s.v.slopes.f = -0.004; }, 14,
       slopes_head + "   -0.00"},
      {"a negative zero F", [](Tables& s) { s.v.slopes.f = -0.0; }, 14, slopes_head + "    0.00"},
      {"the double nearest 2.675 lies below it", [](Tables& s) { s.v.slopes.f = 2.675; }, 14,
       slopes_head + "    2.67"},
      {"0.125 is a tie, to the even digit", [](Tables& s) { s.v.slopes.f = 0.125; }, 14,
       slopes_head + "    0.12"},
      {"0.375 is a tie, to the even digit", [](Tables& s) { s.v.slopes.f = 0.375; }, 14,
       slopes_head + "    0.38"},
      {"an F too wide for its field", [](Tables& s) { s.v.slopes.f = 123456.789; }, 14,
       slopes_head + "123456.79"},
      {"a summary row as set", [](Tables&) {}, 28,
       summary_head + "        0.50000        0.50000    0.750000"},
      {"a negative intercept inside its field", [](Tables& s) { s.l.a[0] = -1234.5; }, 28,
       summary_head + "    -1234.50000        0.50000    0.750000"},
      {"a correlation of minus one", [](Tables& s) { s.l.r[0] = -1; }, 28,
       summary_head + "        0.50000        0.50000   -1.000000"},
      {"a negative zero mean", [](Tables& s) { s.g[0].ymn = -0.0; }, 28,
       "\tA      " + std::string(10, ' ') + "1.000" + std::string(10, ' ') + "0.000" +
           "        0.50000        0.50000    0.750000"},
      {"a mean too wide for its field pushes the row right", [](Tables& s) { s.g[0].xmn = 1e15; },
       28,
       "\tA      1000000000000000.000" + std::string(10, ' ') + "2.000" +
           "        0.50000        0.50000    0.750000"},
  };
  for (const Case& c : cases) {
    Tables s = plain_tables();
    c.set(s);
    EXPECT_EQ(report_line(tables_text(s), c.line), c.expected) << c.what;
  }
}

TEST(Layout, FieldsStartUnderTheirHeadingWords) {
  std::vector<std::string> lines = lines_of(tables_text(plain_tables()));
  ASSERT_EQ(lines.size(), 31u);
  const std::string& heading = lines[4];
  EXPECT_EQ(heading.size(), 82u);
  // Heading words, columns counted from 1.
  const std::pair<std::size_t, const char*> words[] = {
      {1, "SOURCE"}, {9, "DF"},  {16, "SS-X"}, {29, "SP"}, {39, "SS-Y"},
      {49, "b"},     {56, "DF"}, {62, "SS"},   {71, "MS"}, {82, "F"}};
  for (auto [col, word] : words)
    EXPECT_EQ(heading.substr(col - 1, std::string(word).size()), word) << word;

  // Where each value of a row starts: a blank before it, a digit at it.
  auto starts = [](const std::string& row, std::size_t col) {
    return row.size() > col - 1 && row[col - 1] != ' ' && (col == 1 || row[col - 2] == ' ');
  };
  for (std::size_t n : {7u, 8u, 12u, 18u}) {
    const std::string& row = lines[n - 1];
    EXPECT_EQ(row.size(), 79u) << "line " << n;
    for (std::size_t col : {8u, 12u, 24u, 36u, 48u, 56u, 60u, 70u})
      EXPECT_TRUE(starts(row, col)) << "line " << n << ", column " << col;
  }
  EXPECT_EQ(lines[9].size(), 79u) << "Total";
  EXPECT_EQ(lines[13].size(), 87u) << "slopes";
  EXPECT_EQ(lines[15].size(), 47u) << "Between";
  EXPECT_EQ(lines[19].size(), 88u) << "corrected means";
  for (std::size_t col : {56u, 60u, 70u}) {
    EXPECT_TRUE(starts(lines[9], col)) << "Total, column " << col;
    EXPECT_TRUE(starts(lines[13], col)) << "slopes, column " << col;
  }
  for (std::size_t col : {57u, 61u, 71u})
    EXPECT_TRUE(starts(lines[19], col)) << "corrected means, column " << col;
  EXPECT_EQ(lines[13].substr(79), "    2.00") << "F ends in column 87";
  EXPECT_EQ(lines[19].substr(80), "    6.00") << "F ends in column 88";
  EXPECT_EQ(lines[6].substr(0, 8), "A      4") << "a short name is padded to 7 columns";
  EXPECT_EQ(lines[7].substr(0, 8), "FEMALE 4") << "a name of 6 leaves one blank";

  // The summary: a TAB, then with TAB stops every 8 columns the text from column 9.
  EXPECT_EQ(lines[25],
            "\tSOURCE          MEAN-X        MEAN-Y          a             b           r");
  for (std::size_t n : {28u, 29u, 30u})
    EXPECT_EQ(lines[n - 1].size(), 1u + 79u) << "line " << n << ": 87 columns";
  EXPECT_EQ(lines[29].substr(0, 8), "\tPOOLED ");
}

TEST(Layout, RulesAreDashesAndALineEnd) {
  for (int width : {90, 80}) {  // the report's two widths of rule
    std::string out;
    TextOut op(out);
    drawln(op, static_cast<count>(width));
    EXPECT_EQ(out, std::string(static_cast<std::size_t>(width), '-') + "\r\n") << "width " << width;
  }
  std::vector<std::string> lines = lines_of(tables_text(plain_tables()));
  for (std::size_t n : {4u, 6u, 13u, 15u, 19u, 21u, 25u, 27u, 31u})
    EXPECT_EQ(lines[n - 1], dashes(90)) << "line " << n;
  for (std::size_t n : {9u, 11u, 17u}) EXPECT_EQ(lines[n - 1], dashes(80)) << "line " << n;
  for (std::size_t n : {22u, 23u, 24u}) EXPECT_EQ(lines[n - 1], "") << "line " << n;
}

}  // namespace
