#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "host/errors.h"
#include "host/locale_files.h"
#include "host/os_file.h"
#include "host/os_replace.h"

namespace merantok::os {

namespace {

// A closed standard stream must stay closed: a file opened on its number
// would take the console's text or answers in its place. Returns the
// descriptor moved above the standard streams, or -1 with errno set.
int AboveStandardStreams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

// A write to a pipe that nobody reads fails like any other write, as a fatal
// I/O error with exit status 1, instead of ending the process by a signal.
void IgnoreBrokenPipes() {
  static const bool ignored = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)ignored;
}

#ifdef __EMSCRIPTEN__
// 1 or 0 when node runs the program, -1 in a browser.
// clang-format off
EM_JS(int, NodeIsTerminal, (int fd), {
  if (typeof process == 'object' && typeof require == 'function') {
    return require('tty').isatty(fd) ? 1 : 0;
  }
  return -1;
});
// clang-format on

// WebAssembly's C library numbers its errors its own way; the messages quote
// them as Linux numbers them, so every build shows the same text.
int LinuxErrorNumber(int host_error) {
  switch (host_error) {
    case EPERM:
      return 1;
    case ENOENT:
      return 2;
    case EINTR:
      return 4;
    case EIO:
      return 5;
    case ENXIO:
      return 6;
    case EBADF:
      return 9;
    case EAGAIN:
      return 11;
    case ENOMEM:
      return 12;
    case EACCES:
      return 13;
    case EBUSY:
      return 16;
    case EEXIST:
      return 17;
    case ENODEV:
      return 19;
    case ENOTDIR:
      return 20;
    case EISDIR:
      return 21;
    case EINVAL:
      return 22;
    case ENFILE:
      return 23;
    case EMFILE:
      return 24;
    case ENOTTY:
      return 25;
    case ETXTBSY:
      return 26;
    case EFBIG:
      return 27;
    case ENOSPC:
      return 28;
    case ESPIPE:
      return 29;
    case EROFS:
      return 30;
    case EPIPE:
      return 32;
    case ENAMETOOLONG:
      return 36;
    case ELOOP:
      return 40;
    case EDQUOT:
      return 122;
    default:
      return host_error;
  }
}
#else
int LinuxErrorNumber(int host_error) { return host_error; }
#endif

}  // namespace

Handle StdIn() { return STDIN_FILENO; }
Handle StdOut() { return STDOUT_FILENO; }
Handle StdErr() { return STDERR_FILENO; }

int ResultCode(int host_error) {
  switch (host_error) {
    case ENOENT:
      return kFileNotFound;
    case ENAMETOOLONG:
      return kInvalidFilename;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return kFileAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    default:
      return LinuxErrorNumber(host_error);
  }
}

bool IsBrokenPipe(int result_code) { return result_code == ResultCode(EPIPE); }

void EndForBrokenPipe() {
  ::signal(SIGPIPE, SIG_DFL);
  ::raise(SIGPIPE);
  // Where the signal does not end the process, the status a shell shows for it.
  ::_exit(128 + SIGPIPE);
}

int OpenForReading(const char* name, Handle& handle) {
  const int fd = AboveStandardStreams(::open(name, O_RDONLY | O_CLOEXEC));
  if (fd < 0) return ResultCode(errno);
  // A directory opens on POSIX systems but holds no catalogue to read.
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kFileAccessDenied;
  }
  handle = fd;
  return 0;
}

int CreateForWriting(const char* name, Handle& handle) {
  const int fd = AboveStandardStreams(::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd < 0) return ResultCode(errno);
  handle = fd;
  return 0;
}

int CreateNewForWriting(const char* name, Handle& handle) {
  const int fd = AboveStandardStreams(::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd < 0) return ResultCode(errno);
  handle = fd;
  return 0;
}

bool IsSameFile(Handle handle, const char* name) {
  struct stat open_file;
  struct stat named;
  if (::fstat(static_cast<int>(handle), &open_file) != 0 || ::stat(name, &named) != 0) {
    return false;
  }
  return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

bool IsDirectory(const char* name) {
  struct stat info;
  return ::stat(name, &info) == 0 && S_ISDIR(info.st_mode);
}

int Read(Handle handle, char* buffer, std::size_t capacity, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle), buffer, capacity);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return ResultCode(errno);
  }
}

