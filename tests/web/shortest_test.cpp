// The shortest form of a double of the WebAssembly build
// (cmake/wasm/shortest.h) against the C++ library's std::to_chars, byte for
// byte: doubles of every bit pattern, the powers of two and their
// neighbours (where the doubles below lie closer than those above), and
// decimals as data files hold them.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "shortest.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

std::string library(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string fallback(double v) {
  char buf[64];
  auto r = eqreg_wasm::shortest_chars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc{});
  return std::string(buf, r.ptr);
}

TEST(ShortestForm, AsTheLibraryWritesIt) {
  std::mt19937_64 rnd(17);
  for (int i = 0; i < 100000; ++i) {
    const double v = std::bit_cast<double>(rnd());
    // The libraries differ on NaNs ("nan", "nan(snan)"); the program shows none.
    if (std::isnan(v)) continue;
    ASSERT_EQ(fallback(v), library(v)) << std::hexfloat << v;
  }
  for (int e = -1074; e < 1024; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, inf), -p}) {
      ASSERT_EQ(fallback(v), library(v)) << std::hexfloat << v;
    }
  }
  for (int i = 0; i < 50000; ++i) {
    const double v = static_cast<double>(rnd() % 100000000) / std::pow(10.0, rnd() % 12);
    for (double w : {v, v * 1e10, v * 1e-10}) ASSERT_EQ(fallback(w), library(w)) << w;
  }
  for (double v : {0.0, -0.0, inf, -inf, 5e-324, 1.7976931348623157e308, 1e22, 1e23, 2460000.9375,
                   0.1, 100.0, 123456789012345680.0}) {
    EXPECT_EQ(fallback(v), library(v)) << v;
  }
}

TEST(ShortestForm, TooSmallABufferIsSaid) {
  char buf[4];
  auto r = eqreg_wasm::shortest_chars(buf, buf + sizeof buf, 2460000.9375);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

}  // namespace
