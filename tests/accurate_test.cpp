// The sums about the origins: the same results whatever the offset of the
// data; the usual report kept wherever it prints the same figures; the
// comparison's tolerance; the list of printed figures against the report's
// own formats. (The reports of ill-conditioned data against exact
// arithmetic are tests/accuracy/accuracy_test.py.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "input/groups.h"
#include "report/figures.h"
#include "report/render.h"
#include "report/report.h"
#include "stats/accurate.h"
#include "textin.h"
#include "textout.h"

#include "pipeline.h"
#include "testkit.h"

namespace {

using namespace eqreg;
namespace fs = std::filesystem;

const std::string description = "d1\nd2\nd3\n";

using pipeline::data_of;

// The report as the program writes it, and the note it gives.
struct Written {
  std::string report;
  std::string note;
};
Written written(const std::string& text, int choice) {
  TextIn ip{std::string_view(text)};
  Written w;
  TextOut op(w.report);
  w.note = write_report(ip, op, *choice_of(choice));
  return w;
}

// The tables written from one set of results.
std::string tables(const Results& r) { return pipeline::tables_of(r); }

std::string pair_lines(const std::vector<std::pair<double, double>>& pairs, double dx) {
  std::string out;
  char buf[80];
  for (auto [x, y] : pairs) {
    std::snprintf(buf, sizeof buf, "%.17g %.17g\n", x + dx, y);
    out += buf;
  }
  return out;
}

// ---------------------------------------------------------------- offsets

TEST(SumsAboutTheOrigins, GiveTheSameFiguresWhateverTheOffsetOfX) {
  // Values in eighths, so that every shifted value is the same double
  // shifted exactly: the analysis must not change with the offset, which
  // the usual sums lose from 2^30 on.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> eighths(0, 800);
  std::normal_distribution<double> noise(0, 0.5);
  std::vector<std::pair<double, double>> a, b;
  for (int i = 0; i < 40; ++i) {
    double x = eighths(random) / 8.0;
    a.emplace_back(x, std::round((3 + 0.2 * x + noise(random)) * 8) / 8);
  }
  for (int i = 0; i < 30; ++i) {
    double x = eighths(random) / 8.0;
    b.emplace_back(x, std::round((4 + 0.25 * x + noise(random)) * 8) / 8);
  }
  auto text = [&](double dx) {
    return description + "A 40\n" + pair_lines(a, dx) + "B 30\n" + pair_lines(b, dx);
  };
  const std::optional<Results> usual = usual_results(data_of(text(0)));
  ASSERT_TRUE(usual);
  const Results& near = *usual;
  for (double dx : {0x1p20, 0x1p30, 0x1p40}) {
    const Results far = accurate_results(data_of(text(dx)));
    SCOPED_TRACE(dx);
    auto close = [](double got, double want, const char* what) {
      EXPECT_NEAR(got, want, 1e-11 * std::fmax(1, std::fabs(want))) << what;
    };
    auto moved = [](double got, long double want, double slack, const char* what) {
      EXPECT_LE(std::fabs(got - want), 4 * 0x1p-53 * std::fabs(got) + slack) << what;
    };
    for (std::size_t j = 0; j < 2; ++j) {
      close(far.g[j].ssx, near.g[j].ssx, "SS-X");
      close(far.g[j].spxy, near.g[j].spxy, "SP");
      close(far.g[j].ssy, near.g[j].ssy, "SS-Y");
      close(far.l.b[j], near.l.b[j], "b");
      close(far.l.r[j], near.l.r[j], "r");
      // The mean moves with X, and the intercept by -b dx, each to within
      // the last bits of its double (and of b, times dx).
      moved(far.g[j].xmn, near.g[j].xmn + static_cast<long double>(dx), 0, "mean of X");
      moved(far.l.a[j], near.l.a[j] - static_cast<long double>(near.l.b[j]) * dx,
            1e-13 * std::fabs(near.l.b[j]) * dx, "a");
    }
    close(far.t.ssbx, near.t.ssbx, "between SS-X");
    close(far.t.spbxy, near.t.spbxy, "between SP");
    close(far.t.totssx, near.t.totssx, "total SS-X");
    moved(far.t.totxmn, near.t.totxmn + static_cast<long double>(dx), 0, "grand mean of X");
    close(far.v.slopes.f, near.v.slopes.f, "F for slopes");
    close(far.v.means.f, near.v.means.f, "F for corrected means");
  }
}

TEST(SumsAboutTheOrigins, GroupsFarApartKeepTheirOwnSpread) {
  // Two groups a million apart in X, each with a spread of a few units:
  // each is summed about its own origin, and the sums across the groups
  // about the first group's.
  const std::string text = description + "A 4\n1 1\n2 3\n3 2\n4 5\nB 4\n" +
                           "1000001 2\n1000002 2.5\n1000003 4\n1000004 4.5\n";
  const Results r = accurate_results(data_of(text));
  // By hand: group A, SS-X 5, SP 5.5, SS-Y 8.75; group B, SS-X 5, SP 4.5,
  // SS-Y 4.25. Between: n0 n1 / N (mean difference)^2 = 2 * 1e6^2.
  EXPECT_DOUBLE_EQ(r.g[0].ssx, 5);
  EXPECT_DOUBLE_EQ(r.g[0].spxy, 5.5);
  EXPECT_DOUBLE_EQ(r.g[0].ssy, 8.75);
  EXPECT_DOUBLE_EQ(r.g[1].ssx, 5);
  EXPECT_DOUBLE_EQ(r.g[1].spxy, 4.5);
  EXPECT_DOUBLE_EQ(r.g[1].ssy, 4.25);
  EXPECT_DOUBLE_EQ(r.t.ssbx, 2e12);
  EXPECT_DOUBLE_EQ(r.g[1].xmn, 1000002.5);
  // a of B: 3.25 - 0.9 * 1000002.5.
  EXPECT_NEAR(r.l.a[1], 3.25 - 0.9 * 1000002.5, 1e-8);
}

TEST(AccurateFigures, TestSumsInClosedFormAndErrorSumsFromTheLines) {
  // The groups above, by hand: A has b 1.1 and an error sum 8.75 - 5.5^2/5
  // = 2.7, B b 0.9 and 4.25 - 4.5^2/5 = 0.2. The slopes' sum (1.1 - 0.9)^2
  // * 5 * 5 / 10 = 0.1, so that resss1 = 3 (pooled: 13 - 10^2/10). Means:
  // dy = 3.25 - 2.75 = 0.5, dx = 1e6, bw = 1, so the corrected means' sum
  // is (0.5 - 1e6)^2 / (1/4 + 1/4 + 1e12/10) = 9.9999899999525 (exact
  // rational arithmetic), and W + B's error is 3 more.
  const std::string text = description + "A 4\n1 1\n2 3\n3 2\n4 5\nB 4\n" +
                           "1000001 2\n1000002 2.5\n1000003 4\n1000004 4.5\n";
  const Results r = accurate_results(data_of(text));
  EXPECT_NEAR(r.v.group[0].ss, 2.7, 1e-14);
  EXPECT_NEAR(r.v.group[1].ss, 0.2, 1e-14);
  EXPECT_NEAR(r.v.slopes.ss, 0.1, 1e-14);
  EXPECT_NEAR(r.v.pld.ss, 3.0, 1e-14);
  EXPECT_NEAR(r.v.means.ss, 9.9999899999525, 1e-12);
  EXPECT_NEAR(r.v.wb.ss, 12.9999899999525, 1e-12);
  EXPECT_NEAR(r.v.slopes.f, 0.1 / (2.9 / 4), 1e-14);
  EXPECT_NEAR(r.v.means.f, 16.666649999920832, 1e-12);
  EXPECT_DOUBLE_EQ(r.l.b[2], 1.0);
  EXPECT_EQ(r.v.resss_zero, Zero::none);
  EXPECT_EQ(r.v.resss1_zero, Zero::none);
}

TEST(AccurateFigures, WideAndNarrowValuesAreAnalysed) {
  // SS-X * SS-Y leaves the range of a double (about 2e260 * 2e260, or
  // 2e-260 * 2e-260), though every figure is a double: r is formed from
  // the two roots. A: x 1, 2, 3 and y 1, 3, 2 (r = 0.5); B: x 1 to 4 and y
  // 2, 1, 4, 3 (r = 3/5), each scaled.
  for (const char* scale : {"e130", "e-130"}) {
    SCOPED_TRACE(scale);
    auto v = [scale](int k) { return std::to_string(k) + scale; };
    const std::string text = description + "A 3\n" + v(1) + " " + v(1) + "\n" + v(2) + " " + v(3) +
                             "\n" + v(3) + " " + v(2) + "\nB 4\n" + v(1) + " " + v(2) + "\n" +
                             v(2) + " " + v(1) + "\n" + v(3) + " " + v(4) + "\n" + v(4) + " " +
                             v(3) + "\n";
    Written w = written(text, 4);
    EXPECT_NE(w.report.find("0.500000\r\n"), std::string::npos) << w.report;
    EXPECT_NE(w.report.find("0.600000\r\n"), std::string::npos) << w.report;
    const Results r = accurate_results(data_of(text));
    EXPECT_NEAR(r.l.r[0], 0.5, 1e-15);
    EXPECT_NEAR(r.l.r[1], 0.6, 1e-15);
  }
}

// ---------------------------------------------------------------- the usual report kept

TEST(UsualReport, WellConditionedDataKeepItAndGetNoNote) {
  std::vector<std::pair<std::string, std::string>> sets;
  for (const auto& entry : fs::directory_iterator(EQREG_EXAMPLES)) {
    if (entry.path().extension() == ".dat") {
      sets.emplace_back(entry.path().filename().string(), testkit::slurp(entry.path()));
    }
  }
  // Moderate data as people have them: two decimals, no offset.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> x_of(1, 100);
  std::normal_distribution<double> noise(0, 3);
  for (int k = 0; k < 20; ++k) {
    std::string text = description;
    for (const char* name : {"MALE", "FEMALE"}) {
      const int n = 5 + k * 9;
      text += std::string(name) + " " + std::to_string(n) + "\n";
      char buf[64];
      for (int i = 0; i < n; ++i) {
        double x = x_of(random);
        std::snprintf(buf, sizeof buf, "%.2f %.2f\n", x,
                      std::fmax(0.5, 4 + 0.7 * x + noise(random)));
        text += buf;
      }
    }
    sets.emplace_back("moderate " + std::to_string(k), text);
  }
  for (const auto& [name, text] : sets) {
    for (int choice = 1; choice <= 4; ++choice) {
      SCOPED_TRACE(name + ", choice " + std::to_string(choice));
      Written w = written(text, choice);
      EXPECT_EQ(w.note, "");
      const std::optional<Results> r = usual_results(data_of(text, choice));
      ASSERT_TRUE(r);
      const std::string usual = tables(*r);
      ASSERT_GE(w.report.size(), usual.size());
      EXPECT_EQ(w.report.substr(w.report.size() - usual.size()), usual);
    }
  }
}

TEST(UsualReport, IsReplacedWithANoteWhereItsFiguresDiffer) {
  // Hours as Julian dates: the usual sums keep no digit of SS-X.
  std::string text = description + "A 5\n";
  for (int i = 0; i < 5; ++i)
    text += "2460000." + std::to_string(1 + 2 * i) + " " + std::to_string(i * i) + "\n";
  text += "B 4\n2460000.2 1\n2460000.4 2\n2460000.6 2\n2460000.8 5\n";
  Written w = written(text, 4);
  EXPECT_EQ(w.note.rfind("note: the figures come from a careful computation and are right", 0), 0u)
      << w.note;
  EXPECT_NE(w.note.find("as the values are large beside their spread"), std::string::npos)
      << w.note;
  // The centres, to at most 10 digits: each group's mean by the usual sums
  // (A's is stored as 2460000.5000000005).
  EXPECT_NE(w.note.find("X = 2460000.5, Y = 6 (A); X = 2460000.5, Y = 2.5 (B)."), std::string::npos)
      << w.note;
  // The report: the accurate tables, then the same words after "Note:",
  // wrapped within 90 columns.
  const Data d = data_of(text);
  const std::string tables_text = tables(accurate_results(d));
  const std::size_t at = w.report.find(tables_text);
  ASSERT_NE(at, std::string::npos);
  std::string words;
  std::size_t line_start = at + tables_text.size();
  ASSERT_EQ(w.report.compare(line_start, 6, "Note: "), 0);
  while (line_start < w.report.size()) {
    const std::size_t end = w.report.find("\r\n", line_start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - line_start, 90u);
    words += (words.empty() ? "" : " ") + w.report.substr(line_start + 6, end - line_start - 6);
    line_start = end + 2;
  }
  EXPECT_EQ("note: " + words, w.note);
}

TEST(UsualReport, KeepsItsBytesAndGetsANoteWhenAnErrorIsExactlyZero) {
  // Both groups exactly on the line Y = 2X: the usual sums give a zero error
  // for both tests, and so do the accurate ones; the slopes agree and the
  // lines coincide, so both F are 0.00 and the usual tables stand, with the
  // note after them.
  const std::string text = description + "A 3\n1 2\n2 4\n3 6\nB 4\n2 4\n3 6\n5 10\n9 18\n";
  Written w = written(text, 4);
  EXPECT_EQ(w.note.rfind("note: the points lie on parallel lines exactly", 0), 0u) << w.note;
  EXPECT_NE(w.note.find("F for slopes is 0.00"), std::string::npos) << w.note;
  EXPECT_NE(w.note.find("F for corrected means is 0.00"), std::string::npos) << w.note;
  const std::optional<Results> r = usual_results(data_of(text));
  ASSERT_TRUE(r);
  const std::string usual = tables(*r);
  EXPECT_NE(w.report.find(usual + "Note: "), std::string::npos);
}

TEST(Note, SaysWhetherTheUsualSumsCannotFormTheFiguresOrWouldPrintOthers) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // X = 1e15 + k: the usual SS-X of A cancels to nothing, and the usual
  // computation refuses the data; hours as Julian dates keep a few wrong
  // digits of it, which the usual report would print.
  std::string julian = description + "A 5\n";
  for (int i = 0; i < 5; ++i)
    julian += "2460000." + std::to_string(1 + 2 * i) + " " + std::to_string(i * i) + "\n";
  julian += "B 4\n2460000.2 1\n2460000.4 2\n2460000.6 2\n2460000.8 5\n";
  const Case cases[] = {
      {"X = 1e15 + k",
       description + "A 4\n1000000000000001 1\n1000000000000002 2\n1000000000000003 4\n" +
           "1000000000000004 3\nB 3\n1 1\n2 3\n3 4\n",
       "the usual one cannot form them,"},
      {"Julian dates", julian, "the usual one would print others,"},
  };
  for (const Case& c : cases) {
    Written w = written(c.text, 4);
    EXPECT_NE(w.note.find(c.reason), std::string::npos) << c.what << ": " << w.note;
    EXPECT_NE(w.report.find(std::string("Note: the figures come from a careful computation")),
              std::string::npos)
        << c.what;
  }
}

