/*
 * Scans a typed quantity into decimal digits and a power of ten, never a float, so no digit is
 * rounded. Read is the way in: ScanQuantity takes the text apart with ScanNumber, the prefix and
 * unit tables and Normalise, then Read holds the result against the kind and sign asked for.
 * ReadRange reads two such quantities and orders them with Compare. The remaining functions turn
 * digits and exponent back into a chosen unit and plain text. Refusals leave as exceptions that
 * quote the option and the text as typed.
 */
#include "quantity/quantity.h"

#include <algorithm>

namespace merantok::quantity {

namespace {

// Far beyond any float or exact decimal a tool keeps, and far from the end
// of an int however the prefix and the point move it.
constexpr int kExponentCap = 100000;

struct Tprefix {
  std::string_view text;
  char letter;  // as Tkind::prefixes names it
  int power;
};

// No spelling here begins another, so the first match in PrefixAt is the only one; the micro sign
// and Greek mu look alike but differ in bytes.
constexpr Tprefix kPrefixes[] = {
    {"p", 'p', -12},       {"n", 'n', -9}, {"u", 'u', -6}, {"\xC2\xB5", 'u', -6},  // the micro sign
    {"\xCE\xBC", 'u', -6},                                                         // Greek mu
    {"m", 'm', -3},        {"k", 'k', 3},  {"K", 'k', 3},  {"M", 'M', 6},         {"G", 'G', 9},
};

struct TunitName {
  std::string_view text;
  Tunit unit;
};

constexpr TunitName kUnits[] = {
    {"V", Tunit::kVolt},
    {"v", Tunit::kVolt},
    {"A", Tunit::kAmpere},
    {"W", Tunit::kWatt},
    {"%", Tunit::kPercent},
    {"\xCE\xA9", Tunit::kOhm},      // Greek omega
    {"\xE2\x84\xA6", Tunit::kOhm},  // the ohm sign
    {"ohm", Tunit::kOhm},
    {"ohms", Tunit::kOhm},
    {"Ohm", Tunit::kOhm},
    {"Ohms", Tunit::kOhm},
    {"R", Tunit::kOhm},
    {"r", Tunit::kOhm},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsWord(std::string_view text, std::string_view word) {
  return text.size() == word.size() &&
         std::equal(text.begin(), text.end(), word.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

const TunitName* UnitNamed(std::string_view text) {
  for (const TunitName& unit : kUnits) {
    if (unit.text == text) return &unit;
  }
  return nullptr;
}

const Tprefix* PrefixAt(std::string_view text) {
  for (const Tprefix& prefix : kPrefixes) {
    if (text.starts_with(prefix.text)) return &prefix;
  }
  return nullptr;
}

// The letters that stand for the point in "4k7" and "2R2": R and the
// multiplying prefixes ("1m5" is no resistance: m is milli).
const Tprefix* PointLetter(char c) {
  static constexpr Tprefix kOhmLetter = {"R", 'R', 0};
  if (c == 'R' || c == 'r') return &kOhmLetter;
  const Tprefix* prefix = PrefixAt(std::string_view(&c, 1));
  return prefix && prefix->power > 0 ? prefix : nullptr;
}

void TakePrefix(Tscanned& q, const Tprefix& prefix) {
  q.prefix = prefix.text;
  q.prefix_power = prefix.power;
  // From here the exponent counts in the unit without prefix: 4.7k is 47 with -1 + 3 = 2, that is
  // 4700.
  q.exponent += prefix.power;
}

// The digits at pos, which moves past them; those after the point lower the
// exponent.
void TakeDigits(std::string_view text, std::size_t& pos, Tscanned& q, bool fraction) {
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    q.digits += text[pos];
    if (fraction) --q.exponent;
  }
}

// Leading zeros go without touching the exponent: 0.05 is scanned as 005 with -2 and becomes 5
// with -2. Trailing zeros stay, so 0.100 keeps its digits. Zero gets one form with no sign, on
// which the sign checks and Compare rely.
void Normalise(Tscanned& q) {
  const std::size_t nonzero = q.digits.find_first_not_of('0');
  if (nonzero == std::string::npos) {
    q.digits = "0";
    q.exponent = 0;
    q.negative = false;
  } else {
    q.digits.erase(0, nonzero);
  }
}

enum class TnumberScan { kRead, kNoQuantity, kTooManyDigits };

// The whole text: the number, "4k7" or "2R2", the prefix and unit.
TnumberScan ScanQuantity(std::string_view text, Tscanned& q) {
  const std::string_view t = Trim(text);
  for (std::string_view word : {"none", "inf", "+inf", "infinity"}) {
    if (IsWord(t, word)) {
      q.infinite = true;
      return TnumberScan::kRead;
    }
  }
  std::size_t pos = 0;
  if (!ScanNumber(t, q, pos)) return TnumberScan::kNoQuantity;
  // A whole number with no exponent may go on as "4k7": a letter for the
  // point and more digits.
  const std::string_view number = t.substr(0, pos);
  const bool plain_whole = number.find_first_of(".eE") == std::string_view::npos &&
                           !number.empty() && IsDigit(number.back());
  if (plain_whole && pos + 1 < t.size() && IsDigit(t[pos + 1])) {
    if (const Tprefix* letter = PointLetter(t[pos])) {
      ++pos;
      TakeDigits(t, pos, q, true);
      // R has no power to add; it names the unit instead, so 2R2 is 22 with -1 in ohms.
      if (letter->power == 0) {
        q.unit = Tunit::kOhm;
      } else {
        TakePrefix(q, *letter);
      }
      q.point_letter = true;
    }
  }
  std::string_view rest = Trim(t.substr(pos));
  // After a point letter the prefix is spent: 4k7k leaves a k that is no unit and is refused,
  // while 4k7Ω passes.
  if (!rest.empty() && !q.point_letter) {
    if (const Tprefix* prefix = PrefixAt(rest); prefix && !UnitNamed(rest)) {
      TakePrefix(q, *prefix);
      rest = Trim(rest.substr(prefix->text.size()));
    }
  }
  if (!rest.empty()) {
    const TunitName* unit = UnitNamed(rest);
    if (!unit || q.unit != Tunit::kNone) return TnumberScan::kNoQuantity;
    q.unit = unit->unit;
  }
  // Done before the count, so leading zeros do not use up the digits allowed.
  Normalise(q);
  return q.digits.size() > kMaxDigits ? TnumberScan::kTooManyDigits : TnumberScan::kRead;
}

std::string NotThis(const Tkind& kind, std::string_view detail = {}) {
  std::string why = "not ";
  why += kind.what;
  why += detail;
  why += "; ";
  why += kind.how;
  return why;
}

// The prefix's letter as Tkind::prefixes names it.
char PrefixLetter(const Tscanned& q) {
  const Tprefix* prefix = PrefixAt(q.prefix);
  return prefix ? prefix->letter : '\0';
}

}  // namespace

// -12.50e3 gives digits 1250, negative, with exponent -2 + 3 = 1. Either side of the point may be
// empty, but not both. Leading zeros stay, since only ScanQuantity normalises, and on failure
// `end` is 0.
bool ScanNumber(std::string_view text, Tscanned& q, std::size_t& end) {
  std::size_t pos = 0;
  q.negative = false;
  q.digits.clear();
  q.exponent = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    q.negative = text[pos] == '-';
    ++pos;
  }
  TakeDigits(text, pos, q, false);
  if (pos < text.size() && text[pos] == '.') TakeDigits(text, ++pos, q, true);
  if (q.digits.empty()) {
    q.digits = "0";
    end = 0;
    return false;
  }
  // An exponent only where digits follow its letter: "5e" is no number.
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    // `at` runs ahead and pos follows only when digits are found, so in 5e the scan ends before
    // the e.
    std::size_t at = pos + 1;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negative = text[at] == '-';
      ++at;
    }
    if (at < text.size() && IsDigit(text[at])) {
      int value = 0;
      for (; at < text.size() && IsDigit(text[at]); ++at) {
        // Capped at each digit, value * 10 + 9 is at most 1000009 and never overflows.
        value = std::min(value * 10 + (text[at] - '0'), kExponentCap);
      }
      q.exponent += negative ? -value : value;
      pos = at;
    }
  }
  end = pos;
  return true;
}

