#include "stats/tests.h"

#include <cmath>
#include <string>

#include "fault.h"

namespace eqreg {

namespace {

// An error sum of squares within its rounding bound is taken as zero.
bool within(double& ss, double bound) {
  if (!(bound > 0) || !(std::fabs(ss) <= bound)) return false;
  ss = 0.0;
  return true;
}

}  // namespace

Anova analyse(const Groups& g, const Totals& t, const Bounds& bounds) {
  Anova v;
  double resss = 0.0;
  count resdf = 0;
  count plddf = 0;

  // Deviations from each group's own line.
  for (std::size_t j = 0; j < 2; ++j) {
    const Group& gj = g[j];
    plddf = static_cast<count>(plddf + gj.n - 1);
    double rgss = store(X(gj.spxy) * gj.spxy / gj.ssx);
    double dvss = store(X(gj.ssy) - rgss);
    count df = static_cast<count>(gj.n - 2);
    v.group[j] = {df, dvss, store(X(dvss) / df)};
    resss = store(X(dvss) + resss);
    resdf = static_cast<count>(resdf + gj.n - 2);
  }

  // Deviations from the separate lines; their mean square is the error
  // mean square of the test for slopes.
  v.resss_rounding = within(resss, bounds.resss);
  double resms = store(X(resss) / resdf);
  v.total = {resdf, resss, resms};
  double f1 = resms;

  // Deviations from the pooled within-group line.
  v.plddf = plddf;
  count resdf1 = static_cast<count>(plddf - 1);
  double resss1 = store(X(t.pldssy) - X(t.pldspxy) * t.pldspxy / t.pldssx);
  v.resss1_rounding = within(resss1, bounds.resss1);
  resms = store(X(resss1) / resdf1);
  v.pld = {resdf1, resss1, resms};
  double f2 = resms;

  // Difference between slopes. A zero error mean square is reported as
  // the F ratio rather than divided by.
  count slpdf = static_cast<count>(resdf1 - resdf);
  double dvms = store((X(resss1) - resss) / slpdf);
  if (f1 != 0) f1 = store(X(dvms) / f1);
  v.slopes = {slpdf, store(X(resss1) - resss), dvms, f1};

  v.nd = 1;

  // All data combined.
  double rgss = store(X(t.totspxy) * t.totspxy / t.totssx);
  double dvss = store(X(t.totssy) - rgss);
  count wbdf = static_cast<count>(t.totn - 2);
  dvms = store(X(dvss) / wbdf);
  v.wb = {wbdf, dvss, dvms};

  // Difference between corrected means.
  dvms = store((X(dvss) - resss1) / v.nd);
  if (f2 != 0) f2 = store(X(dvms) / f2);
  v.means = {v.nd, store(X(dvss) - resss1), dvms, f2};
  return v;
}

namespace {

// A reported quantity must be a normal double or zero: beyond the range it
// is no number, and in the subnormal range it has lost its digits.
void finite(double v, const char* name, const std::string& of) {
  if (std::isnan(v)) throw arithmetic_fault(std::string(name) + " of " + of + " is not a number");
  const Range range = range_of(v);
  if (range == Range::beyond) {
    throw arithmetic_fault(std::string(name) + " of " + of + " is beyond the range of a double");
  }
  if (range == Range::below) {
    throw arithmetic_fault(std::string(name) + " of " + of +
                           " is below the normal range of a double");
  }
}

}  // namespace

void check_results(const Groups& g, const Totals& t, const Lines& l, const Anova& v) {
  for (std::size_t j = 0; j < 2; ++j) {
    const Group& gj = g[j];
    std::string of = "group \"" + gj.source + "\"";
    finite(gj.xmn, "the mean of X", of);
    finite(gj.ymn, "the mean of Y", of);
    finite(gj.ssx, "SS-X", of);
    finite(gj.spxy, "SP", of);
    finite(gj.ssy, "SS-Y", of);
    finite(l.a[j], "a", of);
    finite(l.b[j], "b", of);
    finite(l.r[j], "r", of);
    finite(v.group[j].ss, "the deviations SS", of);
    finite(v.group[j].ms, "the deviations MS", of);
  }
  const std::string pld = "the pooled groups";
  finite(t.pldssx, "SS-X", pld);
  finite(t.pldspxy, "SP", pld);
  finite(t.pldssy, "SS-Y", pld);
  finite(l.b[2], "b", pld);
  finite(v.total.ss, "the deviations SS", "the separate lines");
  finite(v.total.ms, "the deviations MS", "the separate lines");
  finite(v.pld.ss, "the deviations SS", pld);
  finite(v.pld.ms, "the deviations MS", pld);
  finite(v.slopes.ss, "SS", "the difference between slopes");
  finite(v.slopes.ms, "MS", "the difference between slopes");
  finite(v.slopes.f, "F", "the difference between slopes");
  const std::string between = "the between-group sums";
  finite(t.ssbx, "SS-X", between);
  finite(t.spbxy, "SP", between);
  finite(t.ssby, "SS-Y", between);
  const std::string all = "all data combined";
  finite(t.totssx, "SS-X", all);
  finite(t.totspxy, "SP", all);
  finite(t.totssy, "SS-Y", all);
  finite(l.a[3], "a", all);
  finite(l.b[3], "b", all);
  finite(l.r[3], "r", all);
  finite(t.totxmn, "the mean of X", all);
  finite(t.totymn, "the mean of Y", all);
  finite(v.wb.ss, "the deviations SS", all);
  finite(v.wb.ms, "the deviations MS", all);
  finite(v.means.ss, "SS", "the difference between corrected means");
  finite(v.means.ms, "MS", "the difference between corrected means");
  finite(v.means.f, "F", "the difference between corrected means");
}

}  // namespace eqreg
