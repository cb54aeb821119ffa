// The parts of the host's services that are the same on every platform,
// built on the platform's own (os_posix.cpp, os_win32.cpp).
#include "host/os_file.h"

#include "host/os_replace.h"

namespace merantok::os {

namespace {

// Names tried for the new file beside the one replaced.
constexpr int kReplacementNames = 100;

}  // namespace

Treplacement ReplaceFile(const std::string& target, const std::function<bool(Handle)>& write) {
  Treplacement replacement;
  replacement.target = ReplacedFile(target);
  const std::string stem = HiddenBeside(replacement.target) + ".fixing-";
  Handle handle = kNoHandle;
  // Another name only while the one tried exists: a left-over of a run that
  // was stopped, or a replacement of the same file running beside this one.
  for (int k = 0; k < kReplacementNames && handle == kNoHandle; ++k) {
    replacement.temporary = stem + std::to_string(k);
    replacement.code = CreateNewForWriting(replacement.temporary.c_str(), handle);
    if (replacement.code != 0 && !NameTaken(replacement.code)) break;
  }
  if (handle == kNoHandle) {
    replacement.step = TreplaceStep::kNotCreated;
    return replacement;
  }
  const char* temporary = replacement.temporary.c_str();
  bool keep = false;
  try {
    keep = write(handle);
  } catch (...) {
    Close(handle);
    RemoveFile(temporary);
    throw;
  }
  // Closed before it moves: an open file cannot be moved everywhere.
  replacement.code = Close(handle);
  if (!keep || replacement.code != 0) {
    replacement.step = keep ? TreplaceStep::kNotClosed : TreplaceStep::kGivenUp;
    RemoveFile(temporary);
    return replacement;
  }
  if (!MoveOver(temporary, replacement.target.c_str(), replacement.reason)) {
    replacement.step = TreplaceStep::kNotMoved;
    RemoveFile(temporary);
  }
  return replacement;
}

}  // namespace merantok::os
