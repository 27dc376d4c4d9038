// The transformation of each pair, as the user chose it.
#pragma once

#include "input/models.h"
#include "stats/mathlib.h"

namespace eqreg {

// Replaces x and y by their natural logarithms as the model `m` says, X
// first; each logarithm is rounded to double when stored. Inline: the
// reader calls it for every pair.
// `LogX` and `LogY` fixed at compile time, for a reader that has chosen its
// path by the model once.
template <bool LogX, bool LogY>
inline void transform(double& x, double& y) {
  if constexpr (LogX) x = store(mlog(x));
  if constexpr (LogY) y = store(mlog(y));
}
inline void transform(const Model& m, double& x, double& y) {
  if (m.logs_x) x = store(mlog(x));
  if (m.logs_y) y = store(mlog(y));
}
inline void transform(Choice choice, double& x, double& y) { transform(model(choice), x, y); }

}  // namespace eqreg
