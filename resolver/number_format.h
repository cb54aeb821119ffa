// Numbers as text for the report and the console: fixed-point W:P with
// half-away-from-zero rounding of the exact binary value, the progress
// percentage, and plain integers. None of it depends on the locale.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/float_ops.h"

namespace merantok {

// Room RenderFixed needs for any value below 2^140 in magnitude (every float,
// and every product of a float and 1000), with up to 10 decimals and a width
// of at most 64.
inline constexpr std::size_t kFixedRoom = 64;

// Room for any finite extended value (up to 4933 digits before the point), with
// up to 10 decimals and a width of at most this much.
inline constexpr std::size_t kFixedRoomAny = 4960;

// Writes x with at least one digit before the point, exactly `precision`
// digits after it (no point when 0), "-" whenever the sign bit of x is set
// (also when every digit is 0, and for -0), left-padded with blanks to
// `width`; returns the end. The magnitude is rounded from its exact binary
// value, halves away from zero. Only the first 18 significant digits carry
// the value: when more digits lie between the leading one and the last
// decimal, the value is rounded at the 18th and later digits are written as 0.
// precision is clamped to 0..10. NaN and infinities come out as "nan", "inf"
// and "-inf".
char* RenderFixed(char* out, Ext x, int width, int precision);

// A stored quantity, widened exactly.
inline char* RenderFixed(char* out, float x, int width, int precision) {
  return RenderFixed(out, X(x), width, precision);
}

// The progress percentage i * 100 / n rendered 3:1, rounded from the exact
// fraction with halves upward. n > 0, 0 <= i < n, n below 2^40.
char* RenderProgress(char* out, std::int64_t i, std::int64_t n);

// Plain decimal, "-" when negative; at most 20 characters.
char* RenderInteger(char* out, std::int64_t v);

}  // namespace merantok
