#include "input/decimal.h"

#include <bit>
#include <cstring>
#include <iterator>

#include "wide.h"

namespace eqreg {

namespace {

constexpr int mantissa_bits = 52;
constexpr std::uint64_t hidden_bit = std::uint64_t{1} << mantissa_bits;
constexpr int exponent_bias = 1023;
constexpr int infinite_exponent = 0x7FF;
constexpr std::uint64_t infinity_bits = std::uint64_t{infinite_exponent} << mantissa_bits;

// 5^q in 128 bits, q from smallest_q to largest_q (gen_powers.py).
constexpr int smallest_q = -342;
constexpr int largest_q = 308;
constexpr std::uint64_t powers_of_five[] = {
#include "input/powers.inc"
};
static_assert(std::size(powers_of_five) == std::size_t{2} * (largest_q - smallest_q + 1));

double from_bits(std::uint64_t bits, bool negative) {
  if (negative) bits |= std::uint64_t{1} << 63;
  return std::bit_cast<double>(bits);
}

// floor(q * log2(10)) for |q| within the table.
int binary_power(long long q) { return static_cast<int>((217706 * q) >> 16); }

// The bits of the nearest double to w * 10^q (w not zero), rounding to
// nearest with ties to even; false when the 128-bit product leaves the
// rounding open.
bool product_bits(std::uint64_t w, long long q, std::uint64_t& bits) {
  if (q < smallest_q) {
    bits = 0;  // below half the smallest subnormal
    return true;
  }
  if (q > largest_q) {
    bits = infinity_bits;
    return true;
  }
  const int lz = std::countl_zero(w);
  w <<= lz;
  const auto index = static_cast<std::size_t>(2 * (q - smallest_q));
  u128 p = mul64(w, powers_of_five[index]);
  // The kept bits and the rounding bit are the leading 55 of the 128; the
  // low word of the power moves only the bits below them, unless these are
  // all ones.
  constexpr std::uint64_t below = 0x1FF;
  if ((p.hi & below) == below) {
    const u128 second = mul64(w, powers_of_five[index + 1]);
    p.lo += second.hi;
    if (second.hi > p.lo) ++p.hi;
    // What the table's own truncation leaves out could still carry.
    if (p.lo == ~std::uint64_t{0} && (p.hi & below) == below) return false;
  }
  const int upper = static_cast<int>(p.hi >> 63);
  const int shift = upper + 64 - mantissa_bits - 3;
  std::uint64_t m = p.hi >> shift;  // 54 bits: the significand and the rounding bit
  int e = binary_power(q) + 63 + upper - lz + exponent_bias;
  if (e <= 0) {
    // Subnormal, or zero: the rounding bit moves up.
    if (-e + 1 >= 64) {
      bits = 0;
      return true;
    }
    m >>= -e + 1;
    m += m & 1;
    m >>= 1;
    // Rounding up may reach the smallest normal.
    bits = m;
    return true;
  }
  // An exact tie: only where 5^q has few enough bits for the product to be
  // exact, and only when no set bit lies below the rounding bit.
  if (p.lo <= 1 && q >= -4 && q <= 23 && (m & 3) == 1 && (m << shift) == p.hi)
    m &= ~std::uint64_t{1};
  m += m & 1;
  m >>= 1;
  if (m >= 2 * hidden_bit) {
    m = hidden_bit;
    ++e;
  }
  m &= ~hidden_bit;
  if (e >= infinite_exponent) {
    bits = infinity_bits;
    return true;
  }
  bits = (static_cast<std::uint64_t>(e) << mantissa_bits) | m;
  return true;
}

// ---------------------------------------------------------------- exact

// Binary shifts of the decimal digits, exact but for digits beyond the kept
// ones, which only set `truncated`.
constexpr int max_shift = 60;  // 9 * 2^60 + carry stays below 2^64
constexpr std::size_t headroom = 20;

class Digits {
 public:
  explicit Digits(const Decimal& dec) : nd_(dec.nd), point_(static_cast<int>(dec.point)) {
    truncated_ = dec.truncated;
    std::memcpy(d_, dec.d, dec.nd);
    trim();
  }

