// The last check before the tables are written: every quantity the report
// shows must be a normal double or zero.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "fault.h"
#include "report/figures.h"
#include "stats/sums.h"
#include "stats/tests.h"

namespace eqreg {
namespace {

// Two small groups whose analysis passes every check.
Results good_analysis() {
  Results a;
  // Indexed by group, pair, then X and Y. The points lie off their group's line (the first group
  // has SS-X 5, SP 4 and SS-Y 5, so an error sum of 5 - 16/5 = 1.8), which keeps the F ratios
  // finite.
  const double data[2][4][2] = {{{1, 2}, {2, 3}, {3, 5}, {4, 4}}, {{1, 1}, {2, 3}, {3, 4}, {5, 4}}};
  for (std::size_t j = 0; j < 2; ++j) {
    a.g[j].source = j == 0 ? "MALE" : "FEM";
    a.g[j].n = 4;
    startgroup(a.g[j]);
    for (const auto& p : data[j]) addpair(a.g[j], p[0], p[1]);
    endgroup(a.g[j]);
  }
  // Fills a.t, which analyse reads, so it must come first. EXPECT is used because gtest's ASSERT
  // macros cannot return from a function that yields a value.
  EXPECT_FALSE(combine(a.g, a.t, a.l));
  a.v = analyse(a.g, a.t);
  return a;
}

TEST(CheckResults, RefusesAQuantityBeyondOrBelowTheNormalRange) {
  // The unspoiled results must pass, or a refusal below would prove nothing about the spoiled
  // field.
  ASSERT_FALSE(check_results(good_analysis()));
  struct Case {
    const char* named;  // what the message must name
    // Overwrites one finished figure; nothing is recomputed from it, so the other figures stay
    // good.
    std::function<void(Results&, double)> spoil;
  };
  const Case cases[] = {
      {"SS-X of group \"FEM\"", [](Results& a, double v) { a.g[1].ssx = v; }},
      {"r of group \"MALE\"", [](Results& a, double v) { a.l.r[0] = v; }},
      {"b of the pooled groups", [](Results& a, double v) { a.l.b[2] = v; }},
      {"SS-Y of the between-group sums", [](Results& a, double v) { a.t.ssby = v; }},
      {"the mean of X of all data combined", [](Results& a, double v) { a.t.totxmn = v; }},
      {"F of the difference between slopes", [](Results& a, double v) { a.v.slopes.f = v; }},
      {"F of the difference between corrected means",
       [](Results& a, double v) { a.v.means.f = v; }},
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : cases) {
    // The last two are subnormal: not zero, yet smaller in size than DBL_MIN.
    for (double bad : {inf, -inf, nan, DBL_MIN / 2, -DBL_TRUE_MIN}) {
      Results a = good_analysis();
      c.spoil(a, bad);
      const Refusal f = check_results(a);
      // An empty refusal must not be dereferenced, so the loop moves on to the next value.
      if (!f) {
        ADD_FAILURE() << c.named << " = " << bad << " was not refused";
        continue;
      }
      EXPECT_EQ(f->status(), exit_data);
      EXPECT_NE(std::string(f->what()).find(c.named), std::string::npos) << f->what();
      // The wording goes by size, not sign: -inf is "beyond" and -DBL_TRUE_MIN is "below".
      const char* why = std::isnan(bad) ? "not a number" : std::isinf(bad) ? "beyond" : "below";
      EXPECT_NE(std::string(f->what()).find(why), std::string::npos) << f->what();
    }
    // Zero and the least normal double are numbers the report can show.
    for (double fine : {0.0, -0.0, DBL_MIN, -DBL_MAX}) {
      Results a = good_analysis();
      c.spoil(a, fine);
      EXPECT_FALSE(check_results(a)) << c.named << " = " << fine;
    }
  }
}

}  // namespace
}  // namespace eqreg
