// A tool made of nothing but the shared command line, for tool_cli_test to
// run as a whole process: --help, --version, a complaint, or a long output.
#include <string>
#include <string_view>
#include <vector>

#include "host/tool_cli.h"

namespace {

using namespace merantok::cli;

constexpr Toption kOptions[] = {
    {"--help", "", "show this help"},
    {"--version", "", "show the version"},
    {"--lines", "N", "write N numbered lines", "0"},
};

}  // namespace

int main(int argc, char** argv) {
  const Ttool tool("tool-cli-probe");
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  try {
    const Targuments parsed = Parse(kOptions, args);
    if (parsed.Has("--help")) return tool.Print("Usage: tool-cli-probe\n" + OptionLines(kOptions));
    if (parsed.Has("--version")) return tool.Print(tool.VersionText());
    std::string text;
    const int lines = std::stoi(std::string(parsed.Value("--lines").value_or("0")));
    for (int k = 0; k < lines; ++k) text += std::to_string(k) + "\n";
    return tool.Print(text);
  } catch (const EUsage& error) {
    return tool.Usage(error.what());
  }
}
