#include "report/plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "report/details.h"

namespace eqreg {

namespace {

// The frame of the plot, in the picture's units (pixels).
constexpr double left = 100, right = 770, top = 80, bottom = 520;

// Okabe and Ito's colours, told apart with any kind of colour blindness:
// blue and vermillion; and distinct shapes, a circle and a triangle.
constexpr const char* colour[2] = {"#0072B2", "#D55E00"};

// A coordinate of the picture (0 to 99,999) to two decimals at `p`, by
// integer arithmetic: 65,534 of them for 32,767 points. Returns the end.
// The numbers 0 to 999 as text, each in 4 bytes: its digits, then their
// count in the last byte.
struct Digits {
  char text[1000][4];
  constexpr Digits() : text() {
    for (int k = 0; k < 1000; ++k) {
      const int n = k >= 100 ? 3 : k >= 10 ? 2 : 1;
      for (int i = n - 1, v = k; i >= 0; --i, v /= 10) text[k][i] = static_cast<char>('0' + v % 10);
      text[k][3] = static_cast<char>(n);
    }
  }
};
constexpr Digits digits;

char* fixed2(char* p, double v) {
  // v is not negative: half a hundredth goes up, as the reader of the
  // picture expects.
  const auto k = static_cast<unsigned>(v * 100 + 0.5);  // NOLINT(bugprone-incorrect-roundings)
  unsigned whole = k / 100;
  const unsigned part = k - whole * 100;
  if (whole >= 1000) {
    const unsigned high = whole / 1000;
    std::memcpy(p, digits.text[high], 4);
    p += digits.text[high][3];
    whole -= high * 1000;
    // The digits of the rest in full, zeros in front included.
    *p++ = static_cast<char>('0' + whole / 100);
    *p++ = static_cast<char>('0' + whole / 10 % 10);
    *p++ = static_cast<char>('0' + whole % 10);
  } else {
    std::memcpy(p, digits.text[whole], 4);
    p += digits.text[whole][3];
  }
  *p = '.';
  std::memcpy(p + 1, digits.text[part], 2);
  if (part < 10) {
    p[1] = '0';
    p[2] = static_cast<char>('0' + part);
  }
  return p + 3;
}

// Any coordinate to two decimals.
void coordinate(std::string& out, double v) {
  if (v >= 0 && v < 99999) {
    char buf[16];
    out.append(buf, fixed2(buf, v));
    return;
  }
  const long long k = std::llround(v * 100);
  const long long whole = k / 100;
  const int part = static_cast<int>(k % 100 < 0 ? -(k % 100) : k % 100);
  if (k < 0 && whole == 0) out += '-';
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, whole);
  out.append(buf, res.ptr);
  out += '.';
  out += static_cast<char>('0' + part / 10);
  out += static_cast<char>('0' + part % 10);
}

std::string at(double v) {
  std::string s;
  coordinate(s, v);
  return s;
}

// An axis: the values from lo to hi onto the pixels from p0 to p1.
struct Axis {
  Axis(double lo, double hi, double p0, double p1) : lo(lo), p0(p0), scale((p1 - p0) / (hi - lo)) {}
  double operator()(double v) const { return p0 + (v - lo) * scale; }
  double lo, p0, scale;
};

// The range of values, widened by a margin on each side.
std::pair<double, double> padded(double lo, double hi) {
  double span = hi - lo;
  if (!(span > 0)) span = std::fabs(lo) > 0 ? std::fabs(lo) * 1e-6 : 1;
  return {lo - span * 0.04, hi + span * 0.04};
}

std::string axis_name(Choice c, bool y) {
  const Model& m = model(c);
  return y ? scaled_name(m.y, "Y") : scaled_name(m.x, "X");
}

}  // namespace

std::string xml_text(std::string_view text) {
  // JSON's reading of the bytes, without its quotes and escapes.
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      out += '?';
    } else {
      out += c;
    }
  }
  const std::string quoted = json_string(out);
  std::string plain;
  for (std::size_t k = 1; k + 1 < quoted.size(); ++k) {
    char c = quoted[k];
    if (c == '\\') c = quoted[++k];  // only \" and \\ are left
    switch (c) {
      case '&':
        plain += "&amp;";
        break;
      case '<':
        plain += "&lt;";
        break;
      case '>':
        plain += "&gt;";
        break;
      case '"':
        plain += "&quot;";
        break;
      default:
        plain += c;
    }
  }
  return plain;
}

