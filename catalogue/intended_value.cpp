/*
 * Works out what a person meant by a resistor value or a limit that may be written in many ways,
 * such as "4k7", "1.5k ohm" or "0.25W". Both readers move one position through the text: sign,
 * digits, separator, exponent, then unit, with small helpers that step past what they recognise.
 * The digits are joined without their point and paired with a power of ten, so no floating-point
 * rounding enters. A meaning is set only once the whole text has been read; before that, only the
 * flags tell what was seen.
 */
#include "catalogue/intended_value.h"

#include <algorithm>
#include <optional>

#include "catalogue/quantities.h"
#include "host/decimal_text.h"

namespace merantok::maker {

namespace {

constexpr std::size_t kThousandsGroup = 3;
// An exponent with more digits than this is beyond every float either way.
constexpr std::size_t kMaxExponentDigits = 6;
// A value smaller than this many decimals is shown with its exponent.
constexpr std::int64_t kMaxWrittenDecimals = 12;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

// "1,000" or "4.700" may mean 1000 and 4700: one to three digits, not led by
// a zero, then a group of three.
bool LooksGrouped(std::string_view integer, std::string_view fraction) {
  // "0.125" fails for its leading zero and "1234.567" for its four digits, so neither counts as
  // grouped.
  return !integer.empty() && integer.size() <= kThousandsGroup && integer[0] != '0' &&
         fraction.size() == kThousandsGroup;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithWord(std::string_view text, std::size_t pos, std::string_view lower_word) {
  // pos must not be past the end, or the unsigned difference wraps round. The word has to be given
  // in lower case, as only the text is lowered.
  if (text.size() - pos < lower_word.size()) return false;
  for (std::size_t i = 0; i < lower_word.size(); ++i) {
    if (Lower(text[pos + i]) != lower_word[i]) return false;
  }
  return true;
}

// "ohm", "ohms" in any case, or the ohm sign (as a Greek omega or the
// dedicated sign, both UTF-8).
std::size_t TakeOhmUnit(std::string_view text, std::size_t pos) {
  // "ohms" is tried before "ohm", which would otherwise match first and leave the "s" unread.
  for (std::string_view unit : {"ohms", "ohm", "\xCE\xA9", "\xE2\x84\xA6"}) {
    if (StartsWithWord(text, pos, unit)) return pos + unit.size();
  }
  return pos;
}

// The power of ten of a multiplier at pos, advancing past it; -1 for none.
int TakeMultiplier(std::string_view text, std::size_t& pos) {
  // Comes before the single letters, or the M of "Meg" would be taken alone and "eg" left over.
  if (StartsWithWord(text, pos, "meg")) {
    pos += 3;
    return 6;
  }
  if (pos == text.size()) return -1;
  switch (text[pos]) {
    case 'R':
    case 'r':
      ++pos;
      return 0;
    case 'k':
    case 'K':
      ++pos;
      return 3;
    case 'M':
      ++pos;
      return 6;
    case 'G':
      ++pos;
      return 9;
    default:
      return -1;
  }
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  // Text of zeros alone finds nothing, and the min turns that into an empty view instead of an
  // out-of-range start.
  return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

// digits x 10^exponent written out: "47" and -1 as "4.7".
std::string DecimalText(std::string_view digits, std::int64_t exponent) {
  std::string text(digits);
  if (exponent >= 0) return text + std::string(static_cast<std::size_t>(exponent), '0');
  const auto fraction = static_cast<std::size_t>(-exponent);
  // Pads so that one digit stands before the point: "5" with -3 becomes "0005" and then "0.005".
  if (text.size() <= fraction) text = std::string(fraction + 1 - text.size(), '0') + text;
  const std::size_t point = text.size() - fraction;
  return text.substr(0, point) + "." + text.substr(point);
}

// "e3", "E-2", "e" (as 0) at pos, which moves past it.
std::optional<std::int64_t> TakeExponent(std::string_view text, std::size_t& pos) {
  if (pos == text.size() || (text[pos] != 'E' && text[pos] != 'e')) return std::nullopt;
  ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  std::string_view digits = WithoutLeadingZeros(TakeDigits(text, pos));
  // Seven nines stand for any longer exponent, which keeps the sum below from overflowing. Leading
  // zeros are already gone, so "e0000003" is still 3.
  if (digits.size() > kMaxExponentDigits) digits = "9999999";
  std::int64_t exponent = 0;
  for (char c : digits) exponent = exponent * 10 + (c - '0');
  return negative ? -exponent : exponent;
}

}  // namespace

Tohms IntendedOhms(std::string_view text) {
  Tohms result;
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos++] == '-';
  }
  const std::string_view integer = TakeDigits(text, pos);
  std::string_view fraction;
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    result.point = true;
    ++pos;
    fraction = TakeDigits(text, pos);
  }
  // A power of ten: an exponent ("1e3") or a multiplier ("4k7", "1.5k").
  std::optional<std::int64_t> power = TakeExponent(text, pos);
  result.exponent = power.has_value();
  const std::size_t before_suffix = pos;
  pos = SkipBlanks(text, pos);
  // An exponent rules out a multiplier: in "1e3k" the k stays unread and the text gets no meaning.
  if (!power) {
    const int multiplier = TakeMultiplier(text, pos);
    if (multiplier >= 0) power = multiplier;
    // "4k7", "4R7": the multiplier stands where the point would.
    if (multiplier >= 0 && !result.point) fraction = TakeDigits(text, pos);
  }
  pos = TakeOhmUnit(text, SkipBlanks(text, pos));
  // Blanks alone are no suffix: "47 " sets neither flag, while "47 k" sets both.
  result.suffix = pos != before_suffix && SkipBlanks(text, before_suffix) != pos;
  result.inner_blank = SkipBlanks(text, before_suffix) != before_suffix && result.suffix;
  if ((integer.empty() && fraction.empty()) || pos != text.size()) return result;
  // A power of ten settles the doubt: "1,000k" is read as 1.000 x 1000, while "1,000" alone stays
  // ambiguous.
  if (result.point && !power && LooksGrouped(integer, fraction)) {
    result.meaning = Tmeaning::kAmbiguous;
    return result;
  }

