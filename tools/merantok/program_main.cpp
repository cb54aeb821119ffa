#include "tools/merantok/program_main.h"

#include <cstdio>
#include <new>
#include <string>

#include "host/console.h"
#include "host/errors.h"
#include "host/in_stream.h"
#include "host/os_file.h"
#include "host/out_stream.h"
#include "tools/merantok/command_line.h"

namespace merantok {

namespace {

// Writes what a fatal end shows; standard output may itself be what failed,
// so nothing here may throw.
void ShowFatal(OutStream& out, const std::string& text) noexcept {
  out.FlushQuietly();
  os::Write(os::StdOut(), text.data(), text.size());
}

// --help and --version answer before the run sequence starts: they create,
// open and change no file. Status 1 when the text could not be written.
int ShowText(const std::string& text) {
  const bool written = std::fputs(text.c_str(), stdout) >= 0;
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace

int ProgramMain(int argc, char** argv, SearchEngine search_engine) {
  switch (RequestOf(argc, argv)) {
    case Trequest::kHelp:
      return ShowText(UsageText());
    case Trequest::kVersion:
      return ShowText(VersionText());
    case Trequest::kRun:
      break;
  }
  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  OutStream out(os::StdOut(), false);
  InStream in(os::StdIn(), false, [&out] { out.Flush(); });
  Console console(in, out);
  try {
    const int status = RunSequence(console, os::DecimalSeparator(), search_engine);
    out.Flush();
    return status;
  } catch (const EHalt& halt) {
    ShowFatal(out, halt.Line() + "\r\n");
  } catch (const EFatal& error) {
    ShowFatal(out, FatalText(error, os::ModuleName(argv0)));
  } catch (const std::bad_alloc&) {
    ShowFatal(out, FatalText(EOutOfMemory("Out of memory", 0), os::ModuleName(argv0)));
  }
  return 1;
}

}  // namespace merantok
