// merantok-catalogue: writes a resistor catalogue for merantok to standard
// output, or checks or fixes one.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_maker/catalogue_build.h"
#include "catalogue_maker/catalogue_check.h"
#include "catalogue_maker/catalogue_options.h"
#include "catalogue_maker/quantities.h"
#include "host/errors.h"
#include "host/os_file.h"
#include "host/out_stream.h"
#include "host/version.h"

namespace {

using namespace merantok;
using namespace merantok::maker;

// Exit status 1 depends on the mode: the output failed when making a catalogue, problems remain
// with --check and --fix.
constexpr int kWriteFailed = 1;
constexpr int kProblems = 1;
constexpr int kBadArguments = 2;
// --check and --fix: a file that cannot be read or an output that cannot be
// written is neither a clean nor a faulty catalogue.
constexpr int kTrouble = 2;

// Goes to stderr because standard output carries the catalogue and is usually redirected into a
// file.
void Complain(const std::string& text) {
  std::fputs(("merantok-catalogue: " + text + "\n").c_str(), stderr);
}

// The whole file; an empty optional after saying why it cannot be read.
std::optional<std::string> ReadCatalogue(const std::string& name) {
  std::error_code error;
  // With an error_code this returns false instead of throwing, so a missing file goes on to
  // OpenForReading, whose code supplies the message.
  if (std::filesystem::is_directory(name, error)) {
    Complain("can't read " + name + ": it is a directory; name the catalogue file");
    return std::nullopt;
  }
  os::Handle handle = os::kNoHandle;
  int code = os::OpenForReading(name.c_str(), handle);
  std::string bytes;
  char buffer[1 << 16];
  // got starts above zero only to enter the loop; a failed open skips it through code, and a read
  // of zero bytes ends it.
  for (std::size_t got = 1; code == 0 && got > 0;) {
    code = os::Read(handle, buffer, sizeof buffer, got);
    bytes.append(buffer, code == 0 ? got : 0);
  }
  // The handle is closed after a failed read too, and the first error is the one reported: the
  // result of Close counts only if nothing failed before.
  if (handle != os::kNoHandle) {
    const int closed = os::Close(handle);
    if (code == 0) code = closed;
  }
  if (code != 0) {
    Complain("can't read " + name + ": " + InOutMessage(code));
    return std::nullopt;
  }
  return bytes;
}

std::string Listed(const std::string& name, const std::vector<Tfinding>& findings) {
  std::string text;
  for (const Tfinding& finding : findings) {
    text += name + ":" + std::to_string(finding.line) + ": " + finding.text + "\n";
  }
  return text;
}

// Through the program's own output layer, so that CR LF reaches the file
// unchanged on every platform.
bool WriteOut(std::string_view text, std::string_view what) {
  try {
    OutStream out(os::StdOut(), false);
    out.Write(text);
    // Flushed inside the try, so that a failure showing up only here is still reported and
    // returned as false.
    out.Flush();
  } catch (const EFatal& error) {
    Complain("can't write " + std::string(what) + ": " + error.Message());
    return false;
  }
  return true;
}

int CheckOrFix(const Toptions& options) {
  const std::string name(options.file);
  const std::optional<std::string> bytes = ReadCatalogue(name);
  // Tests the optional, not the text: an empty file is still checked or fixed.
  if (!bytes) return kTrouble;
  const char separator = os::DecimalSeparator();
  if (options.action == Taction::kCheck) {
    const std::vector<Tfinding> findings = CheckCatalogue(*bytes, separator);
    // A failed write outranks the findings: the status is 2 even if there were problems to list.
    if (!WriteOut(Listed(name, findings), "the findings")) return kTrouble;
    return findings.empty() ? 0 : kProblems;
  }
  const Tfixed fixed = FixCatalogue(*bytes, separator);
  if (!WriteOut(fixed.text, "the catalogue")) return kTrouble;
  // The fixed catalogue takes up standard output, so the lines left unfixed are listed on stderr.
  std::fputs(Listed(name, fixed.unfixed).c_str(), stderr);
  return fixed.unfixed.empty() ? 0 : kProblems;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Declared outside the try because both are used after it.
  Toptions options;
  Tcatalogue catalogue;
  try {
    options = ParseArguments(args);
    if (options.help) {
      // Copied into a string because fputs needs a terminating null, which a string_view does not
      // promise.
      std::fputs(std::string(HelpText()).c_str(), stdout);
      return 0;
    }
    if (options.version) {
      std::fputs((std::string("merantok-catalogue ") + kVersion + "\n").c_str(), stdout);
      return 0;
    }
    // Built inside the try, so a UsageError from here ends with the same hint and status as one
    // from ParseArguments.
    if (options.action == Taction::kMake) catalogue = BuildCatalogue(options);
  } catch (const UsageError& error) {
    Complain(error.what());
    std::fputs("Try 'merantok-catalogue --help'.\n", stderr);
    return kBadArguments;
  }
  if (options.action != Taction::kMake) return CheckOrFix(options);

  // Only a warning: the catalogue is still written and the status stays 0.
  if (catalogue.values.size() > static_cast<std::size_t>(MaxPairedSingles())) {
    Complain("warning: " + std::to_string(catalogue.values.size()) +
             " values; with paralleling merantok can hold the pairs of at most " +
             std::to_string(MaxPairedSingles()));
  }
  if (!WriteOut(RenderCatalogue(catalogue), "the catalogue")) return kWriteFailed;
  return 0;
}
