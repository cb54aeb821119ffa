// The fatal errors of a run. Each is thrown where the fault happens and
// caught once, at the program's entry.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace merantok {

// I/O result codes shown in "Exception EInOutError" messages.
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kFileAccessDenied = 5;
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kInvalidNumericInput = 106;

// A fault with a class name, a message and the code location it was raised at.
class EFatal : public std::exception {
 public:
  EFatal(std::string message, std::uintptr_t where) : message_(std::move(message)), where_(where) {}
  virtual const char* ClassName() const noexcept = 0;
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  std::uintptr_t Where() const noexcept { return where_; }

 private:
  std::string message_;
  std::uintptr_t where_;
};

#define MERANTOK_FATAL_CLASS(Name)                                    \
  class Name : public EFatal {                                        \
   public:                                                            \
    using EFatal::EFatal;                                             \
    const char* ClassName() const noexcept override { return #Name; } \
  }

MERANTOK_FATAL_CLASS(EConvertError);
MERANTOK_FATAL_CLASS(EOutOfMemory);
MERANTOK_FATAL_CLASS(EZeroDivide);
MERANTOK_FATAL_CLASS(EInvalidOp);
MERANTOK_FATAL_CLASS(EOverflow);

#undef MERANTOK_FATAL_CLASS

class EInOutError : public EFatal {
 public:
  EInOutError(int code, std::uintptr_t where);
  const char* ClassName() const noexcept override { return "EInOutError"; }
  int Code() const noexcept { return code_; }

 private:
  int code_;
};

// One of the program's own fatal messages: the line is shown as it stands and
// the run ends with exit status 1.
class EHalt : public std::exception {
 public:
  explicit EHalt(std::string_view line) : line_(line) {}
  const char* what() const noexcept override { return line_.c_str(); }
  const std::string& Line() const noexcept { return line_; }

 private:
  std::string line_;
};

// The message text of an I/O result code.
std::string InOutMessage(int code);

[[noreturn]] void ThrowInOutError(int code);
[[noreturn]] void ThrowConvertError(std::string message);
[[noreturn]] void ThrowOutOfMemory();
[[noreturn]] void Halt(std::string_view line);

// The whole text written for a fatal error, CR LF included:
// "Exception <class> in module <module> at <8 hex digits>." LF <message> CR LF.
// The digits are the code location as os::ShownAddress gives it.
std::string FatalText(const EFatal& error, std::string_view module);

}  // namespace merantok
