#include "report/figures.h"

#include <cmath>
#include <string>

#include "range.h"
#include "report/report.h"

namespace eqreg {

namespace {

// The figures that are checked, in the order of the checks.
constexpr auto checked = [] {
  constexpr std::size_t n = [] {
    std::size_t k = 0;
    for (const Figure& f : figures) k += f.check >= 0;
    return k;
  }();
  std::array<const Figure*, n> order{};
  for (const Figure& f : figures) {
    if (f.check >= 0) order[static_cast<std::size_t>(f.check)] = &f;
  }
  return order;
}();

std::string whose(const Results& r, Of of) {
  switch (of) {
    case Of::group0:
      return "group \"" + r.g[0].source + "\"";
    case Of::group1:
      return "group \"" + r.g[1].source + "\"";
    case Of::pooled:
      return "the pooled groups";
    case Of::separate:
      return "the separate lines";
    case Of::slopes:
      return "the difference between slopes";
    case Of::between:
      return "the between-group sums";
    case Of::combined:
      return "all data combined";
    case Of::means:
      return "the difference between corrected means";
  }
  return {};
}

}  // namespace

void figures_of(Row& row, const Results& r, Place place) {
  for (const Figure& f : figures) {
    if (f.place != place) continue;
    if (f.count_before != nullptr) row.figure("%-4d", f.count_before(r));
    row.figure(f.format, shown(f.value(r)));
  }
}

Refusal check_results(const Results& r) {
  for (const Figure* f : checked) {
    // A test whose error is zero has F = 0 or +infinity by its rule.
    if (f->zero != nullptr && r.v.*(f->zero) != Zero::none) continue;
    // A reported quantity must be a normal double or zero: beyond the range
    // it is no number, and in the subnormal range it has lost its digits.
    const double v = f->value(r);
    const Range range = range_of(v);  // (no number counts as beyond the range)
    const char* why = std::isnan(v)            ? " is not a number"
                      : range == Range::beyond ? " is beyond the range of a double"
                      : range == Range::below  ? " is below the normal range of a double"
                                               : nullptr;
    if (why != nullptr) return arithmetic_fault(f->name + (" of " + whose(r, f->of)) + why);
  }
  return {};
}

bool prints_alike(const Results& usual, const Results& accurate) {
  // One unit of the last digit, by the decimals a figure is printed with.
  static constexpr double unit[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6};
  for (const Figure& f : figures) {
    const double t = f.value(usual), a = f.value(accurate);
    if (std::isinf(t) || std::isinf(a)) {  // the F of a test whose error is zero
      if (t != a) return false;
      continue;
    }
    const double d = std::fabs(t - a);
    // Within half a unit the usual figure, rounded to its last digit, lies
    // within one unit of the accurate one; within half a part in a billion,
    // with its rounding, within a part in a billion. (Half a unit as a double
    // is a shade off the decimal one: allow for it.)
    if (!(d <= unit[decimals_of(f.format)] * 0.5 * (1 + 0x1p-40) || d <= 0.5e-9 * std::fabs(a))) {
      return false;
    }
  }
  return true;
}

}  // namespace eqreg
