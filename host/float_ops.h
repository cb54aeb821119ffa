// Extended-precision arithmetic with the program's floating-point fault rules.
//
// Every formula is evaluated in the 80-bit extended format and rounded to a
// 32-bit float only where its result is stored under a name. Faults are
// detected here, explicitly, so they never depend on signals or on what the
// compiler does with the floating-point environment.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "host/ext_parts.h"
#include "host/soft_extended.h"

// The hardware type where long double is the x87 format, the software one
// elsewhere or when the build asks for it.
#if defined(MERANTOK_SOFT_EXTENDED) || LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#define MERANTOK_EXT_IS_SOFT 1
#endif

namespace merantok {

#if defined(MERANTOK_EXT_IS_SOFT)
using Ext = SoftExt;
#else
using Ext = long double;
#endif

static_assert(std::numeric_limits<Ext>::digits == 64 &&
                  std::numeric_limits<Ext>::max_exponent == 16384,
              "merantok computes in the 80-bit extended format");
static_assert(std::numeric_limits<float>::is_iec559, "merantok needs IEEE single precision");

#if defined(MERANTOK_EXT_IS_SOFT)
constexpr Ext FromParts(ExtParts parts) { return SoftExt::FromParts(parts); }
#else
inline ExtParts PartsOf(long double x) {
  // The x87 layout in memory: significand, then sign and exponent.
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &x, sizeof x);
  ExtParts parts;
  std::memcpy(&parts.significand, bytes, sizeof parts.significand);
  std::uint16_t sign_exponent = 0;
  std::memcpy(&sign_exponent, bytes + sizeof parts.significand, sizeof sign_exponent);
  parts.negative = (sign_exponent & 0x8000) != 0;
  parts.exponent = static_cast<std::uint16_t>(sign_exponent & 0x7FFF);
  return parts;
}

inline long double FromParts(ExtParts parts) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &parts.significand, sizeof parts.significand);
  const auto sign_exponent =
      static_cast<std::uint16_t>(parts.exponent | (parts.negative ? 0x8000 : 0));
  std::memcpy(bytes + sizeof parts.significand, &sign_exponent, sizeof sign_exponent);
  long double x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}
#endif

// A finite constant from its exact fields, at compile time: the one way to
// write a number that is not a float, a double or an integer, since an L
// literal means a different value on each platform.
constexpr Ext ExtConstant(bool negative, std::uint16_t exponent, std::uint64_t significand) {
#if defined(MERANTOK_EXT_IS_SOFT)
  return SoftExt::FromParts({negative, exponent, significand});
#else
  // The significand is exact in the hardware type, and so is every scaling
  // on the way to a representable value.
  long double value = static_cast<long double>(significand);
  int scale = (exponent == 0 ? 1 : exponent) - 16383 - 63;
  for (; scale >= 64; scale -= 64) value *= 0x1p64L;
  for (; scale <= -64; scale += 64) value *= 0x1p-64L;
  for (; scale > 0; --scale) value *= 2;
  for (; scale < 0; ++scale) value /= 2;
  return negative ? -value : value;
#endif
}

// 2^k, for k in the normal range.
constexpr Ext Pow2(int k) {
  return ExtConstant(false, static_cast<std::uint16_t>(16383 + k), std::uint64_t{1} << 63);
}

inline bool IsNaN(long double x) { return std::isnan(x); }
inline bool IsInf(long double x) { return std::isinf(x); }
inline bool IsFinite(long double x) { return std::isfinite(x); }
inline bool SignBit(long double x) { return std::signbit(x); }
inline bool IsNaN(SoftExt x) { return x.IsNaN(); }
inline bool IsInf(SoftExt x) { return x.IsInf(); }
inline bool IsFinite(SoftExt x) { return !x.IsNaN() && !x.IsInf(); }
inline bool SignBit(SoftExt x) { return x.SignBit(); }
inline Ext Abs(Ext x) { return SignBit(x) ? -x : x; }

[[noreturn]] void ThrowZeroDivide();
[[noreturn]] void ThrowInvalidOp();
[[noreturn]] void ThrowOverflow();

// Widens a stored value for extended evaluation; exact.
inline Ext X(float f) { return static_cast<Ext>(f); }

// a / b, with a zero divisor fatal: 0 / 0 is an invalid operation, anything
// else over 0 a division by zero.
inline Ext Quot(Ext a, Ext b) {
  if (b == 0) {
    if (a == 0 || IsNaN(a)) ThrowInvalidOp();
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
