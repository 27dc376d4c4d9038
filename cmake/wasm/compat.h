// Put in front of every source of the WebAssembly build
// (cmake/wasm32-emscripten.cmake): what its C++ library, libc++ 13, lacks
// of C++20, so that the sources use the standard names unchanged.
//
// std::bit_cast: the compiler's builtin, which the function of later
// libraries forwards to. std::to_chars of a double: shortest.h.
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
