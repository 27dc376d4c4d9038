// Every number the report prints, one row each, in the order the report
// prints them: the quantity, the table row it stands in, its printf field
// (its width and decimals), the count printed before it, and how a refusal
// names it. The writers of the two tables print their figures from this
// table, two sets of results are compared figure by figure on it, and the
// checks of the results read it.
#pragma once

#include <array>
#include <cstddef>

#include "fault.h"
#include "report/render.h"
#include "stats/tests.h"

namespace eqreg {

// The rows of the report's two tables that hold figures.
enum class Place {
  sums0,     // the first group's row of the analysis of variance
  sums1,     // the second group's
  total,     // "Total": the deviations about the separate lines
  pooled,    // "Pld W"
  slopes,    // "Difference between slopes"
  between,   // "Between"
  combined,  // "W + B"
  means,     // "Difference between corrected means"
  line0,     // the first group's row of the summary
  line1,     // the second group's
  line_all,  // "POOLED"
};

// Whose a quantity is, as a refusal names it.
enum class Of { group0, group1, pooled, separate, slopes, between, combined, means };

struct Figure {
  Place place;
  const char* format;  // its conversion: "%-12.4lf"
  // The degrees of freedom printed just before it ("%-4d"), if any.
  int (*count_before)(const Results&);
  const double& (*value)(const Results&);
  // How a refusal names it, and whose it is; null for a figure printed a
  // second time (a slope), which is checked where it is printed first.
  const char* name;
  Of of;
  // Its place in the order in which the checks look at the quantities:
  // the first one refused is named.
  int check;
  // An F ratio: the zero rule of its test, under which it is 0 or
  // +infinity by design and not checked; null for any other figure.
  Zero Anova::*zero;
};

// The digits after the point of a conversion such as "%-12.4lf".
constexpr int decimals_of(const char* format) {
  while (*format != '\0' && *format != '.') ++format;
  int d = 0;
  if (*format == '.') {
    for (++format; *format >= '0' && *format <= '9'; ++format) d = d * 10 + (*format - '0');
  }
  return d;
}

// clang-format off
inline constexpr Figure figures[] = {
    // The analysis of variance: each group's row.
    {Place::sums0, "%-12.4lf", [](const Results& r) { return r.g[0].n - 1; },
     [](const Results& r) -> const double& { return r.g[0].ssx; }, "SS-X", Of::group0, 2, nullptr},
    {Place::sums0, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.g[0].spxy; },
     "SP", Of::group0, 3, nullptr},
    {Place::sums0, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.g[0].ssy; },
     "SS-Y", Of::group0, 4, nullptr},
    {Place::sums0, "%-8.3lf", nullptr, [](const Results& r) -> const double& { return r.l.b[0]; },
     "b", Of::group0, 6, nullptr},
    {Place::sums0, "%-10.3lf", [](const Results& r) { return int{r.v.group[0].df}; },
     [](const Results& r) -> const double& { return r.v.group[0].ss; }, "the deviations SS",
     Of::group0, 8, nullptr},
    {Place::sums0, "%-10.5lf", nullptr,
     [](const Results& r) -> const double& { return r.v.group[0].ms; }, "the deviations MS",
     Of::group0, 9, nullptr},
    {Place::sums1, "%-12.4lf", [](const Results& r) { return r.g[1].n - 1; },
     [](const Results& r) -> const double& { return r.g[1].ssx; }, "SS-X", Of::group1, 12, nullptr},
    {Place::sums1, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.g[1].spxy; },
     "SP", Of::group1, 13, nullptr},
    {Place::sums1, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.g[1].ssy; },
     "SS-Y", Of::group1, 14, nullptr},
    {Place::sums1, "%-8.3lf", nullptr, [](const Results& r) -> const double& { return r.l.b[1]; },
     "b", Of::group1, 16, nullptr},
    {Place::sums1, "%-10.3lf", [](const Results& r) { return int{r.v.group[1].df}; },
     [](const Results& r) -> const double& { return r.v.group[1].ss; }, "the deviations SS",
     Of::group1, 18, nullptr},
    {Place::sums1, "%-10.5lf", nullptr,
     [](const Results& r) -> const double& { return r.v.group[1].ms; }, "the deviations MS",
     Of::group1, 19, nullptr},
    // Total, about the separate lines.
    {Place::total, "%-10.3lf", [](const Results& r) { return int{r.v.total.df}; },
     [](const Results& r) -> const double& { return r.v.total.ss; }, "the deviations SS",
     Of::separate, 24, nullptr},
    {Place::total, "%-10.5lf", nullptr, [](const Results& r) -> const double& { return r.v.total.ms; },
     "the deviations MS", Of::separate, 25, nullptr},
    // Pld W.
    {Place::pooled, "%-12.4lf", [](const Results& r) { return int{r.v.plddf}; },
     [](const Results& r) -> const double& { return r.t.pldssx; }, "SS-X", Of::pooled, 20, nullptr},
    {Place::pooled, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.t.pldspxy; },
     "SP", Of::pooled, 21, nullptr},
    {Place::pooled, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.t.pldssy; },
     "SS-Y", Of::pooled, 22, nullptr},
    {Place::pooled, "%-8.3lf", nullptr, [](const Results& r) -> const double& { return r.l.b[2]; },
     "b", Of::pooled, 23, nullptr},
    {Place::pooled, "%-10.3lf", [](const Results& r) { return int{r.v.pld.df}; },
     [](const Results& r) -> const double& { return r.v.pld.ss; }, "the deviations SS", Of::pooled,
     26, nullptr},
    {Place::pooled, "%-10.5lf", nullptr, [](const Results& r) -> const double& { return r.v.pld.ms; },
     "the deviations MS", Of::pooled, 27, nullptr},
    // Difference between slopes.
    {Place::slopes, "%-10.3lf", [](const Results& r) { return int{r.v.slopes.df}; },
     [](const Results& r) -> const double& { return r.v.slopes.ss; }, "SS", Of::slopes, 28, nullptr},
    {Place::slopes, "%-10.5lf", nullptr, [](const Results& r) -> const double& { return r.v.slopes.ms; },
     "MS", Of::slopes, 29, nullptr},
    {Place::slopes, "%8.2lf", nullptr, [](const Results& r) -> const double& { return r.v.slopes.f; },
     "F", Of::slopes, 45, &Anova::resss_zero},
    // Between.
    {Place::between, "%-12.4lf", [](const Results& r) { return int{r.v.nd}; },
     [](const Results& r) -> const double& { return r.t.ssbx; }, "SS-X", Of::between, 30, nullptr},
    {Place::between, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.t.spbxy; },
     "SP", Of::between, 31, nullptr},
    {Place::between, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.t.ssby; },
     "SS-Y", Of::between, 32, nullptr},
    // W + B, all data combined.
    {Place::combined, "%-12.4lf", [](const Results& r) { return r.t.totn - 1; },
     [](const Results& r) -> const double& { return r.t.totssx; }, "SS-X", Of::combined, 33, nullptr},
    {Place::combined, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.t.totspxy; },
     "SP", Of::combined, 34, nullptr},
    {Place::combined, "%-12.4lf", nullptr, [](const Results& r) -> const double& { return r.t.totssy; },
     "SS-Y", Of::combined, 35, nullptr},
    {Place::combined, "%-8.3lf", nullptr, [](const Results& r) -> const double& { return r.l.b[3]; },
     "b", Of::combined, 37, nullptr},
    {Place::combined, "%-10.3lf", [](const Results& r) { return int{r.v.wb.df}; },
     [](const Results& r) -> const double& { return r.v.wb.ss; }, "the deviations SS", Of::combined,
     41, nullptr},
    {Place::combined, "%-10.5lf", nullptr, [](const Results& r) -> const double& { return r.v.wb.ms; },
     "the deviations MS", Of::combined, 42, nullptr},
    // Difference between corrected means.
    {Place::means, "%-10.3lf", [](const Results& r) { return int{r.v.means.df}; },
     [](const Results& r) -> const double& { return r.v.means.ss; }, "SS", Of::means, 43, nullptr},
    {Place::means, "%-10.5lf", nullptr, [](const Results& r) -> const double& { return r.v.means.ms; },
     "MS", Of::means, 44, nullptr},
    {Place::means, "%8.2lf", nullptr, [](const Results& r) -> const double& { return r.v.means.f; },
     "F", Of::means, 46, &Anova::resss1_zero},
    // The summary: each group's line, then that of all data combined.
    {Place::line0, "%15.3lf", nullptr, [](const Results& r) -> const double& { return r.g[0].xmn; },
     "the mean of X", Of::group0, 0, nullptr},
    {Place::line0, "%15.3lf", nullptr, [](const Results& r) -> const double& { return r.g[0].ymn; },
     "the mean of Y", Of::group0, 1, nullptr},
    {Place::line0, "%15.5lf", nullptr, [](const Results& r) -> const double& { return r.l.a[0]; },
     "a", Of::group0, 5, nullptr},
    {Place::line0, "%15.5lf", nullptr, [](const Results& r) -> const double& { return r.l.b[0]; },
     nullptr, Of::group0, -1, nullptr},
    {Place::line0, "%12.6lf", nullptr, [](const Results& r) -> const double& { return r.l.r[0]; },
     "r", Of::group0, 7, nullptr},
    {Place::line1, "%15.3lf", nullptr, [](const Results& r) -> const double& { return r.g[1].xmn; },
     "the mean of X", Of::group1, 10, nullptr},
    {Place::line1, "%15.3lf", nullptr, [](const Results& r) -> const double& { return r.g[1].ymn; },
     "the mean of Y", Of::group1, 11, nullptr},
    {Place::line1, "%15.5lf", nullptr, [](const Results& r) -> const double& { return r.l.a[1]; },
     "a", Of::group1, 15, nullptr},
    {Place::line1, "%15.5lf", nullptr, [](const Results& r) -> const double& { return r.l.b[1]; },
     nullptr, Of::group1, -1, nullptr},
    {Place::line1, "%12.6lf", nullptr, [](const Results& r) -> const double& { return r.l.r[1]; },
     "r", Of::group1, 17, nullptr},
    {Place::line_all, "%15.3lf", nullptr, [](const Results& r) -> const double& { return r.t.totxmn; },
     "the mean of X", Of::combined, 39, nullptr},
    {Place::line_all, "%15.3lf", nullptr, [](const Results& r) -> const double& { return r.t.totymn; },
     "the mean of Y", Of::combined, 40, nullptr},
    {Place::line_all, "%15.5lf", nullptr, [](const Results& r) -> const double& { return r.l.a[3]; },
     "a", Of::combined, 36, nullptr},
    {Place::line_all, "%15.5lf", nullptr, [](const Results& r) -> const double& { return r.l.b[3]; },
     nullptr, Of::combined, -1, nullptr},
    {Place::line_all, "%12.6lf", nullptr, [](const Results& r) -> const double& { return r.l.r[3]; },
     "r", Of::combined, 38, nullptr},
};
// clang-format on
inline constexpr std::size_t figure_count = sizeof figures / sizeof figures[0];

// Calls `each(value, decimals)` for every figure of the results, in the
// order the report prints them.
template <class Each>
void each_figure(const Results& r, Each&& each) {
  for (const Figure& f : figures) each(f.value(r), decimals_of(f.format));
}

// Adds the figures of `place`, each after its count, to `row`.
void figures_of(Row& row, const Results& r, Place place);

// The refusal of results that the arithmetic could not carry, if any: the
// first quantity to be reported, in the order of the checks, that is
// beyond the range of a double or in its subnormal range (an F of a test
// whose error is zero aside: it is 0 or +infinity).
Refusal check_results(const Results& r);

// Whether the report of `usual` prints the figures of `accurate`: each
// usual value t agrees with its accurate value a when |t - a| is at most
// half a unit of its last printed digit, or at most 0.5e-9 |a|, so that t
// as printed lies within one unit (or a part in a billion) of a; an
// infinite F agrees only with itself.
bool prints_alike(const Results& usual, const Results& accurate);

}  // namespace eqreg
