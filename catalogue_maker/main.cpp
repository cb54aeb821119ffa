// merantok-catalogue: writes a resistor catalogue for merantok to standard
// output.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_maker/catalogue_build.h"
#include "catalogue_maker/catalogue_options.h"
#include "catalogue_maker/quantities.h"
#include "host/errors.h"
#include "host/os_file.h"
#include "host/out_stream.h"
#include "host/version.h"

namespace {

constexpr int kWriteFailed = 1;
constexpr int kBadArguments = 2;

void Complain(const std::string& text) {
  std::fputs(("merantok-catalogue: " + text + "\n").c_str(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace merantok;
  using namespace merantok::maker;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Tcatalogue catalogue;
  try {
    const Toptions options = ParseArguments(args);
    if (options.help) {
      std::fputs(std::string(HelpText()).c_str(), stdout);
      return 0;
    }
    if (options.version) {
      std::fputs((std::string("merantok-catalogue ") + kVersion + "\n").c_str(), stdout);
      return 0;
    }
    catalogue = BuildCatalogue(options);
  } catch (const UsageError& error) {
    Complain(error.what());
    std::fputs("Try 'merantok-catalogue --help'.\n", stderr);
    return kBadArguments;
  }

  if (catalogue.values.size() > static_cast<std::size_t>(MaxPairedSingles())) {
    Complain("warning: " + std::to_string(catalogue.values.size()) +
             " values; with paralleling merantok can hold the pairs of at most " +
             std::to_string(MaxPairedSingles()));
  }
  // Through the program's own output layer, so that CR LF reaches the file
  // unchanged on every platform.
  try {
    OutStream out(os::StdOut(), false);
    out.Write(RenderCatalogue(catalogue));
    out.Flush();
  } catch (const EFatal& error) {
    Complain("can't write the catalogue: " + error.Message());
    return kWriteFailed;
  }
  return 0;
}
