// What the analysis of covariance says beyond its two F ratios, from the
// same results: P values, standard errors and 95 % intervals, the adjusted
// means, the joint test of one line, and checks of the assumptions. A
// figure that cannot be formed is NaN, and its object says why.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "stats/accurate.h"
#include "stats/tests.h"

namespace eqreg {

inline constexpr double level = 0.95;

// An estimate with its standard error and its interval at `level`.
struct Estimate {
  double value = 0;
  double se = 0;
  double lo = 0, hi = 0;
  std::string why;  // why a figure is NaN, or empty
};

// A test: F on df1 and df2 degrees of freedom and its P.
struct FTest {
  double f = 0;
  double df1 = 0, df2 = 0;
  double p = 0;
  double eta2 = 0;  // partial eta squared: the test's share of its and its error's SS
  std::string why;
};

struct GroupEstimates {
  Estimate slope;     // b with the SE of b and its interval (t on n - 2)
  Estimate adjusted;  // the mean of Y at the grand mean of X (t on n - 3)
  double x_min = 0, x_max = 0;
};

struct Estimates {
  std::array<GroupEstimates, 2> group;
  Estimate common;  // the pooled-within slope (t on n - 3)
  FTest slopes, means, same_line;
  double adjusted_at_x = 0;
  Estimate slope_difference;     // b1 - b2 (t on n - 4)
  Estimate adjusted_difference;  // group 1 less group 2 (t on n - 3)
  FTest variances;               // MS1 / MS2, two-sided P
  bool overlap = false;          // whether the groups' X ranges meet
  double overlap_lo = 0, overlap_hi = 0;
  std::array<bool, 2> outside{};  // the grand mean of X lies outside the group's X range
  bool slopes_differ = false;     // P of the slopes test below 0.05
  // The X values within the observed range where the separate lines differ
  // at the 5 % level.
  std::vector<std::pair<double, double>> regions;
  std::string regions_why;
};

// The estimates of the results `r`, with the data as read (`d`, for the
// differences of the group means about their origins) and each group's
// pairs (for the ranges of X).
Estimates estimate(const Results& r, const Data& d, const std::array<std::vector<Pair>, 2>& pairs);

}  // namespace eqreg
