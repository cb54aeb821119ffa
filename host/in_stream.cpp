#include "host/in_stream.h"

#include <cstring>

#include "host/errors.h"

namespace merantok {

namespace {
constexpr std::size_t kReadSize = std::size_t{1} << 16;

// Cuts the data at the first end mark; returns whether one was found.
bool CutAtEndMark(const char* data, std::size_t& size) {
  // An empty view may hold no pointer at all, which memchr must not be given.
  if (size == 0) return false;
  const void* mark = std::memchr(data, InStream::kEndMark, size);
  if (mark == nullptr) return false;
  size = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
  return true;
}
}  // namespace

InStream::InStream(std::string_view data) : data_(data.data()), size_(data.size()) {
  // Memory input has no handle to read, so Fill must stop at once. The bytes are not copied and
  // must outlive the stream.
  ended_ = true;
  CutAtEndMark(data_, size_);
}

InStream::InStream(os::Handle handle, bool owns_handle, std::function<void()> before_read)
    : owned_(new char[kReadSize]),
      data_(owned_.get()),
      handle_(handle),
      owns_handle_(owns_handle),
      before_read_(std::move(before_read)) {}

InStream::~InStream() {
  if (owns_handle_ && handle_ != os::kNoHandle) os::Close(handle_);
}

bool InStream::Fill() {
  if (ended_) return false;
  if (before_read_) before_read_();
  std::size_t got = 0;
  const int code = os::Read(handle_, owned_.get(), kReadSize, got);
  if (code != 0) ThrowInOutError(code);
  pos_ = 0;
  size_ = got;
  // A block "ab", 0x1A, "cd" still yields two bytes; the next Fill then returns false without
  // reading.
  if (got == 0 || CutAtEndMark(data_, size_)) ended_ = true;
  return size_ > 0;
}

void InStream::Close() {
  if (!owns_handle_ || handle_ == os::kNoHandle) return;
  const os::Handle handle = handle_;
  // Forgetting the handle first keeps the destructor from closing it again if this throws.
  handle_ = os::kNoHandle;
  owns_handle_ = false;
  const int code = os::Close(handle);
  if (code != 0) ThrowInOutError(code);
}

}  // namespace merantok
