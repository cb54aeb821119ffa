#include "host/limbs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace merantok::limbs {
namespace {

using Tlimbs = std::vector<std::uint32_t>;

// Limbs as one 64-bit number, for values that fit it.
template <std::uint64_t kBase>
std::uint64_t Value(const Tlimbs& limbs) {
  std::uint64_t value = 0;
  for (std::size_t k = limbs.size(); k-- > 0;) value = value * kBase + limbs[k];
  return value;
}

template <std::uint64_t kBase>
Tlimbs LimbsOf(std::uint64_t value) {
  Tlimbs limbs;
  for (; value != 0; value /= kBase) limbs.push_back(static_cast<std::uint32_t>(value % kBase));
  return limbs;
}

template <std::uint64_t kBase>
Tlimbs Random(std::mt19937_64& random, int count) {
  Tlimbs limbs(count);
  for (std::uint32_t& limb : limbs) limb = static_cast<std::uint32_t>(random() % kBase);
  if (count > 0 && limbs.back() == 0) limbs.back() = 1;
  return limbs;
}

int Count(const Tlimbs& limbs) { return static_cast<int>(limbs.size()); }

std::string Digits(const Tlimbs& limbs) {
  std::vector<char> text(limbs.size() * kDecimalDigits + 1);
  return {text.data(), WriteDecimalDigits(limbs.data(), Count(limbs), text.data())};
}

template <std::uint64_t kBase>
void SmallStepsAgreeWithSixtyFourBits() {
  std::mt19937_64 random(kBase);
  for (int round = 0; round < 2000; ++round) {
    // A value below 2^32 times a factor and an addend below 2^31 stays
    // within 64 bits, the reference.
    const std::uint64_t value = random() >> 32;
    const auto factor = static_cast<std::uint32_t>(random() >> 33);
    const auto addend = static_cast<std::uint32_t>(random() >> 33);
    Tlimbs limbs = LimbsOf<kBase>(value);
    const std::uint64_t carry = MultiplyAdd<kBase>(limbs.data(), Count(limbs), factor, addend);
    const std::uint64_t expected = value * factor + addend;
    // The carry is the value of everything above the limbs given.
    std::uint64_t low = 0;
    std::uint64_t weight = 1;
    for (std::uint32_t limb : limbs) {
      low += limb * weight;
      weight *= kBase;
    }
    ASSERT_EQ(low + carry * weight, expected) << value << " * " << factor << " + " << addend;

    Tlimbs quotient = LimbsOf<kBase>(expected);
    const std::uint32_t divisor = factor | 1;
    const std::uint32_t remainder = Divide<kBase>(quotient.data(), Count(quotient), divisor);
    ASSERT_EQ(Value<kBase>(quotient), expected / divisor);
    ASSERT_EQ(remainder, expected % divisor);

    const int bits = 1 + static_cast<int>(random() % 31);
    Tlimbs shifted = LimbsOf<kBase>(expected);
    const std::uint32_t rest = ShiftRight<kBase>(shifted.data(), Count(shifted), bits);
    ASSERT_EQ(Value<kBase>(shifted), expected >> bits);
    ASSERT_EQ(rest, expected & ((std::uint64_t{1} << bits) - 1));
  }
}

TEST(Limbs, SmallStepsAgreeWithSixtyFourBitsInBothBases) {
  SmallStepsAgreeWithSixtyFourBits<kDecimalBase>();
  SmallStepsAgreeWithSixtyFourBits<kBinaryBase>();
}

// n / b by DivideNormalised, both trimmed, b of two limbs or more: the
// quotient and the remainder, trimmed.
void LongDivision(const Tlimbs& n, const Tlimbs& b, Tlimbs& q, Tlimbs& remainder) {
  const int shift = std::countl_zero(b.back());
  Tlimbs v(b.size());
  Tlimbs u(n.size() + 1);
  ShiftLeft(b.data(), Count(b), shift, v.data());
  u[n.size()] = ShiftLeft(n.data(), Count(n), shift, u.data());
  q.assign(n.size() - b.size() + 1, 0);
  DivideNormalised(u.data(), Count(n), v.data(), Count(b), q.data());
  q.resize(Trimmed(q.data(), Count(q)));
  // The remainder is left normalised: shifted back.
  remainder.assign(u.begin(), u.begin() + Count(b));
  if (shift != 0) {
    for (std::size_t k = 0; k < remainder.size(); ++k) {
      remainder[k] = (remainder[k] >> shift) |
                     (k + 1 < remainder.size() ? remainder[k + 1] << (32 - shift) : 0);
    }
  }
  remainder.resize(Trimmed(remainder.data(), Count(remainder)));
}

// a * b + r, then the long division of it by b, gives a and r back, r below
// b; and a sum less one addend is the other.
TEST(Limbs, LongDivisionUndoesMultiplyAndSubtractUndoesAdd) {
  std::mt19937_64 random(7);
  for (int round = 0; round < 3000; ++round) {
    const int b_count = 2 + static_cast<int>(random() % 5);
    const int a_count = 1 + static_cast<int>(random() % 6);
    const Tlimbs a = Random<kBinaryBase>(random, a_count);
    Tlimbs b = Random<kBinaryBase>(random, b_count);
    // Divisors whose top limb is small take the most corrections.
    if (round % 3 == 0) b.back() = 1 + static_cast<std::uint32_t>(random() % 4);
    Tlimbs r = Random<kBinaryBase>(random, b_count);
    r.back() = 0;
    r.resize(Trimmed(r.data(), Count(r)));

    Tlimbs n(a_count + b_count);
    Multiply<kBinaryBase>(a.data(), a_count, b.data(), b_count, n.data());
    const std::uint32_t carry = Add<kBinaryBase>(n.data(), Count(n), r.data(), Count(r), n.data());
    ASSERT_EQ(carry, 0u);
    n.resize(Trimmed(n.data(), Count(n)));

    Tlimbs back(Count(n));
    Subtract<kBinaryBase>(n.data(), Count(n), r.data(), Count(r), back.data());
    back.resize(Trimmed(back.data(), Count(back)));
    Tlimbs product(a_count + b_count);
    Multiply<kBinaryBase>(a.data(), a_count, b.data(), b_count, product.data());
    product.resize(Trimmed(product.data(), Count(product)));
    ASSERT_EQ(back, product);

    Tlimbs q;
    Tlimbs remainder;
    LongDivision(n, b, q, remainder);
    ASSERT_EQ(q, a) << "round " << round;
    ASSERT_EQ(remainder, r) << "round " << round;
    ASSERT_LT(Compare(remainder.data(), Count(remainder), b.data(), b_count), 0);
  }
}

// Where the estimated quotient digit is one too large even after its check,
// the division adds the divisor back: 2^96 / (2^64 + 1).
TEST(Limbs, LongDivisionAddsTheDivisorBackAfterAnEstimateOneTooLarge) {
  Tlimbs q;
  Tlimbs remainder;
  LongDivision({0, 0, 0, 1}, {1, 0, 1}, q, remainder);
  EXPECT_EQ(q, Tlimbs{0xFFFF'FFFF});
  EXPECT_EQ(remainder, (Tlimbs{1, 0xFFFF'FFFF}));
}

TEST(Limbs, DecimalProductsSumsAndDigits) {
  // (10^27 - 1)^2 = 10^54 - 2 * 10^27 + 1: every limb at its largest.
  const Tlimbs nines(3, 999'999'999);
  Tlimbs square(6);
  Multiply<kDecimalBase>(nines.data(), 3, nines.data(), 3, square.data());
  std::string expected(26, '9');
  expected += '8';
  expected.append(26, '0');
  expected += '1';
  EXPECT_EQ(Digits(square), expected);

  // A sum carrying through every limb, and the difference taking it back.
  const Tlimbs one{1};
  Tlimbs sum(3);
  EXPECT_EQ(Add<kDecimalBase>(nines.data(), 3, one.data(), 1, sum.data()), 1u);
  EXPECT_EQ(sum, Tlimbs(3, 0));
  const Tlimbs power{0, 0, 0, 1};  // 10^27
  Tlimbs less(4);
  Subtract<kDecimalBase>(power.data(), 4, one.data(), 1, less.data());
  EXPECT_EQ(Tlimbs(less.begin(), less.begin() + 3), nines);
  EXPECT_EQ(Trimmed(less.data(), 4), 3);

  // Inner limbs keep their zeros; no limbs is "0".
  const Tlimbs inner{7, 0, 42};
  EXPECT_EQ(Digits(inner), "42000000000000000007");
  EXPECT_EQ(Digits({}), "0");
}

TEST(Limbs, CompareByLengthThenFromTheTop) {
  const Tlimbs small{5, 1};
  const Tlimbs large{4, 2};
  const Tlimbs longer{0, 0, 1};
  EXPECT_EQ(Compare(small.data(), 2, large.data(), 2), -1);
  EXPECT_EQ(Compare(large.data(), 2, small.data(), 2), 1);
  EXPECT_EQ(Compare(large.data(), 2, large.data(), 2), 0);
  EXPECT_EQ(Compare(longer.data(), 3, large.data(), 2), 1);
  EXPECT_EQ(BitLength(longer.data(), 3), 65);
  EXPECT_EQ(BitLength(nullptr, 0), 0);
}

}  // namespace
}  // namespace merantok::limbs
