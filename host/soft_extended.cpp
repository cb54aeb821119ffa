#include "host/soft_extended.h"

namespace merantok {

SoftExt SoftExt::RoundOutside(bool negative, int field, std::uint64_t hi, std::uint64_t lo) {
  if (field >= kMaxField) return Infinity(negative);
  // Below the normal range the value is denormalised first and rounded once,
  // at the subnormal's last place, 1 - field places further up.
  const int shift = 1 - field;
  std::uint64_t h = 0, l = 1;
  if (shift < 64) {
    h = hi >> shift;
    l = (hi << (64 - shift)) | (lo >> shift) | ((lo << (64 - shift)) != 0 ? 1 : 0);
  } else if (shift == 64) {
    l = hi | (lo != 0 ? 1 : 0);
  } else if (shift < 128) {
    l = (hi >> (shift - 64)) | (((hi << (128 - shift)) | lo) != 0 ? 1 : 0);
  }
  if (l > kTop || (l == kTop && (h & 1) != 0)) ++h;
  // The largest subnormal rounding up is the smallest normal: field 1.
  return Make(negative, (h & kTop) != 0 ? 1 : 0, h);
}

SoftExt SoftExt::PropagateNaN(SoftExt a, SoftExt b) {
  // A NaN operand comes back quiet; of two, the one with the larger
  // significand, or the positive one if the significands are equal.
  SoftExt nan = a;
  if (!a.IsNaN() || (b.IsNaN() && (b.significand_ > a.significand_ ||
                                   (b.significand_ == a.significand_ && !b.Negative())))) {
    nan = b;
  }
  nan.significand_ |= kTop >> 1;
  return nan;
}

SoftExt SoftExt::AddSpecial(SoftExt a, SoftExt b, bool b_negative) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const SoftExt signed_b = Make(b_negative, b.Field(), b.significand_);
  if (a.IsInf()) return b.IsInf() && a.Negative() != b_negative ? Indefinite() : a;
  if (b.IsInf()) return signed_b;
  if (a.IsZero()) {
    // Of two zeros the sum is -0 only when both are.
    return b.IsZero() ? Make(a.Negative() && b_negative, 0, 0) : signed_b;
  }
  return a;
}

SoftExt SoftExt::MulSpecial(SoftExt a, SoftExt b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.Negative() != b.Negative();
  if (a.IsInf() || b.IsInf()) {
    return a.IsZero() || b.IsZero() ? Indefinite() : Infinity(negative);
  }
  return Make(negative, 0, 0);
}

SoftExt SoftExt::DivSpecial(SoftExt a, SoftExt b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.Negative() != b.Negative();
  if (a.IsInf()) return b.IsInf() ? Indefinite() : Infinity(negative);
  if (b.IsInf()) return Make(negative, 0, 0);
  if (b.IsZero()) return a.IsZero() ? Indefinite() : Infinity(negative);
  return Make(negative, 0, 0);
}

}  // namespace merantok