int ReadAt(Handle handle, std::uint64_t offset, char* buffer, std::size_t capacity,
           std::size_t& got) {
  for (;;) {
    const ssize_t n =
        ::pread(static_cast<int>(handle), buffer, capacity, static_cast<off_t>(offset));
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return ResultCode(errno);
  }
}

int FileSize(Handle handle, std::uint64_t& size) {
  struct stat info;
  if (::fstat(static_cast<int>(handle), &info) != 0) return ResultCode(errno);
  size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

int Write(Handle handle, const char* data, std::size_t size) {
  IgnoreBrokenPipes();
  while (size > 0) {
    const ssize_t n = ::write(static_cast<int>(handle), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ResultCode(errno);
    }
    if (n == 0) return kDiskFull;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int Close(Handle handle) {
  if (::close(static_cast<int>(handle)) != 0 && errno != EINTR) return ResultCode(errno);
  return 0;
}

bool IsTerminal(Handle handle) {
#ifdef __EMSCRIPTEN__
  // Under node every standard stream claims to be a terminal; node knows.
  const int node_says = NodeIsTerminal(static_cast<int>(handle));
  if (node_says >= 0) return node_says == 1;
#endif
  return ::isatty(static_cast<int>(handle)) == 1;
}

std::string ReplacedFile(const std::string& target) {
  struct stat info;
  if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
  // A link to a file not made yet names it too, as "> link" would write it.
  std::error_code error;
  const std::filesystem::path path(target);
  const std::filesystem::path named = std::filesystem::read_symlink(path, error);
  if (error) return target;
  const std::filesystem::path resolved =
      std::filesystem::weakly_canonical(path.parent_path() / named, error);
  return error ? target : resolved.string();
}

std::string HiddenBeside(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  return file.substr(0, slash + 1) + "." + file.substr(slash + 1);
}

bool NameTaken(int result_code) { return result_code == ResultCode(EEXIST); }

void RemoveFile(const char* name) { ::unlink(name); }

bool MoveOver(const char* from, const char* to, std::string& reason) {
  struct stat info;
  if (::stat(to, &info) == 0) ::chmod(from, info.st_mode & 07777);
  if (::rename(from, to) == 0) return true;
  reason = std::generic_category().message(errno);
  return false;
}

std::string ModuleName(const char* argv0) {
  std::string full;
#ifndef __EMSCRIPTEN__
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) full.assign(path, static_cast<std::size_t>(n));
#endif
  // Under a JavaScript engine the module is the script argv[0] names; the
  // executable is the engine itself.
  if (full.empty() && argv0 != nullptr) full = argv0;
  const std::size_t slash = full.find_last_of('/');
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

std::uintptr_t ShownAddress(std::uintptr_t where) {
#ifdef __EMSCRIPTEN__
  // A code site of the WebAssembly build is an offset already.
  return where + kShownModuleBase;
#else
  Dl_info info;
  void* module = nullptr;
  if (where == 0 ||
      ::dladdr1(reinterpret_cast<void*>(where), &info, &module, RTLD_DL_LINKMAP) == 0 ||
      module == nullptr) {
    return where;
  }
  // The load bias turns the address back into the one the program file
  // gives it: the offset itself for a position-independent executable.
  return where - static_cast<const link_map*>(module)->l_addr + kShownModuleBase;
#endif
}

#ifdef __EMSCRIPTEN__
// The separator the web page chose for its run (Module.decimalSeparator), 0
// when none: a browser has no locale files to read.
// clang-format off
EM_JS(int, PageDecimalSeparator, (), {
  var chosen = Module['decimalSeparator'];
  return typeof chosen == 'string' && chosen.length == 1 ? chosen.charCodeAt(0) : 0;
});
// clang-format on
#endif

char DecimalSeparator() {
#ifdef __EMSCRIPTEN__
  // Its C library has no locales: the host's own files say what the native
  // program's would, from the same settings.
  const int chosen = PageDecimalSeparator();
  if (chosen > 0 && chosen < 0x80) return static_cast<char>(chosen);
  return SeparatorFromLocaleFiles(LocaleSettingsOfEnvironment());
#else
  const locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, user);
  const char separator = (radix != nullptr && radix[0] != '\0') ? radix[0] : '.';
  ::freelocale(user);
  return separator;
#endif
}

}  // namespace merantok::os
