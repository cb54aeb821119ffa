// One design from options to what the tool prints: the request made from the
// options, the design library's answer, the report when asked, the form
// asked for, and the status and messages. No standard streams, so that the
// tool, its fuzz target and the web page's build share it.
#pragma once

#include <string>
#include <string_view>

#include "design/design_job.h"
#include "tools/merantok-design/design_options.h"

namespace merantok::design {

// The parts every job's options ask for: the catalogue or series, the
// limits' overrides, the pairs and the parts on hand.
TdesignRequest PartsRequest(const TpartsOptions& options, std::string_view name,
                            std::string_view catalogue, char decimal_separator);

// What the options ask of the library. `catalogue` holds the file's bytes
// (ignored with --eseries), `name` what messages call it; both views are
// kept in the request.
TdesignRequest RequestOf(const TdesignOptions& options, std::string_view name,
                         std::string_view catalogue, char decimal_separator);

struct TdesignOutcome {
  int status = kFound;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

TdesignOutcome RunDesign(const TdesignOptions& options, std::string_view name,
                         std::string_view catalogue, char decimal_separator);

}  // namespace merantok::design