TEST(ZeroRule, SaysWhichTestHasNoError) {
  struct Case {
    const char* what;
    std::string pairs;
    Zero slopes, means;  // the zero found for each test's error
    const char* note;    // what the note says of it, after its "The"
  };
  const Case cases[] = {
      // Each group on its own line, the slopes 2 and 1: no error about the
      // separate lines; about the parallel lines, B's points lie off.
      {"separate lines", "A 3\n1 2\n2 4\n3 6\nB 3\n1 2\n2 3\n3 4\n", Zero::exact, Zero::none,
       "points lie on their own lines exactly, so the error mean square for slopes is "
       "zero: F for slopes is inf, as the slopes differ."},
      // Y = 2X and Y = 2X + 1: no error about either.
      {"parallel lines", "A 3\n1 2\n2 4\n3 6\nB 3\n1 3\n2 5\n3 7\n", Zero::exact, Zero::exact,
       "points lie on parallel lines exactly, so both error mean squares are zero: F for "
       "slopes is 0.00, as the slopes agree, F for corrected means is inf, as the parallel "
       "lines lie apart."},
  };
  for (const Case& c : cases) {
    const std::string text = description + c.pairs;
    const Results r = accurate_results(data_of(text));
    EXPECT_EQ(r.v.resss_zero, c.slopes) << c.what;
    EXPECT_EQ(r.v.resss1_zero, c.means) << c.what;
    Written w = written(text, 4);
    EXPECT_NE(w.note.find(c.note), std::string::npos) << c.what << ": " << w.note;
  }
}

