#include "stats/mathlib.h"

#include <cfloat>
#include <cmath>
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

xreal mlog(double v) {
  if (v == 0) {
    report("log", "SING");
    return -DBL_MAX;
  }
  if (v < 0 || std::isnan(v)) {
    report("log", "DOMAIN");
    return std::numeric_limits<xreal>::quiet_NaN();
  }
  return std::log(X(v));
}

xreal msqrt(double v) {
  if (v < 0) {
    report("sqrt", "DOMAIN");
    return std::numeric_limits<xreal>::quiet_NaN();
  }
  return std::sqrt(X(v));
}

}  // namespace eqreg