  // Multiplies or divides by 2^|k|.
  void shift(int k) {
    if (k > 0) {
      for (; k > 0; k -= max_shift) left(k < max_shift ? k : max_shift);
    } else {
      for (; k < 0; k += max_shift) right(-k < max_shift ? -k : max_shift);
    }
  }

  // The integer part, rounded to nearest with ties to even; the digits
  // before the point number at most 19 here.
  std::uint64_t rounded() const {
    std::uint64_t n = 0;
    int i = 0;
    for (; i < point_ && static_cast<std::size_t>(i) < nd_; ++i) n = n * 10 + d_[i];
    for (; i < point_; ++i) n *= 10;
    if (rounds_up(point_)) ++n;
    return n;
  }

  int point() const { return point_; }
  std::size_t size() const { return nd_; }
  unsigned first() const { return d_[0]; }

 private:
  bool rounds_up(int at) const {
    if (at < 0 || static_cast<std::size_t>(at) >= nd_) return false;
    const auto i = static_cast<std::size_t>(at);
    if (d_[i] == 5 && i + 1 == nd_) {
      // Exactly half, unless a digit beyond the kept ones was not zero.
      if (truncated_) return true;
      return i > 0 && d_[i - 1] % 2 == 1;
    }
    return d_[i] >= 5;
  }

  void trim() {
    while (nd_ > 0 && d_[nd_ - 1] == 0) --nd_;
    if (nd_ == 0) point_ = 0;
  }

  void left(int k) {
    // From the last digit to the first, each written `headroom` places on.
    std::uint64_t n = 0;
    std::size_t w = nd_ + headroom;
    for (std::size_t r = nd_; r-- > 0;) {
      n += static_cast<std::uint64_t>(d_[r]) << k;
      const std::uint64_t q = n / 10;
      d_[--w] = static_cast<unsigned char>(n - 10 * q);
      n = q;
    }
    while (n > 0) {
      const std::uint64_t q = n / 10;
      d_[--w] = static_cast<unsigned char>(n - 10 * q);
      n = q;
    }
    const std::size_t count = nd_ + headroom - w;
    point_ += static_cast<int>(count - nd_);
    std::memmove(d_, d_ + w, count);
    nd_ = count;
    if (nd_ > max_digits) {
      for (std::size_t i = max_digits; i < nd_; ++i) {
        if (d_[i] != 0) truncated_ = true;
      }
      nd_ = max_digits;
    }
    trim();
  }

  void right(int k) {
    std::size_t r = 0;
    std::size_t w = 0;
    std::uint64_t n = 0;
    // Enough leading digits for a first quotient digit.
    for (; (n >> k) == 0; ++r) {
      if (r >= nd_) {
        if (n == 0) {
          nd_ = 0;
          point_ = 0;
          return;
        }
        while ((n >> k) == 0) {
          n *= 10;
          ++r;
        }
        break;
      }
      n = n * 10 + d_[r];
    }
    point_ -= static_cast<int>(r) - 1;
    const std::uint64_t mask = (std::uint64_t{1} << k) - 1;
    for (; r < nd_; ++r) {
      const std::uint64_t digit = n >> k;
      n &= mask;
      d_[w++] = static_cast<unsigned char>(digit);
      n = n * 10 + d_[r];
    }
    while (n > 0) {
      const std::uint64_t digit = n >> k;
      n &= mask;
      if (w < max_digits) {
        d_[w++] = static_cast<unsigned char>(digit);
      } else if (digit > 0) {
        truncated_ = true;
      }
      n *= 10;
    }
    nd_ = w;
    trim();
  }

