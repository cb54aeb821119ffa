// The operating-system services the program uses: its two standard streams,
// files opened by name in the working directory, and the locale's decimal
// separator. Everything platform-specific stays behind these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace merantok::os {

// A file descriptor on POSIX systems, the HANDLE value on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

Handle StdIn();
Handle StdOut();
Handle StdErr();

// Each returns 0 on success, otherwise the I/O result code of the failure.
int OpenForReading(const char* name, Handle& handle);
int CreateForWriting(const char* name, Handle& handle);
// Creates a file that must not exist yet (a temporary file of one's own).
int CreateNewForWriting(const char* name, Handle& handle);
int Read(Handle handle, char* buffer, std::size_t capacity, std::size_t& got);
// A read at a byte offset that leaves the handle's position alone, so that
// several threads can read one file at once.
int ReadAt(Handle handle, std::uint64_t offset, char* buffer, std::size_t capacity,
           std::size_t& got);
// The size of a file opened for reading.
int FileSize(Handle handle, std::uint64_t& size);
int Write(Handle handle, const char* data, std::size_t size);
int Close(Handle handle);

bool IsTerminal(Handle handle);

// How far replacing a file came.
enum class TreplaceStep {
  kReplaced,    // the new file stands in the target's place
  kGivenUp,     // the writer gave it up; the target is as it was
  kNotCreated,  // no new file could be made beside the target (`code` says why)
  kNotClosed,   // the new file could not be closed whole (`code` says why)
  kNotMoved,    // the new file could not take the target's place (`reason` says why)
};

struct Treplacement {
  TreplaceStep step = TreplaceStep::kReplaced;
  std::string target;     // the file replaced: on POSIX systems the one a symbolic link names
  std::string temporary;  // the new file beside it (the last name tried)
  int code = 0;           // the I/O result code of kNotCreated and kNotClosed
  std::string reason;     // the system's words for kNotMoved
};

// Writes a file in place of `target` so that a write that fails halfway
// never leaves it half written: `write` fills a new file beside the target
// (beside the file a symbolic link names, so that the link stays), which then
// takes the target's permissions and its name. When `write` returns false or
// throws, the new file is removed and the target is as it was.
Treplacement ReplaceFile(const std::string& target, const std::function<bool(Handle)>& write);

// Whether an open handle and a file named `name` are the same file (one
// device and inode, or volume and file index).
bool IsSameFile(Handle handle, const char* name);

// Whether `name` names a directory (through a symbolic link too).
bool IsDirectory(const char* name);

// The program file's name without its directory.
std::string ModuleName(const char* argv0);

// Where a module's code starts in the addresses fatal messages show, the
// base a Windows program is given.
inline constexpr std::uintptr_t kShownModuleBase = 0x00400000;

// A code location as fatal messages show it: its offset in the program file's
// code added to kShownModuleBase, the same on every run wherever the loader
// placed the module. A location in no module is returned unchanged.
std::uintptr_t ShownAddress(std::uintptr_t where);

// The first character of the user's decimal separator, "." when the setting
// cannot be had. Leaves the process's own locale untouched.
char DecimalSeparator();

// Whether a write's result code says that the reader of a pipe has gone.
bool IsBrokenPipe(int result_code);
// Ends the process as a standard tool ends when the reader of its output has
// gone: quietly, by the broken-pipe signal where the system has one.
[[noreturn]] void EndForBrokenPipe();

// Maps a host error number onto the I/O result codes where the meaning matches.
int ResultCode(int host_error);

}  // namespace merantok::os
