#include "report_scan/report_scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

#include "host/errors.h"
#include "host/tool_cli.h"

namespace merantok::report {

namespace {

// Parts smaller than this are not worth a thread.
constexpr std::uint64_t kMinPart = std::uint64_t{4} << 20;
// Enough to keep the page cache's copying busy; with one read buffer each,
// the parts' memory stays at 16 MiB on any machine.
constexpr unsigned kMaxParts = 16;
// Progress is shown for files at least this large.
constexpr std::uint64_t kProgressSize = std::uint64_t{64} << 20;
// The summary is at most two short lines at the very end.
constexpr std::size_t kTailWindow = 256;

std::string ReadFailure(const std::string& name, int code) {
  return "can't read " + name + ": " + InOutMessage(code);
}

struct TscannedLine {
  std::string_view text;  // without the LF
  std::uint64_t offset = 0;
  bool ended = true;      // an LF followed it
  bool too_long = false;  // it filled the whole buffer without an LF
};

// The lines of [begin, end) of a file read at offsets, or of a stream read
// from its current position (end unused), through one fixed buffer.
class TlineReader {
 public:
  TlineReader(const Tinput& input, std::uint64_t begin, std::uint64_t end,
              std::atomic<std::uint64_t>* done = nullptr)
      : input_(input),
        buffer_(new char[kReadBuffer]),
        buffer_offset_(begin),
        next_read_(begin),
        end_(end),
        done_(done) {}

  bool Next(TscannedLine& line) {
    for (;;) {
      const char* start = buffer_.get() + start_;
      const void* lf = std::memchr(start, '\n', filled_ - start_);
      if (lf != nullptr) {
        const std::size_t length = static_cast<const char*>(lf) - start;
        line = TscannedLine{{start, length}, buffer_offset_ + start_, true, false};
        start_ += length + 1;
        return true;
      }
      if (finished_) {
        if (start_ == filled_) return false;
        line = TscannedLine{{start, filled_ - start_}, buffer_offset_ + start_, false, false};
        start_ = filled_;
        return true;
      }
      if (start_ > 0) {
        std::memmove(buffer_.get(), start, filled_ - start_);
        buffer_offset_ += start_;
        filled_ -= start_;
        start_ = 0;
      }
      if (filled_ == kReadBuffer) {
        line = TscannedLine{{buffer_.get(), filled_}, buffer_offset_, false, true};
        finished_ = true;
        start_ = filled_;
        return true;
      }
      Fill();
    }
  }

 private:
  void Fill() {
    std::size_t room = kReadBuffer - filled_;
    std::size_t got = 0;
    int code;
    if (input_.Positional()) {
      room = static_cast<std::size_t>(std::min<std::uint64_t>(room, end_ - next_read_));
      code = room == 0
                 ? 0
                 : os::ReadAt(input_.Handle(), next_read_, buffer_.get() + filled_, room, got);
    } else {
      code = os::Read(input_.Handle(), buffer_.get() + filled_, room, got);
    }
    if (code != 0) throw EReportInput(ReadFailure(input_.Name(), code));
    if (got == 0) finished_ = true;
    filled_ += got;
    next_read_ += got;
    if (done_ != nullptr) done_->fetch_add(got, std::memory_order_relaxed);
  }

