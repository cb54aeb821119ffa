// The console dialogue's two streams: text shown to the user and the answers
// read back.
#pragma once

#include <string>
#include <string_view>

#include "host/float_ops.h"
#include "host/in_stream.h"
#include "host/out_stream.h"

namespace merantok {

class Console {
 public:
  static constexpr std::size_t kLineBufferSize = 200;
  static constexpr std::size_t kNumberTokenSize = 64;

  Console(InStream& in, OutStream& out) : in_(in), out_(out) {}

  OutStream& Out() { return out_; }
  // Shown at once when standard output is a terminal.
  void Write(std::string_view text) {
    out_.Write(text);
    Show();
  }
  void Line(std::string_view text) {
    out_.Write(text);
    out_.Write("\r\n");
    Show();
  }
  void Show() {
    if (out_.ToTerminal()) out_.Flush();
  }

  // One answer line, at most 200 characters of it; the rest is skipped.
  std::string ReadAnswerLine();
  // One number, then the rest of its line skipped. End of input reads 0; a
  // token that is not a number is the fatal "Invalid numeric input".
  Ext ReadNumber();

 private:
  void SkipRestOfLine();

  InStream& in_;
  OutStream& out_;
};

}  // namespace merantok