Tscanned Read(std::string_view option, std::string_view text, const Tkind& kind, Tsign sign,
              bool infinite) {
  Tscanned q;
  q.option = option;
  q.text = text;
  const TnumberScan scanned = ScanQuantity(text, q);
  if (scanned == TnumberScan::kTooManyDigits) {
    throw EQuantityDigits(q.option + " '" + q.text + "': too many digits");
  }
  if (scanned == TnumberScan::kNoQuantity || (q.infinite && !infinite)) Refuse(q, NotThis(kind));
  if (q.infinite) return q;
  if (q.unit != Tunit::kNone && q.unit != kind.unit) Refuse(q, NotThis(kind));
  if (q.point_letter && !kind.point_letters) Refuse(q, NotThis(kind));
  if (!q.prefix.empty() && kind.prefixes.find(PrefixLetter(q)) == std::string_view::npos) {
    const bool milli_ohms = kind.unit == Tunit::kOhm && q.prefix == "m";
    Refuse(q, NotThis(kind, milli_ohms ? " (m is milli; for mega write M, as in 1M)" : ""));
  }
  // The sign comes after the kind, so -5V for a current is told as not a current.
  if (q.negative && sign != Tsign::kAny) {
    Refuse(q, sign == Tsign::kAbove0 ? "must be above 0" : "can't be negative");
  }
  if (q.Zero() && sign == Tsign::kAbove0) Refuse(q, "must be above 0");
  return q;
}

