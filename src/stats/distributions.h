// The F and t distributions, for the P values and the intervals of the
// details: from Boost.Math, with every error returned as a value (NaN or
// an infinity) rather than thrown or written anywhere.
#pragma once

namespace eqreg {

// Whether the library works in double alone (see distributions.cpp): the
// P values of the far tails are then less accurate.
bool distributions_in_double();

// P(F > f) for F on df1 and df2 degrees of freedom; 1 for f <= 0, 0 for
// an infinite f, NaN for an f that is NaN.
double f_upper(double f, double df1, double df2);

// P(F < f), as above.
double f_lower(double f, double df1, double df2);

// Two-sided P of a variance ratio: twice the smaller tail, at most 1.
double f_two_sided(double f, double df1, double df2);

// The upper quantile of t on `df` degrees of freedom: the t exceeded with
// probability `upper` (0.025 for a 95 % interval).
double t_upper_quantile(double upper, double df);

// P(T > t) and P(T < t) for t on `df` degrees of freedom.
double t_upper(double t, double df);

}  // namespace eqreg
