// One catalogue line against what its author meant: what merantok makes of
// it, what is wrong with it and the line as --fix writes it; and what the
// lines add up to (a value written twice, too many values for the pairs, no
// power limit). Lines come without their line ends; reading the bytes into
// lines is the stream's (catalogue_stream.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merantok::maker {

// Which of one line's problems comes first: how merantok reads the bytes,
// then the line itself, then what it means for the whole file.
enum class Tstage { kBytes, kLine, kWholeFile };

struct Tfinding {
  std::int64_t line = 0;  // from 1, as an editor counts: CR LF, LF or CR ends a line
  std::string text;       // the problem, and what to do
  bool fixable = false;   // --fix puts it right
  Tstage stage = Tstage::kLine;
};

// What merantok does with the bytes of one line as it reads them, cut to its
// line buffer: "ignores it as a comment", "reads it as the value 100",
// "stops: '...' is not a valid integer value".
std::string ProgramReads(std::string_view bytes, char decimal_separator);

// One line of the catalogue as its author meant it.
struct Tverdict {
  std::vector<Tfinding> findings;     // their lines still 0
  bool foreign = false;               // nothing like a value or a limit
  std::string fixed;                  // the line as --fix writes it, without its line end
  std::optional<std::int32_t> value;  // a resistor value it adds, once fixed
  std::optional<float> Pmax;          // a power limit it sets, once fixed
};

// The line's text as merantok reads it, without its line end, the file's
// byte-order mark and end-of-file marks.
Tverdict CheckLine(std::string_view line, char decimal_separator);

// Each value's first line, for repeats: open addressing on the value, grown
// as values come, so that a catalogue of the most lines merantok reads takes
// a few megabytes.
class TvalueLines {
 public:
  // The line the value was first on, after noting it on `line` if new.
  std::int64_t FirstLine(std::int32_t value, std::int64_t line);

 private:
  struct Tslot {
    std::int32_t value = 0;
    std::int32_t line = 0;
    bool used = false;
  };

  static Tslot& Find(std::vector<Tslot>& slots, std::int32_t value);
  void Grow();

  std::vector<Tslot> slots_;
  std::size_t used_ = 0;
};

// What the lines add up to, noted line by line in bounded memory.
class TcatalogueTally {
 public:
  // Notes the line at `at` (from 0): a value seen on an earlier line gets its
  // finding, and --fix keeps it as a comment.
  void Note(Tverdict& verdict, std::int64_t at);
  // Once every line is noted: too many values for the pairs, no power limit
  // or a power limit of 0.
  std::vector<Tfinding> WholeFile() const;

 private:
  TvalueLines values_;
  std::int64_t value_count_ = 0;
  std::int64_t first_unpaired_ = 0;
  std::optional<std::int64_t> power_line_;
  float Pmax_ = 0;
};

}  // namespace merantok::maker
