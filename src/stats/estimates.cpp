#include "stats/estimates.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "stats/distributions.h"

namespace eqreg {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The interval of an estimate at `level`, t on `df`.
void interval(Estimate& e, double df) {
  const double t = t_upper_quantile((1 - level) / 2, df);
  e.lo = e.value - t * e.se;
  e.hi = e.value + t * e.se;
}

Estimate with_se(double value, double variance, double df) {
  Estimate e;
  e.value = value;
  if (!(variance >= 0)) {
    e.se = e.lo = e.hi = nan;
    e.why = "the error mean square is negative (a rounding residue): no standard error";
    return e;
  }
  e.se = std::sqrt(variance);
  interval(e, df);
  return e;
}

// The test F = (ss / df1) / (error_ss / df2), given as `f`, with its P.
FTest f_test(double f, double ss, double df1, double error_ss, double df2, bool error_zero,
             bool infinite) {
  FTest t;
  t.df1 = df1;
  t.df2 = df2;
  t.eta2 = ss + error_ss > 0 ? ss / (ss + error_ss) : nan;
  if (error_zero) {
    if (infinite) {
      t.f = nan;
      t.p = 0;
      t.why = "the error mean square is zero and the test's is not: F is infinite, P is 0";
    } else {
      t.f = t.p = nan;
      t.why =
          "the test's and the error mean squares are both zero: the data lie exactly on the "
          "lines, and there is no difference to test";
    }
    return t;
  }
  t.f = f;
  t.p = f_upper(f, df1, df2);
  if (!std::isfinite(t.eta2)) t.why = "the sums of squares of the test and of its error are zero";
  return t;
}

// Where q(u) = A u^2 + B u + C is above zero within [lo, hi].
std::vector<std::pair<double, double>> above_zero(double A, double B, double C, double lo,
                                                  double hi) {
  std::vector<std::pair<double, double>> parts;  // where q > 0, unbounded ends as infinities
  const double inf = std::numeric_limits<double>::infinity();
  if (A == 0) {
    if (B > 0) parts.emplace_back(-C / B, inf);
    if (B < 0) parts.emplace_back(-inf, -C / B);
    if (B == 0 && C > 0) parts.emplace_back(-inf, inf);
  } else {
    const double disc = B * B - 4 * A * C;
    if (!(disc > 0)) {
      if (A > 0) parts.emplace_back(-inf, inf);
    } else {
      const double q = -0.5 * (B + std::copysign(std::sqrt(disc), B));
      double r1 = q / A, r2 = C / q;
      if (r1 > r2) std::swap(r1, r2);
      if (A > 0) {
        parts.emplace_back(-inf, r1);
        parts.emplace_back(r2, inf);
      } else {
        parts.emplace_back(r1, r2);
      }
    }
  }
  std::vector<std::pair<double, double>> within;
  for (auto [a, b] : parts) {
    a = std::max(a, lo);
    b = std::min(b, hi);
    if (a < b) within.emplace_back(a, b);
  }
  return within;
}

}  // namespace

