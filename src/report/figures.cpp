#include "report/figures.h"

#include <cmath>
#include <vector>

namespace eqreg {

bool prints_alike(const Results& usual, const Results& accurate) {
  // One unit of the last digit of 0 to 6 decimals (the report prints 2 to 6).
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
    // One unit as a double is a shade off the decimal unit: allow for it.
    if (!(d <= unit[decimals] * (1 + 0x1p-40) || d <= 1e-9 * std::fabs(a[i]))) alike = false;
    ++i;
  });
  return alike;
}

}  // namespace eqreg
