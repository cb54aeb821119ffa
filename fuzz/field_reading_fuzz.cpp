// A form field's text read by the quantity scanner, on arbitrary bytes: the
// first byte picks the field's unit, its sign and whether it takes no load,
// the rest is the text. Every text must come back as a value or a refusal,
// never a fault; a value's spelling with its unit must read back, through
// the field and through the tools' own reading, as exactly that value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "quantity/field_reading.h"

namespace {

using namespace merantok;
using namespace merantok::quantity;
using fuzz::Fail;

constexpr std::string_view kUnits[] = {"volts",   "percent",    "ohms",
                                       "kilohms", "milliwatts", "milliamps"};

// Past a quantity's few dozen characters a longer text only repeats.
constexpr std::size_t kMaxText = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto choice = fuzz::Take<std::uint8_t>(data, size);
  const TfieldUnit* unit = FieldUnitNamed(kUnits[choice % std::size(kUnits)]);
  if (unit == nullptr) Fail("a field unit of the table is not found");
  const Tsign sign = (choice / 8) % 2 ? Tsign::kNotNegative : Tsign::kAbove0;
  const bool infinite = (choice / 16) % 2 != 0;
  const std::string_view text = fuzz::Text(data, size, kMaxText);

  const TfieldReading reading = ReadField(text, *unit, sign, infinite);
  const std::string json = FieldReadingJson(reading);
  if (json.empty() || json.front() != '{' || json.back() != '}') Fail("not one JSON object", json);
  if (reading.refusal != Trefusal::kNone) {
    if (!reading.message.starts_with(std::string(unit->name) + " '")) {
      Fail("a refusal without the scanner's message", reading.message);
    }
    return 0;
  }
  if (reading.infinite) {
    if (!infinite) Fail("no quantity where the field takes one", text);
    return 0;
  }
  const TfieldReading again = ReadField(reading.spelled, *unit, sign, false);
  if (again.refusal != Trefusal::kNone || again.value != reading.value) {
    Fail("the spelling does not read back in the field", reading.spelled + " -> " + again.value);
  }
  const Tscanned tool = Read("--x", reading.spelled, *unit->kind, Tsign::kAny);
  if (tool.Bare() || PlainDecimal(tool.digits, ExponentIn(tool, unit->power, unit->power),
                                  tool.negative) != reading.value) {
    Fail("the spelling does not read back as the tools read it", reading.spelled);
  }
  return 0;
}
