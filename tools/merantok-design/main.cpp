// merantok-design: the best voltage dividers from the parts on hand, in one
// command.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/errors.h"
#include "host/os_file.h"
#include "host/tool_cli.h"
#include "tools/merantok-design/design_options.h"
#include "tools/merantok-design/design_run.h"
#include "tools/merantok-design/jobs.h"

namespace {

using namespace merantok;

// Whether --report names the catalogue itself, by another path or a link
// too: writing it would destroy the parts the answer came from.
bool WouldOverwrite(const design::TdesignOptions& options) {
  if (options.report_file.empty()) return false;
  const char* report = options.report_file.c_str();
  if (options.file == "-") return os::IsSameFile(os::StdIn(), report);
  os::Handle handle = os::kNoHandle;
  if (os::OpenForReading(options.file.c_str(), handle) != 0) return false;
  const bool same = os::IsSameFile(handle, report);
  os::Close(handle);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  const cli::Ttool tool("merantok-design");
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  // A job's word first, or none: the divider, as before there were jobs.
  std::size_t skip = 0;
  const design::TjobName job = design::JobNamed(words, skip);
  const std::span<const std::string_view> args = std::span(words).subspan(skip);
  if (job != design::TjobName::kDivider) return design::JobMain(job, args);
  design::TdesignOptions options;
  try {
    options = design::ParseOptions(args);
  } catch (const cli::EUsage& error) {
    return tool.Usage(error.what());
  }
  if (options.help) return tool.Print(design::HelpText()) == 0 ? 0 : design::kCantReadOrWrite;
  if (options.version) return tool.Print(tool.VersionText()) == 0 ? 0 : design::kCantReadOrWrite;

  std::string bytes;
  const std::string name = options.file == "-" ? "standard input" : options.file;
  if (options.eseries.empty()) {
    if (WouldOverwrite(options)) {
      return tool.Usage("--report " + options.report_file + " is the catalogue " + name +
                        " itself: the report would replace it; name another file");
    }
    const int code = design::ReadCatalogueBytes(options.file, bytes);
    if (code != 0) {
      tool.Complain(cli::CantRead(name, code));
      return design::kCantReadOrWrite;
    }
  }
  const design::TdesignOutcome outcome =
      design::RunDesign(options, name, bytes, os::DecimalSeparator());
  if (!outcome.err.empty()) std::fputs(outcome.err.c_str(), stderr);
  if (!outcome.out.empty() && tool.Print(outcome.out) != 0) return design::kCantReadOrWrite;
  return outcome.status;
}
