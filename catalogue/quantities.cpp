#include "catalogue/quantities.h"

#include <algorithm>

#include "quantity/quantity.h"

namespace merantok::maker {

namespace {

using quantity::Tscanned;

// The largest float is below 10^39: more zeros than that say nothing more.
constexpr std::int64_t kMaxWrittenZeros = 45;
// Thousandths below 10^12: a limit of at most nine whole digits.
constexpr std::size_t kMaxThousandthsDigits = 12;

// The catalogue tool's words for the resistances it takes.
constexpr quantity::Tkind kWholeOhms = {
    quantity::Tunit::kOhm, "a resistance",
    "write whole ohms with an optional k, M or G (470, 4.7k, 4k7, 1M)", "kMG", true};

std::int64_t DigitsValue(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// digits x 10^exponent as a whole number; false where it is not whole.
// `exponent` is at least -digits.size() and the result fits `max_digits`.
bool Whole(std::string digits, int exponent, std::size_t max_digits, std::int64_t& value,
           bool& too_large) {
  too_large = false;
  if (digits == "0") {
    value = 0;
    return true;
  }
  for (; exponent < 0; ++exponent) {
    if (digits.back() != '0') return false;
    digits.pop_back();
  }
  if (digits.size() + static_cast<std::size_t>(exponent) > max_digits) {
    too_large = true;
    return true;
  }
  value = DigitsValue(digits);
  for (int k = 0; k < exponent; ++k) value *= 10;
  return true;
}

// value / unit exactly, unit a power of ten, without trailing zeros.
std::string Scaled(std::int64_t value, std::int64_t unit) {
  std::string text = std::to_string(value / unit);
  std::int64_t fraction = value % unit;
  if (fraction == 0) return text;
  text += '.';
  for (std::int64_t digit = unit / 10; fraction != 0; digit /= 10) {
    text += static_cast<char>('0' + fraction / digit);
    fraction %= digit;
  }
  return text;
}

// The quantity counted in units of 10^exponent, in thousandths.
std::int64_t Thousandths(const Tscanned& q, int exponent) {
  if (q.Zero()) return 0;
  if (static_cast<long>(q.digits.size()) + exponent + 3 >
      static_cast<long>(kMaxThousandthsDigits)) {
    quantity::Refuse(q, "too large");
  }
  if (static_cast<long>(q.digits.size()) + exponent + 3 <= 0) {
    quantity::Refuse(q, "more than three decimals");
  }
  std::int64_t value = 0;
  bool too_large = false;
  if (!Whole(q.digits, exponent + 3, kMaxThousandthsDigits, value, too_large)) {
    quantity::Refuse(q, "more than three decimals");
  }
  if (too_large) quantity::Refuse(q, "too large");
  return value;
}

}  // namespace

std::int64_t ParseOhms(std::string_view option, std::string_view text) {
  const Tscanned q = quantity::Read(option, text, kWholeOhms, quantity::Tsign::kAny);
  if (q.negative) quantity::Refuse(q, "not a resistance; " + std::string(kWholeOhms.how));
  const int exponent = quantity::ExponentIn(q, 0, 0);
  if (q.Zero() || static_cast<long>(q.digits.size()) + exponent <= 0) {
    quantity::Refuse(q, "below 1 ohm; a catalogue holds whole ohms only, so values start at 1");
  }
  const std::string too_large =
      "above " + std::to_string(kMaxOhms) + " ohms, the largest value a catalogue holds";
  if (static_cast<long>(q.digits.size()) + exponent > 12) quantity::Refuse(q, too_large);
  std::int64_t ohms = 0;
  bool beyond = false;
  if (!Whole(q.digits, exponent, 12, ohms, beyond)) {
    quantity::Refuse(q, "not a whole number of ohms");
  }
  if (beyond || ohms > kMaxOhms) quantity::Refuse(q, too_large);
  return ohms;
}

std::int64_t ParsePowerMilli(std::string_view option, std::string_view text) {
  const Tscanned q = quantity::Read(option, text, quantity::kPower, quantity::Tsign::kNotNegative);
  return Thousandths(q, quantity::MilliwattExponent(q));
}

std::int64_t ParsePercentMilli(std::string_view option, std::string_view text) {
  const Tscanned q =
      quantity::Read(option, text, quantity::kPercentage, quantity::Tsign::kNotNegative);
  return Thousandths(q, q.exponent);
}

std::string FormatOhms(std::int64_t ohms) {
  if (ohms >= 1000000000) return Scaled(ohms, 1000000000) + "G";
  if (ohms >= 1000000) return Scaled(ohms, 1000000) + "M";
  if (ohms >= 1000) return Scaled(ohms, 1000) + "k";
  return std::to_string(ohms);
}

std::string FormatMilli(std::int64_t milli) { return Scaled(milli, 1000); }

std::string LimitLineNumber(std::int64_t milli) {
  return LimitLineNumber(std::to_string(milli), -3);
}

std::string LimitLineNumber(std::string_view digits, std::int64_t exponent) {
  digits = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) return "0";
  while (digits.back() == '0') {
    digits.remove_suffix(1);
    ++exponent;
  }
  std::string text(digits);
  if (exponent < 0) return text + 'e' + std::to_string(exponent);
  // Written out while that stays short; far beyond any float it would only
  // be long, so it keeps the exponent.
  if (exponent > kMaxWrittenZeros) return text + 'e' + std::to_string(exponent);
  return text.append(static_cast<std::size_t>(exponent), '0');
}

}  // namespace merantok::maker