  const Tinput& input_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t buffer_offset_;
  std::uint64_t next_read_;
  std::uint64_t end_;
  bool finished_ = false;
  std::atomic<std::uint64_t>* done_;
};

std::string_view WithoutCr(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

// Which lines may follow which: the head (remarks and header), the
// configuration lines, the count, the paralleling hint.
enum class Tphase { kHead, kConfigs, kSummary, kDone };

// Empty when a line of this kind may stand here, otherwise what is wrong.
std::string_view Advance(Tphase& phase, TreportLineKind kind) {
  if (kind == TreportLineKind::kOther) return "not a report line";
  switch (phase) {
    case Tphase::kHead:
      if (kind == TreportLineKind::kConfig) phase = Tphase::kConfigs;
      if (kind == TreportLineKind::kCount) phase = Tphase::kSummary;
      if (kind == TreportLineKind::kParallelHint) return "the paralleling hint before the summary";
      return {};
    case Tphase::kConfigs:
      if (kind == TreportLineKind::kConfig) return {};
      if (kind == TreportLineKind::kCount) {
        phase = Tphase::kSummary;
        return {};
      }
      return "a header line among the configuration lines";
    case Tphase::kSummary:
      if (kind == TreportLineKind::kParallelHint) {
        phase = Tphase::kDone;
        return {};
      }
      return "a line after the summary";
    case Tphase::kDone:
      return "a line after the summary";
  }
  return {};
}

// One walk over report lines in their order: the phase they have reached,
// what they counted and where they stopped. The head, standard input, each
// part of a file and the summary at its end are walked by it.
struct TlineWalk {
  Tphase phase = Tphase::kHead;
  // Its blank_after_summary: blank lines after the summary that no line has
  // followed yet; they are counted as lines when one does.
  TscanOutcome counted;
  // Where the head's lines go; a part, which starts among the configuration
  // lines, has none.
  Theader* header = nullptr;
  // The walk reaches the end of the file, where a stopped run leaves its last
  // line cut short.
  bool may_cut = true;
  // The head's walk leaves the first configuration line to the rest.
  bool stop_at_config = false;

  bool Stopped() const { return counted.bad || counted.cut_line; }
  // Takes one line; false when the walk stops: at a fault, or before a
  // configuration line with stop_at_config.
  bool Take(const TscannedLine& line, TconfigSink* sink);
};

bool TlineWalk::Take(const TscannedLine& line, TconfigSink* sink) {
  const std::string_view text = WithoutCr(line.text);
  if (text.empty() && !line.too_long && (phase == Tphase::kSummary || phase == Tphase::kDone)) {
    ++counted.blank_after_summary;
    return true;
  }
  const TreportLine read = line.too_long ? TreportLine{} : ReadReportLine(text);
  if (stop_at_config && read.kind == TreportLineKind::kConfig) return false;
  // Only blank lines may follow the summary, and the line numbers count them.
  counted.lines += counted.blank_after_summary + 1;
  counted.blank_after_summary = 0;
  if (read.kind == TreportLineKind::kOther && !line.ended && !line.too_long && may_cut) {
    counted.cut_line = counted.lines;
    return false;
  }
  const std::string_view wrong = Advance(phase, read.kind);
  if (!wrong.empty()) {
    counted.bad = TbadLine{counted.lines, std::string(wrong)};
    return false;
  }
  switch (read.kind) {
    case TreportLineKind::kConfig:
      ++counted.configs;
      if (sink != nullptr) sink->Config(read.config, text, line.offset);
      break;
    case TreportLineKind::kCount:
      counted.count = read.count;
      break;
    case TreportLineKind::kRemark:
      if (header != nullptr) header->remarks.emplace_back(read.text);
      break;
    case TreportLineKind::kTitle:
      if (header != nullptr) header->title = read.text;
      break;
    case TreportLineKind::kVoltages:
      if (header != nullptr) {
        header->Vin = read.Vin;
        header->Vout = read.Vout;
      }
      break;
    case TreportLineKind::kLoad:
      if (header != nullptr) header->Rload = read.Rload;
      break;
    default:
      break;
  }
  return true;
}

// One part of the configuration lines, read by one thread.
struct Tpart {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  TconfigSink* sink = nullptr;
  TlineWalk walk;              // its line numbers counted within the part
  std::exception_ptr failure;  // a read error, or one of the sink's
};

// The threads reading the parts, joined however ReadRest is left: a thread
// still joinable when it is destroyed would end the process.
struct TpartThreads {
  std::vector<std::thread> threads;
  ~TpartThreads() {
    for (std::thread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  }
};

}  // namespace

Tinput::Tinput(const std::string& name) : name_(name) {
  if (name == "-") {
    name_ = kStandardInputName;
    handle_ = os::StdIn();
    return;
  }
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  // A missing file, a directory or one that cannot be opened: in the words
  // every tool uses.
  const int code = os::OpenForReading(name.c_str(), handle_);
  if (code != 0) throw EReportInput(cli::CantRead(name, code));
  owned_ = true;
  positional_ =
      status.type() == std::filesystem::file_type::regular && os::FileSize(handle_, size_) == 0;
}

Tinput::~Tinput() {
  if (owned_) os::Close(handle_);
}

struct TreportScan::TscanState {
  explicit TscanState(const Tinput& in) : input(in) {
    walk.header = &header;
    walk.stop_at_config = true;
  }
  const Tinput& input;
  Theader header;
  // The head, then standard input's rest or the parts' results in order and
  // the summary after them.
  TlineWalk walk;
  std::unique_ptr<TlineReader> reader;
  // A file: the configuration lines lie in [configs_begin, configs_end), the
  // summary lines (read at the start) after them.
  std::uint64_t configs_begin = 0;
  std::uint64_t configs_end = 0;
  std::vector<std::string> tail;
  std::uint64_t blank_after_summary = 0;  // after the tail
  // Standard input: the first configuration line, read with the head.
  std::optional<std::string> pending;
  std::uint64_t pending_offset = 0;

  void FindSummary();
};

// Finds the count line, and the hint after it, at the end of a file.
void TreportScan::TscanState::FindSummary() {
  const std::uint64_t size = input.Size();
  configs_end = size;
  const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(size, kTailWindow));
  std::string text(window, '\0');
  std::size_t got = 0;
  std::size_t filled = 0;
  while (filled < window) {
    const int code = os::ReadAt(input.Handle(), size - window + filled, text.data() + filled,
                                window - filled, got);
    if (code != 0) throw EReportInput(ReadFailure(input.Name(), code));
    if (got == 0) break;
    filled += got;
  }
  text.resize(filled);
  std::string_view rest(text);
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  // Blank lines at the very end, as an editor leaves them after the summary.
  std::string_view unblanked = rest;
  std::uint64_t blanks = 0;
  for (;;) {
    const std::size_t lf = unblanked.rfind('\n');
    if (lf == std::string_view::npos || !WithoutCr(unblanked.substr(lf + 1)).empty()) break;
    unblanked = unblanked.substr(0, lf);
    ++blanks;
  }
  if (blanks > 0) rest = unblanked;
  // The last two whole lines inside the window.
  std::vector<std::string_view> last;
  while (last.size() < 2) {
    const std::size_t lf = rest.rfind('\n');
    if (lf == std::string_view::npos && window < size) break;
    const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
    last.insert(last.begin(), rest.substr(start));
    if (lf == std::string_view::npos) break;
    rest = rest.substr(0, lf);
  }
  auto kind = [](std::string_view line) { return ReadReportLine(WithoutCr(line)).kind; };
  std::size_t first = last.size();
  if (!last.empty() && kind(last.back()) == TreportLineKind::kCount) {
    first = last.size() - 1;
  } else if (last.size() == 2 && kind(last[1]) == TreportLineKind::kParallelHint &&
             kind(last[0]) == TreportLineKind::kCount) {
    first = 0;
  }
  for (std::size_t i = first; i < last.size(); ++i) tail.emplace_back(last[i]);
  if (first < last.size()) {
    configs_end = size - window + static_cast<std::uint64_t>(last[first].data() - text.data());
    blank_after_summary = blanks;
  }
}

TreportScan::TreportScan(const Tinput& input) : state_(new TscanState(input)) {}
TreportScan::~TreportScan() = default;

bool TreportScan::Stopped() const { return state_->walk.Stopped(); }

bool TreportScan::ConfigsAhead() const { return state_->pending.has_value(); }

int TreportScan::Parallelism() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxParts));
}

