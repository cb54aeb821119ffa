#include "catalogue/quantities.h"

#include <algorithm>

namespace merantok::maker {

namespace {

// Integer digits beyond this can only overflow the result.
constexpr std::size_t kMaxIntegerDigits = 12;
// The largest float is below 10^39: more zeros than that say nothing more.
constexpr std::int64_t kMaxWrittenZeros = 45;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TakeDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

std::int64_t DigitsValue(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::string_view WithoutTrailingZeros(std::string_view digits) {
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  return digits;
}

std::int64_t Multiplier(char suffix) {
  switch (suffix) {
    case 'k':
    case 'K':
      return 1000;
    case 'M':
      return 1000000;
    case 'G':
      return 1000000000;
    default:
      return 0;
  }
}

std::string Quoted(std::string_view option, std::string_view text) {
  return std::string(option) + " '" + std::string(text) + "'";
}

[[noreturn]] void NotOhms(std::string_view option, std::string_view text) {
  throw EUsage(Quoted(option, text) +
               ": not a resistance; write whole ohms with an optional k, M or G "
               "(470, 4.7k, 4k7, 1M)");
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

}  // namespace

std::int64_t ParseOhms(std::string_view option, std::string_view text) {
  std::size_t pos = 0;
  const std::string_view integer = TakeDigits(text, pos);
  std::string_view fraction;
  std::int64_t multiplier = 1;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    fraction = TakeDigits(text, pos);
    if (integer.empty() && fraction.empty()) NotOhms(option, text);
    if (pos < text.size()) multiplier = Multiplier(text[pos++]);
  } else if (integer.empty()) {
    NotOhms(option, text);
  } else if (pos < text.size()) {
    // "4k7": the suffix stands where the decimal point would.
    multiplier = Multiplier(text[pos++]);
    fraction = TakeDigits(text, pos);
  }
  if (multiplier == 0 || pos != text.size()) NotOhms(option, text);

  const std::string_view whole =
      integer.substr(std::min(integer.find_first_not_of('0'), integer.size()));
  fraction = WithoutTrailingZeros(fraction);
  const std::string too_large = Quoted(option, text) + ": above " + std::to_string(kMaxOhms) +
                                " ohms, the largest value a catalogue holds";
  if (whole.size() > kMaxIntegerDigits) throw EUsage(too_large);

  // The fraction scaled by the multiplier must come out whole.
  std::int64_t scale = 1;
  for (std::size_t i = 0; i < fraction.size() && scale <= multiplier; ++i) scale *= 10;
  const bool below_one_ohm = whole.empty() && (fraction.empty() || scale > multiplier ||
                                               DigitsValue(fraction) * (multiplier / scale) < 1);
  if (below_one_ohm) {
    throw EUsage(Quoted(option, text) +
                 ": below 1 ohm; a catalogue holds whole ohms only, so values start at 1");
  }
  if (scale > multiplier) {
    throw EUsage(Quoted(option, text) + ": not a whole number of ohms");
  }
  const std::int64_t units = DigitsValue(whole);
  if (units > kMaxOhms / multiplier) throw EUsage(too_large);
  const std::int64_t ohms = units * multiplier + DigitsValue(fraction) * (multiplier / scale);
  if (ohms > kMaxOhms) throw EUsage(too_large);
  return ohms;
}

std::int64_t ParseMilli(std::string_view option, std::string_view text) {
  std::size_t pos = 0;
  const std::string_view integer = TakeDigits(text, pos);
  std::string_view fraction;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    fraction = TakeDigits(text, pos);
  }
  if ((integer.empty() && fraction.empty()) || pos != text.size()) {
    throw EUsage(Quoted(option, text) +
                 ": not a number; write digits with an optional "
                 "decimal point (250, 62.5)");
  }
  const std::string_view whole =
      integer.substr(std::min(integer.find_first_not_of('0'), integer.size()));
  fraction = WithoutTrailingZeros(fraction);
  if (fraction.size() > 3) {
    throw EUsage(Quoted(option, text) + ": more than three decimals");
  }
  if (whole.size() > 9) throw EUsage(Quoted(option, text) + ": too large");
  std::int64_t milli = DigitsValue(whole) * 1000;
  std::int64_t unit = 100;
  for (char c : fraction) {
    milli += (c - '0') * unit;
    unit /= 10;
  }
  return milli;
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