std::vector<Tick> ticks_of(double lo, double hi) {
  std::vector<Tick> ticks;
  const double span = hi - lo;
  if (!(span > 0) || !std::isfinite(span)) return ticks;
  // A step of 1, 2, 2.5 or 5 times a power of ten, for 4 to 10 ticks.
  const int e = static_cast<int>(std::floor(std::log10(span / 5)));
  const double power = std::pow(10.0, e);
  double step = 0;
  int decimals = 0;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    step = m * power;
    decimals = std::max(0, -e + (m == 2.5 ? 1 : 0) - (m == 10.0 ? 1 : 0));
    if (span / step <= 10) break;
  }
  const double first = std::ceil(lo / step), last = std::floor(hi / step);
  const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
  // Fixed notation while it stays short; else as many significant digits
  // as tell the neighbours apart.
  const bool fixed = magnitude < 1e15 && decimals <= 8 && (magnitude >= 1e-4 || decimals <= 6);
  const int digits =
      static_cast<int>(std::ceil(std::log10(magnitude / step))) + 1 + (step / power == 2.5);
  for (double k = first; k <= last; ++k) {
    double v = k * step;
    if (std::fabs(v) < step * 1e-9) v = 0;
    char buf[64];
    if (fixed) {
      std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    } else {
      std::snprintf(buf, sizeof buf, "%.*e", std::max(1, std::min(digits, 16)), v);
    }
    ticks.push_back({v, buf});
  }
  return ticks;
}

std::string plot_svg(Choice choice, const Outcome& o) {
  std::string all;
  write_svg(choice, o, [&all](std::string_view part) { all += part; });
  return all;
}

