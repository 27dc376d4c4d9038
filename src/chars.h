// What every reader of the program tells apart in the bytes it reads, the
// data file's and the keyboard's alike: white space, decimal digits, and
// the value of a run of digits.
#pragma once

namespace eqreg {

// White space: the characters 9 to 13 (tab, line feed, vertical tab, form
// feed, carriage return) and the blank.
inline bool is_space(int c) { return c == ' ' || (c >= 9 && c <= 13); }

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

// A whole number read one decimal digit at a time, held at `most` as soon
// as it would go beyond: the digits after that are read, and the value
// stays. `most` is the reader's own bound (at most 999999999, so that the
// value fits a long everywhere).
class WholeNumber {
 public:
  explicit WholeNumber(long most) : most_(most) {}

  // The digit character `c` ('0' to '9') after those before.
  void add(int c) {
    const long d = c - '0';
    if (value_ > (most_ - d) / 10) {
      value_ = most_;
      beyond_ = true;
    } else {
      value_ = value_ * 10 + d;
    }
  }

  long value() const { return value_; }
  // Whether the digits went beyond `most`.
  bool beyond() const { return beyond_; }

 private:
  long most_;
  long value_ = 0;
  bool beyond_ = false;
};

}  // namespace eqreg
