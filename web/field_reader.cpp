// The page's reading of its fields, as a small WebAssembly module the page
// itself calls: a field's text scanned by the tools' one quantity grammar,
// the answer a JSON object (quantity/field_reading.h).
#include <string>
#include <string_view>

#include "quantity/field_reading.h"

namespace {

// The last answer, kept until the next call: the page reads it at once.
std::string answer;

}  // namespace

// `text` (`length` bytes of UTF-8) read for a field in `unit`; above 0 when
// `positive`, else 0 or above; "none" and "inf" only where `infinite`.
extern "C" __attribute__((used)) const char* merantok_read_field(const char* text, int length,
                                                                 const char* unit, int positive,
                                                                 int infinite) {
  using namespace merantok::quantity;
  const TfieldUnit* field = FieldUnitNamed(unit);
  TfieldReading reading;
  if (field == nullptr) {
    reading.refusal = Trefusal::kNotThisKind;
    reading.message = "no field counts in " + std::string(unit);
  } else {
    reading = ReadField(std::string_view(text, static_cast<std::size_t>(length)), *field,
                        positive ? Tsign::kAbove0 : Tsign::kNotNegative, infinite != 0);
  }
  answer = FieldReadingJson(reading);
  return answer.c_str();
}
