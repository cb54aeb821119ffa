// Limb arithmetic for every exact decimal and wide integer: a nonnegative
// integer as 32-bit limbs, least significant first, in base 10^9 (nine
// decimal digits to a limb) or base 2^32. The caller owns the limbs and their
// count; a step that may grow the number hands back what does not fit. The
// base is a template argument, so that a division by it is a shift or a
// multiplication by a constant.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstdint>

#include "host/untraced.h"

namespace merantok::limbs {

inline constexpr std::uint64_t kDecimalBase = 1'000'000'000;
inline constexpr int kDecimalDigits = 9;  // digits of a base-10^9 limb
inline constexpr std::uint64_t kBinaryBase = std::uint64_t{1} << 32;

// The steps below keep every intermediate within 64 bits for these bases.
template <std::uint64_t kBase>
concept LimbBase = kBase == kDecimalBase || kBase == kBinaryBase;

// limbs = limbs * factor + carry; returns the carry out of the top limb, which
// is below factor + carry / kBase + 1 (more than one limb for base 10^9 when
// factor is above it). Left out of fuzz coverage, as the other steps marked
// so: such a loop runs many thousand times and holds no decision.
template <std::uint64_t kBase>
requires LimbBase<kBase> MERANTOK_UNTRACED inline std::uint64_t MultiplyAdd(std::uint32_t* limbs,
                                                                            int count,
                                                                            std::uint32_t factor,
                                                                            std::uint64_t carry) {
  for (int k = 0; k < count; ++k) {
    assert(limbs[k] < kBase && "a limb is one digit of its base");
    const std::uint64_t product = std::uint64_t{limbs[k]} * factor + carry;
    limbs[k] = static_cast<std::uint32_t>(product % kBase);
    carry = product / kBase;
  }
  return carry;
}

// limbs = limbs / divisor, divisor from 1 to 2^32 - 1; returns the
// remainder. The top limbs may become 0: Trimmed drops them.
template <std::uint64_t kBase>
requires LimbBase<kBase>
inline std::uint32_t Divide(std::uint32_t* limbs, int count, std::uint32_t divisor) {
  assert(divisor != 0 && "the powers of 5 and 10 divided by are not 0");
  std::uint64_t remainder = 0;
  for (int k = count - 1; k >= 0; --k) {
    const std::uint64_t current = remainder * kBase + limbs[k];
    limbs[k] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  return static_cast<std::uint32_t>(remainder);
}

// limbs = limbs / 2^bits, bits from 1 to 31, with shifts in place of the
// division; returns the remainder.
template <std::uint64_t kBase>
requires LimbBase<kBase>
inline std::uint32_t ShiftRight(std::uint32_t* limbs, int count, int bits) {
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  std::uint64_t remainder = 0;
  for (int k = count - 1; k >= 0; --k) {
    const std::uint64_t current = remainder * kBase + limbs[k];
    limbs[k] = static_cast<std::uint32_t>(current >> bits);
    remainder = current & mask;
  }
  return static_cast<std::uint32_t>(remainder);
}

// product[0 .. a_count + b_count) = a * b; product is none of a and b.
template <std::uint64_t kBase>
requires LimbBase<kBase> MERANTOK_UNTRACED inline void Multiply(const std::uint32_t* a, int a_count,
                                                                const std::uint32_t* b, int b_count,
                                                                std::uint32_t* product) {
  std::fill(product, product + a_count + b_count, 0);
  for (int i = 0; i < a_count; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < b_count; ++j) {
      // At most (kBase - 1)^2 + 2 (kBase - 1): within 64 bits.
      const std::uint64_t sum = std::uint64_t{a[i]} * b[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(sum % kBase);
      carry = sum / kBase;
    }
    product[i + b_count] = static_cast<std::uint32_t>(carry);
  }
}

// sum[0 .. max(x_count, y_count)) = x + y; returns the carry out (0 or 1).
// sum may be x or y.
template <std::uint64_t kBase>
requires LimbBase<kBase>
inline std::uint32_t Add(const std::uint32_t* x, int x_count, const std::uint32_t* y, int y_count,
                         std::uint32_t* sum) {
  const int count = std::max(x_count, y_count);
  std::uint64_t carry = 0;
  for (int k = 0; k < count; ++k) {
    const std::uint64_t current =
        std::uint64_t{k < x_count ? x[k] : 0} + (k < y_count ? y[k] : 0) + carry;
    carry = current >= kBase ? 1 : 0;
    sum[k] = static_cast<std::uint32_t>(current - carry * kBase);
  }
  return static_cast<std::uint32_t>(carry);
}

// difference[0 .. big_count) = big - small, for big at least small.
// difference may be big or small.
template <std::uint64_t kBase>
requires LimbBase<kBase>
inline void Subtract(const std::uint32_t* big, int big_count, const std::uint32_t* small,
                     int small_count, std::uint32_t* difference) {
  std::uint64_t borrow = 0;
  for (int k = 0; k < big_count; ++k) {
    const std::uint64_t taken = std::uint64_t{k < small_count ? small[k] : 0} + borrow;
    borrow = big[k] < taken ? 1 : 0;
    difference[k] = static_cast<std::uint32_t>(big[k] + borrow * kBase - taken);
  }
}

// The count without the zero limbs at the top.
inline int Trimmed(const std::uint32_t* limbs, int count) {
  while (count > 0 && limbs[count - 1] == 0) --count;
  return count;
}

// -1, 0 or 1 as a is below, equal to or above b; both trimmed, in one base.
inline int Compare(const std::uint32_t* a, int a_count, const std::uint32_t* b, int b_count) {
  if (a_count != b_count) return a_count < b_count ? -1 : 1;
  for (int k = a_count - 1; k >= 0; --k) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  return 0;
}

// The decimal digits of a trimmed base-10^9 number, most significant first,
// without leading zeros ("0" for no limbs), at out: room for
// count * kDecimalDigits digits, at least 1. Returns the end.
inline char* WriteDecimalDigits(const std::uint32_t* limbs, int count, char* out) {
  if (count == 0) {
    *out = '0';
    return out + 1;
  }
  out = std::to_chars(out, out + kDecimalDigits, limbs[count - 1]).ptr;
  for (int k = count - 2; k >= 0; --k) {
    std::uint32_t limb = limbs[k];
    for (int d = kDecimalDigits - 1; d >= 0; --d, limb /= 10) {
      out[d] = static_cast<char>('0' + limb % 10);
    }
    out += kDecimalDigits;
  }
  return out;
}

// to[0 .. count) = from shifted left by 0 to 31 bits, base 2^32; returns the
// bits shifted out of the top. to may be from.
MERANTOK_UNTRACED inline std::uint32_t ShiftLeft(const std::uint32_t* from, int count, int shift,
                                                 std::uint32_t* to) {
  if (count == 0) return 0;
  const std::uint32_t out = shift == 0 ? 0 : from[count - 1] >> (32 - shift);
  for (int k = count - 1; k > 0; --k) {
    to[k] = shift == 0 ? from[k] : (from[k] << shift) | (from[k - 1] >> (32 - shift));
  }
  to[0] = from[0] << shift;
  return out;
}

// Long division in base 2^32 of u[0 .. u_count + 1) by v[0 .. v_count), v_count
// at least 2 and u_count at least v_count, both normalised by one shift so
// that v's top limb has its top bit set (u[u_count] takes the bits shifted
// out). quotient[0 .. u_count - v_count + 1) gets the quotient, which may
// start with a zero limb; the remainder is left in u[0 .. v_count). Each
// quotient digit is estimated from the top two digits and corrected, at most
// once after the estimate's own check: decisions a fuzzer steers by.
inline void DivideNormalised(std::uint32_t* u, int u_count, const std::uint32_t* v, int v_count,
                             std::uint32_t* quotient) {
  const int n = v_count;
  for (int j = u_count - n; j >= 0; --j) {
    const std::uint64_t top = (std::uint64_t{u[j + n]} << 32) | u[j + n - 1];
    std::uint64_t estimate = top / v[n - 1];
    std::uint64_t rest = top % v[n - 1];
    while (estimate >= kBinaryBase || estimate * v[n - 2] > ((rest << 32) | u[j + n - 2])) {
      --estimate;
      rest += v[n - 1];
      if (rest >= kBinaryBase) break;
    }
    std::uint64_t carry = 0;
    std::int64_t borrow = 0;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t product = estimate * v[i] + carry;
      carry = product >> 32;
      const std::int64_t difference =
          std::int64_t{u[i + j]} - borrow - static_cast<std::int64_t>(product & 0xFFFF'FFFF);
      u[i + j] = static_cast<std::uint32_t>(difference);
      borrow = difference < 0 ? 1 : 0;
    }
    const std::int64_t top_difference =
        std::int64_t{u[j + n]} - borrow - static_cast<std::int64_t>(carry);
    u[j + n] = static_cast<std::uint32_t>(top_difference);
    if (top_difference < 0) {
      // The estimate was one too large: add the divisor back.
      --estimate;
      carry = 0;
      for (int i = 0; i < n; ++i) {
        const std::uint64_t sum = std::uint64_t{u[i + j]} + v[i] + carry;
        u[i + j] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
      }
      u[j + n] = static_cast<std::uint32_t>(u[j + n] + carry);
    }
    quotient[j] = static_cast<std::uint32_t>(estimate);
  }
}

// Bits in a trimmed base-2^32 number.
inline std::int64_t BitLength(const std::uint32_t* limbs, int count) {
  return count == 0 ? 0 : std::int64_t{count - 1} * 32 + std::bit_width(limbs[count - 1]);
}

}  // namespace merantok::limbs
