#include "resolver/chunk_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merantok::fast {
namespace {

// Chunks cover every upper element once, in order, none empty.
void ExpectCover(const std::vector<std::int32_t>& starts, std::int32_t n,
                 const std::string& label) {
  ASSERT_FALSE(starts.empty()) << label;
  EXPECT_EQ(starts.front(), 0) << label;
  EXPECT_EQ(starts.back(), n) << label;
  for (std::size_t c = 1; c + 1 < starts.size(); ++c) {
    EXPECT_LT(starts[c - 1], starts[c]) << label << ", chunk " << c;
  }
}

TEST(ChunkPlan, FixedSizesCoverEveryElement) {
  for (const std::int32_t n : {1, 2, 7, 1000}) {
    for (const std::int32_t fixed : {1, 3, 1000, 5000}) {
      const std::string label = std::to_string(n) + " by " + std::to_string(fixed);
      const std::vector<std::int32_t> starts = ChunkStarts({}, n, 4, fixed, 1 << 17);
      ExpectCover(starts, n, label);
      for (std::size_t c = 0; c + 2 < starts.size(); ++c) {
        EXPECT_EQ(starts[c + 1] - starts[c], fixed) << label;
      }
    }
  }
}

// Without a fixed size every worker gets many chunks, and a chunk whose
// elements keep large windows ends sooner than one whose windows are small.
TEST(ChunkPlan, ChunksBalanceTheirEvaluations) {
  const std::int32_t n = 100000;
  std::vector<Twindow> windows(n, Twindow{0, 10});
  for (std::int32_t i = n / 2; i < n; ++i) windows[i] = {0, 5000};
  const std::vector<std::int32_t> starts = ChunkStarts(windows, n, 4, 0, 1 << 17);
  ExpectCover(starts, n, "windows");
  EXPECT_GE(starts.size() - 1, 4u * 16u);
  std::size_t first = 0, second = 0;
  for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
    (starts[c] < n / 2 ? first : second) += 1;
  }
  EXPECT_GT(second, 10 * first);
  // Without windows every element costs the whole table.
  ExpectCover(ChunkStarts({}, 50, 8, 0, 1), 50, "no windows, tiny blocks");
}

}  // namespace
}  // namespace merantok::fast
