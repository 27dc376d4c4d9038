// Put in front of every source of the WebAssembly build
// (cmake/wasm32-emscripten.cmake): what its C++ library, libc++ 13, lacks
// of C++20, so that the sources use the standard names unchanged.
//
// std::bit_cast: the compiler's builtin, which the function of later
// libraries forwards to. std::to_chars of a double: shortest.h; in fixed
// notation with a precision: the C library's snprintf, which musl rounds
// correctly from the double's binary value, an exact tie to the even digit.
#pragma once

#include <version>

#include "shortest.h"

#if !defined(__cpp_lib_bit_cast) && defined(__clang__) && __has_builtin(__builtin_bit_cast)
#include <type_traits>

namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
                is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

namespace std {
// Only the fixed notation is given; the report writes no other.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const int n = snprintf(nullptr, 0, "%.*f", precision, value);
  if (format != chars_format::fixed || n < 0) return {last, errc::invalid_argument};
  if (n > last - first) return {last, errc::value_too_large};
  // (snprintf ends its text with a NUL, which the range need not hold.)
  string text(static_cast<size_t>(n) + 1, '\0');
  snprintf(text.data(), text.size(), "%.*f", precision, value);
  text.copy(first, static_cast<size_t>(n));
  return {first + n, errc{}};
}
}  // namespace std
#endif
