// The whole run on arbitrary console input, in a private directory, with one
// of a few small catalogues picked by the first byte. A run may end at its
// summary or with one of the faults that console input can cause; its console
// and report must agree on what was found.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/run_sequence.h"
#include "fuzz/fuzz_input.h"
#include "host/errors.h"
#include "resolver/divider_search.h"

namespace {

using namespace merantok;
using fuzz::Fail;

// Each reaches the dialogue, or shows that a run without questions ignores
// its input; the zero and the extreme values lead the search into faults.
constexpr std::string_view kCatalogues[] = {
    "1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n",
    "1000\r\n0\r\n2200\r\nP250\r\nT5\r\n",
    "1\r\n-1\r\n2147483647\r\n-2147483648\r\n$7FFFFFFF\r\nP1e38\r\nT99\r\n",
    "#no power limit\r\n100\r\n220\r\n",
    "100\r\n100\r\n-220\r\n470\r\nP0.001\r\nT3.4e38\r\n",
    "#nothing to combine\r\nP250\r\n",
};
constexpr std::size_t kCatalogueCount = std::size(kCatalogues);

constexpr std::string_view kCredit = "merantok: done, results in rcon.txt\r\n";

// In memory where the system has a place for it: every run writes both files.
void EnterPrivateDirectory() {
  char in_memory[] = "/dev/shm/merantok-fuzz-XXXXXX";
  char temporary[] = "/tmp/merantok-fuzz-XXXXXX";
  for (char* pattern : {in_memory, temporary}) {
    if (::mkdtemp(pattern) != nullptr && ::chdir(pattern) == 0) return;
  }
  Fail("no private directory");
}

void WriteFile(const char* name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write the catalogue");
}

std::string ReadFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t CountLinesStarting(std::string_view text, std::string_view start) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, start.size()) == start) ++count;
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  return count;
}

std::string SummaryText(std::size_t found) {
  std::string text = "SUCCESSFUL CONFIGURATIONS:" + std::to_string(found) + "\r\n";
  if (found == 0) text += "TRY TO ENABLE PARALLELs.\r\n";
  return text;
}

// The faults console input can cause with these catalogues; the reader, the
// tables and the files never fail here.
void CheckFault(const EFatal& error) {
  const std::string_view name = error.ClassName();
  if (name == "EInOutError") {
    if (static_cast<const EInOutError&>(error).Code() != kInvalidNumericInput)
      Fail(error.Message());
    return;
  }
  if (name != "EOverflow" && name != "EZeroDivide" && name != "EInvalidOp") Fail(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool entered = (EnterPrivateDirectory(), true);
  (void)entered;
  // Kept from run to run: a fresh table costs the sanitizer more than a run.
  static TrunTables tables;
  if (size == 0) return 0;
  const std::string_view catalogue = kCatalogues[data[0] % kCatalogueCount];
  WriteFile("rset.in", catalogue);

  fuzz::TfuzzConsole console(fuzz::Text(data + 1, size - 1));
  bool completed = false;
  try {
    if (RunSequence(console.Get(), '.', SearchDividers, tables) != 0)
      Fail("summary with a status other than 0");
    completed = true;
  } catch (const EFatal& error) {
    CheckFault(error);
  } catch (const EHalt& halt) {
    Fail(halt.Line());
  }

  // Each accepted combination is one "*" on the console and one report line.
  const std::string report = ReadFile("rcon.txt");
  const std::string_view shown = console.Screen();
  std::size_t marks = 0;
  for (char c : shown) marks += c == '*' ? 1 : 0;
  if (CountLinesStarting(report, "UpperR") != marks) Fail("marks and report lines differ");
  const std::size_t summaries = CountLinesStarting(report, "SUCCESSFUL CONFIGURATIONS:");
  if (!completed) {
    if (summaries != 0) Fail("summary in the report of a fatal end");
    return 0;
  }
  const std::string summary = SummaryText(marks);
  if (!report.ends_with(summary)) Fail("report summary does not match the marks");
  if (!shown.ends_with(summary + std::string(kCredit))) Fail("console summary does not match");
  return 0;
}
