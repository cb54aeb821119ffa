#include "resolver/ordered_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resolver/divider_search.h"

namespace merantok::fast {
namespace {

// A block whose lines name their upper element.
void Fill(Tblock& block, const std::vector<std::int32_t>& uppers) {
  for (const std::int32_t upper : uppers) {
    const std::string line = "line of " + std::to_string(upper) + "\r\n";
    block.text.Write(line);
    block.lines.push_back({upper, static_cast<std::uint32_t>(line.size()), 200});
  }
}

std::string Progress(std::int32_t i, std::int32_t n) {
  OutStream out;
  WriteProgressLine(out, i, n);
  return std::string(out.Collected());
}

// Each line's "*" comes after the progress lines of every upper element up
// to its own, as the exhaustive search writes them; the report gets the
// lines in block order.
TEST(OrderedReplay, MarksFollowTheProgressOfTheirUpperElement) {
  InStream typed{""};
  OutStream shown, report;
  Console console{typed, shown};
  Treplay replay(console, report, 5);
  Tblock first, second;
  Fill(first, {1, 3});
  Fill(second, {3});
  replay.Block(first);
  replay.Block(second);
  replay.ProgressThrough(4);
  EXPECT_EQ(report.Collected(), "line of 1\r\nline of 3\r\nline of 3\r\n");
  // Five upper elements: progress at 1, 2, 3 and 4.
  EXPECT_EQ(shown.Collected(),
            Progress(1, 5) + "*" + Progress(2, 5) + Progress(3, 5) + "**" + Progress(4, 5));
  EXPECT_EQ(replay.Found(), 3);
}

}  // namespace
}  // namespace merantok::fast
