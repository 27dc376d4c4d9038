// The shortest text of a double that reads back as the same double, in the
// form std::to_chars(first, last, value) gives it: fixed or scientific,
// whichever is shorter, fixed on a tie. Written with snprintf and strtod,
// both correctly rounded, for a C++ library that has no floating-point
// to_chars (libc++ 13, of the WebAssembly build); tests/web/shortest_test.cpp
// holds it against the C++ library of the native build.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace eqreg_wasm {

// Decimal digits (no leading zero) and the exponent of the first one.
struct Digits {
  char d[20];
  int n;
  int exp;
};

// `v` finite and positive, printed with `prec` digits after the first one.
inline Digits digits_of(double v, int prec) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*e", prec, v);
  Digits r{};
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') r.d[r.n++] = *p;
  }
  r.exp = std::atoi(p + 1);
  return r;
}

// The double nearest to the digits.
inline double value_of(const Digits& g) {
  char buf[48];
  std::memcpy(buf, g.d, static_cast<std::size_t>(g.n));
  std::snprintf(buf + g.n, sizeof buf - static_cast<std::size_t>(g.n), "e%d", g.exp - g.n + 1);
  return std::strtod(buf, nullptr);
}

// One unit more in the last digit.
inline Digits next_up(Digits g) {
  int i = g.n - 1;
  while (i >= 0 && g.d[i] == '9') g.d[i--] = '0';
  if (i >= 0) {
    ++g.d[i];
  } else {
    g.d[0] = '1';  // 99..9 becomes 100..0, one digit further on
    ++g.exp;
  }
  return g;
}

// The fewest digits that read back as `v`; of those, the nearest to `v`.
inline Digits shortest(double v) {
  for (int prec = 0; prec < 17; ++prec) {
    Digits g = digits_of(v, prec);
    const double back = value_of(g);
    if (back == v) return g;
    // At a power of two the doubles below lie closer than those above: the
    // nearest text of this length can fall below and miss, and the one
    // just above it still read back.
    if (back < v) {
      Digits up = next_up(g);
      if (value_of(up) == v) return up;
    }
  }
  return digits_of(v, 16);
}

inline std::to_chars_result shortest_chars(char* first, char* last, double v) {
  char out[64];
  std::size_t n = 0;
  if (std::signbit(v)) out[n++] = '-';
  const double a = std::fabs(v);
  if (std::isnan(v) || std::isinf(v) || a == 0) {
    const char* word = std::isnan(v) ? "nan" : std::isinf(v) ? "inf" : "0";
    for (; *word != '\0'; ++word) out[n++] = *word;
  } else {
    Digits g = shortest(a);
    // The number without its trailing zeros.
    while (g.n > 1 && g.d[g.n - 1] == '0') --g.n;
    char sci[40];
    std::size_t ns = 0;
    sci[ns++] = g.d[0];
    if (g.n > 1) {
      sci[ns++] = '.';
      for (int i = 1; i < g.n; ++i) sci[ns++] = g.d[i];
    }
    ns += static_cast<std::size_t>(std::snprintf(sci + ns, sizeof sci - ns, "e%c%02d",
                                                 g.exp < 0 ? '-' : '+', std::abs(g.exp)));
    char fix[360];
    std::size_t nf = 0;
    if (g.exp < 0) {
      fix[nf++] = '0';
      fix[nf++] = '.';
      for (int i = 0; i < -g.exp - 1; ++i) fix[nf++] = '0';
      for (int i = 0; i < g.n; ++i) fix[nf++] = g.d[i];
    } else {
      for (int i = 0; i <= g.exp || i < g.n; ++i) {
        if (i == g.exp + 1) fix[nf++] = '.';
        fix[nf++] = i < g.n ? g.d[i] : '0';
      }
    }
    const bool fixed = nf <= ns;
    // A whole number is written with all its digits, as exact as the
    // double holds it (2^60 as 1152921504606846976), not padded with zeros.
    if (fixed && g.exp >= g.n - 1)
      nf = static_cast<std::size_t>(std::snprintf(fix, sizeof fix, "%.0f", a));
    const char* src = fixed ? fix : sci;
    const std::size_t len = fixed ? nf : ns;
    std::memcpy(out + n, src, len);
    n += len;
  }
  if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, out, n);
  return {first + n, std::errc{}};
}

}  // namespace eqreg_wasm

// libc++ before 14 (the WebAssembly build's): the call to_chars(first, last,
// a double) takes this overload in place of its deleted bool one.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value) {
  return eqreg_wasm::shortest_chars(first, last, value);
}
}  // namespace std
#endif