TEST(ZeroRule, TheRoundingOfTheValuesFromTheirSums) {
  // Four values about the origin 3 with sum 2 and sum of squares 10: the
  // values' own sum of squares is 10 + 2*3*2 + 4*3*3 = 58, times u^2 =
  // 2^-106. Stored logarithms add u(1 + 2|v|) each: 2n + 8*58 in units of
  // 2^-106, that is 8 + 464.
  Group about;
  about.n = 4;
  about.xt = 2;
  about.ssx = 10;
  about.yt = -2;  // Y about the origin -3: the same sums
  about.ssy = 10;
  const Origin o{3, -3};
  const Rounding plain = rounding_of(about, o, false, false);
  EXPECT_EQ(plain.rx, std::ldexp(58.0, -106));
  EXPECT_EQ(plain.ry, std::ldexp(58.0, -106));
  const Rounding logged = rounding_of(about, o, true, false);
  EXPECT_EQ(logged.rx, std::ldexp(472.0, -106));
  EXPECT_EQ(logged.ry, plain.ry);
  EXPECT_EQ(rounding_of(about, o, false, true).ry, std::ldexp(472.0, -106));
}

TEST(ZeroRule, TakesAnErrorSumAsZeroOnlyWithinTheRoundingOfTheValues) {
  // A: (1, 2), (2, 4.5), (3, 6), slope 2, residuals -1/6, 1/3, -1/6: its
  // error SS is 1/6. B on Y = X: none. About the parallel lines (slope
  // 3/2): SS-Y 49/6 + 2 less SP^2/SS-X = 36/4, an error SS of 7/6.
  // The rounding of the values is set by hand, rx and ry for each group:
  // an error SS is taken as zero within 2 (ry + b^2 rx) summed over the
  // groups, with the slopes of the model's lines (2 and 1 for the separate
  // lines, 3/2 for the parallel ones).
  const std::string text = description + "A 3\n1 2\n2 4.5\n3 6\nB 3\n1 1\n2 2\n3 3\n";
  struct Case {
    double rx, ry;
    Zero slopes, means;
  };
  const Case cases[] = {
      {0, 1.0 / 12, Zero::rounding, Zero::none},  // 1/6 is half of 4 ry
      {0, 1.0 / 48, Zero::none, Zero::none},      // 1/6 is twice 4 ry
      {0, 7.0 / 12, Zero::rounding, Zero::rounding},
      {0, 7.0 / 48, Zero::rounding, Zero::none},
      // All in X: 2 rx (4 + 1) = 10/57 about the separate lines is above
      // 1/6, 2 rx (9/4 + 9/4) = 9/57 about the parallel ones below it.
      {1.0 / 57, 0, Zero::rounding, Zero::none},
  };
  for (const Case& c : cases) {
    Data d = data_of(text);
    for (Rounding& r : d.rounding) r = {c.rx, c.ry};
    const Results r = accurate_results(d);
    EXPECT_EQ(r.v.resss_zero, c.slopes) << "rx = " << c.rx << ", ry = " << c.ry;
    EXPECT_EQ(r.v.resss1_zero, c.means) << "rx = " << c.rx << ", ry = " << c.ry;
    if (c.slopes == Zero::none) {
      EXPECT_NEAR(r.v.total.ss, 1.0 / 6, 1e-15);
    } else {
      EXPECT_EQ(r.v.total.ss, 0.0);
    }
    if (c.means == Zero::none) {
      EXPECT_NEAR(r.v.pld.ss, 7.0 / 6, 1e-15);
    }
  }
}

