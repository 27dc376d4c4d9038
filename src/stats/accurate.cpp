#include "stats/accurate.h"

#include <cmath>
#include <limits>

#include "range.h"

namespace eqreg {

Origin origin_of(const Group& usual) {
  return {range_of(usual.xmn) == Range::normal ? usual.xmn : usual.x0,
          range_of(usual.ymn) == Range::normal ? usual.ymn : usual.y0};
}

void add_about(Group& g, const Origin& o, const Pair* from, const Pair* to) {
  for (const Pair* p = from; p != to; ++p) {
    addsums(g, store(X(p->x) - o.x), store(X(p->y) - o.y));
  }
}

Rounding rounding_of(const Group& about, const Origin& o) {
  // sum X*X = sum dX*dX + 2 ox sum dX + n ox ox, each term scaled by u^2.
  return {store(X(about.ssx) * 0x1p-106 + X(o.x) * about.xt * 0x1p-105 +
                X(o.x) * o.x * about.n * 0x1p-106),
          store(X(about.ssy) * 0x1p-106 + X(o.y) * about.yt * 0x1p-105 +
                X(o.y) * o.y * about.n * 0x1p-106)};
}

Group moved(const Group& g, const Origin& from, const Origin& to) {
  // A value about `to` is its deviation about `from` plus from - to.
  const double dx = store(X(from.x) - to.x);
  const double dy = store(X(from.y) - to.y);
  Group m = g;
  m.xt = store(X(g.xt) + X(dx) * g.n);
  m.yt = store(X(g.yt) + X(dy) * g.n);
  m.ssx = store(X(g.ssx) + X(g.xt) * dx * 2 + X(dx) * dx * g.n);
  m.ssy = store(X(g.ssy) + X(g.yt) * dy * 2 + X(dy) * dy * g.n);
  m.spxy = store(X(g.spxy) + X(g.xt) * dy + X(g.yt) * dx + X(dx) * dy * g.n);
  return m;
}

namespace {

// What rounding alone can leave in resss and in resss1. Two sources:
// - The values as doubles: each is within u|v| of what was written (or of
//   its exact logarithm), which moves a residual from a line of slope b by
//   at most u(|y| + |b| |x|), so a sum of squared residuals by at most
//   2 u^2 (sum Y*Y + b^2 sum X*X).
// - The sums: each of the n additions into a stored sum rounds it by at
//   most u of itself, so a corrected sum is within n u of itself, and
//   SS-Y - SP*SP/SS-X within 4 (n + 4) u SS-Y (the 4 for the correction,
//   the deviations and the formula's own roundings).
Bounds bounds(const Results& r, const std::array<Rounding, 2>& rounding) {
  Bounds b;
  count all = 0;
  double data = 0;
  for (std::size_t j = 0; j < 2; ++j) {
    const Group& gj = r.g[j];
    const Rounding& rj = rounding[j];
    const double slope = r.l.b[j];
    b.resss = store(X(gj.ssy) * ((gj.n + 4) * 0x1p-51) + X(slope) * slope * rj.rx * 2 +
                    X(rj.ry) * 2 + b.resss);
    const double pooled = r.l.b[2];
    data = store(X(pooled) * pooled * rj.rx * 2 + X(rj.ry) * 2 + data);
    all = static_cast<count>(all + gj.n);
  }
  b.resss1 = store(X(r.t.pldssy) * ((all + 4) * 0x1p-51) + data);
  return b;
}

// The means and intercepts, found about the origins, in the data's units:
// a mean about o is o plus the mean of the deviations; a line
// dY = a' + b dX about o is Y = (oy - b ox + a') + b X.
void move_back(Results& r, const Origins& origin) {
  for (std::size_t j = 0; j < 2; ++j) {
    const Origin& o = origin[j];
    r.g[j].xmn = store(X(o.x) + r.g[j].xmn);
    r.g[j].ymn = store(X(o.y) + r.g[j].ymn);
    r.l.a[j] = store(X(o.y) - X(r.l.b[j]) * o.x + r.l.a[j]);
  }
  const Origin& c = origin[0];  // the origin of the sums across the groups
  r.t.totxmn = store(X(c.x) + r.t.totxmn);
  r.t.totymn = store(X(c.y) + r.t.totymn);
  r.l.a[3] = store(X(c.y) - X(r.l.b[3]) * c.x + r.l.a[3]);
}

// The ratio of a raw sum or a correction factor to its corrected sum.
double ratio(double raw, double corrected) {
  if (!(std::fabs(raw) <= std::numeric_limits<double>::max())) {
    return std::numeric_limits<double>::infinity();
  }
  if (corrected == 0) return raw == 0 ? 0 : std::numeric_limits<double>::infinity();
  return std::fabs(raw) / std::fabs(corrected);
}

}  // namespace

Results accurate_results(const Data& d) {
  Results r;
  r.g = d.about;
  const Groups across = {d.about[0], moved(d.about[1], d.origin[1], d.origin[0])};
  combine(r.g, across, r.t, r.l);
  r.v = analyse(r.g, r.t, bounds(r, d.rounding));
  move_back(r, d.origin);
  check_results(r.g, r.t, r.l, r.v);
  return r;
}

Results usual_results(const Data& d) {
  Results r;
  r.g = d.usual;
  combine(r.g, r.t, r.l);
  r.v = analyse(r.g, r.t);
  check_results(r.g, r.t, r.l, r.v);
  return r;
}

double cancellation(const Data& d, const Results& a) {
  const Groups& u = d.usual;
  double worst = 1;
  auto consider = [&worst](double raw, double cf, double corrected) {
    const double r = std::fmax(ratio(raw, corrected), ratio(cf, corrected));
    if (!(r <= worst)) worst = r;  // infinities too
  };
  for (std::size_t j = 0; j < 2; ++j) {
    consider(u[j].ssx, u[j].cfx, a.g[j].ssx);
    consider(u[j].ssy, u[j].cfy, a.g[j].ssy);
    consider(u[j].spxy, u[j].cfxy, a.g[j].spxy);
  }
  // Across the groups: the sums of the groups' squared totals over their
  // counts, and of all the squares, against the grand correction factors.
  const double totn = u[0].n + u[1].n;
  const double totx = store(X(u[0].xt) + u[1].xt);
  const double toty = store(X(u[0].yt) + u[1].yt);
  const double cfx = store(X(totx) * totx / totn);
  const double cfy = store(X(toty) * toty / totn);
  const double cfxy = store(X(totx) * toty / totn);
  consider(store(X(u[0].xt) * u[0].xt / u[0].n + X(u[1].xt) * u[1].xt / u[1].n), cfx, a.t.ssbx);
  consider(store(X(u[0].yt) * u[0].yt / u[0].n + X(u[1].yt) * u[1].yt / u[1].n), cfy, a.t.ssby);
  consider(store(X(u[0].xt) * u[0].yt / u[0].n + X(u[1].xt) * u[1].yt / u[1].n), cfxy, a.t.spbxy);
  consider(store(X(u[0].ssx) + u[1].ssx), cfx, a.t.totssx);
  consider(store(X(u[0].ssy) + u[1].ssy), cfy, a.t.totssy);
  consider(store(X(u[0].spxy) + u[1].spxy), cfxy, a.t.totspxy);
  return worst;
}

}  // namespace eqreg
