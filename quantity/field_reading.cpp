#include "quantity/field_reading.h"

#include "host/json_writer.h"

namespace merantok::quantity {

namespace {

// A bare resistance is ohms to the tools, a bare power milliwatts but below
// 1 refused: spelled with their units, neither depends on that rule.
constexpr TfieldUnit kFieldUnits[] = {
    {"volts", &kVoltage, 0, "V"},       {"percent", &kPercentage, 0, "%"},
    {"ohms", &kResistance, 0, "R"},     {"kilohms", &kResistance, 3, "k"},
    {"milliwatts", &kPower, -3, "mW"},  {"milliamps", &kCurrent, -3, "mA"},
    {"microamps", &kCurrent, -6, "uA"},
};

// A field's number is within 10^±1000 of its unit: far beyond every float
// and decimal a tool keeps, and its spelling's exponent then reads back
// as written (the scanner caps far larger ones).
constexpr int kFarestPower = 1000;

std::string_view RefusalName(Trefusal refusal) {
  switch (refusal) {
    case Trefusal::kNone:
      break;
    case Trefusal::kNotThisKind:
      return "not-this-kind";
    case Trefusal::kTooManyDigits:
      return "too-many-digits";
    case Trefusal::kNegative:
      return "negative";
    case Trefusal::kZero:
      return "zero";
  }
  return "";
}

}  // namespace

const TfieldUnit* FieldUnitNamed(std::string_view name) {
  for (const TfieldUnit& unit : kFieldUnits) {
    if (unit.name == name) return &unit;
  }
  return nullptr;
}

TfieldReading ReadField(std::string_view text, const TfieldUnit& unit, Tsign sign, bool infinite) {
  TfieldReading reading;
  const std::string name(unit.name);
  try {
    const Tscanned q = Read(name, text, *unit.kind, sign, infinite);
    reading.infinite = q.infinite;
    if (!q.infinite) {
      const int exponent = ExponentIn(q, unit.power, unit.power);
      if (exponent > kFarestPower || exponent < -kFarestPower) {
        throw EQuantityDigits(name + " '" + std::string(text) + "': too many digits");
      }
      reading.value = PlainDecimal(q.digits, exponent, q.negative);
      // Written out, a number past the digits a tool keeps would be refused:
      // its digits and exponent read back alike.
      const bool long_plain =
          exponent > 0 && q.digits.size() + static_cast<std::size_t>(exponent) > kMaxDigits;
      reading.spelled =
          (long_plain ? (q.negative ? "-" : "") + q.digits + "e" + std::to_string(exponent)
                      : reading.value) +
          std::string(unit.spelling);
    }
    return reading;
  } catch (const EQuantityDigits& refused) {
    reading.refusal = Trefusal::kTooManyDigits;
    reading.message = refused.what();
    return reading;
  } catch (const EQuantity& refused) {
    reading.message = refused.what();
  }
  // Read again taking any sign: what then reads was refused for its sign.
  try {
    const Tscanned q = Read(name, text, *unit.kind, Tsign::kAny, infinite);
    reading.refusal = q.negative ? Trefusal::kNegative : Trefusal::kZero;
  } catch (const EQuantity&) {
    reading.refusal = Trefusal::kNotThisKind;
  }
  return reading;
}

std::string FieldReadingJson(const TfieldReading& reading) {
  std::string out;
  TjsonWriter json(out);
  json.BeginObject();
  if (reading.refusal != Trefusal::kNone) {
    json.Key("refusal").String(RefusalName(reading.refusal));
    json.Key("message").String(reading.message);
  } else if (reading.infinite) {
    json.Key("infinite").Bool(true);
  } else {
    json.Key("value").String(reading.value);
    json.Key("spelled").String(reading.spelled);
  }
  json.EndObject();
  return out;
}

}  // namespace merantok::quantity
