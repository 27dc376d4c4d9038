/*
 * Handles bad arguments to the logarithm and root by reporting a line and returning a substitute,
 * so the calculation goes on.
 */
#include "stats/mathlib.h"

#include <cfloat>
#include <limits>

namespace eqreg {

namespace {

std::FILE* errors = nullptr;

void report(const char* function, const char* kind) {
  std::FILE* out = errors != nullptr ? errors : stderr;
  std::fprintf(out, "%s: %s error\n", function, kind);
  std::fflush(out);
}

}  // namespace

void set_math_errors(std::FILE* stream) { errors = stream; }

xreal mlog_bad(double v) {
  // A NaN passed to mlog also arrives here, fails this test and is reported as DOMAIN.
  if (v == 0) {
    report("log", "SING");
    return X(-DBL_MAX);
  }
  report("log", "DOMAIN");
  return X(std::numeric_limits<double>::quiet_NaN());
}

xreal msqrt(double v) {
  // False for -0 and NaN, which reach xsqrt unreported.
  if (v < 0) {
    report("sqrt", "DOMAIN");
    return X(std::numeric_limits<double>::quiet_NaN());
  }
  return xsqrt(v);
}

}  // namespace eqreg
