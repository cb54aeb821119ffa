#include "app/program_main.h"

#include <new>
#include <string>

#include "host/console.h"
#include "host/errors.h"
#include "host/in_stream.h"
#include "host/os_file.h"
#include "host/out_stream.h"

namespace merantok {

namespace {

// Writes what a fatal end shows; standard output may itself be what failed,
// so nothing here may throw.
void ShowFatal(OutStream& out, const std::string& text) noexcept {
  out.FlushQuietly();
  os::Write(os::StdOut(), text.data(), text.size());
}

}  // namespace

int ProgramMain(const char* argv0, SearchEngine search_engine) {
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
