// The two tests of the analysis of covariance: equality of the slopes, then
// equality of the means of Y corrected for X.
#pragma once

#include <cmath>
#include <limits>

#include "fault.h"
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
  double f = 0;   // ms over the error mean square (see Zero)
};

// How an error sum of squares of a test came to be zero: not at all; as
// computed; or taken as zero, lying within what the rounding of the values
// can produce. A test whose error is zero has no ratio to form: its F is 0
// where its own sum of squares is zero as well (the usual sums' rule, and
// the accurate figures' where that sum lies within the rounding too), and
// +infinity where the accurate figures find it clearly above.
enum class Zero { none, exact, rounding };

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
  // Whether resss (the error of the test for slopes) and resss1 (of the
  // test for corrected means) are zero, and how.
  Zero resss_zero = Zero::none;
  Zero resss1_zero = Zero::none;
};

// Forms the table from the corrected sums of `combine` by the usual
// formulas; an error mean square of exactly zero gives F = 0.
Anova analyse(const Groups& g, const Totals& t);

// How far the usual computation cancels on these data, for the note that
// goes with the accurate figures: the largest ratio of a group's raw sum of
// squares, X*X or Y*Y, to its corrected sum (how far the values stand from
// zero beside their spread); and for each error sum of squares the ratio of
// its SS-Y to it (at least 1; infinite where the error sum is not positive,
// a zero error).
struct Formed {
  double offsets = 1;
  double groups = 1;    // the larger of the two groups' own lines
  double pooled = 1;    // the pooled line (resss1)
  double combined = 1;  // the line of all data combined (the "W + B" row)
};

// An error sum's ratio where that sum is not zero, else 1: a zero error is
// no loss of digits (the note says it in its own words).
inline double of_nonzero(double cancels) {
  return cancels < std::numeric_limits<double>::infinity() ? cancels : 1;
}

// How far the usual computation cancels in all: the offsets' ratio times the
// largest ratio of an error sum that is not zero; log10 of it is the number
// of digits it loses.
inline double lost(const Formed& f) {
  return store(X(f.offsets) * std::fmax(std::fmax(of_nonzero(f.groups), of_nonzero(f.pooled)),
                                        of_nonzero(f.combined)));
}

// Everything the report prints, from one set of sums, and how it was formed.
struct Results {
  Groups g;
  Totals t;
  Lines l;
  Anova v;
  Formed formed;
};

// (The checks of the results, which read the report's list of figures,
// are in report/figures.h.)

}  // namespace eqreg
