#include <string>

#include "report/report.h"
#include "texts.h"

namespace eqreg {

namespace {

// log10 of a ratio of at least 1, to one decimal, from exact powers of ten
// and the points halfway between tenths (10^0.05, 10^0.15, ...), so that
// every platform writes the same digits. Infinite, or beyond the digits of
// a double: none is left.
std::string digits_of(double ratio) {
  if (!(ratio < 1e16)) return "all their digits";
  static constexpr double half_tenths[] = {
      1.1220184543019633, 1.4125375446227544, 1.7782794100389228, 2.2387211385683394,
      2.8183829312644537, 3.548133892335755,  4.466835921509632,  5.623413251903491,
      7.079457843841379,  8.912509381337454};
  int whole = 0;
  double power = 1;
  while (whole < 15 && ratio >= power * 10) {
    power *= 10;  // exact up to 1e15
    ++whole;
  }
  const double mantissa = ratio / power;
  int tenths = 0;
  for (double h : half_tenths) tenths += mantissa >= h;
  if (tenths == 10) {
    ++whole;
    tenths = 0;
  }
  return std::to_string(whole) + "." + std::to_string(tenths) + " of their 16 digits";
}

}  // namespace

std::string accurate_note(const Data& d, const Results& accurate, bool usual_failed) {
  std::string m = "note: the usual sums of squares and products lose " +
                  digits_of(cancellation(d, accurate)) + " on these data";
  m += usual_failed ? " and cannot form the report" : ", which changes printed figures";
  m += ", so the report is formed from the deviations of the values from origins near the"
       " group means:";
  for (std::size_t j = 0; j < 2; ++j) {
    m += std::string(j == 0 ? " " : " and ") + "X = " + shortest(d.origin[j].x) +
         ", Y = " + shortest(d.origin[j].y) + " in group \"" + accurate.g[j].source + "\"";
  }
  const bool slopes = accurate.v.resss_rounding, means = accurate.v.resss1_rounding;
  if (slopes && means) {
    m += "; the data lie on their lines to within the rounding of the values, so both error"
         " mean squares are taken as zero and both F ratios reported as 0";
  } else if (slopes) {
    m += "; the data lie on their separate lines to within the rounding of the values, so the"
         " error mean square for slopes is taken as zero and its F ratio reported as 0";
  } else if (means) {
    m += "; the data lie on parallel lines to within the rounding of the values, so the error"
         " mean square for corrected means is taken as zero and its F ratio reported as 0";
  }
  return m;
}

}  // namespace eqreg
