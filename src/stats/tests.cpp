#include "stats/tests.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fault.h"
#include "range.h"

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

namespace {

// A reported quantity must be a normal double or zero: beyond the range it
// is no number, and in the subnormal range it has lost its digits.
Refusal finite(double v, const char* name, std::string_view of) {
  const Range range = range_of(v);  // (no number counts as beyond the range)
  const char* why = std::isnan(v)            ? " is not a number"
                    : range == Range::beyond ? " is beyond the range of a double"
                    : range == Range::below  ? " is below the normal range of a double"
                                             : nullptr;
  if (why == nullptr) return {};
  return arithmetic_fault(std::string(name) + " of " + std::string(of) + why);
}

}  // namespace

Refusal check_results(const Results& r) {
  const Groups& g = r.g;
  const Totals& t = r.t;
  const Lines& l = r.l;
  const Anova& v = r.v;
  struct Reported {
    double v;
    const char* name;
    std::string_view of;
  };
  const std::string of[2] = {"group \"" + g[0].source + "\"", "group \"" + g[1].source + "\""};
  const std::string pld = "the pooled groups", sep = "the separate lines";
  const std::string slopes = "the difference between slopes";
  const std::string between = "the between-group sums", every = "all data combined";
  const std::string means = "the difference between corrected means";
  std::vector<Reported> reported;
  for (std::size_t j = 0; j < 2; ++j) {
    reported.insert(reported.end(), {{g[j].xmn, "the mean of X", of[j]},
                                     {g[j].ymn, "the mean of Y", of[j]},
                                     {g[j].ssx, "SS-X", of[j]},
                                     {g[j].spxy, "SP", of[j]},
                                     {g[j].ssy, "SS-Y", of[j]},
                                     {l.a[j], "a", of[j]},
                                     {l.b[j], "b", of[j]},
                                     {l.r[j], "r", of[j]},
                                     {v.group[j].ss, "the deviations SS", of[j]},
                                     {v.group[j].ms, "the deviations MS", of[j]}});
  }
  reported.insert(reported.end(), {
                                      {t.pldssx, "SS-X", pld},
                                      {t.pldspxy, "SP", pld},
                                      {t.pldssy, "SS-Y", pld},
                                      {l.b[2], "b", pld},
                                      {v.total.ss, "the deviations SS", sep},
                                      {v.total.ms, "the deviations MS", sep},
                                      {v.pld.ss, "the deviations SS", pld},
                                      {v.pld.ms, "the deviations MS", pld},
                                      {v.slopes.ss, "SS", slopes},
                                      {v.slopes.ms, "MS", slopes},

                                      {t.ssbx, "SS-X", between},
                                      {t.spbxy, "SP", between},
                                      {t.ssby, "SS-Y", between},
                                      {t.totssx, "SS-X", every},
                                      {t.totspxy, "SP", every},
                                      {t.totssy, "SS-Y", every},
                                      {l.a[3], "a", every},
                                      {l.b[3], "b", every},
                                      {l.r[3], "r", every},
                                      {t.totxmn, "the mean of X", every},
                                      {t.totymn, "the mean of Y", every},
                                      {v.wb.ss, "the deviations SS", every},
                                      {v.wb.ms, "the deviations MS", every},
                                      {v.means.ss, "SS", means},
                                      {v.means.ms, "MS", means},
                                  });
  // A test whose error is zero has F = 0 or +infinity by its rule.
  if (v.resss_zero == Zero::none) reported.push_back({v.slopes.f, "F", slopes});
  if (v.resss1_zero == Zero::none) reported.push_back({v.means.f, "F", means});
  for (const Reported& q : reported) {
    if (Refusal f = finite(q.v, q.name, q.of)) return f;
  }
  return {};
}

}  // namespace eqreg
