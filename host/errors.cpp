/*
 * Raises the fatal errors of a run and builds the text shown for them. A throw helper pairs its
 * message with a code location, and FatalText later turns the caught EFatal into the final report.
 * Halt goes another way: EHalt does not derive from EFatal, so it carries a line but no location
 * and cannot be passed to FatalText.
 */
#include "host/errors.h"

#include <cstdio>

#include "host/float_ops.h"
#include "host/os_file.h"

namespace merantok {

namespace {

#ifdef __EMSCRIPTEN__
// WebAssembly code has no return address to read: the throw helper's name
// stands in for the code location, the same on every run.
constexpr std::uintptr_t CodeSiteOf(const char* name) {
  std::uint32_t hash = 2166136261u;
  for (; *name != '\0'; ++name) hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
  // Masking and adding give a multiple of 16 from 0x1000 to 0x1000FF0, never 0.
  return (hash & 0x00FFFFF0u) + 0x1000u;
}
// __func__ is the helper's own name here, so two callers of one helper show the same location.
#define MERANTOK_CALLER CodeSiteOf(__func__)
#else
// The caller of a throw helper is the code location a message names.
#define MERANTOK_CALLER reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))
#endif

}  // namespace

EInOutError::EInOutError(int code, std::uintptr_t where)
    : EFatal(InOutMessage(code), where), code_(code) {}

std::string InOutMessage(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kInvalidFilename:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kFileAccessDenied:
      return "File access denied";
    case kReadBeyondEnd:
      return "Read beyond end of file";
    case kDiskFull:
      return "Disk full";
    case kInvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

// Without noinline the helper could merge into its caller, and the return address would then name
// a place one call further out.
__attribute__((noinline)) void ThrowInOutError(int code) {
  throw EInOutError(code, MERANTOK_CALLER);
}

__attribute__((noinline)) void ThrowConvertError(std::string message) {
  throw EConvertError(std::move(message), MERANTOK_CALLER);
}

__attribute__((noinline)) void ThrowOutOfMemory() {
  throw EOutOfMemory("Out of memory", MERANTOK_CALLER);
}

__attribute__((noinline)) void ThrowZeroDivide() {
  throw EZeroDivide("Floating point division by zero", MERANTOK_CALLER);
}

__attribute__((noinline)) void ThrowInvalidOp() {
  throw EInvalidOp("Invalid floating point operation", MERANTOK_CALLER);
}

__attribute__((noinline)) void ThrowOverflow() {
  throw EOverflow("Floating point overflow", MERANTOK_CALLER);
}

void Halt(std::string_view line) { throw EHalt(line); }

std::string FatalText(const EFatal& error, std::string_view module) {
  char where[16];
  // The mask keeps the low 32 bits, so the field is eight digits wide, and with its terminator
  // fits the buffer.
  std::snprintf(where, sizeof where, "%08X",
                static_cast<unsigned>(os::ShownAddress(error.Where()) & 0xFFFFFFFFu));
  std::string text = "Exception ";
  text += error.ClassName();
  text += " in module ";
  text += module;
  text += " at ";
  text += where;
  text += ".\n";
  const std::string& message = error.Message();
  text += message;
  // The empty test must come first, since back() on an empty string is undefined.
  if (!message.empty() && message.back() != '.') text += '.';
  text += "\r\n";
  return text;
}

}  // namespace merantok
