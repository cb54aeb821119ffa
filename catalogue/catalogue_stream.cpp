#include "catalogue/catalogue_stream.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/resistor_set.h"
#include "host/in_stream.h"

namespace merantok::maker {

namespace {

constexpr char kEndMark = static_cast<char>(InStream::kEndMark);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Findings held while a run of lines joined by LF alone is open, at most.
constexpr std::size_t kHeldInRun = std::size_t{1} << 16;
// A file that ends before kForeignLines is no catalogue with this many.
constexpr int kFewForeignLines = 3;
// Lines held while it is open whether the file is a catalogue at all.
constexpr std::int64_t kUndecidedLines = 1000;
// How much of a run of lines joined by LF alone is kept to quote.
constexpr std::size_t kKeptRun = kLineBufferSize + 1;

// Indexes from 0, shown as an editor counts.
std::string LineRange(std::int64_t first, std::int64_t last) {
  if (first == last) return "line " + std::to_string(first + 1);
  return "lines " + std::to_string(first + 1) + " to " + std::to_string(last + 1);
}

enum class Tprogress {
  kReading,
  kPastLastLine,  // past the lines merantok reads: the rest as it stands, or nothing
  kNoCatalogue,   // said once; nothing more is read or written
};

// The line being read, as an editor counts lines.
struct TopenLine {
  std::string bytes;       // without its line end
  std::int64_t index = 0;  // from 0
  bool after_cr = false;   // a CR ended the last line, its LF perhaps still to come
  bool begun_before_mark = true;
};

// merantok reads nothing after the first end-of-file mark.
struct TendMark {
  bool seen = false;
  std::int64_t line = 0;    // the first mark's
  bool text_after = false;  // anything but marks after it
  // A line of marks alone, checked once a line follows it: as the last line
  // it is no catalogue line.
  std::optional<std::int64_t> marks_line;
};

// Lines that merantok reads as one, as it ends a line at CR only.
struct TjoinedRun {
  bool open = false;
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::string text;  // its first bytes as merantok reads them, LFs included
  bool has_lf = false;
};

// What waits to be handed on: everything until it is clear that the file is
// a catalogue, and the findings while a run of joined lines is open, so that
// the run's finding comes first.
struct Theld {
  bool decided = true;
  int foreign = 0;  // lines like no value and no limit, while undecided
  std::vector<Tfinding> findings;
  std::string text;
};

}  // namespace

struct TcatalogueStream::TstreamState {
  TstreamState(char decimal_separator, TcheckSink& to, TstreamMode how)
      : separator(decimal_separator), sink(to), mode(how) {
    held.decided = !mode.spot_foreign;
  }

  char separator;
  TcheckSink& sink;
  TstreamMode mode;
  Tprogress progress = Tprogress::kReading;
  TopenLine line;
  TendMark mark;
  TjoinedRun run;
  Theld held;
  TcatalogueTally tally;

  bool Stopped() const {
    return progress == Tprogress::kNoCatalogue ||
           (progress == Tprogress::kPastLastLine && !mode.keep_rest);
  }

  // A very long run lets its findings go in the order found.
  void Emit(Tfinding finding) {
    held.findings.push_back(std::move(finding));
    if (held.decided && (!run.open || held.findings.size() > kHeldInRun)) Release();
  }
  void EmitText(std::string_view text) {
    if (held.decided) {
      sink.Text(text);
    } else {
      held.text += text;
    }
  }
  void Release() {
    for (const Tfinding& finding : held.findings) sink.Finding(finding);
    held.findings.clear();
  }
  // A finding about how the bytes of a line are read, before the line's own.
  void EmitFirst(Tfinding finding) {
    auto at = held.findings.begin();
    while (at != held.findings.end() &&
           (at->line < finding.line || (at->line == finding.line && at->stage == Tstage::kBytes))) {
      ++at;
    }
    held.findings.insert(at, std::move(finding));
    if (held.decided && !run.open) Release();
  }
  void Decide() {
    if (held.decided) return;
    held.decided = true;
    sink.Text(held.text);
    held.text.clear();
    if (!run.open) Release();
  }
  // Says once that the file is no catalogue, and stops.
  void NotACatalogue(std::int64_t at, std::string why) {
    held.findings.clear();
    held.text.clear();
    progress = Tprogress::kNoCatalogue;
    sink.Finding({at + 1,
                  "this is no catalogue: " + std::move(why) +
                      "; name the resistor catalogue merantok reads (rset.in)",
                  false, Tstage::kBytes});
  }

