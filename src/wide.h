// The full 128-bit product of two 64-bit integers, which the software
// extended arithmetic and the number conversion build on. Compilers with a
// 128-bit integer type get it in one instruction; every other compiler gets
// the same product from four 32-bit partial products. Both forms are always
// compiled, so that the tests hold them against each other. Beside it, the
// sum, difference and negation of 128-bit integers, their shifts, and the
// quotient of a 128-bit integer by a 64-bit one, in standard C++ alone.
#pragma once

#include <cstdint>

namespace eqreg {

struct u128 {
  std::uint64_t hi;
  std::uint64_t lo;
};

// a + b, a - b and -a, wrapping modulo 2^128 as unsigned integers do, so
// that they serve two's complement values too.
constexpr u128 add128(u128 a, u128 b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + static_cast<std::uint64_t>(lo < a.lo), lo};
}

constexpr u128 sub128(u128 a, u128 b) {
  return {a.hi - b.hi - static_cast<std::uint64_t>(a.lo < b.lo), a.lo - b.lo};
}

constexpr u128 neg128(u128 a) { return sub128({0, 0}, a); }

// a shifted s places to the left or to the right, for s from 0 to 63; the
// bits shifted out are lost.
constexpr u128 shl128(u128 a, int s) {
  return {(a.hi << s) | ((a.lo >> 1) >> (63 - s)), a.lo << s};
}

constexpr u128 shr128(u128 a, int s) {
  return {a.hi >> s, (a.lo >> s) | ((a.hi << 1) << (63 - s))};
}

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

// (hi:lo) / v and its remainder, for v with its top bit set and hi < v, so
// that the quotient fits in 64 bits: long division in base 2^32, each digit
// estimated from the leading digits and corrected (at most twice).
constexpr std::uint64_t div128(std::uint64_t hi, std::uint64_t lo, std::uint64_t v,
                               std::uint64_t& rem) {
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  const std::uint64_t v1 = v >> 32, v0 = v & 0xFFFFFFFFu;
  const std::uint64_t l1 = lo >> 32, l0 = lo & 0xFFFFFFFFu;
  std::uint64_t q1 = hi / v1;
  std::uint64_t rhat = hi - q1 * v1;
  while (q1 >= base || q1 * v0 > ((rhat << 32) | l1)) {
    --q1;
    rhat += v1;
    if (rhat >= base) break;
  }
  const std::uint64_t mid = (hi << 32) + l1 - q1 * v;  // below v: fits, wrapping
  std::uint64_t q0 = mid / v1;
  rhat = mid - q0 * v1;
  while (q0 >= base || q0 * v0 > ((rhat << 32) | l0)) {
    --q0;
    rhat += v1;
    if (rhat >= base) break;
  }
  rem = (mid << 32) + l0 - q0 * v;
  return (q1 << 32) + q0;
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
