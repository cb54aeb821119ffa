// The whole run: report, catalogue, paralleling, dialogue, search, summary.
#pragma once

#include "host/console.h"

namespace merantok {

// Runs the program in the working directory; returns the exit status of a
// run that reaches its summary. Fatal ends leave by exception.
int RunSequence(Console& console, char decimal_separator);

}  // namespace merantok
