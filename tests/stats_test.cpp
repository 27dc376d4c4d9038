// The statistics: the edge cases of the group lines and of the two tests, and
// the arithmetic model (every quantity a double, each formula carried in the
// extended format of a 64-bit significand and rounded once when stored),
// checked on values where extended and double arithmetic give different
// doubles. They hold for either implementation of the extended format.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "fault.h"
#include "input/transform.h"
#include "stats/sums.h"
#include "stats/tests.h"

namespace {

using namespace eqreg;

using Pairs = std::vector<std::pair<double, double>>;

using Analysis = Results;

// Both groups summed pair by pair as the reader does, then combined and
// analysed.
Analysis analysed(const Pairs& first, const Pairs& second) {
  Analysis s;
  const Pairs* data[2] = {&first, &second};
  for (std::size_t j = 0; j < 2; ++j) {
    s.g[j].source = j == 0 ? "A" : "B";
    s.g[j].n = static_cast<count>(data[j]->size());
    startgroup(s.g[j]);
    for (auto [x, y] : *data[j]) addpair(s.g[j], x, y);
    endgroup(s.g[j]);
  }
  EXPECT_FALSE(combine(s.g, s.t, s.l));
  s.v = analyse(s.g, s.t);
  return s;
}

// Differences that rounding leaves in quantities of this size.
constexpr double rounding = 1e-12;

// 2 to the power e.
double p2(int e) { return std::ldexp(1.0, e); }

// ---------------------------------------------------------------- lines and tests

TEST(GroupLines, PointsExactlyOnALineGiveItsSlopeInterceptAndAPerfectCorrelation) {
  // Y = 3 - 2X, and Y = 1 + 0.5X with a mean of X of 7/3 that no double holds.
  Analysis s = analysed({{0, 3}, {1, 1}, {2, -1}, {3, -3}, {4, -5}}, {{1, 1.5}, {2, 2}, {4, 3}});
  EXPECT_NEAR(s.l.b[0], -2, rounding) << "b of Y = 3 - 2X";
  EXPECT_NEAR(s.l.a[0], 3, rounding) << "a of Y = 3 - 2X";
  EXPECT_NEAR(s.l.r[0], -1, rounding) << "r takes the sign of the slope";
  EXPECT_NEAR(s.l.b[1], 0.5, rounding) << "b of Y = 1 + 0.5X";
  EXPECT_NEAR(s.l.a[1], 1, rounding) << "a of Y = 1 + 0.5X";
  EXPECT_NEAR(s.l.r[1], 1, rounding) << "r of a rising line";
  EXPECT_NEAR(s.v.group[0].ss, 0, rounding) << "no deviations from the first line";
  EXPECT_NEAR(s.v.group[1].ss, 0, rounding) << "no deviations from the second line";
}

TEST(GroupLines, IdenticalGroupsHaveNoBetweenSumsAndOneSlope) {
  const Pairs same = {{1, 3}, {2, 2}, {4, 7}};  // a mean of X of 7/3
  Analysis s = analysed(same, same);
  EXPECT_NEAR(s.t.ssbx, 0, rounding) << "between-group SS-X";
  EXPECT_NEAR(s.t.ssby, 0, rounding) << "between-group SS-Y";
  EXPECT_NEAR(s.t.spbxy, 0, rounding) << "between-group SP";
  // Slope of the data by hand: ssx = 14/3, sp = 7, so b = 3/2.
  for (std::size_t slot = 0; slot < 4; ++slot) {
    EXPECT_NEAR(s.l.b[slot], 1.5, rounding) << "b[" << slot << "]";
  }
  EXPECT_NEAR(s.v.slopes.ss, 0, rounding) << "SS of the difference between slopes";
  EXPECT_NEAR(s.v.means.ss, 0, rounding) << "SS of the difference between corrected means";
  EXPECT_NEAR(s.v.slopes.f, 0, 1e-9) << "F for slopes: zero or a rounding residue";
  EXPECT_NEAR(s.v.means.f, 0, 1e-9) << "F for corrected means: zero or a rounding residue";
}

TEST(Tests, GroupsOfThreeAndFourPairsGiveTheirDegreesOfFreedom) {
  Analysis s = analysed({{1, 2}, {2, 5}, {4, 4}}, {{1, 1}, {3, 2}, {5, 6}, {6, 6}});
  EXPECT_EQ(s.v.group[0].df, 1) << "n - 2 of the first group";
  EXPECT_EQ(s.v.group[1].df, 2) << "n - 2 of the second group";
  EXPECT_EQ(s.v.total.df, 3) << "resdf";
  EXPECT_EQ(s.v.plddf, 5) << "plddf";
  EXPECT_EQ(s.v.pld.df, 4) << "resdf1";
  EXPECT_EQ(s.v.slopes.df, 1) << "resdf1 - resdf";
  EXPECT_EQ(s.v.nd, 1) << "between groups";
  EXPECT_EQ(s.v.means.df, 1) << "difference between corrected means";
  EXPECT_EQ(s.t.totn, 7) << "totn";
  EXPECT_EQ(s.v.wb.df, 5) << "totn - 2";
}

TEST(Tests, AnExactlyZeroErrorMeanSquareIsReportedAsTheFRatio) {
  struct Case {
    const char* what;
    Pairs first, second;
    bool slopes_zero, means_zero;  // whether the error mean square of the test is exactly 0
  };
  // Integer data with integer means, so that every sum is exact.
  const Case cases[] = {
      {"on two parallel lines, Y = 2X - 1 and Y = 2X + 3",
       {{1, 1}, {2, 3}, {3, 5}},
       {{2, 7}, {4, 11}, {6, 15}, {8, 19}},
       true,
       true},
      {"each on its own line, Y = 2X - 1 and Y = X + 1",
       {{1, 1}, {2, 3}, {3, 5}},
       {{2, 3}, {4, 5}, {6, 7}, {8, 9}},
       true,
       false},
  };
  for (const Case& c : cases) {
    Analysis s = analysed(c.first, c.second);
    EXPECT_EQ(s.v.total.ms, 0.0) << c.what << ": resss / resdf";
    EXPECT_EQ(s.v.slopes.f, 0.0) << c.what << ": F for slopes";
    if (c.means_zero) {
      EXPECT_EQ(s.v.pld.ms, 0.0) << c.what << ": resss1 / resdf1";
      EXPECT_EQ(s.v.means.f, 0.0) << c.what << ": F for corrected means";
      EXPECT_GT(s.v.means.ms, 1) << c.what << ": the mean square that was not divided by zero";
    } else {
      EXPECT_GT(s.v.pld.ms, 0) << c.what << ": resss1 / resdf1";
      EXPECT_GT(s.v.slopes.ms, 0) << c.what << ": the mean square that was not divided by zero";
      EXPECT_NEAR(s.v.means.f, s.v.means.ms / s.v.pld.ms, 1e-12 * s.v.means.f) << c.what;
    }
  }
  // The parallel lines by hand: totssx = 262/7, totspxy = 668/7, totssy = 1816/7,
  // so the deviations from the line of all data are 1816/7 - 668^2/(7*262).
  Analysis s = analysed(cases[0].first, cases[0].second);
  EXPECT_NEAR(s.v.wb.ss, 29568.0 / 1834, rounding) << "W + B deviations";
  EXPECT_NEAR(s.v.means.ms, 29568.0 / 1834, rounding) << "difference between corrected means";
}

TEST(Totals, GrandMeansWeightEachGroupByItsCount) {
  Pairs ten, thirty;
  for (int i = 0; i < 10; ++i) ten.push_back({i % 2 == 0 ? 0.0 : 2.0, double(i)});
  for (int i = 0; i < 30; ++i) thirty.push_back({i % 2 == 0 ? 1.0 : 3.0, double(i % 7)});
  Analysis s = analysed(ten, thirty);
  ASSERT_EQ(s.g[0].xmn, 1.0);
  ASSERT_EQ(s.g[1].xmn, 2.0);
  EXPECT_EQ(s.t.totxmn, 1.75) << "(10 * 1 + 30 * 2) / 40, not the mean of the two means";
  // Y: 0 + 1 + ... + 9 = 45; four rounds of 0..6, then 0 and 1: 4 * 21 + 1 = 85.
  EXPECT_EQ(s.t.totymn, (45.0 + 85.0) / 40);
}

// ---------------------------------------------------------------- the arithmetic model

TEST(ArithmeticModel, ASumIsRoundedToDoubleFromTheExtendedResult) {
  // 1 + (2^-53 + 2^-105): in the extended format the sum is 1 + 2^-53, which
  // lies half way between two doubles and goes to the even one, 1. Added in
  // double arithmetic it would be 1 + 2^-52.
  double x = p2(-53) + p2(-105);
  Group g;
  g.n = 3;
  startgroup(g);
  addpair(g, 1, 1);
  addpair(g, x, 2);
  EXPECT_EQ(g.xt, 1.0);
  volatile double one = 1;
  ASSERT_EQ(one + x, 1 + p2(-52)) << "double addition would differ";
}

TEST(ArithmeticModel, AProductEntersItsSumUnrounded) {
  // spxy = 2^-53 * 1 + (1 + 2^-27)^2 = 2^-53 + 1 + 2^-26 + 2^-54 exactly, which
  // rounds to 1 + 2^-26 + 2^-52. The product rounded first, to 1 + 2^-26,
  // would leave a tie that goes to 1 + 2^-26.
  double e = 1 + p2(-27);
  Group g;
  g.n = 3;
  startgroup(g);
  addpair(g, p2(-53), 1);
  addpair(g, e, e);
  EXPECT_EQ(g.spxy, 1 + p2(-26) + p2(-52));
  volatile double first = p2(-53);
  ASSERT_EQ(first + e * e, 1 + p2(-26)) << "double arithmetic would differ";
}

// A group whose corrected sums are given: its raw sums with zero correction
// factors, so that the correction leaves them as they are.
Group corrected(double ssx, double spxy, double ssy) {
  Group g;
  g.source = "G";
  g.n = 3;
  g.ssx = ssx;
  g.spxy = spxy;
  g.ssy = ssy;
  return g;
}

TEST(ArithmeticModel, EachNamedQuantityIsRoundedWhenStoredAndNotBefore) {
  // e = 1 + 2^-27, e^2 = 1 + 2^-26 + 2^-54 exactly, which rounds to 1 + 2^-26.
  double e = 1 + p2(-27);
  Groups g = {corrected(1, e, 1 + p2(-26)), corrected(2, 1, 3)};
  g[0].xmn = e;
  g[0].ymn = 1 + p2(-26);
  Totals t;
  Lines l;
  ASSERT_FALSE(combine(g, t, l));
  ASSERT_EQ(l.b[0], e) << "b = spxy / ssx";
  // a = ymn - b * xmn is one formula: (1 + 2^-26) - e^2 = -2^-54.
  EXPECT_EQ(l.a[0], -p2(-54)) << "the product b * xmn rounded first would give 0";

  t.pldssx = 1;
  t.pldspxy = e;
  t.pldssy = 1 + p2(-26);
  Anova v = analyse(g, t);
  // rgss = spxy^2 / ssx is stored (1 + 2^-26), then dvss = ssy - rgss = 0.
  EXPECT_EQ(v.group[0].ss, 0.0) << "the group's deviations, from the stored rgss";
  // resss1 = pldssy - pldspxy^2 / pldssx is one formula: -2^-54.
  EXPECT_EQ(v.pld.ss, -p2(-54)) << "the pooled deviations, from the unrounded quotient";
}

TEST(ArithmeticModel, TheRootIsOfTheRoundedProductAndIsUsedUnrounded) {
  struct Case {
    const char* why;
    double ssx, ssy, spxy;
    double r;      // the model's correlation, derived by hand
    double wrong;  // what the broken rule gives
  };
  const Case cases[] = {
      // ssx * ssy = 1 + 2^-52; its root in the extended format is 1 + 2^-53
      // (less 2^-107, beyond its precision), and (1 + 2^-52) / (1 + 2^-53)
      // there is 1 + 2^-53 again: a tie between doubles, which goes to 1.
      // The root rounded to double is 1, which gives r = 1 + 2^-52.
      {"the root is not rounded to double", 1 + p2(-52), 1, 1 + p2(-52), 1, 1 + p2(-52)},
      // ssx * ssy = (1 + 2^-27)^2 = 1 + 2^-26 + 2^-54, rounded to 1 + 2^-26 under
      // the root; its root is 1 + 2^-27 - 2^-55 in the extended format. With
      // spxy = 2^-1 + 2^-27 + 2^-28 + 2^-53 the quotient lies 2^-56 above the
      // midpoint 2^-1 + 2^-27 + 2^-54 and rounds up. The unrounded product has
      // the root 1 + 2^-27 exactly, and its quotient lies 2^-81 below that
      // midpoint, so that it rounds down.
      {"the product is rounded to double before the root", 1 + p2(-27), 1 + p2(-27),
       p2(-1) + p2(-27) + p2(-28) + p2(-53), p2(-1) + p2(-27) + p2(-53), p2(-1) + p2(-27)},
  };
  for (const Case& c : cases) {
    Groups g = {corrected(c.ssx, c.spxy, c.ssy), corrected(2, 1, 3)};
    Totals t;
    Lines l;
    ASSERT_FALSE(combine(g, t, l));
    EXPECT_EQ(l.r[0], c.r) << c.why;
    EXPECT_NE(c.r, c.wrong);
  }
}

TEST(ArithmeticModel, TheLogarithmIsTakenInExtendedPrecisionAndRoundedWhenStored) {
  // For these values ln v, rounded to the extended format, lies exactly half
  // way between two doubles, so that the stored logarithm is the even one and
  // not the double nearest to ln v. From a 300-bit computation (mpmath):
  //   ln 7285  = 8.893572718629305207350874...
  //            = 0x8E4C12E831C55400.45 * 2^-60 (in the extended format's last places),
  //   ln 19143 = 9.859692392536456573350932...
  //            = 0x9DC14CCF69067400.14 * 2^-60;
  // each rounds to a significand ending in 0x400, the midpoint of the two
  // doubles below, and lies above it, so that the nearest double is the odd one.
  struct Case {
    double v;
    double even;     // the double that the extended logarithm rounds to
    double nearest;  // the double nearest to ln v
  };
  const Case cases[] = {
      {7285.0, 0x1.1c9825d0638aap+3, 0x1.1c9825d0638abp+3},
      {19143.0, 0x1.3b82999ed20cep+3, 0x1.3b82999ed20cfp+3},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::nextafter(c.even, INFINITY), c.nearest) << c.v << ": neighbouring doubles";
    // The extended logarithm less the even double is half its last place, 2^-50.
    EXPECT_EQ(store(xlog(c.v) - c.even), p2(-50)) << "ln " << c.v << " in the extended format";

    double x = c.v, y = c.v;
    transform(Choice::log_both, x, y);
    EXPECT_EQ(x, c.even) << "log X of " << c.v;
    EXPECT_EQ(y, c.even) << "log Y of " << c.v;
    x = c.v;
    y = 5;
    transform(Choice::log_x, x, y);
    EXPECT_EQ(x, c.even) << "log X of " << c.v;
    EXPECT_EQ(y, 5.0) << "Y unchanged";
  }
}

}  // namespace

