// The two tests of the analysis of covariance: equality of the slopes, then
// equality of the means of Y corrected for X.
#pragma once

#include "stats/sums.h"

namespace eqreg {

// Deviations from a regression line: degrees of freedom, sum of squares,
// mean square.
struct Deviations {
  count df = 0;
  double ss = 0;
  double ms = 0;
};

// A difference between two models: its deviations and the F ratio.
struct Difference {
  count df = 0;
  double ss = 0;
  double ms = 0;  // dvms
  double f = 0;   // ms over the error mean square; 0 when that is exactly 0
};

// The quantities of the analysis-of-variance table, row by row.
struct Anova {
  // Each group's own line: n-2; dvss = ssy - spxy*spxy/ssx; ss[j] = dvss/(n-2).
  std::array<Deviations, 2> group;
  // "Total": resdf = sum of n-2; resss = sum of dvss; resms = resss/resdf.
  Deviations total;
  // "Pld W": plddf = sum of n-1; resdf1 = plddf-1;
  // resss1 = pldssy - pldspxy*pldspxy/pldssx; resms = resss1/resdf1.
  count plddf = 0;
  Deviations pld;
  // Difference between slopes: resdf1-resdf, resss1-resss,
  // dvms = (resss1-resss)/(resdf1-resdf), f[1] = dvms / (resss/resdf).
  Difference slopes;
  // "Between": nd = 1 for two groups.
  count nd = 0;
  // "W + B", all data combined: totn-2; dvss = totssy - totspxy*totspxy/totssx;
  // dvms = dvss/(totn-2).
  Deviations wb;
  // Difference between corrected means: nd, dvss-resss1,
  // dvms = (dvss-resss1)/nd, f[2] = dvms / (resss1/resdf1).
  Difference means;
  // Whether resss (resss1) lay within its rounding bound and was taken as
  // zero, so that the F ratio for slopes (corrected means) is reported as 0.
  bool resss_rounding = false;
  bool resss1_rounding = false;
};

// What rounding alone can leave in resss and in resss1 (see accurate.h): an
// error sum of squares no larger than its bound is taken as zero. The usual
// sums have no such bounds (0): their test keeps an exact zero only.
struct Bounds {
  double resss = 0;
  double resss1 = 0;
};

// Forms the table from the corrected sums of `combine`.
Anova analyse(const Groups& g, const Totals& t, const Bounds& bounds = {});

// Everything the report prints, from one set of sums.
struct Results {
  Groups g;
  Totals t;
  Lines l;
  Anova v;
};

// Refuses results that the arithmetic could not carry: a quantity to be
// reported that is beyond the range of a double or in its subnormal range.
void check_results(const Groups& g, const Totals& t, const Lines& l, const Anova& v);

}  // namespace eqreg
