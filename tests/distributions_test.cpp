// The P values and quantiles of the details against mpmath at 50 digits
// (tests/distributions/table.txt, written by make_table.py beside it), and
// the estimates against the report's own F ratios.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>

#include "pipeline.h"
#include "stats/distributions.h"
#include "stats/estimates.h"
#include "testkit.h"

namespace {

using namespace eqreg;

TEST(Distributions, EveryValueOfTheTableWithin1e12Relative) {
  std::ifstream in(EQREG_DISTRIBUTIONS_TABLE);
  ASSERT_TRUE(in) << EQREG_DISTRIBUTIONS_TABLE;
  std::string line;
  int rows = 0, off = 0;
  double worst = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, df2_text;
    double df1 = 0, arg = 0, want = 0;
    fields >> kind >> df1 >> df2_text >> arg >> want;
    ASSERT_FALSE(fields.fail()) << line;
    const double df2 = df2_text == "-" ? 0 : std::stod(df2_text);
    double got = 0;
    if (kind == "F_upper") {
      got = f_upper(arg, df1, df2);
    } else if (kind == "F_lower") {
      got = f_lower(arg, df1, df2);
    } else if (kind == "t_upper") {
      got = t_upper(arg, df1);
    } else if (kind == "t_quant") {
      got = t_upper_quantile(arg, df1);
    } else {
      FAIL() << "unknown kind: " << line;
    }
    const double rel = std::fabs(got - want) / std::fabs(want);
    ++rows;
    // A build whose library works in double (the WebAssembly build) keeps
    // 1e-11 where the value and the argument lie above 1e-150; its far
    // tails are shown, not counted.
    double within = 1e-12;
    if (distributions_in_double()) {
      if (!(std::fabs(want) > 1e-150 && std::fabs(arg) > 1e-150)) {
        if (!(rel <= 1e-12)) std::printf("in double: %s: got %.17g\n", line.c_str(), got);
        continue;
      }
      within = 1e-11;
    }
    worst = std::fmax(worst, rel);
    if (!(rel <= within)) {
      ++off;
      ADD_FAILURE() << line << ": got " << std::setprecision(17) << got << ", relative error "
                    << rel;
    }
  }
  EXPECT_GE(rows, 2000);
  EXPECT_EQ(off, 0);
  RecordProperty("worst_relative_error", std::to_string(worst));
}

TEST(Distributions, EndsAndBadArguments) {
  EXPECT_EQ(f_upper(0, 1, 10), 1);
  EXPECT_EQ(f_upper(INFINITY, 1, 10), 0);
  EXPECT_EQ(f_lower(INFINITY, 1, 10), 1);
  EXPECT_TRUE(std::isnan(f_upper(NAN, 1, 10)));
  EXPECT_TRUE(std::isnan(f_upper(1, 0, 10)));
  EXPECT_TRUE(std::isnan(t_upper_quantile(0, 10)));
  EXPECT_TRUE(std::isnan(t_upper_quantile(0.5, -1)));
  EXPECT_NEAR(f_two_sided(1, 7, 7), 1, 1e-15);  // F = 1 on equal df is the median
  // Hand values: t on 1 df is Cauchy, P(T > 1) = 1/4, its 2.5 % point
  // tan(0.475 pi); F on 2 and 2 df has P(F > f) = 1 / (1 + f).
  EXPECT_NEAR(t_upper(1, 1), 0.25, 1e-16);
  EXPECT_NEAR(t_upper_quantile(0.025, 1) / std::tan(0.475 * std::numbers::pi), 1, 1e-14);
  EXPECT_NEAR(f_upper(3, 2, 2), 0.25, 1e-16);
}

// The square of each t of the estimates is the report's F for its test:
// the slope difference on the separate lines' error, the difference of the
// adjusted means on the parallel lines' error.
TEST(Estimates, SquaredTOfEachDifferenceIsTheReportsF) {
  for (const char* file : {"grunfeld.dat", "ccard.dat", "psi.dat"}) {
    const std::string text = testkit::slurp(std::string(EQREG_EXAMPLES) + "/" + file);
    if (text.empty()) continue;
    for (int choice : {1, 4}) {
      Outcome o;
      std::string report;
      TextIn ip{std::string_view(text)};
      TextOut op(report);
      write_report(ip, op, *choice_of(choice), &o);
      const Estimates e = estimate(o.results, o.data, o.pairs);
      const double ts = e.slope_difference.value / e.slope_difference.se;
      const double tm = e.adjusted_difference.value / e.adjusted_difference.se;
      SCOPED_TRACE(std::string(file) + " choice " + std::to_string(choice));
      EXPECT_NEAR(ts * ts / o.results.v.slopes.f, 1, 1e-9);
      EXPECT_NEAR(tm * tm / o.results.v.means.f, 1, 1e-9);
      // The interval of a difference holds zero exactly when its P is 0.05
      // or more.
      EXPECT_EQ(e.slope_difference.lo <= 0 && 0 <= e.slope_difference.hi, e.slopes.p >= 0.05);
      EXPECT_EQ(e.adjusted_difference.lo <= 0 && 0 <= e.adjusted_difference.hi, e.means.p >= 0.05);
      // The adjusted means differ by their difference.
      EXPECT_NEAR(e.group[0].adjusted.value - e.group[1].adjusted.value,
                  e.adjusted_difference.value,
                  1e-12 * std::fabs(e.group[0].adjusted.value) + 1e-300);
    }
  }
}

}  // namespace
