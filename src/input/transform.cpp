#include "input/transform.h"

#include "stats/mathlib.h"

namespace eqreg {

void transform(int choice, double& x, double& y) {
  if (logs_x(choice)) x = store(mlog(x));
  if (logs_y(choice)) y = store(mlog(y));
}

}  // namespace eqreg
