// The accurate companion of the usual sums.
//
// The usual sums, raw sums of squares and products less their correction
// factors, lose as many digits as the values of a variable have in common:
// Julian dates an hour apart, map coordinates, readings on a large offset.
// And every error sum of squares of the usual analysis, SS-Y less SP*SP/SS-X,
// is a difference of two nearly equal numbers where a line fits its points
// closely (calibration data), or where two groups far apart lie on nearly
// one line. So each group's transformed pairs are kept as they are read,
// and the accurate figures are formed from them in two steps.
//
// 1. When the group is complete its pairs are summed again as deviations
//    from the group's origin (its mean by the usual sums):
//
//        dx = x - ox,  dy = y - oy   (each rounded to double, as stored)
//
//    into a second set of the group's five sums, which give its corrected
//    sums, means and line.
//
// 2. When both groups are complete, the residuals of each group from its own
//    line, about its centre c (the origin plus the mean deviation, kept as
//    the two doubles), are summed where that line fits closely:
//
//        e = (y - cy) - b (x - cx),  A = sum e*e,  B = sum e,  C = sum e*(x - cx),
//        D = sum (x - cx)
//
//    (else A is SS-Y - SP*SP/SS-X, and B = C = D = 0). Every other line is
//    the group's line moved by a slope and an offset, so its residuals'
//    sums follow from these exactly: the pooled line's and the line of all
//    data combined, each then fitted by its normal equations from those
//    sums, which puts right what the rounding of its slope and centre left
//    (B and C do the same for the group's own line). The sums between the
//    groups come from the differences of their means (n0 n1 / (n0 + n1) *
//    dx * dy for the means' differences dx, dy), the totals as pooled plus
//    between, and the two test sums from their closed forms:
//
//        slopes:          (b1 - b0)^2 * ssx0 * ssx1 / (ssx0 + ssx1)
//        corrected means: (dy - bw dx)^2 / (1/n0 + 1/n1 + dx^2 / pldssx)
//
//    These are identities of the exact quantities; formed so, no figure is a
//    difference of two nearly equal sums.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "stats/sums.h"
#include "stats/tests.h"

namespace eqreg {

// One pair as transformed.
struct Pair {
  double x, y;
};

// The point about which a group's values are summed.
struct Origin {
  double x = 0;
  double y = 0;
};
using Origins = std::array<Origin, 2>;

// What rounding the written values to doubles (or taking their
// logarithms) can put into the residuals of a group: the sums of the
// squares of each value's own rounding, rx = sum rX*rX and ry = sum rY*rY,
// with rV = u|v| for a value as read and rV = u(1 + 2|v|) for a stored
// logarithm (u = 2^-53, half a unit in the last place relative to the
// value; the argument's rounding moves its logarithm by u, the logarithm's
// own rounding by a unit in its last place at most). A residual from a line
// of slope b moves by at most rY + |b| rX, so a sum of squared residuals by
// at most 2 (ry + b^2 rx).
struct Rounding {
  double rx = 0;
  double ry = 0;
};

// Both groups as read: the usual sums, the sums about each group's origin,
// the origins, the rounding of the values and the pairs themselves.
struct Data {
  Groups usual;
  Groups about;
  Origins origin;
  std::array<Rounding, 2> rounding;
  std::array<std::vector<Pair>, 2> pairs;
};

// The origin of a group: the mean of its usual sums where that is a number,
// else its first pair.
Origin origin_of(const Group& usual);

// Adds the kept pairs [from, to) of a group into its sums about `o`.
void add_about(Group& g, const Origin& o, const Pair* from, const Pair* to);

// The rounding of a group's values, from its sums about `o` (read, not yet
// corrected); `logx` (`logy`) says that X (Y) is a stored logarithm.
Rounding rounding_of(const Group& about, const Origin& o, bool logx, bool logy);

// The report's quantities by the two steps above, then the means and
// intercepts moved back to the data's units. An error sum of squares within
// what the rounding of the values can produce is taken as zero; a test
// whose error is zero has F = 0 where its own sum of squares is within that
// rounding too (the lines coincide), else F = +infinity. A group or a line
// the arithmetic cannot form is refused with a data Fault; the quantities
// themselves are checked by the report (check_results).
Results accurate_results(const Data& d);

// The report's quantities from the usual sums; none where the usual sums
// cannot form a group or a line (the accurate figures then stand).
std::optional<Results> usual_results(const Data& d);

}  // namespace eqreg
