// The catalogue reader on arbitrary bytes, with either decimal separator. A
// bad line may end the read with a conversion error and a limit beyond the
// float range with an overflow; any other end is a fault of the reader.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "catalogue/element_table.h"
#include "catalogue/resistor_set.h"
#include "host/console.h"
#include "host/errors.h"
#include "host/in_stream.h"
#include "host/out_stream.h"

namespace {

using namespace merantok;

// Some dozens of lines, each at most the line buffer and the rest skipped: a
// longer catalogue only repeats what these reach.
constexpr std::size_t kMaxBytes = 4096;

[[noreturn]] void Fail(std::string_view what) {
  std::fprintf(stderr, "resistor_set_fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void CheckConversionMessage(std::string_view message) {
  if (message.empty() || message.front() != '\'') Fail("conversion message without its quote");
  if (!EndsWith(message, "' is not a valid integer value") &&
      !EndsWith(message, "' is not a valid floating point value")) {
    Fail("conversion message of an unknown form");
  }
}

// Every remark is one line that starts with "#".
void CheckRemark(std::string_view remark) {
  if (remark.empty() || remark.front() != '#') Fail("remark that does not start with #");
  if (remark.find('\r') != std::string_view::npos) Fail("remark across a line end");
}

void ReadOnce(std::string_view bytes, char decimal_separator, Txset& MainTable) {
  MainTable.count = 0;
  MainTable.names.Clear();
  InStream rset(bytes);
  InStream keyboard("");
  OutStream screen;
  Console console(keyboard, screen);
  Tlimits limits;
  try {
    ReadResistorSet(rset, MainTable, limits, decimal_separator, console, CheckRemark);
    if (!EndsWith(screen.Collected(), "\r\n")) Fail("echo line not ended");
    if (!std::isfinite(limits.Pmax) || !std::isfinite(limits.TolPercent)) Fail("limit not finite");
    if (limits.Pmax < 0 || limits.TolPercent < 0) Fail("negative limit");
  } catch (const EConvertError& error) {
    CheckConversionMessage(error.Message());
  } catch (const EOverflow&) {
  } catch (const EFatal& error) {
    Fail(error.ClassName());
  } catch (const EHalt& halt) {
    Fail(halt.Line());
  }
  if (MainTable.count < 0 || MainTable.count > kMaxResistorSetLines) Fail("count out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One table and one name store for every input: under the sanitizer a
  // fresh table or name block costs far more than reading a catalogue.
  static const std::unique_ptr<Txset> MainTable = CreateTable();
  const std::string_view bytes(reinterpret_cast<const char*>(data), std::min(size, kMaxBytes));
  ReadOnce(bytes, '.', *MainTable);
  ReadOnce(bytes, ',', *MainTable);
  return 0;
}
