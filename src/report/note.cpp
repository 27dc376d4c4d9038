#include <string>
#include <string_view>

#include "report/figures.h"
#include "report/render.h"
#include "report/report.h"
#include "texts.h"

namespace eqreg {

namespace {

// log10 of a ratio of at least 1, to one decimal, from exact powers of ten
// and the points halfway between tenths (10^0.05, 10^0.15, ...), so that
// every platform writes the same digits. Infinite, or beyond the digits of
// a double: none is left.
std::string digits_of(double ratio) {
  if (!(ratio < 1e16)) return "all of its 16 digits";
  static constexpr double half_tenths[] = {
      1.1220184543019633, 1.4125375446227544, 1.7782794100389228, 2.2387211385683394,
      2.8183829312644537, 3.548133892335755,  4.466835921509632,  5.623413251903491,
      7.079457843841379,  8.912509381337454};
  int whole = 0;
  double power = 1;
  while (whole < 15 && ratio >= power * 10) {
    power *= 10;  // exact up to 1e15
    ++whole;
  }
  const double mantissa = ratio / power;
  int tenths = 0;
  for (double h : half_tenths) tenths += mantissa >= h;
  if (tenths == 10) {
    ++whole;
    tenths = 0;
  }
  return std::to_string(whole) + "." + std::to_string(tenths) + " of its 16 digits";
}

// A value to at most 10 significant digits, as the report renders digits
// (its shortest text outside 1e-5 to 1e10, where that is no longer).
std::string ten_digits(double v) {
  const double a = v < 0 ? -v : v;
  if (!(a >= 1e-5 && a < 1e10)) return shortest(v);
  int decimals = 9;
  for (double p = 10; p <= a; p *= 10) --decimals;  // the digits before the point
  for (double p = 1; a < p && decimals < 15; p /= 10) ++decimals;
  std::string text;
  const std::string format = "%." + std::to_string(decimals < 0 ? 0 : decimals) + "f";
  render(text, format.c_str(), shown(v));
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// Cancellation beyond which the note names a cause: the usual figures then
// keep fewer than 12 of their 16 digits on that account.
constexpr double named = 1e4;

// Why the usual computation goes wrong, in the data's terms.
std::string causes(const Results& a) {
  std::string c;
  auto add = [&c](const char* cause) { c += std::string(c.empty() ? " as " : " and ") + cause; };
  if (!(a.formed.offsets < named)) add("the values are large beside their spread");
  if (!(of_nonzero(a.formed.groups) < named) || !(of_nonzero(a.formed.pooled) < named)) {
    add("the points lie very close to their lines");
  }
  if (!(of_nonzero(a.formed.combined) < named) && a.t.totssx > a.t.pldssx * 100) {
    add("the groups lie far apart on nearly one line");
  }
  return c;
}

// The error mean squares found zero, and what each F ratio then says.
std::string zeros(const Results& r) {
  const Zero s = r.v.resss_zero, m = r.v.resss1_zero;
  if (s == Zero::none && m == Zero::none) return {};
  auto how = [](Zero z) {
    return z == Zero::exact ? "exactly" : "to within the rounding of the values";
  };
  auto slopes = [&r] {
    return r.v.slopes.f == 0 ? "F for slopes is 0.00, as the slopes agree"
                             : "F for slopes is inf, as the slopes differ";
  };
  auto means = [&r] {
    return r.v.means.f == 0 ? "F for corrected means is 0.00, as the lines coincide"
                            : "F for corrected means is inf, as the parallel lines lie apart";
  };
  if (s != Zero::none && m != Zero::none) {
    return std::string("the points lie on parallel lines ") + how(m) +
           ", so both error mean squares are zero: " + slopes() + ", " + means() + ".";
  }
  if (s != Zero::none) {
    return std::string("the points lie on their own lines ") + how(s) +
           ", so the error mean square for slopes is zero: " + slopes() + ".";
  }
  return std::string("the points lie on parallel lines ") + how(m) +
         ", so the error mean square for corrected means is zero: " + means() + ".";
}

}  // namespace

std::string note_of(const Data& d, Choice choice, const Results& shown_results, bool accurate,
                    bool usual_failed) {
  std::string m;
  if (accurate) {
    const Results& a = shown_results;
    const double digits = lost(a.formed);
    m = "the figures come from a careful computation and are right; the usual one ";
    m += usual_failed ? "cannot form them" : "would print others";
    if (!(digits < named)) m += ", losing " + digits_of(digits) + causes(a);
    m += ".";
    if (!(a.formed.offsets < named)) {
      const Model& model_of = model(choice);
      m += " Centres:";
      for (std::size_t j = 0; j < 2; ++j) {
        m += std::string(j == 0 ? " " : "; ") + scaled_name(model_of.x, "X") + " = " +
             ten_digits(d.origin[j].x) + ", " + scaled_name(model_of.y, "Y") + " = " +
             ten_digits(d.origin[j].y) + " (" + a.g[j].source + ")";
      }
      m += ".";
    }
  }
  std::string z = zeros(shown_results);
  if (z.empty()) return m;
  if (m.empty()) return z;
  z[0] = 'T';  // "the points ...", a sentence of its own
  return m + " " + z;
}

void write_note(TextOut& op, const std::string& note) {
  // "Note:" and the words, wrapped at blanks within 90 columns, the lines
  // after the first indented under the words.
  constexpr std::size_t width = 90;
  std::string line = "Note:";
  std::size_t at = 0;
  while (at <= note.size()) {
    std::size_t end = note.find(' ', at);
    if (end == std::string::npos) end = note.size();
    const std::string_view word = std::string_view(note).substr(at, end - at);
    if (line.size() + 1 + word.size() > width && line.size() > 6) {
      op.put(line + "\n");
      line = "     ";
    }
    line += ' ';
    line += word;
    at = end + 1;
  }
  op.put(line + "\n");
}

}  // namespace eqreg
