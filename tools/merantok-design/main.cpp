// merantok-design: the best voltage dividers from the parts on hand, in one
// command.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host/errors.h"
#include "host/os_file.h"
#include "host/tool_cli.h"
#include "tools/merantok-design/design_options.h"
#include "tools/merantok-design/design_run.h"

namespace {

using namespace merantok;

// The whole catalogue, from a file or from standard input for "-"; the
// I/O result code of a failure.
int ReadAll(const std::string& name, std::string& bytes) {
  os::Handle handle = os::StdIn();
  const bool own = name != "-";
  if (own) {
    const int code = os::OpenForReading(name.c_str(), handle);
    if (code != 0) return code;
  }
  static char buffer[1 << 16];
  int code = 0;
  for (;;) {
    std::size_t got = 0;
    code = os::Read(handle, buffer, sizeof buffer, got);
    if (code != 0 || got == 0) break;
    bytes.append(buffer, got);
  }
  if (own) os::Close(handle);
  return code;
}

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
  const std::vector<std::string_view> args(argv + 1, argv + argc);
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
    const int code = ReadAll(options.file, bytes);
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