  std::size_t nd_;
  int point_;
  bool truncated_;
  unsigned char d_[max_digits + headroom];
};

// The binary shifts that scale the digits towards [0.5, 1), by the place of
// the point p (the digits before it; its distance below 0 for the left
// shifts). For p from 1 to 8 the entry is floor(p log2 10): a value of p
// digits before its point lies in [10^(p-1), 10^p), so 2^-floor(p log2 10)
// of it lies in [1/10, 2^(p log2 10 - floor(p log2 10))) and never below
// 1/10: no shift overshoots by more than one decimal place, and the loops
// converge from either side. For p = 0 (a value in [0.1, 1) that is still
// below 0.5) one place of 2 is taken. From 9 places on, 27, below
// floor(9 log2 10) = 29, so that it cannot overshoot either; the loop
// repeats it as often as the point asks.
constexpr int shift_for_point[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};
constexpr int big_shift = 27;

}  // namespace

bool convert_by_product(std::uint64_t w, long long q, bool negative, bool exact, double& value,
                        Converted& status) {
  status = Converted::ok;
  if (w == 0) {
    value = negative ? -0.0 : 0.0;
    return true;
  }
  if (exact && convert_by_division(w, q, negative, value)) return true;
  std::uint64_t bits = 0;
  if (!product_bits(w, q, bits)) return false;
  if (!exact) {
    // The value lies strictly between w and w + 1 times 10^q: decided when
    // both round alike. w + 1 is at most 10^19.
    std::uint64_t upper = 0;
    if (!product_bits(w + 1, q, upper) || upper != bits) return false;
  }
  if (bits == infinity_bits) status = Converted::range;
  value = from_bits(bits, negative);
  return true;
}

Converted convert_by_digits(Decimal& dec, double& value) {
  value = dec.negative ? -0.0 : 0.0;
  if (dec.nd == 0) return Converted::ok;
  // 0.1 * 10^310 is beyond the largest double; 10^-330 is below half the
  // smallest subnormal.
  if (dec.point > 310) return Converted::range;
  if (dec.point < -330) return Converted::ok;

  Digits d(dec);
  if (d.size() == 0) return Converted::ok;
  // Scale by powers of two into [0.5, 1).
  int e = 0;
  while (d.point() > 0) {
    const int n = d.point() >= 9 ? big_shift : shift_for_point[d.point()];
    d.shift(-n);
    e += n;
  }
  while (d.point() < 0 || (d.point() == 0 && d.first() < 5)) {
    const int n = -d.point() >= 9 ? big_shift : shift_for_point[-d.point()];
    d.shift(n);
    e -= n;
  }
  // [0.5, 1) is [1, 2) times 2^(e - 1).
  --e;
  constexpr int min_exponent = 1 - exponent_bias;
  if (e < min_exponent) {
    // Subnormal: fewer bits of significand.
    d.shift(e - min_exponent);
    e = min_exponent;
  }
  if (e + exponent_bias >= infinite_exponent) return Converted::range;

  d.shift(mantissa_bits + 1);
  std::uint64_t m = d.rounded();
  if (m == 2 * hidden_bit) {
    m >>= 1;
    ++e;
    if (e + exponent_bias >= infinite_exponent) return Converted::range;
  }
  int biased = (m & hidden_bit) == 0 ? 0 : e + exponent_bias;
  value = from_bits((m & (hidden_bit - 1)) | (static_cast<std::uint64_t>(biased) << mantissa_bits),
                    dec.negative);
  return Converted::ok;
}

Converted convert(Decimal& dec, double& value) {
  while (dec.nd > 0 && dec.d[dec.nd - 1] == 0) --dec.nd;
  if (dec.nd == 0) {
    value = dec.negative ? -0.0 : 0.0;
    return Converted::ok;
  }
  if (dec.point > 310) return Converted::range;
  if (dec.point < -330) {
    value = dec.negative ? -0.0 : 0.0;
    return Converted::ok;
  }
  const std::size_t k = dec.nd < 19 ? dec.nd : 19;
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < k; ++i) w = w * 10 + dec.d[i];
  const bool exact = dec.nd <= 19 && !dec.truncated;
  Converted status = Converted::ok;
  if (convert_by_product(w, dec.point - static_cast<long long>(k), dec.negative, exact, value,
                         status)) {
    return status;
  }
  return convert_by_digits(dec, value);
}

}  // namespace eqreg
