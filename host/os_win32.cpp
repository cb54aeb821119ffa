/*
 * Provides the file, console, module and locale services on the Win32 API, through its
 * narrow-character calls. Handles cross the interface as integers and are turned back by Native
 * and Wrap; a failing call's last error becomes a result code through LastResult and ResultCode.
 * ReplaceFile uses the helpers in a fixed order: ReplacedFile and HiddenBeside choose the names,
 * CreateNewForWriting and Close surround the writing, MoveOver puts the file in place, and
 * RemoveFile clears up after a failure. The macro must stand before windows.h, which reads it to
 * leave out its rarer headers.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h names ReplaceFileA so; os::ReplaceFile is ours.
#undef ReplaceFile

#include <algorithm>

#include "host/errors.h"
#include "host/os_file.h"
#include "host/os_replace.h"

namespace merantok::os {

namespace {

HANDLE Native(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
// INVALID_HANDLE_VALUE is -1 as a pointer, so wrapped it equals kNoHandle.
Handle Wrap(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

// Older consoles refuse single reads and writes much beyond 64 KiB.
constexpr std::size_t kChunk = std::size_t{1} << 15;

// To be called straight after the failing call, since another system call may overwrite the
// thread's last error.
int LastResult() { return ResultCode(static_cast<int>(::GetLastError())); }

// The system's words for an error, without the line end and the full stop
// its messages close with.
std::string SystemMessage(DWORD error) {
  char text[512] = {};
  // Some system messages hold insert marks such as %1. No arguments are passed for them, so they
  // must be ignored for the call to succeed.
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) --n;
  // Reached when the system has no text for the error or nothing is left after trimming. Error 5
  // without a text gives "error 5".
  if (n == 0) return "error " + std::to_string(error);
  return std::string(text, n);
}

}  // namespace

Handle StdIn() { return Wrap(::GetStdHandle(STD_INPUT_HANDLE)); }
Handle StdOut() { return Wrap(::GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle StdErr() { return Wrap(::GetStdHandle(STD_ERROR_HANDLE)); }

int ResultCode(int host_error) {
  switch (host_error) {
    // Windows has two codes for a full disk; both become the one that Write also returns when no
    // bytes go out.
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return kDiskFull;
    default:
      // File not found, path not found (an invalid name), too many open
      // files and access denied already carry the codes the messages expect.
      return host_error;
  }
}

// Compares with the system's own numbers, which works because ResultCode passes both through
// unchanged.
bool IsBrokenPipe(int result_code) {
  return result_code == ERROR_NO_DATA || result_code == ERROR_BROKEN_PIPE;
}

void EndForBrokenPipe() { ::ExitProcess(1); }

int OpenForReading(const char* name, Handle& handle) {
  // Others may read the file meanwhile but not open it for writing, and the open fails if someone
  // already writes to it. A directory is refused by the call itself, since opening one needs
  // FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE file = ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastResult();
  handle = Wrap(file);
  return 0;
}

int CreateForWriting(const char* name, Handle& handle) {
  const HANDLE file = ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastResult();
  handle = Wrap(file);
  return 0;
}

int CreateNewForWriting(const char* name, Handle& handle) {
  // CREATE_NEW checks and creates in one step, so of two runs trying the same name only one gets
  // it. The other fails with ERROR_FILE_EXISTS, which NameTaken recognises.
  const HANDLE file = ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastResult();
  handle = Wrap(file);
  return 0;
}

bool IsSameFile(Handle handle, const char* name) {
  // Asking for no access and sharing everything lets the file be identified even while it is open
  // elsewhere, as it is when both arguments mean the same file. The backup flag lets directories
  // be opened too.
  const HANDLE named =
      ::CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a;
  BY_HANDLE_FILE_INFORMATION b;
  const bool known =
      ::GetFileInformationByHandle(Native(handle), &a) && ::GetFileInformationByHandle(named, &b);
  ::CloseHandle(named);
  // A file index is unique only within its volume, so the volume's serial number has to match too.
  return known && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool IsDirectory(const char* name) {
  const DWORD attributes = ::GetFileAttributesA(name);
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
  // test a missing name would pass for a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int Read(Handle handle, char* buffer, std::size_t capacity, std::size_t& got) {
  DWORD n = 0;
  // At most 32768 bytes come back per call, so fewer than `capacity` does not mean the end of the
  // input.
  const DWORD wanted = static_cast<DWORD>(std::min(capacity, kChunk));
  if (!::ReadFile(Native(handle), buffer, wanted, &n, nullptr)) {
    // A pipe whose writer has gone is the end of the input.
    if (::GetLastError() != ERROR_BROKEN_PIPE) return LastResult();
    n = 0;
  }
  got = n;
  return 0;
}

int ReadAt(Handle handle, std::uint64_t offset, char* buffer, std::size_t capacity,
           std::size_t& got) {
  OVERLAPPED at = {};
  // The offset travels in two 32-bit halves: 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  // The limit keeps the size within a DWORD; a capacity of 4 GiB would otherwise be cut to 0.
  const DWORD wanted = static_cast<DWORD>(std::min(capacity, std::size_t{1} << 30));
  if (!::ReadFile(Native(handle), buffer, wanted, &n, &at)) {
    // With an OVERLAPPED offset, a read at or past the end fails with this error; callers get
    // success with 0 bytes instead.
    if (::GetLastError() != ERROR_HANDLE_EOF) return LastResult();
    n = 0;
  }
  got = n;
  return 0;
}

int FileSize(Handle handle, std::uint64_t& size) {
  LARGE_INTEGER length;
  if (!::GetFileSizeEx(Native(handle), &length)) return LastResult();
  size = static_cast<std::uint64_t>(length.QuadPart);
  return 0;
}

int Write(Handle handle, const char* data, std::size_t size) {
  // 70000 bytes go out as 32768, 32768 and 4464 when each write is taken whole. After a shorter
  // one the loop goes on from the bytes actually written.
  while (size > 0) {
    DWORD n = 0;
    const DWORD wanted = static_cast<DWORD>(std::min(size, kChunk));
    if (!::WriteFile(Native(handle), data, wanted, &n, nullptr)) return LastResult();
    // A write that succeeds without taking a byte would otherwise keep the loop running for ever.
    if (n == 0) return kDiskFull;
    data += n;
    size -= n;
  }
  return 0;
}

int Close(Handle handle) {
  if (!::CloseHandle(Native(handle))) return LastResult();
  return 0;
}

bool IsTerminal(Handle handle) {
  DWORD mode = 0;
  // The call succeeds only for console handles, so a redirected file or a pipe gives false.
  return ::GetConsoleMode(Native(handle), &mode) != 0;
}

// Links are not followed here: the path's own file is replaced.
std::string ReplacedFile(const std::string& target) { return target; }

std::string HiddenBeside(const std::string& file) {
  // The colon counts as well, so "C:rset.in" becomes "C:.rset.in". Without a separator, npos + 1
  // wraps to 0 and the dot goes before the whole name.
  const std::size_t separator = file.find_last_of("\\/:");
  return file.substr(0, separator + 1) + "." + file.substr(separator + 1);
}

bool NameTaken(int result_code) { return result_code == ERROR_FILE_EXISTS; }

void RemoveFile(const char* name) { ::DeleteFileA(name); }

bool MoveOver(const char* from, const char* to, std::string& reason) {
  // A file's permissions here are its read-only attribute, and a read-only
  // file refuses to be replaced: the new file has nothing to take over.
  if (::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return true;
  // The error is read before SystemMessage makes system calls of its own.
  reason = SystemMessage(::GetLastError());
  return false;
}

std::string ModuleName(const char* argv0) {
  char path[MAX_PATH + 1];
  std::string full;
  const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
  // A path that does not fit is cut and reported with the full buffer size, so only a smaller
  // count is a whole path.
  if (n > 0 && n < sizeof path) {
    full.assign(path, n);
  } else if (argv0 != nullptr) {
    full = argv0;
  }
  const std::size_t separator = full.find_last_of("\\/:");
  return separator == std::string::npos ? full : full.substr(separator + 1);
}

std::uintptr_t ShownAddress(std::uintptr_t where) {
  HMODULE module = nullptr;
  // The first flag makes the call take an address inside a module in place of a name; the second
  // leaves the reference count alone, so nothing has to be released. With a module loaded at
  // 0x10000000, 0x10001234 is shown as 0x00401234.
  if (where == 0 || !::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                          reinterpret_cast<LPCSTR>(where), &module)) {
    return where;
  }
  // The module handle is the address the image was loaded at.
  return where - reinterpret_cast<std::uintptr_t>(module) + kShownModuleBase;
}

char DecimalSeparator() {
  char separator[8] = {};
  // The count returned includes the closing NUL, so an empty setting counts as success and needs
  // the second test.
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 0 ||
      separator[0] == '\0') {
    return '.';
  }
  return separator[0];
}

}  // namespace merantok::os
