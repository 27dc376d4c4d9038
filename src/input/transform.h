// The transformation of each pair, as the user chose it.
#pragma once

#include <type_traits>

#include "input/models.h"
#include "stats/mathlib.h"

namespace eqreg {

// A value on the scale `S`; a logarithm is rounded to double when stored.
// Inline: the reader calls it for every pair.
template <Scale S>
inline double scaled(double v) {
  if constexpr (S == Scale::log) {
    return store(mlog(v));
  } else {
    return v;
  }
}
inline double scaled(Scale s, double v) {
  return s == Scale::log ? scaled<Scale::log>(v) : scaled<Scale::as_is>(v);
}

// Whether the scale `s` takes the value v: a logarithm needs it positive.
constexpr bool takes(Scale s, double v) { return s != Scale::log || v > 0; }

// Replaces x and y by their values on the model's scales, X first. The
// scales fixed at compile time, for a reader that has chosen its path by
// the model once; or the model's, read at run time.
template <Scale SX, Scale SY>
inline void transform(double& x, double& y) {
  x = scaled<SX>(x);
  y = scaled<SY>(y);
}
inline void transform(const Model& m, double& x, double& y) {
  x = scaled(m.x, x);
  y = scaled(m.y, y);
}
inline void transform(Choice choice, double& x, double& y) { transform(model(choice), x, y); }

// Calls `each(sx, sy)` with the model's two scales as compile-time
// constants (std::integral_constant), so that the code it runs for every
// pair tests no scale.
template <class Each>
void with_scales(const Model& m, Each&& each) {
  using X = std::integral_constant<Scale, Scale::as_is>;
  using L = std::integral_constant<Scale, Scale::log>;
  const bool lx = m.x == Scale::log, ly = m.y == Scale::log;
  if (lx && ly) {
    each(L{}, L{});
  } else if (lx) {
    each(L{}, X{});
  } else if (ly) {
    each(X{}, L{});
  } else {
    each(X{}, X{});
  }
}

}  // namespace eqreg