  std::string all(WithoutLeadingZeros(std::string(integer) + std::string(fraction)));
  // For "4k7" the digits are "47" and the exponent is 3 - 1 = 2, which gives 4700.
  std::int64_t exponent = power.value_or(0) - static_cast<std::int64_t>(fraction.size());
  // Moves trailing zeros into the exponent, so that a negative exponent afterwards really means a
  // fraction: "10.0" goes from "100" and -1 to "1" and 1, a whole 10.
  while (!all.empty() && all.back() == '0') {
    all.pop_back();
    ++exponent;
  }
  // Zero is settled before the exponent is looked at, so "0e-5" is a number and not a fraction.
  if (all.empty()) {
    result.meaning = Tmeaning::kNumber;
    return result;
  }
  if (exponent < 0) {
    result.meaning = Tmeaning::kNotWhole;
    result.exact = exponent < -kMaxWrittenDecimals ? all + "e" + std::to_string(exponent)
                                                   : DecimalText(all, exponent);
    if (negative) result.exact.insert(result.exact.begin(), '-');
    return result;
  }
  // More digits than kMaxOhms has can be only larger.
  const std::size_t max_digits = std::to_string(kMaxOhms).size();
  // Digits plus exponent is the length of the written number. Testing it first keeps a huge
  // exponent from building a huge string and stoll from getting more digits than kMaxOhms has. The
  // sign plays no part here.
  if (all.size() + static_cast<std::size_t>(std::min<std::int64_t>(exponent, 99)) > max_digits ||
      std::stoll(DecimalText(all, exponent)) > kMaxOhms) {
    result.meaning = Tmeaning::kTooLarge;
    return result;
  }
  const std::int64_t whole = std::stoll(DecimalText(all, exponent));
  result.meaning = Tmeaning::kNumber;
  result.ohms = negative ? -whole : whole;
  return result;
}

TlimitText IntendedLimit(char letter, std::string_view text, char separator) {
  TlimitText result;
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    result.sign = true;
    ++pos;
  }
  const std::string_view integer = TakeDigits(text, pos);
  std::string_view fraction;
  // With no separator given, point and comma are both accepted; otherwise the other one stops the
  // reading and the text gets no meaning.
  const bool guess = separator == 0;
  if (pos < text.size() &&
      (guess ? text[pos] == '.' || text[pos] == ',' : text[pos] == separator)) {
    result.separator = true;
    ++pos;
    fraction = TakeDigits(text, pos);
  }
  if (integer.empty() && fraction.empty()) return result;
  const std::optional<std::int64_t> power = TakeExponent(text, pos);
  const bool has_exponent = power.has_value();
  std::int64_t exponent = power.value_or(0);
  const std::size_t before_unit = pos;
  pos = SkipBlanks(text, pos);
  if (letter == 'P' && StartsWithWord(text, pos, "mw")) {
    pos += 2;
  } else if (letter == 'P' && StartsWithWord(text, pos, "w")) {
    // "0.25W" has the digits "025" and the exponent 3 - 2 = 1, so 250. A P number without a unit
    // is not scaled.
    exponent += 3;  // watts to milliwatts
    ++pos;
  } else if (letter == 'T' && pos < text.size() && text[pos] == '%') {
    ++pos;
  }
  result.unit = SkipBlanks(text, before_unit) != pos;
  result.inner_blank = result.unit && SkipBlanks(text, before_unit) != before_unit;
  if (pos != text.size()) return result;
  // Only an exponent settles the doubt here, not a unit: "1.000W" is still ambiguous.
  if (guess && result.separator && !has_exponent && LooksGrouped(integer, fraction)) {
    result.meaning = Tmeaning::kAmbiguous;
    return result;
  }
  result.number = LimitLineNumber(std::string(integer) + std::string(fraction),
                                  exponent - static_cast<std::int64_t>(fraction.size()));
  // The number itself carries no sign, so the meaning has to tell; a minus before zero is ignored.
  result.meaning = negative && result.number != "0" ? Tmeaning::kNegative : Tmeaning::kNumber;
  return result;
}

}  // namespace merantok::maker