void write_svg(Choice choice, const Outcome& o, const std::function<void(std::string_view)>& put) {
  const Results& r = o.results;
  double xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY, yhi = -INFINITY;
  double gxlo[2] = {INFINITY, INFINITY}, gxhi[2] = {-INFINITY, -INFINITY};
  for (std::size_t j = 0; j < 2; ++j) {
    for (const Pair& p : o.pairs[j]) {
      gxlo[j] = p.x < gxlo[j] ? p.x : gxlo[j];
      gxhi[j] = p.x > gxhi[j] ? p.x : gxhi[j];
      ylo = p.y < ylo ? p.y : ylo;
      yhi = p.y > yhi ? p.y : yhi;
    }
    xlo = std::min(xlo, gxlo[j]);
    xhi = std::max(xhi, gxhi[j]);
  }
  // The lines, as values at the ends of their ranges of X: each group's
  // own, then its line of the common slope across all the data. Formed
  // about the group's mean, where the values keep their digits.
  struct Segment {
    double x0, y0, x1, y1;
  };
  Segment own[2], common[2];
  for (std::size_t j = 0; j < 2; ++j) {
    const double xm = r.g[j].xmn, ym = r.g[j].ymn;
    const double b = r.l.b[j], bw = r.l.b[2];
    const double a0 = o.pairs[j].empty() ? xm : gxlo[j], a1 = o.pairs[j].empty() ? xm : gxhi[j];
    own[j] = {a0, ym + b * (a0 - xm), a1, ym + b * (a1 - xm)};
    common[j] = {xlo, ym + bw * (xlo - xm), xhi, ym + bw * (xhi - xm)};
    for (const Segment& s : {own[j], common[j]}) {
      for (double y : {s.y0, s.y1}) {
        if (std::isfinite(y)) {
          ylo = std::min(ylo, y);
          yhi = std::max(yhi, y);
        }
      }
    }
  }
  const auto [xa, xb] = padded(xlo, xhi);
  const auto [ya, yb] = padded(ylo, yhi);
  const Axis ax(xa, xb, left, right), ay(ya, yb, bottom, top);

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
       "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
       "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
       "version=\"1.1\" width=\"800\" height=\"600\" viewBox=\"0 0 800 600\" "
       "font-family=\"sans-serif\" font-size=\"13\">\n";
  const std::string title = xml_text(o.description[0].empty() || o.description[0].back() != '\r'
                                         ? o.description[0]
                                         : o.description[0].substr(0, o.description[0].size() - 1));
  s += "<title>" + title + "</title>\n";
  s += "<defs>\n"
       "<circle id=\"m0\" r=\"3.5\" fill=\"none\" stroke=\"" +
       std::string(colour[0]) +
       "\" stroke-width=\"1.3\"/>\n"
       "<path id=\"m1\" d=\"M0,-4.6L4,2.3H-4Z\" fill=\"none\" stroke=\"" +
       colour[1] +
       "\" stroke-width=\"1.3\"/>\n"
       "<clipPath id=\"frame\"><rect x=\"" +
       at(left) + "\" y=\"" + at(top) + "\" width=\"" + at(right - left) + "\" height=\"" +
       at(bottom - top) + "\"/></clipPath>\n</defs>\n";
  s += "<rect width=\"800\" height=\"600\" fill=\"#ffffff\"/>\n";
  s += "<text x=\"400\" y=\"28\" text-anchor=\"middle\" font-size=\"16\">" + title + "</text>\n";
  // The ticks, their grid lines and labels.
  s += "<g id=\"ticks-x\" stroke=\"#dddddd\">\n";
  for (const Tick& t : ticks_of(xa, xb)) {
    const std::string p = at(ax(t.value));
    for (const std::string& part :
         {std::string("<line x1=\""), p, std::string("\" y1=\""), at(top), std::string("\" x2=\""),
          p, std::string("\" y2=\""), at(bottom), std::string("\"/><text x=\""), p,
          std::string("\" y=\""), at(bottom + 18),
          std::string("\" text-anchor=\"middle\" stroke=\"none\" fill=\"#000000\">"), t.label,
          std::string("</text>\n")}) {
      s += part;
    }
  }
  s += "</g>\n<g id=\"ticks-y\" stroke=\"#dddddd\">\n";
  for (const Tick& t : ticks_of(ya, yb)) {
    const std::string p = at(ay(t.value));
    for (const std::string& part :
         {std::string("<line x1=\""), at(left), std::string("\" y1=\""), p, std::string("\" x2=\""),
          at(right), std::string("\" y2=\""), p, std::string("\"/><text x=\""), at(left - 6),
          std::string("\" y=\""), at(ay(t.value) + 4),
          std::string("\" text-anchor=\"end\" stroke=\"none\" fill=\"#000000\">"), t.label,
          std::string("</text>\n")}) {
      s += part;
    }
  }
  s += "</g>\n<rect x=\"" + at(left) + "\" y=\"" + at(top) + "\" width=\"" + at(right - left) +
       "\" height=\"" + at(bottom - top) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
  s += "<text x=\"" + at((left + right) / 2) + "\" y=\"" + at(bottom + 44) +
       "\" text-anchor=\"middle\">" + axis_name(choice, false) + "</text>\n";
  s += "<text x=\"24\" y=\"" + at((top + bottom) / 2) +
       "\" text-anchor=\"middle\" transform=\"rotate(-90 24 " + at((top + bottom) / 2) + ")\">" +
       axis_name(choice, true) + "</text>\n";
  // The points, group by group, in the order read: one path of markers
  // for each group, so that a browser draws 32,767 points in a tenth of a
  // second (as many elements, one for each point, take it most of a
  // second). Each marker begins at its point ("Mx,y") and is drawn from
  // there: a circle of radius 3.5 about it, a triangle about it.
  static constexpr std::string_view marker[2] = {"m-3.5,0a3.5,3.5 0 1,0 7,0a3.5,3.5 0 1,0 -7,0",
                                                 "m0,-4.6l4,6.9h-8z"};
  for (std::size_t j = 0; j < 2; ++j) {
    s += "<g id=\"points-" + std::to_string(j + 1) + "\" fill=\"none\" stroke=\"" + colour[j] +
         "\" stroke-width=\"1.3\">\n<path d=\"";
    // Written in place, each of fixed parts and two coordinates of at most
    // 8 characters: every point lies within the frame, so within 0 to 800.
    const std::size_t most = marker[j].size() + 2 + 16 + 1;
    const std::unique_ptr<char[]> text(new char[o.pairs[j].size() * most + 1]);
    char* at = text.get();
    std::size_t k = 0;
    for (const Pair& p : o.pairs[j]) {
      *at++ = 'M';
      at = fixed2(at, ax(p.x));
      *at++ = ',';
      at = fixed2(at, ay(p.y));
      std::memcpy(at, marker[j].data(), marker[j].size());
      at += marker[j].size();
      // A line end now and then keeps the lines of the file short.
      if (++k % 8 == 0) *at++ = '\n';
    }
    // Passed on as it is: no copy of the largest part of the file.
    put(s);
    s.clear();
    put(std::string_view(text.get(), static_cast<std::size_t>(at - text.get())));
    s += "\"/>\n</g>\n";
  }
  // The lines over the points.
  auto line = [&](const Segment& g, const char* id, const char* c, const char* dash) {
    s += std::string("<line id=\"") + id + "\" x1=\"" + at(ax(g.x0)) + "\" y1=\"" + at(ay(g.y0)) +
         "\" x2=\"" + at(ax(g.x1)) + "\" y2=\"" + at(ay(g.y1)) + "\" stroke=\"" + c +
         "\" stroke-width=\"2\"" + dash + " clip-path=\"url(#frame)\"/>\n";
  };
  line(own[0], "line-1", colour[0], "");
  line(own[1], "line-2", colour[1], "");
  line(common[0], "common-1", colour[0], " stroke-dasharray=\"7 5\"");
  line(common[1], "common-2", colour[1], " stroke-dasharray=\"7 5\"");
  // The legend, above the frame.
  double x = left;
  for (std::size_t j = 0; j < 2; ++j) {
    s += "<use xlink:href=\"#m" + std::to_string(j) + "\" x=\"" + at(x + 6) + "\" y=\"56\"/>";
    s += "<line x1=\"" + at(x + 16) + "\" y1=\"56\" x2=\"" + at(x + 40) + "\" y2=\"56\" stroke=\"" +
         colour[j] + "\" stroke-width=\"2\"/>";
    s += "<text x=\"" + at(x + 46) + "\" y=\"61\">" + xml_text(r.g[j].source) + "</text>\n";
    x += 150;
  }
  s += "<line x1=\"" + at(x) + "\" y1=\"56\" x2=\"" + at(x + 30) +
       "\" y2=\"56\" stroke=\"#555555\" stroke-width=\"2\" stroke-dasharray=\"7 5\"/>";
  s += "<text x=\"" + at(x + 36) + "\" y=\"61\">common slope</text>\n";
  s += "</svg>\n";
  put(s);
}

}  // namespace eqreg
