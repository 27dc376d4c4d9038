// Per-group sums, means and regression lines; pooled within-group,
// between-group and total sums; the lines of the pooled groups and of all
// data combined. All corrected sums come from the correction-factor method:
// raw sums of the values (or of the values taken about an origin, see
// accurate.h) less the squared total divided by the count.
#pragma once

#include <array>
#include <string>

#include "fault.h"
#include "range.h"
#include "stats/xreal.h"

namespace eqreg {

// One group of observations (X, Y already transformed).
struct Group {
  std::string source;  // the group's name, as read
  count n = 0;         // number of pairs

  // Running sums while the group is read; from `correct` on, ssx, ssy and
  // spxy hold the corrected sums (raw sum less cfx, cfy, cfxy).
  double xt = 0;    // sum X
  double yt = 0;    // sum Y
  double ssx = 0;   // sum X*X
  double ssy = 0;   // sum Y*Y
  double spxy = 0;  // sum X*Y

  double cfx = 0, cfy = 0, cfxy = 0;  // xt*xt/n, yt*yt/n, xt*yt/n
  double xmn = 0, ymn = 0;            // xt/n, yt/n

  // For the exact test that the values of a group are not all equal.
  count added = 0;                  // pairs added so far
  double x0 = 0, y0 = 0;            // the first pair
  bool xvar = false, yvar = false;  // some later X (Y) differs from x0 (y0)
};

// Regression coefficients by slot: 0 and 1 the groups, 2 the pooled
// within-group line (b only), 3 all data combined.
struct Lines {
  std::array<double, 4> a{};  // intercepts: ymn - b*xmn
  std::array<double, 4> b{};  // slopes: spxy/ssx
  std::array<double, 4> r{};  // correlation: spxy/sqrt(ssx*ssy)
};

// Sums across the groups.
struct Totals {
  count totn = 0;             // n[0] + n[1]
  double totx = 0, toty = 0;  // grand sums of X and Y
  // Raw sums of X*X, Y*Y, X*Y over all pairs, then corrected:
  // totssx = sum X*X - totx*totx/totn, and so on (the "W + B" row).
  double totssx = 0, totssy = 0, totspxy = 0;
  // Pooled within groups: sums over the groups of ssx, ssy, spxy.
  double pldssx = 0, pldssy = 0, pldspxy = 0;
  // Between groups: sum of xt*xt/n over the groups less totx*totx/totn,
  // and so on.
  double ssbx = 0, ssby = 0, spbxy = 0;
  // Grand means: totx/totn, toty/totn.
  double totxmn = 0, totymn = 0;
};

using Groups = std::array<Group, 2>;

// Start of a group: its five sums set to zero.
void startgroup(Group& g);
// One pair added into the group's five sums, and into the test of equal
// values.
void addpair(Group& g, double x, double y);

// The five sums alone: sum X, sum Y, sum X*X, sum Y*Y, sum X*Y.
inline void addsums(Group& g, double x, double y) {
  g.xt = store(X(g.xt) + x);
  g.yt = store(X(g.yt) + y);
  g.ssx = store(X(g.ssx) + X(x) * x);
  g.ssy = store(X(g.ssy) + X(y) * y);
  g.spxy = store(X(g.spxy) + X(x) * y);
}
// End of a group: its correction factors and means.
void endgroup(Group& g);

// One group's own part once both groups are read: its sums corrected and
// its line fitted into slot j of `l`; the refusal of a group whose spread
// of X or Y the arithmetic lost, or whose line it cannot form.
Refusal fitgroup(Group& g, Lines& l, std::size_t j);

// Slope and correlation of one line from its corrected sums: b = sp/sx,
// r = sp/sqrt(sx*sy), the product under the root rounded to double first.
// Where that product leaves the range of a double, r = sp/(sqrt(sx)*sqrt(sy)),
// so that r is refused only where it cannot be formed: the refusal is
// returned. `of` names the line in it.
Refusal fitline(double sp, double sx, double sy, double& b, double& r, const std::string& of);

// When both groups are read: fits each group (fitgroup), and forms the
// pooled, between-group and total sums, the pooled slope, the line of all
// data combined and the grand means.
//
// The group's own sums in `g` give its corrected sums and its line; the
// raw sums in `across`, taken about one origin for both groups, give the
// between-group and total sums. For the usual sums both are the sums of the
// values themselves (about zero), and the first form passes them once.
// The first refusal of a step is returned, and what follows it is not
// formed.
Refusal combine(Groups& g, const Groups& across, Totals& t, Lines& l);
Refusal combine(Groups& g, Totals& t, Lines& l);

}  // namespace eqreg
