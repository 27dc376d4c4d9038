#include "stats/distributions.h"

#include <cmath>
#include <limits>

// Every error of the library is returned as a value: nothing is thrown, and
// nothing of its message formatting (streams) is instantiated.
#define BOOST_MATH_DOMAIN_ERROR_POLICY ignore_error
#define BOOST_MATH_POLE_ERROR_POLICY ignore_error
#define BOOST_MATH_OVERFLOW_ERROR_POLICY ignore_error
#define BOOST_MATH_UNDERFLOW_ERROR_POLICY ignore_error
#define BOOST_MATH_DENORM_ERROR_POLICY ignore_error
#define BOOST_MATH_EVALUATION_ERROR_POLICY ignore_error
#define BOOST_MATH_ROUNDING_ERROR_POLICY ignore_error
#define BOOST_MATH_INDETERMINATE_RESULT_ERROR_POLICY ignore_error
// Doubles are carried in long double inside the library, where the C
// library's long double functions hold its digits: not in the WebAssembly
// build, whose long double functions are a double's (the build then tells
// the library so, and it works in double).
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>

namespace eqreg {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool usable(double df) { return df > 0 && std::isfinite(df); }

}  // namespace

bool distributions_in_double() {
#ifdef BOOST_MATH_NO_LONG_DOUBLE_MATH_FUNCTIONS
  return true;
#else
  return false;
#endif
}

double f_upper(double f, double df1, double df2) {
  if (std::isnan(f) || !usable(df1) || !usable(df2)) return nan;
  if (f <= 0) return 1;
  if (std::isinf(f)) return 0;
  return boost::math::cdf(boost::math::complement(boost::math::fisher_f(df1, df2), f));
}

double f_lower(double f, double df1, double df2) {
  if (std::isnan(f) || !usable(df1) || !usable(df2)) return nan;
  if (f <= 0) return 0;
  if (std::isinf(f)) return 1;
  return boost::math::cdf(boost::math::fisher_f(df1, df2), f);
}

double f_two_sided(double f, double df1, double df2) {
  const double tail = std::fmin(f_lower(f, df1, df2), f_upper(f, df1, df2));
  if (std::isnan(tail)) return nan;
  return std::fmin(1.0, 2 * tail);
}

double t_upper_quantile(double upper, double df) {
  if (!(upper > 0 && upper < 1) || !usable(df)) return nan;
  return boost::math::quantile(boost::math::complement(boost::math::students_t(df), upper));
}

double t_upper(double t, double df) {
  if (std::isnan(t) || !usable(df)) return nan;
  if (std::isinf(t)) return t > 0 ? 0 : 1;
  return boost::math::cdf(boost::math::complement(boost::math::students_t(df), t));
}

}  // namespace eqreg
