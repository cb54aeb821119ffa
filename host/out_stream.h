// Buffered output to the console, the report, or memory.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string_view>

#include "host/os_file.h"

namespace merantok {

class OutStream {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 17;

  // Collects everything written in memory (for tests and for parallel work
  // whose text is emitted later).
  OutStream();
  // Buffered writes to an open handle; a failed write is a fatal I/O error.
  explicit OutStream(os::Handle handle, bool owns_handle);
  ~OutStream();
  OutStream(const OutStream&) = delete;
  OutStream& operator=(const OutStream&) = delete;

  void Write(std::string_view text) {
    if (text.size() > capacity_ - used_) Grow(text.size());
    std::copy(text.begin(), text.end(), data_.get() + used_);
    used_ += text.size();
  }
  void Put(char c) {
    if (used_ == capacity_) Grow(1);
    data_[used_++] = c;
  }
  // At least `size` writable bytes at the end; Commit says how many were used.
  char* Room(std::size_t size) {
    if (size > capacity_ - used_) Grow(size);
    return data_.get() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - data_.get()); }
  // How many bytes a write, a Room or a Put may ask for without flushing the
  // buffer first; a stream in memory never flushes.
  std::size_t RoomBeforeFlush() const {
    return InMemory() ? std::numeric_limits<std::size_t>::max() : capacity_ - used_;
  }

  void Flush();
  // Flushes and closes the handle; a failure is fatal.
  void Close();
  // Best effort at a fatal end: what can be written is written, failures are
  // ignored, and nothing is tried twice.
  void FlushQuietly() noexcept;

  bool ToTerminal() const { return terminal_; }
  bool InMemory() const { return handle_ == os::kNoHandle; }
  std::string_view Collected() const { return {data_.get(), used_}; }
  void Clear() { used_ = 0; }

 private:
  void Grow(std::size_t size);

  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  os::Handle handle_ = os::kNoHandle;
  bool owns_handle_ = false;
  bool terminal_ = false;
  bool failed_ = false;
};

}  // namespace merantok
