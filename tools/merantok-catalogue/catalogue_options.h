// The command line of the catalogue maker.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "catalogue/catalogue_build.h"
#include "catalogue/e_series.h"
#include "host/tool_cli.h"

namespace merantok::maker {

// The highest decade whose every value fits a catalogue (1e8 to 9.88e8 ohms).
inline constexpr int kHighestDecade = 8;

// What the tool is asked to do: make a catalogue, or check or fix one.
enum class Taction { kMake, kCheck, kFix };

// The catalogue --check and --fix read when no file is named: merantok's own.
inline constexpr std::string_view kDefaultCatalogue = "rset.in";

inline constexpr std::string_view kToolName = "merantok-catalogue";

struct TcatalogueOptions : TcatalogueRequest {
  bool help = false;
  bool version = false;  // --version
  Taction action = Taction::kMake;
  std::string_view file = kDefaultCatalogue;  // --check FILE, --fix FILE
  std::string_view output;                    // --fix -o FILE; empty: standard output
  bool in_place = false;                      // --fix --in-place
  // --eseries, --log, --from, --to, --decades, --power and --tolerance fill
  // the catalogue request this derives from.
};

// The arguments after the program name, "--flag value" or "--flag=value".
// Throws EUsage for anything unknown, repeated, malformed or missing.
TcatalogueOptions ParseArguments(std::span<const std::string_view> args);

// The text --help shows.
std::string_view HelpText();

// Every option and the exit statuses, as --help lists them.
std::span<const cli::Toption> OptionTable();
std::span<const cli::Tstatus> ExitStatuses();

}  // namespace merantok::maker
