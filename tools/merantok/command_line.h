// The program's few command-line words. The run itself takes no arguments:
// anything but these is ignored, as it always was.
#pragma once

#include <string>

namespace merantok {

enum class Trequest { kRun, kHelp, kVersion };

// The first --help, -h or --version among the arguments, wherever it stands;
// kRun when there is none.
Trequest RequestOf(int argc, const char* const* argv);

// What --help and --version show, each line ended with a line feed.
std::string UsageText();
std::string VersionText();

}  // namespace merantok
