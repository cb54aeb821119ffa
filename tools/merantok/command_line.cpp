/*
 * Turns the arguments into one request and builds the texts that answer help and version. Nothing
 * here prints or exits: ProgramMain calls RequestOf first, then writes the matching string or goes
 * on to the run.
 */
#include "tools/merantok/command_line.h"

#include <string_view>

#include "host/version.h"

namespace merantok {

namespace {

// The text opens right after the delimiter, so no blank line leads, and ends in a line feed
// because fputs in ShowText adds none.
constexpr std::string_view kUsage =
    R"(Usage: merantok [--help | --version]

Picks resistor pairs for a voltage divider from the resistors you have.
Run it in the directory that holds the catalogue rset.in: one resistor
value in ohms per line, a P line with the power limit in milliwatts, a T
line with the tolerance in percent (CR LF line ends).

It reads rset.in, then asks on standard input whether to add every
parallel pair and for six design values, one per line: input voltage [V],
output voltage [V], accuracy [%], Rload [kOhms], internal maximum and
minimum resistance [kOhms]; an answer of 0 ends the dialogue. Every divider
that meets them is written to rcon.txt in the same directory, replacing any
earlier report; progress and the count go to standard output.

Exit status: 0 when the run reaches its summary, 1 after an error (the
message is on standard output).

  -h, --help   show this text and exit, touching no file
  --version    show the version and exit
Any other argument is ignored.

The manual: man merantok. The README is installed in share/doc/merantok
(README.txt beside merantok.exe in the Windows package).
)";

}  // namespace

Trequest RequestOf(int argc, const char* const* argv) {
  // Skips argv[0], the program name; an argc of 0 or 1 gives kRun.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Whole words in exact case only, so --help=x is passed over; for "--version -h" the version
    // wins.
    if (arg == "--help" || arg == "-h") return Trequest::kHelp;
    if (arg == "--version") return Trequest::kVersion;
  }
  return Trequest::kRun;
}

std::string UsageText() { return std::string(kUsage); }

std::string VersionText() { return std::string("merantok ") + kVersion + "\n"; }

}  // namespace merantok
