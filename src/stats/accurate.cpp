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

Rounding rounding_of(const Group& about, const Origin& o, bool logx, bool logy) {
  // sum V*V = sum dV*dV + 2 ov sum dV + n ov ov, each term scaled by u^2;
  // for a logarithm, sum (1 + 2|v|)^2 <= 2n + 8 sum V*V.
  const xreal sxx =
      X(about.ssx) * 0x1p-106 + X(o.x) * about.xt * 0x1p-105 + X(o.x) * o.x * about.n * 0x1p-106;
  const xreal syy =
      X(about.ssy) * 0x1p-106 + X(o.y) * about.yt * 0x1p-105 + X(o.y) * o.y * about.n * 0x1p-106;
  return {logx ? store(X(about.n) * 0x1p-105 + sxx * 8) : store(sxx),
          logy ? store(X(about.n) * 0x1p-105 + syy * 8) : store(syy)};
}

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// SS-Y over its error sum beyond which the formula SS-Y - SP*SP/SS-X keeps
// too few digits for the report (the sums it starts from are good to about
// 1e-14 at 32,767 pairs): the residuals are summed instead.
constexpr double close_fit = 1e3;

// How far SS-Y - SP*SP/SS-X cancels: SS-Y over the error sum.
double cancels(double ssy, double dvss) { return dvss > 0 ? store(X(ssy) / dvss) : infinity; }

// The sums of one group's residuals from its own line (see the header).
struct Resid {
  double a = 0;  // sum e*e
  double b = 0;  // sum e
  double c = 0;  // sum e*dx
  double d = 0;  // sum dx
};

// The residuals of the pairs from the line of slope b through the centre
// (o.x + mx, o.y + my), each deviation formed from the value in the
// extended format.
Resid residuals(const std::vector<Pair>& pairs, const Origin& o, double mx, double my, double b) {
  xreal a = X(0.0), sb = X(0.0), c = X(0.0), d = X(0.0);
  for (const Pair& p : pairs) {
    const xreal dx = X(p.x) - o.x - mx;
    const xreal e = X(p.y) - o.y - my - dx * b;
    a = a + e * e;
    sb = sb + e;
    c = c + e * dx;
    d = d + dx;
  }
  return {store(a), store(sb), store(c), store(d)};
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

// An error sum of squares within the rounding `bound` is taken as zero.
Zero zero_of(double& ss, double bound) {
  if (ss == 0) return Zero::exact;
  if (!(std::fabs(ss) <= bound)) return Zero::none;
  ss = 0.0;
  return Zero::rounding;
}

}  // namespace

