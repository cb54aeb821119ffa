// Byte input from the console, a file, or memory, ending at the end of the
// data or at the first 0x1A character.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "host/os_file.h"

namespace merantok {

class InStream {
 public:
  static constexpr int kEnd = -1;
  static constexpr unsigned char kEndMark = 0x1A;

  explicit InStream(std::string_view data);
  // `before_read` runs before the program waits for more input.
  InStream(os::Handle handle, bool owns_handle, std::function<void()> before_read = {});
  ~InStream();
  InStream(const InStream&) = delete;
  InStream& operator=(const InStream&) = delete;

  // The next byte (0 to 255) without taking it, or kEnd.
  int Peek() {
    if (pos_ == size_ && !Fill()) return kEnd;
    return static_cast<unsigned char>(data_[pos_]);
  }
  int Get() {
    const int c = Peek();
    if (c != kEnd) ++pos_;
    return c;
  }
  bool AtEnd() { return Peek() == kEnd; }

  // Closes the handle; a failure is fatal.
  void Close();

 private:
  bool Fill();

  std::unique_ptr<char[]> owned_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  os::Handle handle_ = os::kNoHandle;
  bool owns_handle_ = false;
  bool ended_ = false;
  std::function<void()> before_read_;
};

}  // namespace merantok
