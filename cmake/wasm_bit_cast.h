// Included before every source of the WebAssembly build: emscripten's C++
// library of this version lacks std::bit_cast, which the compiler itself
// already provides as a builtin.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