Estimates estimate(const Results& r, const Data& d, const std::array<std::vector<Pair>, 2>& pairs) {
  Estimates e;
  const Anova& v = r.v;
  const double n0 = r.g[0].n, n1 = r.g[1].n, n = n0 + n1;

  // The differences of the group means (second less first), from the
  // origins and the means about them, where the means themselves would
  // have lost the digits they share.
  const double dx = (d.origin[1].x - d.origin[0].x) + (d.about[1].xmn - d.about[0].xmn);
  const double dy = (d.origin[1].y - d.origin[0].y) + (d.about[1].ymn - d.about[0].ymn);

  for (std::size_t j = 0; j < 2; ++j) {
    GroupEstimates& g = e.group[j];
    const Deviations& dev = v.group[j];
    g.slope = with_se(r.l.b[j], dev.ms / r.g[j].ssx, dev.df);
    if (pairs[j].empty()) {
      g.x_min = g.x_max = nan;
    } else {
      auto [lo, hi] = std::minmax_element(pairs[j].begin(), pairs[j].end(),
                                          [](const Pair& a, const Pair& b) { return a.x < b.x; });
      g.x_min = lo->x;
      g.x_max = hi->x;
    }
  }

  // The pooled-within slope, on the error of the parallel lines.
  const double bw = r.l.b[2], ssxw = r.t.pldssx, msw = v.pld.ms;
  e.common = with_se(bw, msw / ssxw, v.pld.df);

  // The sums of squares of the two tests, in their closed forms, and their
  // F ratios as the report has them; a test whose error is zero has an F
  // of 0 or +infinity there.
  const double s0 = r.g[0].ssx, s1 = r.g[1].ssx;
  const double db = r.l.b[0] - r.l.b[1];
  const double slopes_ss = v.slopes.ss;
  const double gap = dy - bw * dx;
  const double means_ss = v.means.ss;
  const bool slopes_zero = v.resss_zero != Zero::none;
  const bool means_zero = v.resss1_zero != Zero::none;
  e.slopes = f_test(v.slopes.f, slopes_ss, v.slopes.df, v.total.ss, v.total.df, slopes_zero,
                    std::isinf(v.slopes.f));
  e.means = f_test(v.means.f, means_ss, v.means.df, v.pld.ss, v.pld.df, means_zero,
                   std::isinf(v.means.f));
  // One line for both: slopes and intercepts together, on the error of the
  // separate lines (the sum of the two tests' sums).
  const double joint = slopes_ss + means_ss;
  e.same_line = f_test(joint / 2 / v.total.ms, joint, 2, v.total.ss, v.total.df, slopes_zero,
                       std::isinf(v.slopes.f) || std::isinf(v.means.f));
  e.same_line.eta2 = nan;

  // The slope difference's size from the slopes' sum, which keeps its
  // digits where the two slopes share most of theirs.
  const double spread = std::sqrt(slopes_ss * ((s0 + s1) / (s0 * s1)));
  e.slope_difference = with_se(db < 0 ? -spread : spread,
                               v.total.ms * (1 / r.g[0].ssx + 1 / r.g[1].ssx), v.total.df);

  // The adjusted means at the grand mean of X: a group's mean lies
  // n_other / n of the difference of the means from it.
  e.adjusted_at_x = r.t.totxmn;
  const double off[2] = {-dx * (n1 / n), dx * (n0 / n)};
  for (std::size_t j = 0; j < 2; ++j) {
    const double nj = r.g[j].n;
    e.group[j].adjusted =
        with_se(r.g[j].ymn - bw * off[j], msw * (1 / nj + off[j] * off[j] / ssxw), v.pld.df);
  }
  // Their difference's size from the corrected means' sum, likewise.
  const double distance = std::sqrt(means_ss * (1 / n0 + 1 / n1 + dx * dx / ssxw));
  e.adjusted_difference =
      with_se(gap < 0 ? distance : -distance, msw * (1 / n0 + 1 / n1 + dx * dx / ssxw), v.pld.df);

  // Equal error variances: the ratio of the groups' error mean squares.
  e.variances.df1 = v.group[0].df;
  e.variances.df2 = v.group[1].df;
  e.variances.eta2 = nan;
  if (v.group[1].ms > 0 && v.group[0].ms >= 0) {
    e.variances.f = v.group[0].ms / v.group[1].ms;
    e.variances.p = f_two_sided(e.variances.f, e.variances.df1, e.variances.df2);
  } else {
    e.variances.f = e.variances.p = nan;
    e.variances.why = "the second group's error mean square is not above zero";
  }

  const GroupEstimates &g0 = e.group[0], &g1 = e.group[1];
  e.overlap_lo = std::max(g0.x_min, g1.x_min);
  e.overlap_hi = std::min(g0.x_max, g1.x_max);
  e.overlap = e.overlap_lo <= e.overlap_hi;
  for (std::size_t j = 0; j < 2; ++j) {
    e.outside[j] = e.adjusted_at_x < e.group[j].x_min || e.adjusted_at_x > e.group[j].x_max;
  }

  // Johnson-Neyman: with u = X less the first group's mean, the separate
  // lines differ by D(u) = d0 + db u, whose variance is the error mean
  // square times 1/n0 + u^2/SSX0 + 1/n1 + (u - dx)^2/SSX1; they differ at
  // the 5 % level where D^2 > t^2 Var(D), a quadratic in u.
  e.slopes_differ = e.slopes.p < 0.05;
  const double ms = v.total.ms;
  if (slopes_zero || !(ms > 0)) {
    e.regions_why =
        "the error mean square of the separate lines is zero: the lines differ "
        "wherever they are apart";
  } else {
    const double t = t_upper_quantile(0.025, v.total.df);
    const double k = t * t * ms;
    const double d0 = -dy + r.l.b[1] * dx;
    const double A = db * db - k * (1 / s0 + 1 / s1);
    const double B = 2 * d0 * db + 2 * k * dx / s1;
    const double C = d0 * d0 - k * (1 / n0 + 1 / n1 + dx * dx / s1);
    const double x0 = r.g[0].xmn;
    const double lo = std::min(g0.x_min, g1.x_min), hi = std::max(g0.x_max, g1.x_max);
    for (auto [a, b] : above_zero(A, B, C, lo - x0, hi - x0)) {
      e.regions.emplace_back(a == lo - x0 ? lo : x0 + a, b == hi - x0 ? hi : x0 + b);
    }
  }
  return e;
}

}  // namespace eqreg