Trange ReadRange(std::string_view option, std::string_view text, const Tkind& kind, Tsign sign) {
  const std::size_t dots = text.find("..");
  // In 9..12.6 the first pair of dots parts 9 from 12.6. A third dot is refused, as 9...5 could be
  // split in two ways.
  if (dots == std::string_view::npos || text.substr(dots + 2).starts_with(".")) {
    Tscanned whole;
    whole.option = option;
    whole.text = text;
    Refuse(whole, "not a range; write it as MIN..MAX, such as 9..12.6");
  }
  Trange range{Read(option, text.substr(0, dots), kind, sign),
               Read(option, text.substr(dots + 2), kind, sign)};
  if (Compare(range.min, range.max) > 0) {
    range.min.text = text;
    Refuse(range.min, "the first end is above the second");
  }
  return range;
}

int Compare(const Tscanned& a, const Tscanned& b) {
  if (a.Zero() && b.Zero()) return 0;
  if (a.negative != b.negative || a.Zero() || b.Zero()) {
    const int sa = a.Zero() ? 0 : (a.negative ? -1 : 1);
    const int sb = b.Zero() ? 0 : (b.negative ? -1 : 1);
    return sa < sb ? -1 : 1;
  }
  // Both of one sign: the magnitudes by their leading digit's power, then
  // digit by digit.
  const long lead_a = static_cast<long>(a.digits.size()) + a.exponent;
  const long lead_b = static_cast<long>(b.digits.size()) + b.exponent;
  int magnitude = 0;
  if (lead_a != lead_b) {
    magnitude = lead_a < lead_b ? -1 : 1;
  } else {
    const std::size_t n = std::max(a.digits.size(), b.digits.size());
    for (std::size_t i = 0; i < n && magnitude == 0; ++i) {
      const char da = i < a.digits.size() ? a.digits[i] : '0';
      const char db = i < b.digits.size() ? b.digits[i] : '0';
      if (da != db) magnitude = da < db ? -1 : 1;
    }
  }
  return a.negative ? -magnitude : magnitude;
}

int ExponentIn(const Tscanned& q, int power, int bare) {
  return q.Bare() ? q.exponent + bare - power : q.exponent - power;
}

int MilliwattExponent(const Tscanned& q) {
  if (!q.Bare()) return q.exponent + 3;
  if (q.BelowOne()) {
    std::string why = "a bare number is milliwatts, and below 1 mW it is probably meant in watts";
    // The lines to write, while they stay short enough to type.
    if (PlainLength(q.digits, q.exponent) <= kMaxDigits) {
      // For 0.5 this offers 500mW or 0.5W, from digit 5 with 2 and with -1.
      why += ": write " + q.option + " " + PlainDecimal(q.digits, q.exponent + 3) + "mW or " +
             q.option + " " + PlainDecimal(q.digits, q.exponent) + "W";
    }
    Refuse(q, why);
  }
  return q.exponent;
}

std::string PlainDecimal(std::string_view digits, int exponent, bool negative) {
  std::string text = negative ? "-" : "";
  if (digits == "0") return "0";
  if (exponent >= 0) return text.append(digits).append(static_cast<std::size_t>(exponent), '0');
  const std::size_t decimals = static_cast<std::size_t>(-exponent);
  std::string all(digits);
  // Pads until one zero stands before the point: 5 with -3 becomes 0005, then 0.005.
  if (all.size() <= decimals) all.insert(0, decimals - all.size() + 1, '0');
  all.insert(all.size() - decimals, ".");
  return text + all;
}

// The length PlainDecimal would give, sign aside, found without building a text that may run to
// many thousands of characters: 5 with -3 gives max(1, 4) + 1 = 5.
std::size_t PlainLength(std::string_view digits, int exponent) {
  if (exponent >= 0) return digits.size() + static_cast<std::size_t>(exponent);
  const std::size_t decimals = static_cast<std::size_t>(-exponent);
  return std::max(digits.size(), decimals + 1) + 1;
}

// Never returns, and callers rely on that: the lines after each call take the check as passed.
void Refuse(const Tscanned& q, std::string_view why) {
  throw EQuantity(q.option + " '" + q.text + "': " + std::string(why));
}

}  // namespace merantok::quantity
