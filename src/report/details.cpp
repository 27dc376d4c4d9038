/*
 * Turns a run, its results and its estimates into one JSON object. details_json builds each nested
 * object or list as a string of its own, closes it and only then hands it to the top object, so
 * the order of the calls is the order of the members. Texts pass through json_string and numbers
 * through Object::number, which deal with bytes and values that JSON cannot hold as they are.
 */
#include "report/details.h"

#include <cmath>

#include "texts.h"

namespace eqreg {

namespace {

// The length of the valid UTF-8 sequence at `s[k]`, or 0.
std::size_t utf8_length(std::string_view s, std::size_t k) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(k);
  // 80 to BF only continue a sequence, C0 and C1 would begin an overlong form of an ASCII
  // character, and F5 upwards would pass U+10FFFF, so none of these starts one.
  std::size_t len = c < 0x80                ? 1
                    : c >= 0xC2 && c < 0xE0 ? 2
                    : c >= 0xE0 && c < 0xF0 ? 3
                    : c >= 0xF0 && c < 0xF5 ? 4
                                            : 0;
  // Comes before the loop because byte() checks no bounds: a sequence cut off by the end of the
  // text is turned away here.
  if (len == 0 || k + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((byte(k + i) & 0xC0) != 0x80) return 0;
  }
  const unsigned char d = byte(k + 1);
  // The second byte rules out what the lead byte alone cannot: overlong forms after E0 and F0, the
  // surrogates (U+D800 to U+DFFF) after ED, and codes above U+10FFFF after F4.
  if (len == 3 && ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0))) return 0;
  if (len == 4 && ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90))) return 0;
  return len;
}

// A JSON object written member by member.
class Object {
 public:
  // No destructor writes the closing brace: end() must be called once, before the string is used,
  // and the string must outlive the Object.
  explicit Object(std::string& out) : out_(out) { out_ += '{'; }
  Object& key(std::string_view k) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += json_string(k) + ": ";
    return *this;
  }
  Object& num(std::string_view k, double v) {
    key(k);
    out_ += number(v);
    return *this;
  }
  // `v` goes in unescaped, so it must already be a whole JSON value: an object, a list, true,
  // false or null.
  Object& raw(std::string_view k, std::string_view v) {
    key(k);
    out_ += v;
    return *this;
  }
  Object& str(std::string_view k, std::string_view v) {
    key(k);
    out_ += json_string(v);
    return *this;
  }
  // The "why" of an object with a figure that could not be formed.
  Object& why(std::string_view text) {
    if (!text.empty()) str("why", text);
    return *this;
  }
  void end() { out_ += '}'; }

  static std::string number(double v) {
    // JSON has no infinity or NaN, so an infinite F also becomes null. The comparison below holds
    // for -0.0 too, which is then written without its sign.
    if (!std::isfinite(v)) return "null";
    return shortest(v == 0 ? 0.0 : v);
  }
  static std::string pair(double a, double b) {
    std::string s = "[";
    s += number(a);
    s += ", ";
    s += number(b);
    s += ']';
    return s;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

std::string estimate(const Estimate& e) {
  std::string s;
  Object o(s);
  o.num("value", e.value).num("se", e.se).raw("ci", Object::pair(e.lo, e.hi)).why(e.why);
  o.end();
  return s;
}

std::string test(const FTest& t, bool eta) {
  std::string s;
  Object o(s);
  o.num("f", t.f).num("df1", t.df1).num("df2", t.df2).num("p", t.p);
  if (eta) o.num("partial_eta_squared", t.eta2);
  o.why(t.why);
  o.end();
  return s;
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t k = 0; k < text.size();) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      static const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else if (std::size_t len = utf8_length(text, k); len > 0) {
      out.append(text.substr(k, len));
      k += len;
      continue;
    } else {
      // A byte of no UTF-8 sequence: the Latin-1 character, in UTF-8.
      out += static_cast<char>(0xC0 | (c >> 6));
      // For example, the byte E9 gives C0 | 3 = C3 and then 80 | 29 = A9, the UTF-8 form of
      // U+00E9.
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    ++k;
  }
  return out + "\"";
}

