// The catalogue reader on arbitrary bytes, with either decimal separator. A
// bad line may end the read with a conversion error and a limit beyond the
// float range with an overflow; any other end is a fault of the reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/resistor_set.h"
#include "fuzz/fuzz_input.h"

namespace {

using namespace merantok;
using fuzz::Fail;

// Some dozens of lines, each at most the line buffer and the rest skipped: a
// longer catalogue only repeats what these reach.
constexpr std::size_t kMaxBytes = 4096;

void CheckConversionMessage(std::string_view message) {
  if (message.empty() || message.front() != '\'') Fail("conversion message without its quote");
  if (!message.ends_with("' is not a valid integer value") &&
      !message.ends_with("' is not a valid floating point value")) {
    Fail("conversion message of an unknown form", message);
  }
}

// Every remark is one line that starts with "#".
void CheckRemark(std::string_view remark) {
  if (remark.empty() || remark.front() != '#') Fail("remark that does not start with #", remark);
  if (remark.find('\r') != std::string_view::npos) Fail("remark across a line end", remark);
}

void ReadOnce(std::string_view bytes, char decimal_separator) {
  const fuzz::TprogramRead read = fuzz::ReadAsTheProgram(bytes, decimal_separator, CheckRemark);
  if (read.fault_class.empty()) {
    if (!read.screen.ends_with("\r\n")) Fail("echo line not ended", read.screen);
    const Tlimits& limits = read.limits;
    if (!std::isfinite(limits.Pmax) || !std::isfinite(limits.TolPercent)) Fail("limit not finite");
    if (limits.Pmax < 0 || limits.TolPercent < 0) Fail("negative limit");
  } else if (read.fault_class == "EConvertError") {
    CheckConversionMessage(read.fault);
  } else if (read.fault_class != "EOverflow") {
    Fail(read.fault_class, read.fault);
  }
  const std::int32_t count = read.MainTable->count;
  if (count < 0 || count > kMaxResistorSetLines) Fail("count out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::Text(data, size, kMaxBytes);
  ReadOnce(bytes, '.');
  ReadOnce(bytes, ',');
  return 0;
}