// ---------------------------------------------------------------- the comparison

TEST(Comparison, AFigureAgreesWithinHalfAUnitOfItsLastDigitOrHalfAPartInABillion) {
  // F for slopes prints with 2 decimals, SS-X of the first group with 4.
  // Within half a unit, the usual figure as printed lies within one unit of
  // the accurate one: 28.3449 (printed 28.34) is 0.0075 from 28.3524, and
  // printed it would be 0.0124 from it.
  struct Case {
    double f_usual, f_accurate, ssx_usual, ssx_accurate;
    bool alike;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {1.00, 1.00, 5, 5, true},
      {1.005, 1.00, 5, 5, true},  // half a unit of 0.01
      {28.3449, 28.3524, 5, 5, false},
      {1.0052, 1.00, 5, 5, false},     // beyond it
      {1.00, 1.00, 5.00005, 5, true},  // half a unit of 0.0001
      {1.00, 1.00, 5.000051, 5, false},
      {1e12 + 450, 1e12, 5, 5, true},  // 4.5e-10 of it
      {1e12 + 550, 1e12, 5, 5, false},
      {std::nan(""), 1.00, 5, 5, false},  // no number never agrees
      {0.0, inf, 5, 5, false},            // an F of 0 where the accurate one is inf
      {inf, inf, 5, 5, true},
  };
  for (const Case& c : cases) {
    Results a{}, u{};
    a.v.slopes.f = c.f_accurate;
    u.v.slopes.f = c.f_usual;
    a.g[0].ssx = c.ssx_accurate;
    u.g[0].ssx = c.ssx_usual;
    EXPECT_EQ(prints_alike(u, a), c.alike) << c.f_usual << " " << c.ssx_usual;
  }
}

