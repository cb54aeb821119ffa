// The program's entry with a chosen search engine: runs the sequence on the
// standard streams and turns every fatal end into its message and status 1.
#pragma once

#include "app/run_sequence.h"

namespace merantok {

int ProgramMain(const char* argv0, SearchEngine search_engine);

}  // namespace merantok
