#include "report/figures.h"

#include <cmath>
#include <vector>

namespace eqreg {

bool prints_alike(const Results& usual, const Results& accurate) {
  // One unit of the last digit, by the decimals a figure is printed with.
  static constexpr double unit[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6};
  std::vector<double> a;
  each_figure(accurate, [&a](double v, int) { a.push_back(v); });
  std::size_t i = 0;
  bool alike = true;
  each_figure(usual, [&](double t, int decimals) {
    if (std::isinf(t) || std::isinf(a[i])) {  // the F of a test whose error is zero
      if (t != a[i]) alike = false;
      ++i;
      return;
    }
    const double d = std::fabs(t - a[i]);
    // Within half a unit the usual figure, rounded to its last digit, lies
    // within one unit of the accurate one; within half a part in a billion,
    // with its rounding, within a part in a billion. (Half a unit as a double
    // is a shade off the decimal one: allow for it.)
    if (!(d <= unit[decimals] * 0.5 * (1 + 0x1p-40) || d <= 0.5e-9 * std::fabs(a[i]))) {
      alike = false;
    }
    ++i;
  });
  return alike;
}

}  // namespace eqreg
