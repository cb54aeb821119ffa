// Extended-precision arithmetic with the program's floating-point fault rules.
//
// Every formula is evaluated in the 80-bit extended format and rounded to a
// 32-bit float only where its result is stored under a name. Faults are
// detected here, explicitly, so they never depend on signals or on what the
// compiler does with the floating-point environment.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace merantok {

using Ext = long double;

static_assert(std::numeric_limits<Ext>::digits == 64,
              "merantok needs long double to be the 80-bit extended format");
static_assert(std::numeric_limits<float>::is_iec559, "merantok needs IEEE single precision");

// The fields of an extended value, whatever type carries it: the sign, the
// biased 15-bit exponent (0x7FFF for infinities and NaNs) and the 64-bit
// significand with its integer bit explicit.
struct ExtParts {
  bool negative = false;
  std::uint16_t exponent = 0;
  std::uint64_t significand = 0;
};

inline ExtParts PartsOf(Ext x) {
  // The x87 layout in memory: significand, then sign and exponent.
  unsigned char bytes[sizeof(Ext)] = {};
  std::memcpy(bytes, &x, sizeof x);
  ExtParts parts;
  std::memcpy(&parts.significand, bytes, sizeof parts.significand);
  std::uint16_t sign_exponent = 0;
  std::memcpy(&sign_exponent, bytes + sizeof parts.significand, sizeof sign_exponent);
  parts.negative = (sign_exponent & 0x8000) != 0;
  parts.exponent = static_cast<std::uint16_t>(sign_exponent & 0x7FFF);
  return parts;
}

inline Ext FromParts(ExtParts parts) {
  unsigned char bytes[sizeof(Ext)] = {};
  std::memcpy(bytes, &parts.significand, sizeof parts.significand);
  const auto sign_exponent =
      static_cast<std::uint16_t>(parts.exponent | (parts.negative ? 0x8000 : 0));
  std::memcpy(bytes + sizeof parts.significand, &sign_exponent, sizeof sign_exponent);
  Ext x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

[[noreturn]] void ThrowZeroDivide();
[[noreturn]] void ThrowInvalidOp();
[[noreturn]] void ThrowOverflow();

// Widens a stored value for extended evaluation; exact.
inline Ext X(float f) { return static_cast<Ext>(f); }

// a / b, with a zero divisor fatal: 0 / 0 is an invalid operation, anything
// else over 0 a division by zero.
inline Ext Quot(Ext a, Ext b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) ThrowInvalidOp();
    ThrowZeroDivide();
  }
  return a / b;
}

// Rounds to nearest 32-bit float, as a named quantity is stored. A result
// beyond the float range is an overflow; a tiny one silently becomes a
// subnormal or 0.
inline float Store(Ext v) {
  const float f = static_cast<float>(v);
  if (std::isinf(f)) ThrowOverflow();
  return f;
}

}  // namespace merantok