// ---------------------------------------------------------------- the spread a group needs

TEST(Spread, RefusedOnlyWhereTheArithmeticLostIt) {
  // The sums of X of group A set by hand (Y a plain spread): the raw sum of
  // squares, the sum, and so the correction factor xt*xt/3.
  struct Case {
    const char* what;
    double ssx, xt;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      // A correction factor of 3e-320 (subnormal) beside a raw sum of 2e-300:
      // its error, below 2^-1075, cannot reach a digit of SS-X.
      {"subnormal correction factor", 2e-300, 3e-160, nullptr},
      {"raw sum subnormal", 2e-310, 1e-160, "are below the normal range"},
      {"raw sum zero (squares underflowed)", 0, 0, "are below the normal range"},
      // 3e16 + 4, less its correction (3e8)^2 / 3 = 3e16: 4 is within the rounding
      // of three additions into 3e16 (3 * 3e16 * 2^-53 = 10).
      {"spread within the rounding", 3e16 + 4, 3e8, "too close together"},
      {"spread clear of the rounding", 3e16 + 64, 3e8, nullptr},
  };
  for (const Case& c : cases) {
    Groups g;
    for (std::size_t j = 0; j < 2; ++j) {
      g[j].source = j == 0 ? "A" : "B";
      g[j].n = 3;
      startgroup(g[j]);
      for (double v : {1.0, 2.0, 4.0}) addpair(g[j], v, v * v);
    }
    g[0].ssx = c.ssx;
    g[0].xt = c.xt;
    for (Group& gj : g) endgroup(gj);
    Totals t;
    Lines l;
    const Refusal f = combine(g, t, l);
    if (!f) {
      EXPECT_EQ(c.refusal, nullptr) << c.what << ": accepted";
      continue;
    }
    ASSERT_NE(c.refusal, nullptr) << c.what << ": " << f->what();
    EXPECT_EQ(f->status(), exit_data);
    EXPECT_NE(std::string(f->what()).find(c.refusal), std::string::npos) << f->what();
    EXPECT_NE(std::string(f->what()).find("X of group \"A\""), std::string::npos) << f->what();
  }
}
