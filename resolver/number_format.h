// Numbers as text for the report and the console: fixed-point W:P with
// half-away-from-zero rounding of the exact binary value, the progress
// percentage, and plain integers. None of it depends on the locale.
#pragma once

#include <cstddef>
#include <cstdint>

namespace merantok {

// Room RenderFixed needs for any value below 2^140 in magnitude (every float,
// and every product of a float and 1000), with up to 10 decimals.
inline constexpr std::size_t kFixedRoom = 64;

// Writes x with at least one digit before the point, exactly `precision`
// digits after it (no point when 0), "-" whenever x is negative (also when
// every digit is 0), left-padded with blanks to `width`; returns the end.
// Only the first 18 significant digits carry the value; later digits are 0.
char* RenderFixed(char* out, long double x, int width, int precision);

// The progress percentage i * 100 / n rendered 3:1, rounded from the exact
// fraction with halves upward. n > 0, 0 <= i < n.
char* RenderProgress(char* out, std::int64_t i, std::int64_t n);

// Plain decimal, "-" when negative.
char* RenderInteger(char* out, std::int64_t v);

}  // namespace merantok
