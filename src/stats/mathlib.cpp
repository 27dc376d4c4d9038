/*
 * Bad arguments to the logarithm and root get a substitute value and one error line, which
 * file-wide state either holds in memory or sends to a stream.
 */
#include "stats/mathlib.h"

#include <cfloat>
#include <limits>

namespace eqreg {

namespace {

std::FILE* errors = nullptr;
bool holding = false;
std::string held;

void report(const char* function, const char* kind) {
  if (holding) {
    held += std::string(function) + ": " + kind + " error\n";
    return;
  }
  std::FILE* out = errors != nullptr ? errors : stderr;
  std::fprintf(out, "%s: %s error\n", function, kind);
  std::fflush(out);
}

}  // namespace

void set_math_errors(std::FILE* stream) { errors = stream; }

void hold_math_errors() { holding = true; }

std::string held_math_errors() {
  holding = false;
  std::string lines;
  // Swapping empties the store, so a later hold starts without these lines.
  lines.swap(held);
  return lines;
}

xreal mlog_bad(double v) {
  if (v == 0) {
    report("log", "SING");
    return X(-DBL_MAX);
  }
  // A NaN argument also ends here, failing both v > 0 in mlog and v == 0.
  report("log", "DOMAIN");
  return X(std::numeric_limits<double>::quiet_NaN());
}

xreal msqrt(double v) {
  if (v < 0) {
    report("sqrt", "DOMAIN");
    return X(std::numeric_limits<double>::quiet_NaN());
  }
  // Negative zero and NaN arrive here unreported, since neither is below zero.
  return xsqrt(v);
}

}  // namespace eqreg
