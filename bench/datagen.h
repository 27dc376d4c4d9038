// Data files for the benchmarks: two groups of pairs of positive decimal
// values, with 2 to 4 decimals each, lying about a straight line in each
// group. The same seed gives the same bytes on every machine: the generator
// uses its own random numbers and no library distribution.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace eqreg::bench {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // splitmix64
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // Bell-shaped in (-2, 2), standard deviation 1/sqrt(3): the sum of four
  // uniforms, centred.
  double bell() { return uniform() + uniform() + uniform() + uniform() - 2.0; }

 private:
  std::uint64_t state_;
};

// One value with 2, 3 or 4 decimals, and the separator after it.
inline void put_value(std::string& out, double v, Random& rnd, char after) {
  char buf[32];
  int decimals = 2 + static_cast<int>(rnd.next() % 3);
  int len = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  out.append(buf, static_cast<std::size_t>(len));
  out.push_back(after);
}

// A group's name and count, a line each.
inline void put_head(std::string& out, const char* name, long n) {
  out += name;
  out += '\n';
  out += std::to_string(n);
  out += '\n';
}

// The two groups as the reading takes them after the description lines:
// name, count, then one pair a line. X lies from 5 to 95; Y is a line in X
// with scattered deviations, always above 2.
inline std::string data_groups(long n1, long n2, std::uint64_t seed = 1) {
  Random rnd(seed);
  std::string out;
  out.reserve(static_cast<std::size_t>(n1 + n2) * 16 + 64);
  const struct {
    const char* name;
    long n;
    double a, b, scatter;
  } groups[2] = {{"MALE", n1, 12.0, 0.80, 3.0}, {"FEMALE", n2, 9.5, 0.74, 2.5}};
  for (const auto& g : groups) {
    put_head(out, g.name, g.n);
    for (long i = 0; i < g.n; ++i) {
      double x = 5.0 + 90.0 * rnd.uniform();
      double y = g.a + g.b * x + g.scatter * rnd.bell();
      put_value(out, x, rnd, ' ');
      put_value(out, y, rnd, '\n');
    }
  }
  return out;
}

// The kinds of number a data file may be written in, for the end-to-end
// measurements: short decimals ("12.375 4.06", values 1 to 90), a
// full-precision export in exponent form ("5.59905123456789e+01", 15 to 17
// significant digits) and in plain form (15 to 17 significant digits, a TAB
// between X and Y).
enum class Kind { mixed, short_decimals, exponent, plain };

inline std::string data_groups(Kind kind, long n1, long n2, std::uint64_t seed = 1) {
  if (kind == Kind::mixed) return data_groups(n1, n2, seed);
  Random rnd(seed);
  std::string out;
  const struct {
    const char* name;
    long n;
    double a, b;
  } groups[2] = {{"MALE", n1, 6.0, 0.80}, {"FEMALE", n2, 4.5, 0.74}};
  char buf[64];
  for (const auto& g : groups) {
    put_head(out, g.name, g.n);
    for (long i = 0; i < g.n; ++i) {
      const double lo = kind == Kind::short_decimals ? 1.0 : 5.0;
      const double hi = kind == Kind::short_decimals ? 90.0 : 95.0;
      double x = lo + (hi - lo) * rnd.uniform();
      double y = g.a + g.b * x + 2.0 * rnd.bell();
      if (y < lo || y > hi) y = lo + (hi - lo) * rnd.uniform();
      int digits = static_cast<int>(rnd.next() % 3);  // 0, 1 or 2 more
      int len = 0;
      switch (kind) {
        case Kind::short_decimals:
          len = std::snprintf(buf, sizeof buf, "%.3f %.2f\n", x, y);
          break;
        case Kind::exponent:
          len = std::snprintf(buf, sizeof buf, "%.*e %.*e\n", 14 + digits, x, 14 + digits, y);
          break;
        default:
          len = std::snprintf(buf, sizeof buf, "%.*g\t%.*g\n", 15 + digits, x, 15 + digits, y);
          break;
      }
      out.append(buf, static_cast<std::size_t>(len));
    }
  }
  return out;
}

// A whole data file: three description lines, then the two groups.
inline std::string data_file(Kind kind, long n1, long n2, std::uint64_t seed = 1) {
  static const char* const forms[] = {"with 2 to 4 decimals", "as short decimals",
                                      "in exponent form, 15 to 17 digits",
                                      "in plain form, 15 to 17 digits"};
  std::string out =
      "Generated benchmark data: " + std::to_string(n1) + " and " + std::to_string(n2) +
      " pairs\n"
      "Y about a line in X in each group\n"
      "Values " +
      std::string(forms[static_cast<int>(kind)]) + ", seed " + std::to_string(seed) + "\n";
  return out + data_groups(kind, n1, n2, seed);
}

inline std::string data_file(long n1, long n2, std::uint64_t seed = 1) {
  return data_file(Kind::mixed, n1, n2, seed);
}

}  // namespace eqreg::bench
