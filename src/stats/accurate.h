// The sums about origins: the accurate companion of the usual sums.
//
// The usual sums, raw sums of squares and products less their correction
// factors, lose as many digits as the values of a variable have in common:
// Julian dates an hour apart, map coordinates, readings on a large offset.
// The same formulas run over the values taken about an origin near the data
// keep the digits of the spread. So each group's transformed pairs are kept
// as they are read, and when the group is complete they are summed again,
// as deviations from the group's origin (its mean by the usual sums):
//
//     dx = x - ox,  dy = y - oy   (each rounded to double, as stored)
//
// and added into a second set of the group's five sums. From there `combine`
// and `analyse` run as for the usual sums. The between-group and total sums
// need one origin for both groups, the first group's: the second group's
// raw sums are moved to it (`moved`). Only the means and the intercepts are
// moved back to the data's own units (`move_back`).
#pragma once

#include <array>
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

// What rounding the group's values to doubles puts into a residual, from
// the sums of their squares: rx = u^2 sum X*X, ry = u^2 sum Y*Y with
// u = 2^-53, half a unit in the last place of a double at most relative to
// the value. (Scaled so that they stay in range where the squares do not.)
struct Rounding {
  double rx = 0;
  double ry = 0;
};

// Both groups as read: the usual sums, the sums about each group's origin,
// the origins and the rounding of the values.
struct Data {
  Groups usual;
  Groups about;
  Origins origin;
  std::array<Rounding, 2> rounding;
  // Where the reader leaves each group's pairs once it has summed them,
  // for the picture beside the report; none are kept when null.
  std::array<std::vector<Pair>, 2>* keep = nullptr;
};

// The origin of a group: the mean of its usual sums where that is a number,
// else its first pair.
Origin origin_of(const Group& usual);

// Adds the kept pairs [from, to) of a group into its sums about `o`.
void add_about(Group& g, const Origin& o, const Pair* from, const Pair* to);

// The rounding of a group's values, from its sums about `o` (read, not yet
// corrected).
Rounding rounding_of(const Group& about, const Origin& o);

// The raw sums of a group about `to`, from its raw sums about `from`.
Group moved(const Group& g, const Origin& from, const Origin& to);

// The report's quantities from the sums about the origins: the same
// formulas as the usual ones, with each error sum of squares that lies
// within its rounding bound taken as zero, then the means and intercepts
// moved back to the data's units. The checks of the quantities refuse, with
// a data Fault, what the arithmetic cannot carry.
Results accurate_results(const Data& d);

// The report's quantities from the usual sums, checked as above.
Results usual_results(const Data& d);

// How far the usual sums cancel on these data: the largest ratio of a raw
// sum, or of a correction factor, to its corrected sum (by the sums about
// the origins); log10 of it is the number of digits the usual sums lose. At
// least 1; infinite where a corrected sum is zero or a usual sum no number.
double cancellation(const Data& d, const Results& accurate);

}  // namespace eqreg