const Theader& TreportScan::ReadHead() {
  TscanState& s = *state_;
  if (s.input.Positional()) s.FindSummary();
  s.reader = std::make_unique<TlineReader>(s.input, 0, s.configs_end);
  s.configs_begin = s.configs_end;
  TscannedLine line;
  while (s.reader->Next(line)) {
    if (s.walk.Take(line, nullptr)) continue;
    if (!s.walk.Stopped()) {
      // Before the first configuration line: the rest reads it again.
      s.configs_begin = line.offset;
      s.pending = std::string(WithoutCr(line.text));
      s.pending_offset = line.offset;
    }
    break;
  }
  s.walk.stop_at_config = false;
  return s.header;
}

namespace {

void ReadPart(const Tinput& input, Tpart& part, std::atomic<std::uint64_t>& done) {
  try {
    TlineReader reader(input, part.begin, part.end, &done);
    // The thread's own copy: the parts' counts lie side by side in memory.
    TlineWalk walk = part.walk;
    TscannedLine line;
    while (reader.Next(line) && walk.Take(line, part.sink)) {
    }
    part.walk = std::move(walk);
  } catch (...) {
    part.failure = std::current_exception();
  }
}

// Splits [begin, end) into `count` parts that start on line starts.
std::vector<std::uint64_t> Boundaries(const Tinput& input, std::uint64_t begin, std::uint64_t end,
                                      int count) {
  std::vector<std::uint64_t> at = {begin};
  std::string window(std::size_t{1} << 16, '\0');
  for (int k = 1; k < count; ++k) {
    const std::uint64_t guess = begin + (end - begin) / count * k;
    std::uint64_t boundary = guess;
    // Just after the first LF at or after guess - 1; a line longer than the
    // read buffer is an error anyway, so the search gives up after that.
    for (std::uint64_t from = guess - 1; from < end && from < guess + kReadBuffer;) {
      std::size_t got = 0;
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(window.size(), end - from));
      const int code = os::ReadAt(input.Handle(), from, window.data(), want, got);
      if (code != 0) throw EReportInput(ReadFailure(input.Name(), code));
      if (got == 0) break;
      const void* lf = std::memchr(window.data(), '\n', got);
      if (lf != nullptr) {
        boundary =
            from + static_cast<std::uint64_t>(static_cast<const char*>(lf) - window.data()) + 1;
        break;
      }
      from += got;
    }
    at.push_back(std::clamp(boundary, at.back(), end));
  }
  at.push_back(end);
  return at;
}

