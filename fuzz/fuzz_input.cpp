/*
 * Cuts raw fuzzer bytes to a text view, prints a failed check and aborts, and runs the catalogue
 * reader with its faults and halts turned into strings in the result.
 */
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "catalogue/element_table.h"
#include "host/errors.h"

namespace merantok::fuzz {

std::string_view Text(const std::uint8_t* data, std::size_t size, std::size_t most) {
  return {reinterpret_cast<const char*>(data), std::min(size, most)};
}

void Fail(std::string_view what, std::string_view detail, const char* file) {
  std::string_view target(file);
  // Without a slash, npos + 1 wraps to 0 and the whole path stays; "fuzz/a_fuzz.cpp" ends up as
  // "a_fuzz".
  target.remove_prefix(std::min(target.find_last_of('/') + 1, target.size()));
  target = target.substr(0, target.rfind('.'));
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
               static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "  \"%.*s\"\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

TprogramRead ReadAsTheProgram(std::string_view bytes, char decimal_separator,
                              const Tremarks& remarks) {
  static const std::unique_ptr<Txset> MainTable = CreateTable();
  // The table outlives the call, so the previous input's values and names must go first; a
  // TprogramRead's MainTable is therefore good only until the next call.
  MainTable->count = 0;
  MainTable->names.Clear();
  TprogramRead read;
  read.MainTable = MainTable.get();
  InStream rset(bytes);
  TfuzzConsole console;
  try {
    ReadResistorSet(rset, *MainTable, read.limits, decimal_separator, console.Get(), remarks);
  } catch (const EFatal& error) {
    read.fault_class = error.ClassName();
    read.fault = error.Message();
  } catch (const EHalt& halt) {
    read.fault_class = "EHalt";
    read.fault = halt.Line();
  }
  // Taken after the handlers, so text echoed before a fault is kept too.
  read.screen = console.Screen();
  return read;
}

}  // namespace merantok::fuzz
