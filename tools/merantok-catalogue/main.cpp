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
    Complain("can't read " + name + ": " + InOutMessage(code));
    return false;
  }
  stream.Finish();
  return true;
}

// The file a symbolic link names, so that the file is replaced and the link
// stays; any other path as it is.
std::string Resolved(const std::string& target) {
  std::error_code error;
  if (!fs::is_symlink(target, error)) return target;
  // A link to a file not made yet names it too, as "> link" would write it.
  const fs::path path(target);
  const fs::path named = fs::read_symlink(path, error);
  if (error) return target;
  const fs::path resolved = fs::weakly_canonical(path.parent_path() / named, error);
  return error ? target : resolved.string();
}

// A temporary file beside `target` (beside the file it links to), renamed
// over it once written whole.
class TreplacingFile {
 public:
  explicit TreplacingFile(const std::string& target) : target_(Resolved(target)) {
    const fs::path path(target_);
    const std::string stem = (path.parent_path() / ("." + path.filename().string())).string();
    // Another name only while the one tried exists: a left-over of a run
    // that was stopped, or a fix of the same file running beside this one.
    for (int attempt = 0; attempt < 100 && handle_ == os::kNoHandle; ++attempt) {
      temporary_ = stem + ".fixing-" + std::to_string(attempt);
      code_ = os::CreateNewForWriting(temporary_.c_str(), handle_);
      std::error_code error;
      if (code_ != 0 && !fs::exists(temporary_, error)) break;
    }
  }
  ~TreplacingFile() {
    if (!done_) Discard();
  }
  bool Opened() const { return handle_ != os::kNoHandle; }
  int Code() const { return code_; }
  os::Handle Handle() const { return handle_; }
  const std::string& Temporary() const { return temporary_; }

  // The target's permissions, then the rename; false after saying why not.
  bool Replace() {
    std::error_code error;
    const fs::file_status status = fs::status(target_, error);
    if (!error && fs::exists(status)) fs::permissions(temporary_, status.permissions(), error);
    fs::rename(temporary_, target_, error);
    if (error) {
      Complain("can't replace " + target_ + ": " + error.message());
      return false;
    }
    done_ = true;
    return true;
  }
  void Discard() {
    std::error_code error;
    fs::remove(temporary_, error);
    done_ = true;
  }

 private:
  std::string target_;
  std::string temporary_;
  os::Handle handle_ = os::kNoHandle;
  int code_ = 0;
  bool done_ = false;
};

int CheckOrFix(const TcatalogueOptions& options) {
  const std::string name(options.file);
  std::error_code error;
  if (fs::is_directory(name, error)) {
    Complain("can't read " + name + ": it is a directory; name the catalogue file");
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
    std::optional<TreplacingFile> file;
    if (options.in_place || !options.output.empty()) {
      const std::string target = options.in_place ? name : std::string(options.output);
      file.emplace(target);
      if (!file->Opened()) {
        Complain("can't write " + target + " (through " + file->Temporary() +
                 "): " + InOutMessage(file->Code()));
        return kTrouble;
      }
    }
    OutStream out(file ? file->Handle() : os::StdOut(), file.has_value());
    TfixSink sink(name, out);
    TcatalogueStream stream(separator, sink, {.spot_foreign = true, .keep_rest = true});
    if (!Stream(name, stream)) return kTrouble;
    if (stream.NoCatalogue()) return kProblems;  // the temporary file goes
    if (file) {
      out.Close();
      if (!file->Replace()) return kTrouble;
    } else {
      out.Flush();
    }
    return sink.Unfixed() == 0 ? 0 : kProblems;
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
