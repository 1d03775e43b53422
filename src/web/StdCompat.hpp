#pragma once

// Included before every file of the web build: Emscripten 3.1.6's C++ library lacks std::bit_cast,
// which its compiler has as a builtin.
#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From))
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
