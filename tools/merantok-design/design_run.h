// One design from options to what the tool prints: the catalogue, the legs,
// the ranked search, the report when asked, and the diagnosis when nothing
// passes. No standard streams, so that the tool, its fuzz target and the
// web page's build share it.
#pragma once

#include <string>
#include <string_view>

#include "tools/merantok-design/design_options.h"

namespace merantok::design {

struct TdesignOutcome {
  int status = kFound;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// `catalogue` holds the file's bytes (ignored with --eseries), `name` what
// messages call it.
TdesignOutcome RunDesign(const TdesignOptions& options, std::string_view name,
                         std::string_view catalogue, char decimal_separator);

}  // namespace merantok::design