  void Byte(char c);
  // `end` is '\n', '\r' or 0 at the end of the file.
  void EndLine(char end);
  void CloseRun();
  void CheckLine(std::string_view text, std::int64_t at);
  void Finish();
};

void TcatalogueStream::TstreamState::Byte(char c) {
  if (line.after_cr) {
    line.after_cr = false;
    if (c == '\n') return;  // CR LF: the line ended at its CR
  }
  if (c == '\r') {
    EndLine(c);
    line.after_cr = true;
    return;
  }
  if (c == '\n') {
    EndLine(c);
    return;
  }
  if (c == '\0' && !held.decided) {
    NotACatalogue(line.index, "line " + std::to_string(line.index + 1) +
                                  " holds a NUL byte, as binary files do and no text does");
    return;
  }
  if (mark.seen) {
    if (c != kEndMark) mark.text_after = true;
  } else if (c == kEndMark) {
    mark.seen = true;
    mark.line = line.index;
  } else if (run.text.size() < kKeptRun) {
    run.text += c;
  }
  if (line.bytes.size() == kLongestLine) {
    NotACatalogue(line.index, "line " + std::to_string(line.index + 1) + " is longer than " +
                                  std::to_string(kLongestLine) + " characters");
    return;
  }
  line.bytes += c;
}

// A line ends at a CR, an LF or the end of the file.
void TcatalogueStream::TstreamState::EndLine(char end) {
  const std::int64_t index = line.index;
  if (line.begun_before_mark) {
    if (!run.open) {
      run.open = true;
      run.first = index;
    }
    run.last = index;
    if (end == '\n' && !mark.seen) {
      run.has_lf = true;
      if (run.text.size() < kKeptRun) run.text += '\n';
    } else {
      CloseRun();
    }
  }
  if (mark.marks_line) {
    const std::int64_t at = *mark.marks_line;
    mark.marks_line.reset();
    CheckLine("", at);
    if (progress != Tprogress::kReading) return;
  }
  const std::string raw = std::move(line.bytes);
  line.bytes.clear();
  if (index == kMaxResistorSetLines) {
    Decide();
    Emit({index + 1,
          "merantok reads at most " + std::to_string(kMaxResistorSetLines) +
              " lines and this file has more: it ignores this line and all after it; split the "
              "catalogue, or remove comments and empty lines",
          false, Tstage::kWholeFile});
    progress = Tprogress::kPastLastLine;
    // Kept as it stands, from this line on.
    sink.Text(raw);
    if (end != 0) sink.Text(std::string_view(&end, 1));
    return;
  }
  std::string text(raw);
  if (index == 0 && text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  std::erase(text, kEndMark);
  if (text.empty() && !raw.empty()) {
    mark.marks_line = index;
  } else {
    CheckLine(text, index);
    if (progress != Tprogress::kReading) return;
  }
  ++line.index;
  line.begun_before_mark = !mark.seen;
  if (run.open && !line.begun_before_mark) CloseRun();
}

// A run of lines that merantok reads as one has ended.
void TcatalogueStream::TstreamState::CloseRun() {
  run.open = false;
  if (run.first == 0 && run.text.starts_with(kByteOrderMark)) {
    const std::size_t end = std::min(run.text.find('\r'), run.text.size());
    EmitFirst(
        {1,
         "the file starts with a byte-order mark (EF BB BF): merantok reads it as part of line "
         "1 and " +
             ProgramReads(std::string_view(run.text).substr(0, end), separator) +
             "; save the file without it",
         true, Tstage::kBytes});
  }
  if (run.has_lf) {
    const std::string what =
        run.last > run.first
            ? LineRange(run.first, run.last) + " are one line for merantok"
            : LineRange(run.first, run.last) + " ends with LF alone, which merantok keeps in it";
    EmitFirst({run.first + 1,
               what + ", as it ends a line at CR only and not at LF alone: it " +
                   ProgramReads(run.text, separator) + "; save the file with CR LF line ends",
               true, Tstage::kBytes});
  }
  run.text.clear();
  run.has_lf = false;
  if (held.decided) Release();
}

void TcatalogueStream::TstreamState::CheckLine(std::string_view text, std::int64_t at) {
  Tverdict verdict = maker::CheckLine(text, separator);
  tally.Note(verdict, at);
  for (Tfinding& finding : verdict.findings) {
    finding.line = at + 1;
    Emit(std::move(finding));
  }
  verdict.fixed += "\r\n";
  EmitText(verdict.fixed);
  if (held.decided) return;
  const TlineKind kind = KindOfLine(text);
  const bool neutral =
      kind == TlineKind::kBlank || kind == TlineKind::kComment || kind == TlineKind::kRemark;
  if (verdict.foreign && ++held.foreign == kForeignLines) {
    NotACatalogue(0, "none of its first " + std::to_string(kForeignLines) +
                         " lines that are no comment reads as a resistor value or a limit "
                         "(is it a report, or another file?)");
  } else if ((!neutral && !verdict.foreign) || at + 1 >= kUndecidedLines) {
    Decide();
  }
}

void TcatalogueStream::TstreamState::Finish() {
  if (progress == Tprogress::kNoCatalogue) return;
  if (progress == Tprogress::kReading) {
    if (!line.bytes.empty()) {
      EndLine(0);
    } else if (run.open) {
      CloseRun();
    }
    if (progress == Tprogress::kNoCatalogue) return;
  }
  // A short file of nothing but lines that are no value and no limit.
  if (!held.decided && held.foreign >= kFewForeignLines) {
    NotACatalogue(0, "none of its " + std::to_string(held.foreign) +
                         " lines that are no comment reads as a resistor value or a limit (is "
                         "it a report, or another file?)");
    return;
  }
  if (mark.seen && mark.text_after && progress == Tprogress::kReading) {
    std::string ignored = "the rest of the line";
    if (mark.line + 1 < line.index) ignored += " and " + LineRange(mark.line + 1, line.index - 1);
    Emit({mark.line + 1,
          "an end-of-file mark (0x1A): merantok reads nothing after it, so " + ignored +
              " are ignored; remove it",
          true, Tstage::kBytes});
  }
  for (Tfinding& finding : tally.WholeFile()) Emit(std::move(finding));
  Decide();
}

TcatalogueStream::TcatalogueStream(char decimal_separator, TcheckSink& sink, TstreamMode mode)
    : state_(new TstreamState(decimal_separator, sink, mode)) {}

TcatalogueStream::~TcatalogueStream() = default;

bool TcatalogueStream::Feed(std::string_view bytes) {
  TstreamState& s = *state_;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (s.progress != Tprogress::kReading) {
      if (s.Stopped()) return false;
      s.sink.Text(bytes.substr(i));
      return true;
    }
    s.Byte(bytes[i]);
  }
  return !s.Stopped();
}

void TcatalogueStream::Finish() { state_->Finish(); }

bool TcatalogueStream::NoCatalogue() const { return state_->progress == Tprogress::kNoCatalogue; }

}  // namespace merantok::maker
