// The catalogue check fed piece by piece, for files of any size: the bytes
// read into lines as an editor counts them and as merantok reads them (a
// line ends at CR only, nothing is read after an end-of-file mark), each
// line checked as it ends (line_check.h), and what --check lists and --fix
// writes handed on in the file's order.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "catalogue/line_check.h"

namespace merantok::maker {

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

// What a stream is asked to do.
struct TstreamMode {
  // Hold the first lines until it is clear that the file is a catalogue,
  // and say once that it is none (a report, a binary file).
  bool spot_foreign = false;
  // Past the lines merantok reads, hand the rest to the sink as it stands
  // (--fix) instead of stopping (--check).
  bool keep_rest = false;
};

// The check in bounded memory: it keeps one line, the values seen for
// repeats, and (with `spot_foreign`) the first lines until it is clear the
// file is a catalogue. It stops reading after the lines merantok reads, or
// when the file is no catalogue, which it then says once.
class TcatalogueStream {
 public:
  TcatalogueStream(char decimal_separator, TcheckSink& sink, TstreamMode mode);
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