TEST(Comparison, TheListOfFiguresIsWhatTheReportPrints) {
  Results base{};
  base.g[0].source = "A";
  base.g[1].source = "B";
  const std::string before = tables(base);
  // A figure of the list, as a place the test may write in (the list
  // reads the results it is given).
  auto at = [](Results& r, const Figure& f) -> double& { return const_cast<double&>(f.value(r)); };
  // From the list to the report: each figure moved by one unit of its last
  // digit changes the report; moved by a tenth of the finest digit it is
  // printed with (a slope is printed twice), nothing changes.
  for (const Figure& f : figures) {
    int finest = decimals_of(f.format);
    for (const Figure& g : figures) {
      if (&g.value(base) == &f.value(base)) finest = std::max(finest, decimals_of(g.format));
    }
    SCOPED_TRACE(std::string("the figure printed as ") + f.format + " named " +
                 (f.name != nullptr ? f.name : "(a repeat)"));
    Results moved = base;
    at(moved, f) = std::pow(10.0, -decimals_of(f.format));
    EXPECT_NE(tables(moved), before);
    moved = base;
    at(moved, f) = 0.1 * std::pow(10.0, -finest);
    EXPECT_EQ(tables(moved), before);
  }
  // From the report to the list: with each listed quantity given a value
  // of its own, the numbers of the two tables that have a decimal point
  // (the counts have none) are the listed figures, one for one, in the
  // order of the list, as their conversions write them.
  Results marked = base;
  double next = 1;
  for (const Figure& f : figures) {
    double& v = at(marked, f);
    if (v == 0) v = next++ + 0.25;
  }
  std::vector<std::string> printed;
  std::istringstream words(tables(marked));
  for (std::string w; words >> w;) {
    if (w.find('.') != std::string::npos &&
        w.find_first_not_of("-0123456789.") == std::string::npos)
      printed.push_back(w);
  }
  std::vector<std::string> listed;
  for (const Figure& f : figures) {
    std::string text;
    char format[16];
    std::snprintf(format, sizeof format, "%%.%dlf", decimals_of(f.format));
    render(text, format, f.value(marked));
    listed.push_back(text);
  }
  EXPECT_EQ(printed, listed);
  // Every quantity the checks name is listed once, and every figure
  // printed a second time is one that is checked where it is printed first.
  std::vector<int> ranks;
  for (const Figure& f : figures) {
    if (f.check < 0) {
      EXPECT_EQ(f.name, nullptr);
      int first = 0;
      for (const Figure& g : figures) first += &g.value(base) == &f.value(base) && g.check >= 0;
      EXPECT_EQ(first, 1) << f.format;
      continue;
    }
    ranks.push_back(f.check);
  }
  std::sort(ranks.begin(), ranks.end());
  for (std::size_t i = 0; i < ranks.size(); ++i) EXPECT_EQ(ranks[i], static_cast<int>(i));
}

}  // namespace
