/*
 * Replays finished blocks of report text through the report and console streams. Block walks the
 * lines once, counts pending text and marks against the room each stream has left, and writes them
 * out when a flush or a progress line is due. ProgressThrough moves a position that is kept
 * between calls, so blocks must come in table order.
 */
#include "resolver/ordered_replay.h"

#include <cstring>

#include "resolver/divider.h"
#include "resolver/divider_search.h"

namespace merantok::fast {

void Treplay::ProgressThrough(std::int32_t upper) {
  // The counter stays at upper + 1 afterwards, so a later line with the same upper element prints
  // no progress again.
  for (; progress_next_ <= upper; ++progress_next_) {
    if (!ProgressDue(progress_next_, n_, LastProgress_)) continue;
    WriteProgressLine(console_.Out(), progress_next_, n_);
    console_.Show();
  }
}

void Treplay::Block(const Tblock& block) {
  OutStream& shown = console_.Out();
  const char* text = block.text.Collected().data();  // the next line's text
  const char* pending = text;                        // report text not yet copied
  std::size_t stars = 0;                             // "*" not yet written
  // What each buffer takes without a flush once everything pending is in.
  std::size_t report_left = report_.RoomBeforeFlush();
  std::size_t shown_left = shown.RoomBeforeFlush();
  const auto catch_up = [&] {
    if (text != pending) {
      const auto size = static_cast<std::size_t>(text - pending);
      char* room = report_.Room(size);
      std::memcpy(room, pending, size);
      report_.Commit(room + size);
      pending = text;
    }
    if (stars > 0) {
      char* room = shown.Room(stars);
      std::memset(room, '*', stars);
      shown.Commit(room + stars);
      stars = 0;
    }
  };
  for (const Tline& line : block.lines) {
    if (line.upper >= progress_next_) {
      // Marks of earlier lines must reach the console before these progress lines, whose writes
      // then make shown_left stale.
      catch_up();
      ProgressThrough(line.upper);
      shown_left = shown.RoomBeforeFlush();
    }
    if (line.room > report_left) {
      // This line's request flushes the report buffer.
      catch_up();
      char* room = report_.Room(line.room);
      std::memcpy(room, text, line.length);
      report_.Commit(room + line.length);
      text += line.length;
      pending = text;
      report_left = report_.RoomBeforeFlush();
    } else {
      text += line.length;
      // The test above uses the requested room, but only the written length is used up: 250 left,
      // room 200 and length 11 leave 239.
      report_left -= line.length;
    }
    if (shown_left == 0) {
      // This "*" flushes the console buffer.
      catch_up();
      shown.Put('*');
      shown_left = shown.RoomBeforeFlush();
    } else {
      ++stars;
      --shown_left;
    }
  }
  catch_up();
  console_.Show();
  Found_ += static_cast<std::int64_t>(block.lines.size());
}

}  // namespace merantok::fast
