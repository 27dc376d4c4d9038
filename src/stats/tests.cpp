#include "stats/tests.h"

#include <cstddef>

namespace eqreg {

Anova analyse(const Groups& g, const Totals& t) {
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
  if (resss == 0) v.resss_zero = Zero::exact;
  double resms = store(X(resss) / resdf);
  v.total = {resdf, resss, resms};
  const double ems1 = resms;  // the error mean square for slopes

  // Deviations from the pooled within-group line.
  v.plddf = plddf;
  count resdf1 = static_cast<count>(plddf - 1);
  double resss1 = store(X(t.pldssy) - X(t.pldspxy) * t.pldspxy / t.pldssx);
  if (resss1 == 0) v.resss1_zero = Zero::exact;
  resms = store(X(resss1) / resdf1);
  v.pld = {resdf1, resss1, resms};
  const double ems2 = resms;  // the error mean square for corrected means

  // Difference between slopes. A zero error mean square is reported as
  // the F ratio rather than divided by.
  count slpdf = static_cast<count>(resdf1 - resdf);
  double dvms = store((X(resss1) - resss) / slpdf);
  const double f1 = ems1 != 0 ? store(X(dvms) / ems1) : ems1;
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
  const double f2 = ems2 != 0 ? store(X(dvms) / ems2) : ems2;
  v.means = {v.nd, store(X(dvss) - resss1), dvms, f2};
  return v;
}

}  // namespace eqreg
