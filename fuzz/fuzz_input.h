// What every fuzz target does with its input: takes typed values or text off
// it, reads it as merantok reads a catalogue or the keyboard, and ends with
// the fault it found.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "catalogue/design.h"
#include "catalogue/resistor_set.h"
#include "host/console.h"
#include "host/in_stream.h"
#include "host/out_stream.h"

namespace merantok::fuzz {

// The next sizeof(T) bytes as a T; what the input lacks stays zero.
template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = std::min(size, sizeof value);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

// The input as text, at most its first `most` bytes: past a few dozen lines
// a longer input only repeats what these reach, and costs every check.
std::string_view Text(const std::uint8_t* data, std::size_t size,
                      std::size_t most = std::numeric_limits<std::size_t>::max());

// Ends the run so that the fuzzer keeps the input: "<target>: what" and the
// detail quoted, on standard error. The target is named by the caller's file.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {},
                       const char* file = __builtin_FILE());

// A console as the run has one: its keyboard types `answers`, its screen is
// kept. No answers are "", not a view of nothing: the keyboard's bytes go to
// memchr, which takes no null pointer.
class TfuzzConsole {
 public:
  explicit TfuzzConsole(std::string_view answers = "")
      : keyboard_(answers), console_(keyboard_, screen_) {}
  TfuzzConsole(const TfuzzConsole&) = delete;
  TfuzzConsole& operator=(const TfuzzConsole&) = delete;

  Console& Get() { return console_; }
  std::string_view Screen() const { return screen_.Collected(); }

 private:
  InStream keyboard_;
  OutStream screen_;
  Console console_;
};

// What merantok's reading of a catalogue came to.
struct TprogramRead {
  const Txset* MainTable = nullptr;  // the values read
  Tlimits limits;
  std::string screen;  // what the reading echoed
  // What ended it before the end of the file: the fault's class name
  // ("EHalt" for a halt) and message; empty when it read to the end.
  std::string fault_class;
  std::string fault;
};

// The catalogue read as merantok reads rset.in, with an empty keyboard, into
// one table for the fuzzer's whole run (under the sanitizer a fresh table or
// name store costs far more than reading a catalogue); every fault caught.
TprogramRead ReadAsTheProgram(
    std::string_view bytes, char decimal_separator,
    const Tremarks& remarks = [](std::string_view) {});

}  // namespace merantok::fuzz
