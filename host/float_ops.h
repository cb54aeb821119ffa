// Extended-precision arithmetic with the program's floating-point fault rules.
//
// Every formula is evaluated in the 80-bit extended format and rounded to a
// 32-bit float only where its result is stored under a name. Faults are
// detected here, explicitly, so they never depend on signals or on what the
// compiler does with the floating-point environment.
#pragma once

#include <cmath>
#include <limits>

namespace merantok {

using Ext = long double;

static_assert(std::numeric_limits<Ext>::digits == 64,
              "merantok needs long double to be the 80-bit extended format");
static_assert(std::numeric_limits<float>::is_iec559, "merantok needs IEEE single precision");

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
