// The two double-width integer steps of the software extended type: a 64x64
// multiply to 128 bits and a 128/64 division. Where the compiler has a 128-bit
// integer they use it (x86-64 has the division as one instruction); elsewhere,
// as on 32-bit ARM, they are built from 32-bit halves. MERANTOK_WIDE_PORTABLE
// forces the halves everywhere, so that x86 can test that path too.
#pragma once

#include <cassert>
#include <cstdint>

namespace merantok::wide {

constexpr std::uint64_t kLow32 = 0xFFFF'FFFF;

// hi:lo = a * b.
constexpr void MulPortable(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const std::uint64_t a0 = a & kLow32, a1 = a >> 32;
  const std::uint64_t b0 = b & kLow32, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // At most 3 * (2^32 - 1): no carry is lost.
  const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
  lo = (middle << 32) | (p00 & kLow32);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// (hi:lo) / d with the remainder in r, for hi < d and d with its top bit set
// (a normalised significand), so the quotient fits 64 bits: long division in
// two 32-bit digits, each estimated from the divisor's upper half and
// corrected at most twice.
constexpr std::uint64_t DivPortable(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                                    std::uint64_t& r) {
  assert(hi < d && "a quotient of 64 bits");
  assert(d >> 63 == 1 && "a normalised divisor, so that each digit is corrected at most twice");
  constexpr std::uint64_t kDigit = std::uint64_t{1} << 32;
  const std::uint64_t d1 = d >> 32, d0 = d & kLow32;
  const std::uint64_t l1 = lo >> 32, l0 = lo & kLow32;

  std::uint64_t q1 = hi / d1;
  std::uint64_t rest = hi - q1 * d1;
  while (q1 >= kDigit || q1 * d0 > ((rest << 32) | l1)) {
    --q1;
    rest += d1;
    if (rest >= kDigit) break;
  }
  // The partial remainder is below d, so its upper bits wrap away exactly.
  const std::uint64_t middle = (hi << 32) + l1 - q1 * d;

  std::uint64_t q0 = middle / d1;
  rest = middle - q0 * d1;
  while (q0 >= kDigit || q0 * d0 > ((rest << 32) | l0)) {
    --q0;
    rest += d1;
    if (rest >= kDigit) break;
  }
  r = (middle << 32) + l0 - q0 * d;
  return (q1 << 32) | q0;
}

#if defined(__SIZEOF_INT128__)
__extension__ using U128 = unsigned __int128;
#endif

#if defined(__SIZEOF_INT128__) && !defined(MERANTOK_WIDE_PORTABLE)
#define MERANTOK_WIDE_NATIVE 1
#endif

inline void Mul(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
#if defined(MERANTOK_WIDE_NATIVE)
  const U128 product = static_cast<U128>(a) * b;
  hi = static_cast<std::uint64_t>(product >> 64);
  lo = static_cast<std::uint64_t>(product);
#else
  MulPortable(a, b, hi, lo);
#endif
}

inline std::uint64_t Div(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& r) {
  assert(hi < d && "a quotient of 64 bits; divq traps on a larger one");
#if defined(MERANTOK_WIDE_NATIVE) && defined(__x86_64__)
  std::uint64_t q;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d));
  return q;
#elif defined(MERANTOK_WIDE_NATIVE)
  const U128 n = (static_cast<U128>(hi) << 64) | lo;
  const auto q = static_cast<std::uint64_t>(n / d);
  r = lo - q * d;
  return q;
#else
  return DivPortable(hi, lo, d, r);
#endif
}

}  // namespace merantok::wide