void ShowProgress(const std::string& name, std::uint64_t done, std::uint64_t total) {
  const unsigned percent = total == 0 ? 100 : static_cast<unsigned>(done * 100 / total);
  std::fprintf(stderr, "\rreading %s: %3u%%", name.c_str(), percent);
  std::fflush(stderr);
}

}  // namespace

TscanOutcome TreportScan::ReadRest(std::span<TconfigSink* const> sinks, bool progress) {
  TscanState& s = *state_;
  TlineWalk& walk = s.walk;
  TscanOutcome& outcome = walk.counted;
  if (walk.Stopped()) return outcome;
  if (!s.input.Positional()) {
    if (s.pending) {
      TscannedLine line{*s.pending, s.pending_offset, true, false};
      bool going = walk.Take(line, sinks[0]);
      while (going && s.reader->Next(line)) going = walk.Take(line, sinks[0]);
    }
    outcome.complete = walk.phase == Tphase::kSummary || walk.phase == Tphase::kDone;
    return outcome;
  }

  const std::uint64_t length = s.configs_end - s.configs_begin;
  const int count = static_cast<int>(
      std::clamp<std::uint64_t>(length / kMinPart, 1, static_cast<std::uint64_t>(sinks.size())));
  const std::vector<std::uint64_t> at =
      length == 0 ? std::vector<std::uint64_t>{}
                  : Boundaries(s.input, s.configs_begin, s.configs_end, count);
  std::vector<Tpart> parts(at.empty() ? 0 : count);
  for (int k = 0; k < static_cast<int>(parts.size()); ++k) {
    parts[k].begin = at[k];
    parts[k].end = at[k + 1];
    parts[k].sink = sinks[k];
    parts[k].walk.phase = Tphase::kConfigs;
    parts[k].walk.may_cut = at[k + 1] == s.input.Size();
  }
  std::atomic<std::uint64_t> done{0};
  std::atomic<int> running{static_cast<int>(parts.size())};
  TpartThreads started;
  started.threads.reserve(parts.size());
  for (Tpart& part : parts) {
    const auto read = [&, p = &part] {
      ReadPart(s.input, *p, done);
      running.fetch_sub(1);
    };
    try {
      started.threads.emplace_back(read);
    } catch (const std::system_error&) {
      read();  // a host without threads (WebAssembly): this part here and now
    }
  }
  const bool show = progress && s.input.Size() >= kProgressSize && os::IsTerminal(os::StdErr());
  while (show && running.load() > 0) {
    ShowProgress(s.input.Name(), done.load(std::memory_order_relaxed), length);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  for (std::thread& thread : started.threads) thread.join();
  if (show) std::fputs("\r\033[K", stderr);

  for (const Tpart& part : parts) {
    if (part.failure) std::rethrow_exception(part.failure);
  }
  // The parts in order: the first fault ends the report, and one part's
  // summary may not be followed by another part's lines.
  for (const Tpart& part : parts) {
    const TscanOutcome& counted = part.walk.counted;
    if (counted.lines > 0 && walk.phase != Tphase::kConfigs && walk.phase != Tphase::kHead) {
      outcome.bad = TbadLine{outcome.lines + 1, "a line after the summary"};
      return outcome;
    }
    if (counted.bad) {
      outcome.bad = TbadLine{outcome.lines + counted.bad->line, counted.bad->message};
      return outcome;
    }
    if (counted.cut_line) outcome.cut_line = outcome.lines + *counted.cut_line;
    outcome.lines += counted.lines;
    outcome.configs += counted.configs;
    if (counted.cut_line) return outcome;
    if (counted.lines > 0) walk.phase = part.walk.phase;
    if (!counted.count.empty()) outcome.count = counted.count;
  }
  for (const std::string& text : s.tail) {
    if (!walk.Take(TscannedLine{text, 0, true, false}, nullptr)) break;
  }
  outcome.complete =
      !outcome.bad && (walk.phase == Tphase::kSummary || walk.phase == Tphase::kDone);
  if (outcome.complete) outcome.blank_after_summary = s.blank_after_summary;
  return outcome;
}

}  // namespace merantok::report
