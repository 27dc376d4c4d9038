// The full 128-bit product of two 64-bit integers, which the software
// extended arithmetic and the number conversion build on. Compilers with a
// 128-bit integer type get it in one instruction; every other compiler gets
// the same product from four 32-bit partial products. Both forms are always
// compiled, so that the tests hold them against each other.
#pragma once

#include <cstdint>

namespace eqreg {

struct u128 {
  std::uint64_t hi;
  std::uint64_t lo;
};

// The product from 32-bit halves, in standard C++ alone.
constexpr u128 mul64_portable(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0;
  const std::uint64_t p01 = a0 * b1;
  const std::uint64_t p10 = a1 * b0;
  const std::uint64_t p11 = a1 * b1;
  // The middle column: at most 3 * (2^32 - 1), no overflow.
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFFu)};
}

#if defined(__SIZEOF_INT128__)
inline constexpr bool have_int128 = true;

// The product through the compiler's 128-bit integer.
constexpr u128 mul64_int128(std::uint64_t a, std::uint64_t b) {
  __extension__ using uint128 = unsigned __int128;
  const uint128 p = static_cast<uint128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}

constexpr u128 mul64(std::uint64_t a, std::uint64_t b) { return mul64_int128(a, b); }
#else
inline constexpr bool have_int128 = false;

constexpr u128 mul64(std::uint64_t a, std::uint64_t b) { return mul64_portable(a, b); }
#endif

}  // namespace eqreg
