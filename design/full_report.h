// The full report of a design: every passing configuration in the order the
// program's search finds them, between the program's header and summary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/design.h"
#include "design/legs.h"
#include "host/out_stream.h"

namespace merantok::design {

// Writes remark echoes, header, configuration lines and summary, as the
// program writes "rcon.txt" for the same catalogue and answers; returns the
// count of configurations.
std::int64_t WriteFullReport(OutStream& report, const Tlegs& legs, const Tsearch& search,
                             const std::vector<std::string>& remarks);

}  // namespace merantok::design