Results accurate_results(const Data& d) {
  Results r;
  r.g = d.about;
  Groups& g = r.g;
  Totals& t = r.t;
  Lines& l = r.l;
  Anova& v = r.v;
  const Origin& o0 = d.origin[0];
  const Origin& o1 = d.origin[1];

  // Each group about its origin: corrected sums, means, line; and how far
  // its values stand from zero beside their spread, by the usual raw sums.
  for (std::size_t j = 0; j < 2; ++j) {
    if (Refusal f = fitgroup(g[j], l, j)) throw *f;
    for (const double raw :
         {store(X(d.usual[j].ssx) / g[j].ssx), store(X(d.usual[j].ssy) / g[j].ssy)}) {
      if (!(raw <= r.formed.offsets)) r.formed.offsets = raw;
    }
  }
  const double n0 = g[0].n, n1 = g[1].n;
  t.totn = static_cast<count>(g[0].n + g[1].n);
  const double totn = t.totn;

  t.pldssx = store(X(g[0].ssx) + g[1].ssx);
  t.pldssy = store(X(g[0].ssy) + g[1].ssy);
  t.pldspxy = store(X(g[0].spxy) + g[1].spxy);
  l.b[2] = store(X(t.pldspxy) / t.pldssx);

  // Between the groups, from the differences of their means (group 1 less
  // group 0), each the difference of the origins plus that of the means of
  // the deviations.
  const xreal dmx = X(o1.x) - o0.x + (X(g[1].xmn) - g[0].xmn);
  const xreal dmy = X(o1.y) - o0.y + (X(g[1].ymn) - g[0].ymn);
  const xreal h = X(n0) * n1 / totn;
  t.ssbx = store(h * dmx * dmx);
  t.ssby = store(h * dmy * dmy);
  t.spbxy = store(h * dmx * dmy);
  t.totssx = store(X(t.pldssx) + t.ssbx);
  t.totssy = store(X(t.pldssy) + t.ssby);
  t.totspxy = store(X(t.pldspxy) + t.spbxy);

  // The grand sums and means about the first group's origin.
  t.totx = store(X(g[0].xmn) * n0 + (X(o1.x) - o0.x + g[1].xmn) * n1);
  t.toty = store(X(g[0].ymn) * n0 + (X(o1.y) - o0.y + g[1].ymn) * n1);
  t.totxmn = store(X(t.totx) / totn);
  t.totymn = store(X(t.toty) / totn);
  if (Refusal f = fitline(t.totspxy, t.totssx, t.totssy, l.b[3], l.r[3], "all data combined"))
    throw *f;

  // Each group's residuals from its own line: summed from the pairs where
  // the formula cancels, else the formula's error sum with no correction.
  std::array<Resid, 2> e;
  double formula = 1;  // how far the formula cancels
  for (std::size_t j = 0; j < 2; ++j) {
    e[j].a = store(X(g[j].ssy) - X(g[j].spxy) * g[j].spxy / g[j].ssx);
    formula = std::fmax(formula, cancels(g[j].ssy, e[j].a));
  }
  if (!(formula <= close_fit)) {
    for (std::size_t j = 0; j < 2; ++j) {
      e[j] = residuals(d.pairs[j], d.origin[j], g[j].xmn, g[j].ymn, l.b[j]);
    }
  }

  // Each group's line fitted to its residuals' sums: the slope's correction
  // db = (C - D B/n) / ssx, the offset at the centre (B - D db)/n, and the
  // error sum A less what they take away. Sum dx*dx about the centre is
  // sxx = ssx + D*D/n.
  std::array<double, 2> db{}, off{}, sxx{};
  for (std::size_t j = 0; j < 2; ++j) {
    const Resid& ej = e[j];
    const double n = g[j].n;
    sxx[j] = store(X(g[j].ssx) + X(ej.d) * ej.d / n);
    db[j] = store((X(ej.c) - X(ej.d) * ej.b / n) / g[j].ssx);
    off[j] = store((X(ej.b) - X(ej.d) * db[j]) / n);
    const double dvss = store(X(ej.a) - X(off[j]) * ej.b - X(db[j]) * ej.c);
    const count df = static_cast<count>(g[j].n - 2);
    v.group[j] = {df, dvss, store(X(dvss) / df)};
    r.formed.groups = std::fmax(r.formed.groups, cancels(g[j].ssy, dvss));
  }

  // The pooled line: a group's residuals from it are e + dj dx, dj = b[j] -
  // b[2], whose sums are B2 = B + dj D, C2 = C + dj sxx and A2 = A + 2 dj C +
  // dj*dj sxx; its slope's correction dw = (sum C2 - sum D B2/n) / pldssx,
  // each group's offset (B2 - D dw)/n.
  std::array<double, 2> b2{};
  for (std::size_t j = 0; j < 2; ++j) {
    b2[j] = store(X(e[j].b) + (X(l.b[j]) - l.b[2]) * e[j].d);
  }
  const double c2 =
      store(X(e[0].c) + (X(l.b[0]) - l.b[2]) * sxx[0] + e[1].c + (X(l.b[1]) - l.b[2]) * sxx[1]);
  const double a2 = store(X(e[0].a) + (X(l.b[0]) - l.b[2]) * e[0].c * 2 +
                          (X(l.b[0]) - l.b[2]) * (X(l.b[0]) - l.b[2]) * sxx[0] + e[1].a +
                          (X(l.b[1]) - l.b[2]) * e[1].c * 2 +
                          (X(l.b[1]) - l.b[2]) * (X(l.b[1]) - l.b[2]) * sxx[1]);
  const double dw = store((X(c2) - X(e[0].d) * b2[0] / n0 - X(e[1].d) * b2[1] / n1) / t.pldssx);
  const double gam0 = store((X(b2[0]) - X(e[0].d) * dw) / n0);
  const double gam1 = store((X(b2[1]) - X(e[1].d) * dw) / n1);
  double resss1 = store(X(a2) - X(gam0) * b2[0] - X(gam1) * b2[1] - X(dw) * c2);

  // The line of all data combined, through the grand centre g with slope
  // b[3]: a group's residuals from it are e + d3 dx + k, d3 = b[j] - b[3],
  // with the group's centre q = cx - gx, p = cy - gy to the right of and
  // above g, and k = p - b[3] q its offset from that line. Their sums over
  // both groups fit the line's own corrections by its normal equations.
  const xreal q0 = X(g[0].xmn) - t.totxmn;
  const xreal q1 = X(o1.x) - o0.x + g[1].xmn - t.totxmn;
  const double k0 = store(X(g[0].ymn) - t.totymn - q0 * l.b[3]);
  const double k1 = store(X(o1.y) - o0.y + g[1].ymn - t.totymn - q1 * l.b[3]);
  const double d30 = store(X(l.b[0]) - l.b[3]);
  const double d31 = store(X(l.b[1]) - l.b[3]);
  const double b30 = store(X(e[0].b) + X(d30) * e[0].d + X(k0) * n0);
  const double b31 = store(X(e[1].b) + X(d31) * e[1].d + X(k1) * n1);
  const double c30 = store(X(e[0].c) + X(d30) * sxx[0] + X(k0) * e[0].d + q0 * b30);
  const double c31 = store(X(e[1].c) + X(d31) * sxx[1] + X(k1) * e[1].d + q1 * b31);
  const double a3 =
      store(X(e[0].a) + X(d30) * d30 * sxx[0] + X(k0) * k0 * n0 + X(d30) * e[0].c * 2 +
            X(k0) * e[0].b * 2 + X(d30) * k0 * e[0].d * 2 + e[1].a + X(d31) * d31 * sxx[1] +
            X(k1) * k1 * n1 + X(d31) * e[1].c * 2 + X(k1) * e[1].b * 2 + X(d31) * k1 * e[1].d * 2);
  const double d3 = store(X(e[0].d) + q0 * n0 + e[1].d + q1 * n1);
  const double s3 =
      store(X(sxx[0]) + q0 * e[0].d * 2 + q0 * q0 * n0 + sxx[1] + q1 * e[1].d * 2 + q1 * q1 * n1);
  const double b3 = store(X(b30) + b31);
  const double c3 = store(X(c30) + c31);
  const double eps = store((X(s3) * b3 - X(d3) * c3) / (X(totn) * s3 - X(d3) * d3));
  const double dg = store((X(totn) * c3 - X(d3) * b3) / (X(totn) * s3 - X(d3) * d3));
  double wb = store(X(a3) - X(eps) * b3 - X(dg) * c3);

  // The two test sums in closed form, from the corrected slopes and the
  // distance between the pooled lines, where the groups' exact means lie
  // D/n from their centres.
  const xreal slopes = X(l.b[1]) - l.b[0] + (X(db[1]) - db[0]);
  const double slopes_ss = store(slopes * slopes * g[0].ssx * g[1].ssx / (X(g[0].ssx) + g[1].ssx));
  const xreal dist = dmy - (X(l.b[2]) + dw) * dmx + (X(gam1) - gam0);
  const xreal dxm = dmx + (X(e[1].d) / n1 - X(e[0].d) / n0);
  const double means_ss = store(dist * dist / (X(1.0) / n0 + X(1.0) / n1 + dxm * dxm / t.pldssx));

  // The corrected slopes and the intercepts about the origins.
  for (std::size_t j = 0; j < 2; ++j) {
    l.b[j] = store(X(l.b[j]) + db[j]);
    l.a[j] = store(X(g[j].ymn) + off[j] - X(l.b[j]) * g[j].xmn);
  }
  l.b[2] = store(X(l.b[2]) + dw);
  l.b[3] = store(X(l.b[3]) + dg);
  l.a[3] = store(X(t.totymn) + eps - X(l.b[3]) * t.totxmn);

  // What the rounding of the values can put into the error sums about each
  // model's lines.
  const Rounding& r0 = d.rounding[0];
  const Rounding& r1 = d.rounding[1];
  auto bound = [&](double b0, double b1) {
    return store((X(r0.ry) + X(b0) * b0 * r0.rx + r1.ry + X(b1) * b1 * r1.rx) * 2);
  };
  const double separate = bound(l.b[0], l.b[1]);
  const double pooled = bound(l.b[2], l.b[2]);
  const double combined = bound(l.b[3], l.b[3]);

  r.formed.pooled = cancels(t.pldssy, resss1);
  r.formed.combined = cancels(t.totssy, wb);

  // The table.
  double resss = store(X(v.group[0].ss) + v.group[1].ss);
  const count resdf = static_cast<count>(g[0].n + g[1].n - 4);
  v.resss_zero = zero_of(resss, separate);
  const double ems1 = store(X(resss) / resdf);
  v.total = {resdf, resss, ems1};
  v.plddf = static_cast<count>(g[0].n - 1 + g[1].n - 1);
  const count resdf1 = static_cast<count>(v.plddf - 1);
  v.resss1_zero = zero_of(resss1, pooled);
  const double ems2 = store(X(resss1) / resdf1);
  v.pld = {resdf1, resss1, ems2};
  const count slpdf = static_cast<count>(resdf1 - resdf);
  const double slopes_ms = store(X(slopes_ss) / slpdf);
  const double f1 = v.resss_zero != Zero::none ? (slopes_ss <= pooled ? 0.0 : infinity)
                                               : store(X(slopes_ms) / ems1);
  v.slopes = {slpdf, slopes_ss, slopes_ms, f1};
  v.nd = 1;
  const count wbdf = static_cast<count>(t.totn - 2);
  v.wb = {wbdf, wb, store(X(wb) / wbdf)};
  const double means_ms = store(X(means_ss) / v.nd);
  const double f2 = v.resss1_zero != Zero::none ? (means_ss <= combined ? 0.0 : infinity)
                                                : store(X(means_ms) / ems2);
  v.means = {v.nd, means_ss, means_ms, f2};

  move_back(r, d.origin);
  return r;
}

std::optional<Results> usual_results(const Data& d) {
  Results r;
  r.g = d.usual;
  if (combine(r.g, r.t, r.l)) return std::nullopt;
  r.v = analyse(r.g, r.t);
  return r;
}

}  // namespace eqreg
