// The fast search's writer side: report text evaluated ahead into memory,
// replayed through the console and report streams in table order with the
// effect of the exhaustive search's own writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/console.h"
#include "host/out_stream.h"

namespace merantok::fast {

// One accepted combination's report line within a block's text.
struct Tline {
  std::int32_t upper;
  std::uint32_t length;
  std::uint32_t room;  // what the writer asked its stream for
};

// Report text a worker hands to the writer in one piece.
struct Tblock {
  OutStream text;
  std::vector<Tline> lines;
  // The block after this one while it waits for the writer or in the pool.
  std::unique_ptr<Tblock> next;
};

// Writes the blocks' report lines, a "*" per line and the progress lines to
// the report and the console with the effect of the exhaustive search's
// writes: the same bytes, and every buffer flush where its writes flush, so
// that a failing write fails at the same byte. Runs of lines between flushes
// are copied whole; where the next flush falls each stream says itself.
class Treplay {
 public:
  Treplay(Console& console, OutStream& report, std::int32_t n)
      : console_(console), report_(report), n_(n) {}

  void Block(const Tblock& block);
  // The progress lines of every upper element up to this one.
  void ProgressThrough(std::int32_t upper);
  std::int64_t Found() const { return Found_; }

 private:
  Console& console_;
  OutStream& report_;
  const std::int32_t n_;
  std::int32_t progress_next_ = 0;  // the next upper element whose progress is due or not
  float LastProgress_ = 0;
  std::int64_t Found_ = 0;
};

}  // namespace merantok::fast
