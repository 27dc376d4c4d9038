/*
 * Takes both flags from the model's table row; Choice::none changes neither value.
 */
#include "input/transform.h"

#include "stats/mathlib.h"

namespace eqreg {

void transform(Choice choice, double& x, double& y) {
  const Model& m = model(choice);
  if (m.logs_x) x = store(mlog(x));
  if (m.logs_y) y = store(mlog(y));
}

}  // namespace eqreg
