// The program's entry with a chosen search engine: answers --help and
// --version, or runs the sequence on the standard streams and turns every
// fatal end into its message and status 1. The same run in memory, for the
// Python package.
#pragma once

#include <string>
#include <string_view>

#include "app/run_sequence.h"

namespace merantok {

int ProgramMain(int argc, char** argv, SearchEngine search_engine);

// What one run gives: every byte of the console and of rcon.txt, and the
// exit status.
struct TprogramRun {
  std::string console;
  std::string report;
  int status = 0;
};

// The program run in a directory whose rset.in holds `rset`, with `answers`
// typed at the console, as the program file named `module` (which fatal
// messages name); nothing touches the disk.
TprogramRun RunInMemory(std::string_view rset, std::string_view answers, char decimal_separator,
                        SearchEngine search_engine, std::string_view module);

}  // namespace merantok