std::string details_json(const RunNames& run, const Outcome& oc, const Estimates& e) {
  const Results& r = oc.results;
  const Model& m = model(run.choice);
  std::string heading = m.heading;
  // Takes one character off per turn, line ends from the back and blanks from the front, in a
  // copy; the test for empty must come first, as back() and front() need a character.
  while (!heading.empty() && (heading.back() == '\n' || heading.front() == ' ')) {
    if (heading.back() == '\n') {
      heading.pop_back();
    } else {
      heading.erase(0, 1);
    }
  }
  std::string s;
  Object top(s);
  top.num("schema", 1)
      .str("program", run.program)
      .str("data_file", run.data_file)
      .str("report_file", run.report_file);
  {
    std::string t;
    Object o(t);
    o.num("choice", static_cast<int>(run.choice)).str("text", heading);
    o.end();
    top.raw("transformation", t);
  }
  {
    std::string t = "[";
    for (std::size_t k = 0; k < 3; ++k) {
      std::string line = oc.description[k];
      // A line cut at '\n' alone, as write_heading cuts it, still ends in '\r' when the file has
      // CRLF line ends.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      t += (k ? ", " : "") + json_string(line);
    }
    top.raw("description", t + "]");
  }
  top.str("formed_from", oc.deviations ? "deviations" : "usual");
  if (oc.note.empty()) {
    top.raw("note", "null");
  } else {
    top.str("note", oc.note);
  }
  {
    std::string t;
    Object o(t);
    // True only for a zero by the rounding rule: Zero::exact gives false, just as Zero::none does.
    o.raw("resss_taken_as_zero", r.v.resss_zero == Zero::rounding ? "true" : "false")
        .raw("resss1_taken_as_zero", r.v.resss1_zero == Zero::rounding ? "true" : "false");
    o.end();
    top.raw("zero_rules", t);
  }
  top.num("level", level);
  std::string groups = "[";
  for (std::size_t j = 0; j < 2; ++j) {
    const Group& g = r.g[j];
    const GroupEstimates& ge = e.group[j];
    std::string t;
    Object o(t);
    o.str("name", g.source)
        .num("n", g.n)
        .num("mean_x", g.xmn)
        .num("mean_y", g.ymn)
        .num("ss_x", g.ssx)
        .num("sp", g.spxy)
        .num("ss_y", g.ssy)
        .num("a", r.l.a[j])
        .num("b", r.l.b[j])
        .num("r", r.l.r[j])
        .num("se_b", ge.slope.se)
        .raw("ci_b", Object::pair(ge.slope.lo, ge.slope.hi))
        .num("error_ss", r.v.group[j].ss)
        .num("error_ms", r.v.group[j].ms)
        .num("error_df", r.v.group[j].df)
        .num("x_min", ge.x_min)
        .num("x_max", ge.x_max)
        .raw("adjusted_mean", estimate(ge.adjusted))
        .why(ge.slope.why);
    o.end();
    groups += (j ? ", " : "") + t;
  }
  top.raw("groups", groups + "]");
  {
    std::string t;
    Object o(t);
    o.num("b", e.common.value)
        .num("se", e.common.se)
        .raw("ci", Object::pair(e.common.lo, e.common.hi))
        .num("error_ss", r.v.pld.ss)
        .num("error_ms", r.v.pld.ms)
        .num("error_df", r.v.pld.df)
        .why(e.common.why);
    o.end();
    top.raw("common_slope", t);
  }
  {
    std::string t;
    Object o(t);
    // Index 3 is the line of all data combined; 0 and 1 are the two groups, and b[2] is the pooled
    // slope.
    o.num("a", r.l.a[3])
        .num("b", r.l.b[3])
        .num("r", r.l.r[3])
        .num("mean_x", r.t.totxmn)
        .num("mean_y", r.t.totymn);
    o.end();
    top.raw("all_data", t);
  }
  {
    std::string t;
    Object o(t);
    o.raw("slopes", test(e.slopes, true))
        .raw("corrected_means", test(e.means, true))
        .raw("same_line", test(e.same_line, false));
    o.end();
    top.raw("tests", t);
  }
  {
    std::string t;
    Object o(t);
    o.num("adjusted_at_x", e.adjusted_at_x)
        .raw("slope_difference", estimate(e.slope_difference))
        .raw("adjusted_mean_difference", estimate(e.adjusted_difference));
    o.end();
    top.raw("estimates", t);
  }
  {
    std::string t;
    Object o(t);
    o.raw("equal_error_variances", test(e.variances, false));
    if (e.overlap) {
      o.raw("x_overlap", Object::pair(e.overlap_lo, e.overlap_hi));
    } else {
      o.raw("x_overlap", "null").str("x_overlap_why", "the groups' ranges of X do not meet");
    }
    std::string outside = "[";
    for (std::size_t j = 0; j < 2; ++j) {
      // The comma depends on the text so far, not on j: when only the second group is outside, the
      // list still holds just "[" (size 1) and gets no comma.
      if (e.outside[j]) outside += (outside.size() > 1 ? ", " : "") + json_string(r.g[j].source);
    }
    o.raw("adjusted_outside_range", outside + "]");
    std::string jn;
    Object oj(jn);
    oj.raw("slopes_differ", e.slopes_differ ? "true" : "false");
    // An empty list and null differ for a reader: [] means that the regions were formed and there
    // are none, null that they were not, with the reason under "why".
    if (e.regions_why.empty()) {
      std::string regions = "[";
      for (const auto& [lo, hi] : e.regions) {
        regions += (regions.size() > 1 ? ", " : "") + Object::pair(lo, hi);
      }
      oj.raw("regions", regions + "]");
    } else {
      oj.raw("regions", "null").why(e.regions_why);
    }
    oj.end();
    o.raw("johnson_neyman", jn);
    o.end();
    top.raw("checks", t);
  }
  top.end();
  return s + "\n";
}

}  // namespace eqreg
