// Reading a whole report: the header, every configuration line, and whether
// the report is whole. A file is read in parts by several threads at once,
// each through its own fixed buffer, so memory does not grow with the
// report; standard input is read from start to end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/os_file.h"
#include "report_line/config_sink.h"
#include "report_line/report_reader.h"

namespace merantok::report {

// A report that cannot be opened or read; the message names it.
class EReportInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How messages name standard input, given as "-".
inline constexpr std::string_view kStandardInputName = "standard input";

// Where a report comes from: a file by name, or standard input for "-".
class Tinput {
 public:
  // Throws EReportInput for a missing file, a directory, or one that cannot
  // be opened.
  explicit Tinput(const std::string& name);
  ~Tinput();
  Tinput(const Tinput&) = delete;
  Tinput& operator=(const Tinput&) = delete;

  const std::string& Name() const { return name_; }
  // A regular file: read at offsets, by several threads.
  bool Positional() const { return positional_; }
  std::uint64_t Size() const { return size_; }
  os::Handle Handle() const { return handle_; }

 private:
  std::string name_;
  os::Handle handle_ = os::kNoHandle;
  bool owned_ = false;
  bool positional_ = false;
  std::uint64_t size_ = 0;
};

struct Theader {
  std::vector<std::string> remarks;  // without their ">"
  std::string title;
  std::string Vin;  // all three as printed, empty when the report has no header
  std::string Vout;
  std::string Rload;
};

struct TbadLine {
  std::uint64_t line = 0;  // counted from 1
  std::string message;
};

struct TscanOutcome {
  std::uint64_t lines = 0;
  std::uint64_t configs = 0;
  // The summary line closes the report; its count as printed.
  bool complete = false;
  std::string count;
  // The first line that does not belong where it stands; reading stopped there.
  std::optional<TbadLine> bad;
  // A last line without a line end that is no report line: what a stopped
  // run leaves. It is not read.
  std::optional<std::uint64_t> cut_line;
  // Blank lines after the summary, as an editor leaves them; passed over.
  std::uint64_t blank_after_summary = 0;
};

// The longest line read; any report line is far shorter.
inline constexpr std::size_t kReadBuffer = std::size_t{1} << 20;

class TreportScan {
 public:
  explicit TreportScan(const Tinput& input);
  ~TreportScan();
  TreportScan(const TreportScan&) = delete;
  TreportScan& operator=(const TreportScan&) = delete;

  // Reads up to the first configuration line. Throws EReportInput on a read error.
  const Theader& ReadHead();
  // Reads the rest. With several sinks a file is split into as many
  // consecutive parts (fewer for a small file), part k going to sinks[k];
  // standard input always goes to sinks[0]. Progress goes to standard error
  // when asked for and the file is large. Throws EReportInput on a read error.
  TscanOutcome ReadRest(std::span<TconfigSink* const> sinks, bool progress);
  // True when the head already ended the reading (a bad or a cut line).
  bool Stopped() const;
  // True when ReadHead stopped at a configuration line.
  bool ConfigsAhead() const;

  // The number of parts worth reading in parallel on this machine.
  static int Parallelism();

 private:
  struct TscanState;
  std::unique_ptr<TscanState> state_;
};

}  // namespace merantok::report
