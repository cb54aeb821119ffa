#include "host/console.h"

#include "host/decimal_text.h"
#include "host/errors.h"

namespace merantok {

namespace {
constexpr int kCR = '\r';
constexpr int kLF = '\n';
constexpr int kBlank = 0x20;
}  // namespace

// A console line ends at CR (an LF right after it belongs to the line end)
// or at a lone LF, so typed and piped input both work.
void Console::SkipRestOfLine() {
  for (;;) {
    const int c = in_.Get();
    if (c == InStream::kEnd || c == kLF) return;
    if (c == kCR) {
      if (in_.Peek() == kLF) in_.Get();
      return;
    }
  }
}

std::string Console::ReadAnswerLine() {
  std::string line;
  for (;;) {
    const int c = in_.Peek();
    if (c == InStream::kEnd || c == kCR || c == kLF) break;
    in_.Get();
    if (line.size() < kLineBufferSize) line += static_cast<char>(c);
  }
  SkipRestOfLine();
  return line;
}

Ext Console::ReadNumber() {
  int c = in_.Peek();
  while (c != InStream::kEnd && c <= kBlank) {
    in_.Get();
    c = in_.Peek();
  }
  if (c == InStream::kEnd) return 0;
  std::string token;
  while (c != InStream::kEnd && c > kBlank && token.size() < kNumberTokenSize) {
    token += static_cast<char>(in_.Get());
    c = in_.Peek();
  }
  SkipRestOfLine();
  Ext value = 0;
  if (!ParseConsoleNumber(token, value)) ThrowInOutError(kInvalidNumericInput);
  return value;
}

}  // namespace merantok
