// The program's entry with a chosen search engine: answers --help and
// --version, or runs the sequence on the standard streams and turns every
// fatal end into its message and status 1.
#pragma once

#include "app/run_sequence.h"

namespace merantok {

int ProgramMain(int argc, char** argv, SearchEngine search_engine);

}  // namespace merantok
