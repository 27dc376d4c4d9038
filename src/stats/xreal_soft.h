// The extended format of the statistics in software (see xreal.h and
// softx.h).
#pragma once

#include "stats/softx.h"

namespace eqreg {

using xreal = softx;

inline xreal X(double v) { return from_double(v); }
inline double store(xreal v) { return to_double(v); }
inline xreal xsqrt(double v) { return sqrt_soft(v); }
inline xreal xlog(double v) { return log_soft(v); }

}  // namespace eqreg
