// merantok-catalogue: writes a resistor catalogue for merantok to standard
// output, or checks or fixes one.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "catalogue/catalogue_check.h"
#include "catalogue/quantities.h"
#include "host/errors.h"
#include "host/os_file.h"
#include "host/out_stream.h"
#include "host/tool_cli.h"
#include "tools/merantok-catalogue/catalogue_options.h"

namespace {

using namespace merantok;
using namespace merantok::maker;
namespace fs = std::filesystem;

constexpr int kProblems = 1;
// --check and --fix: a file that cannot be read or an output that cannot be
// written is neither a clean nor a faulty catalogue.
constexpr int kTrouble = 2;

const cli::Ttool kTool(kToolName);

void Complain(const std::string& text) { kTool.Complain(text); }

std::string Listed(const std::string& name, const Tfinding& finding) {
  return name + ":" + std::to_string(finding.line) + ": " + finding.text + "\n";
}

// --check: the findings on standard output as they come.
class TlistSink : public TcheckSink {
 public:
  TlistSink(const std::string& name, OutStream& out) : name_(name), out_(out) {}
  void Finding(const Tfinding& finding) override {
    out_.Write(Listed(name_, finding));
    ++count_;
  }
  void Text(std::string_view) override {}
  int Count() const { return count_; }

 private:
  const std::string& name_;
  OutStream& out_;
  int count_ = 0;
};

// --fix: the catalogue to its output, what stays unfixed on standard error.
class TfixSink : public TcheckSink {
 public:
  TfixSink(const std::string& name, OutStream& out) : name_(name), out_(out) {}
  void Finding(const Tfinding& finding) override {
    if (finding.fixable) return;
    std::fputs(Listed(name_, finding).c_str(), stderr);
    ++unfixed_;
  }
  void Text(std::string_view text) override { out_.Write(text); }
  int Unfixed() const { return unfixed_; }

 private:
  const std::string& name_;
  OutStream& out_;
  int unfixed_ = 0;
};

// Reads the whole file into the stream, piece by piece; false after saying
// why it cannot be read.
bool Stream(const std::string& name, TcatalogueStream& stream) {
  os::Handle handle = os::kNoHandle;
  int code = os::OpenForReading(name.c_str(), handle);
  std::vector<char> buffer(std::size_t{1} << 16);
  for (std::size_t got = 1; code == 0 && got > 0;) {
    code = os::Read(handle, buffer.data(), buffer.size(), got);
    if (code == 0 && !stream.Feed(std::string_view(buffer.data(), got))) break;
  }
  if (handle != os::kNoHandle) {
    const int closed = os::Close(handle);
    if (code == 0) code = closed;
  }
  if (code != 0) {
    Complain(cli::CantRead(name, code));
    return false;
  }
  stream.Finish();
  return true;
}

// What --fix came to: the exit status, and whether there is a catalogue to
// keep.
struct TfixOutcome {
  int status;
  bool written;
};

// --fix: the catalogue put right into `out`.
TfixOutcome Fix(const std::string& name, char separator, OutStream& out) {
  TfixSink sink(name, out);
  TcatalogueStream stream(separator, sink, {.spot_foreign = true, .keep_rest = true});
  if (!Stream(name, stream)) return {kTrouble, false};
  if (stream.NoCatalogue()) return {kProblems, false};
  out.Flush();
  return {sink.Unfixed() == 0 ? 0 : kProblems, true};
}

int CheckOrFix(const TcatalogueOptions& options) {
  const std::string name(options.file);
  std::error_code error;
  if (os::IsDirectory(name.c_str())) {
    Complain(cli::CantRead(name, 0));
    return kTrouble;
  }
  const bool to_stdout = options.action == Taction::kCheck || options.output.empty();
  if (to_stdout && !options.in_place && os::IsSameFile(os::StdOut(), name.c_str())) {
    // "> FILE" has emptied it already; ">> FILE" would add the output to it.
    const bool emptied = fs::file_size(name, error) == 0 && !error;
    Complain("standard output is " + name + " itself, " +
             (emptied ? "which the shell emptied before the tool could read it"
                      : "so the output would be added to the catalogue it reads") +
             "; nothing is written. Use --fix " + name + " --in-place to replace it, or -o FILE");
    return kTrouble;
  }
  const char separator = os::DecimalSeparator();
  try {
    if (options.action == Taction::kCheck) {
      OutStream out(os::StdOut(), false);
      TlistSink sink(name, out);
      TcatalogueStream stream(separator, sink, {.spot_foreign = true, .keep_rest = false});
      if (!Stream(name, stream)) return kTrouble;
      out.Flush();
      return sink.Count() == 0 ? 0 : kProblems;
    }
    if (!options.in_place && options.output.empty()) {
      OutStream out(os::StdOut(), false);
      return Fix(name, separator, out).status;
    }
    // Through a new file beside the target, which takes its place once
    // written whole: the catalogue read may be the target itself.
    const std::string target = options.in_place ? name : std::string(options.output);
    TfixOutcome fixed{kTrouble, false};
    const os::Treplacement replaced = os::ReplaceFile(target, [&](os::Handle handle) {
      OutStream out(handle, false);
      fixed = Fix(name, separator, out);
      return fixed.written;
    });
    switch (replaced.step) {
      case os::TreplaceStep::kNotCreated:
        Complain("can't write " + target + " (through " + replaced.temporary +
                 "): " + InOutMessage(replaced.code));
        return kTrouble;
      case os::TreplaceStep::kNotClosed:
        kTool.WriteFailed("the catalogue", EInOutError(replaced.code, 0));
        return kTrouble;
      case os::TreplaceStep::kNotMoved:
        Complain("can't replace " + replaced.target + ": " + replaced.reason);
        return kTrouble;
      case os::TreplaceStep::kGivenUp:
      case os::TreplaceStep::kReplaced:
        break;
    }
    return fixed.status;
  } catch (const EFatal& fault) {
    kTool.WriteFailed(options.action == Taction::kCheck ? "the findings" : "the catalogue", fault);
    return kTrouble;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  TcatalogueOptions options;
  TmadeCatalogue catalogue;
  try {
    options = ParseArguments(args);
    if (options.help) return kTool.Print(HelpText());
    if (options.version) return kTool.Print(kTool.VersionText());
    if (options.action == Taction::kMake) catalogue = BuildCatalogue(options);
  } catch (const EUsage& error) {
    return kTool.Usage(error.what());
  }
  if (options.action != Taction::kMake) return CheckOrFix(options);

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
  } catch (const EFatal& fault) {
    return kTool.WriteFailed("the catalogue", fault);
  }
  return 0;
}
