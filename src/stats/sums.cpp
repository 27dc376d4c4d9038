#include "stats/sums.h"

#include <cmath>
#include <string>

#include "fault.h"
#include "range.h"
#include "stats/mathlib.h"

namespace eqreg {

void startgroup(Group& g) {
  g.xt = 0.0;
  g.yt = 0.0;
  g.ssx = 0.0;
  g.ssy = 0.0;
  g.spxy = 0.0;
  g.added = 0;
  g.xvar = false;
  g.yvar = false;
}

void addpair(Group& g, double x, double y) {
  // The first pair is the reference for the test of equal values.
  if (g.added++ == 0) {
    g.x0 = x;
    g.y0 = y;
  } else if (!(g.xvar && g.yvar)) {  // nothing to test once both have varied
    g.xvar = g.xvar || x != g.x0;
    g.yvar = g.yvar || y != g.y0;
  }
  addsums(g, x, y);
}

void endgroup(Group& g) {
  g.cfx = store(X(g.xt) * g.xt / g.n);
  g.cfy = store(X(g.yt) * g.yt / g.n);
  g.cfxy = store(X(g.xt) * g.yt / g.n);
  g.xmn = store(X(g.xt) / g.n);
  g.ymn = store(X(g.yt) / g.n);
}

namespace {

// Refuses a group whose corrected sum of squares of X or Y the arithmetic
// could not form, before anything is fitted to it. The corrected sum `ss`
// is the raw sum `raw` less the correction factor `cf`; when it is no
// larger than the rounding error that n additions may have left in the raw
// sum (n * 2^-53 of it), none of its digits can be trusted. The two are
// compared as a ratio, which holds at every magnitude. Squares of values
// that differ may also fall below the normal range of a double, where their
// digits are lost. A correction factor there is no refusal of its own: its
// error, at most 2^-1075, is below the last bit of any normal corrected sum.
Refusal check_spread(const Group& g, const char* var, double raw, double cf, double ss,
                     bool varies) {
  if (!varies) return {};
  std::string of = std::string(var) + " of group \"" + g.source + "\"";
  if (range_of(raw) == Range::beyond || range_of(cf) == Range::beyond ||
      range_of(ss) == Range::beyond) {
    return arithmetic_fault("the squares of the values of " + of +
                            " are beyond the range of a double");
  }
  if (raw == 0 || range_of(raw) == Range::below || range_of(ss) == Range::below) {
    return arithmetic_fault("the squares of the values of " + of +
                            " are below the normal range of a double");
  }
  bool kept = ss > 0 && (cf == 0 || store(X(ss) / cf) > g.n * 0x1p-53);
  if (!kept) {
    return arithmetic_fault("the values of " + of + " are too close together to be told apart");
  }
  return {};
}

}  // namespace

Refusal fitline(double sp, double sx, double sy, double& b, double& r, const std::string& of) {
  b = store(X(sp) / sx);
  double p = store(X(sx) * sy);
  // (A zero product of two sums that are not zero has underflowed.)
  if (range_of(p) == Range::normal && (p != 0 || sx == 0 || sy == 0)) {
    r = store(X(sp) / msqrt(p));
    return {};
  }
  // Wide or narrow values: each root on its own, where both are normal.
  const double rx = store(xsqrt(sx));
  const double ry = store(xsqrt(sy));
  const double root = store(X(rx) * ry);
  const Range range = range_of(root);
  if (range != Range::normal || root == 0) {
    return arithmetic_fault(
        "the product of SS-X and SS-Y of " + of + " is " +
        (range == Range::beyond ? "beyond the range" : "below the normal range") + " of a double");
  }
  r = store(X(sp) / root);
  return {};
}

Refusal fitgroup(Group& gj, Lines& l, std::size_t j) {
  const double rawx = gj.ssx, rawy = gj.ssy;
  gj.ssx = store(X(gj.ssx) - gj.cfx);
  gj.ssy = store(X(gj.ssy) - gj.cfy);
  gj.spxy = store(X(gj.spxy) - gj.cfxy);
  if (Refusal f = check_spread(gj, "X", rawx, gj.cfx, gj.ssx, gj.xvar)) return f;
  if (Refusal f = check_spread(gj, "Y", rawy, gj.cfy, gj.ssy, gj.yvar)) return f;

  if (Refusal f = fitline(gj.spxy, gj.ssx, gj.ssy, l.b[j], l.r[j], "group \"" + gj.source + "\""))
    return f;
  l.a[j] = store(X(gj.ymn) - X(l.b[j]) * gj.xmn);
  return {};
}

Refusal combine(Groups& g, Totals& t, Lines& l) {
  const Groups raw = g;
  return combine(g, raw, t, l);
}

Refusal combine(Groups& g, const Groups& across, Totals& t, Lines& l) {
  t = Totals{};
  for (std::size_t j = 0; j < 2; ++j) {
    Group& gj = g[j];
    const Group& aj = across[j];
    t.totn = static_cast<count>(t.totn + gj.n);

    // Raw totals, before the group's own correction.
    t.totssx = store(X(aj.ssx) + t.totssx);
    t.totssy = store(X(aj.ssy) + t.totssy);
    t.totspxy = store(X(aj.spxy) + t.totspxy);
    t.totx = store(X(aj.xt) + t.totx);
    t.toty = store(X(aj.yt) + t.toty);

    if (Refusal f = fitgroup(gj, l, j)) return f;

    t.pldssx = store(X(gj.ssx) + t.pldssx);
    t.pldssy = store(X(gj.ssy) + t.pldssy);
    t.pldspxy = store(X(gj.spxy) + t.pldspxy);

    // Formed afresh from the group's sums, not from its correction factors.
    t.ssbx = store(X(aj.xt) * aj.xt / gj.n + t.ssbx);
    t.ssby = store(X(aj.yt) * aj.yt / gj.n + t.ssby);
    t.spbxy = store(X(aj.xt) * aj.yt / gj.n + t.spbxy);
  }

  t.ssbx = store(X(t.ssbx) - X(t.totx) * t.totx / t.totn);
  t.ssby = store(X(t.ssby) - X(t.toty) * t.toty / t.totn);
  t.spbxy = store(X(t.spbxy) - X(t.totx) * t.toty / t.totn);
  t.totssx = store(X(t.totssx) - X(t.totx) * t.totx / t.totn);
  t.totssy = store(X(t.totssy) - X(t.toty) * t.toty / t.totn);
  t.totspxy = store(X(t.totspxy) - X(t.totx) * t.toty / t.totn);

  l.b[2] = store(X(t.pldspxy) / t.pldssx);

  if (Refusal f = fitline(t.totspxy, t.totssx, t.totssy, l.b[3], l.r[3], "all data combined"))
    return f;
  l.a[3] = store(X(t.toty) / t.totn - X(l.b[3]) * t.totx / t.totn);

  t.totxmn = store(X(t.totx) / t.totn);
  t.totymn = store(X(t.toty) / t.totn);
  return {};
}

}  // namespace eqreg
