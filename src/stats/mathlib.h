// The math library as the statistics use it: the natural logarithm and the
// square root, each reporting a bad argument by the line "%s: %s error\n"
// on the error stream and giving a substitute value.
#pragma once

#include <cstdio>
#include <string>

#include "stats/xreal.h"

namespace eqreg {

// Where the error lines go; standard error unless set otherwise.
void set_math_errors(std::FILE* stream);

// From here on the error lines are kept, in their order, instead of being
// written: for a run whose screen they would be written over. `held_math_errors`
// gives them and ends the keeping.
void hold_math_errors();
std::string held_math_errors();

// ln v in extended precision. Zero of either sign: "log: SING error" and the
// largest finite double negated; negative: "log: DOMAIN error" and a NaN.
xreal mlog_bad(double v);
inline xreal mlog(double v) { return v > 0 ? xlog(v) : mlog_bad(v); }

// The root of a double in extended precision. Negative: "sqrt: DOMAIN error"
// and a NaN.
xreal msqrt(double v);

}  // namespace eqreg
