// Where a reader of reports hands the configuration lines it reads: the
// rankings, the exports and the summary each take them the same way.
#pragma once

#include <cstdint>
#include <string_view>

#include "report_line/report_reader.h"

namespace merantok::report {

// Takes the configuration lines of one part of the report, in report order.
class TconfigSink {
 public:
  virtual ~TconfigSink() = default;
  // `line` is the whole line without its line end; `order` grows through
  // the report (the line's byte offset).
  virtual void Config(const TconfigFields& fields, std::string_view line, std::uint64_t order) = 0;
};

}  // namespace merantok::report
