// Every number the report prints, with the digits after its point, in the
// order the report prints them: the list against which two sets of results
// are compared figure by figure.
#pragma once

#include "stats/tests.h"

namespace eqreg {

// Calls `each(value, decimals)` for every number of the analysis-of-variance
// table and of the summary table, the counts aside. `R` is Results or
// const Results.
template <class R, class Each>
void each_figure(R& r, Each&& each) {
  for (std::size_t j = 0; j < 2; ++j) {  // "%-12.4lf" x 3, "%-8.3lf", "%-10.3lf", "%-10.5lf"
    each(r.g[j].ssx, 4);
    each(r.g[j].spxy, 4);
    each(r.g[j].ssy, 4);
    each(r.l.b[j], 3);
    each(r.v.group[j].ss, 3);
    each(r.v.group[j].ms, 5);
  }
  each(r.v.total.ss, 3);
  each(r.v.total.ms, 5);
  each(r.t.pldssx, 4);
  each(r.t.pldspxy, 4);
  each(r.t.pldssy, 4);
  each(r.l.b[2], 3);
  each(r.v.pld.ss, 3);
  each(r.v.pld.ms, 5);
  each(r.v.slopes.ss, 3);  // "%-10.3lf%-10.5lf%8.2lf"
  each(r.v.slopes.ms, 5);
  each(r.v.slopes.f, 2);
  each(r.t.ssbx, 4);
  each(r.t.spbxy, 4);
  each(r.t.ssby, 4);
  each(r.t.totssx, 4);
  each(r.t.totspxy, 4);
  each(r.t.totssy, 4);
  each(r.l.b[3], 3);
  each(r.v.wb.ss, 3);
  each(r.v.wb.ms, 5);
  each(r.v.means.ss, 3);
  each(r.v.means.ms, 5);
  each(r.v.means.f, 2);
  for (std::size_t j = 0; j < 2; ++j) {  // "%15.3lf" x 2, "%15.5lf" x 2, "%12.6lf"
    each(r.g[j].xmn, 3);
    each(r.g[j].ymn, 3);
    each(r.l.a[j], 5);
    each(r.l.b[j], 5);
    each(r.l.r[j], 6);
  }
  each(r.t.totxmn, 3);
  each(r.t.totymn, 3);
  each(r.l.a[3], 5);
  each(r.l.b[3], 5);
  each(r.l.r[3], 6);
}

// Whether the report of `usual` prints the figures of `accurate`: each
// usual value t agrees with its accurate value a when |t - a| is at most
// half a unit of its last printed digit, or at most 0.5e-9 |a|, so that t
// as printed lies within one unit (or a part in a billion) of a; an
// infinite F agrees only with itself.
bool prints_alike(const Results& usual, const Results& accurate);

}  // namespace eqreg
