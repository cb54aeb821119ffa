// A catalogue read as merantok reads it, against what its author meant: the
// problems found, and the catalogue put right. Pure functions of the file's
// bytes and the decimal separator, so that every front end can call them,
// and the same check fed piece by piece for files of any size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace merantok::maker {

struct Tfinding {
  std::int64_t line = 0;  // from 1, as an editor counts: CR LF, LF or CR ends a line
  std::string text;       // the problem, and what to do
  bool fixable = false;   // --fix puts it right
  // On one line: how merantok reads the bytes (0) before the line itself (1)
  // before the whole file (2).
  int stage = 1;
};

// Every problem, in line order.
std::vector<Tfinding> CheckCatalogue(std::string_view bytes, char decimal_separator);

struct Tfixed {
  std::string text;               // the catalogue, every line ended with CR LF
  std::vector<Tfinding> unfixed;  // what it could not put right, in line order
};

// The catalogue put right line by line, one output line per input line. A
// line it cannot put right becomes a comment that quotes it; a problem of the
// whole file (no power limit, too many values or lines) stays as it is.
// Comments and remarks are kept in place.
Tfixed FixCatalogue(std::string_view bytes, char decimal_separator);

// Where a check fed piece by piece sends what it finds and what --fix writes.
class TcheckSink {
 public:
  virtual ~TcheckSink() = default;
  // Each line's problems when the line is read; problems of the whole file
  // and of line ends that join lines when they are known.
  virtual void Finding(const Tfinding& finding) = 0;
  // Each line as --fix writes it, CR LF included; past the lines merantok
  // reads, the rest of the file as it stands.
  virtual void Text(std::string_view text) = 0;
};

// The longest line kept; no catalogue line comes near it.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;
// A file whose first this many lines that are no comment all fail to read
// as a value or a limit, with none that does, is no catalogue.
inline constexpr int kForeignLines = 20;

// The check in bounded memory: it keeps one line, the values seen for
// repeats, and (with `spot_foreign`) the first lines until it is clear the
// file is a catalogue. It stops reading after the lines merantok reads, or
// when the file is no catalogue, which it then says once.
class TcatalogueStream {
 public:
  // `keep_rest`: past the lines merantok reads, hand the rest to the sink
  // as it stands (--fix) instead of stopping (--check).
  TcatalogueStream(char decimal_separator, TcheckSink& sink, bool spot_foreign, bool keep_rest);
  ~TcatalogueStream();
  TcatalogueStream(const TcatalogueStream&) = delete;
  TcatalogueStream& operator=(const TcatalogueStream&) = delete;

  // False once nothing more is read: the check has ended early.
  bool Feed(std::string_view bytes);
  // The end of the file: the last line and the whole file's problems.
  void Finish();
  // The file was found to be no catalogue; nothing was written for --fix.
  bool NoCatalogue() const;

 private:
  struct TstreamState;
  std::unique_ptr<TstreamState> state_;
};

}  // namespace merantok::maker
