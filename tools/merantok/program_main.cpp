#include "tools/merantok/program_main.h"

#include <cstdio>
#include <functional>
#include <memory>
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

// Runs the sequence; a fatal end leaves its text, line end included, in
// `fatal` and gives status 1.
int Guarded(const std::function<int()>& run, std::string_view module, std::string& fatal) {
  try {
    return run();
  } catch (const EHalt& halt) {
    fatal = halt.Line() + "\r\n";
  } catch (const EFatal& error) {
    fatal = FatalText(error, module);
  } catch (const std::bad_alloc&) {
    fatal = FatalText(EOutOfMemory("Out of memory", 0), module);
  }
  return 1;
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
  std::string fatal;
  const int status = Guarded(
      [&] {
        const int ended = RunSequence(console, os::DecimalSeparator(), search_engine);
        out.Flush();
        return ended;
      },
      os::ModuleName(argv0), fatal);
  if (!fatal.empty()) ShowFatal(out, fatal);
  return status;
}

TprogramRun RunInMemory(std::string_view rset, std::string_view answers, char decimal_separator,
                        SearchEngine search_engine, std::string_view module) {
  OutStream screen;
  OutStream report;
  InStream keyboard(answers);
  Console console(keyboard, screen);
  TrunTables tables;
  std::string fatal;
  TprogramRun run;
  run.status = Guarded(
      [&] {
        return RunSequence(console, std::make_unique<InStream>(rset), report, decimal_separator,
                           search_engine, tables);
      },
      module, fatal);
  run.console = std::string(screen.Collected()) + fatal;
  run.report = std::string(report.Collected());
  return run;
}

}  // namespace merantok
