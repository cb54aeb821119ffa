/*
 * Gathers text in a buffer and passes it to a handle in large writes, or keeps it all when there
 * is no handle. Grow makes room: with a handle it flushes first and enlarges only for a request
 * bigger than the whole buffer. The destructor writes what is left without throwing.
 */
#include "host/out_stream.h"

#include <algorithm>
#include <cstring>

#include "host/errors.h"

namespace merantok {

namespace {
constexpr std::size_t kMemoryStart = 4096;
}

OutStream::OutStream() : data_(new char[kMemoryStart]), capacity_(kMemoryStart) {}

OutStream::OutStream(os::Handle handle, bool owns_handle)
    : data_(new char[kBufferSize]),
      capacity_(kBufferSize),
      handle_(handle),
      owns_handle_(owns_handle),
      terminal_(os::IsTerminal(handle)) {}

OutStream::~OutStream() {
  FlushQuietly();
  if (owns_handle_ && handle_ != os::kNoHandle) os::Close(handle_);
}

void OutStream::Grow(std::size_t size) {
  if (!InMemory()) {
    Flush();
    if (size <= capacity_) return;
  }
  // Doubling keeps repeated appends cheap; a large request can exceed it: 4096 used plus 10000
  // gives 14096, not 8192.
  const std::size_t wanted = std::max(capacity_ * 2, used_ + size);
  std::unique_ptr<char[]> bigger(new char[wanted]);
  std::memcpy(bigger.get(), data_.get(), used_);
  data_ = std::move(bigger);
  capacity_ = wanted;
}

void OutStream::Flush() {
  if (InMemory() || used_ == 0) return;
  const std::size_t size = used_;
  // Emptied before the write, so a failure cannot send the same bytes twice.
  used_ = 0;
  const int code = os::Write(handle_, data_.get(), size);
  if (code != 0) {
    failed_ = true;
    ThrowInOutError(code);
  }
}

void OutStream::Close() {
  if (InMemory()) return;
  Flush();
  const os::Handle handle = handle_;
  // Given up before closing, so the destructor cannot close it again.
  handle_ = os::kNoHandle;
  owns_handle_ = false;
  const int code = os::Close(handle);
  if (code != 0) ThrowInOutError(code);
}

void OutStream::FlushQuietly() noexcept {
  if (InMemory() || failed_ || used_ == 0) {
    used_ = 0;
    return;
  }
  const std::size_t size = used_;
  used_ = 0;
  if (os::Write(handle_, data_.get(), size) != 0) failed_ = true;
}

}  // namespace merantok
