#include "tools/merantok-report/report_options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/tool_docs.h"

namespace merantok::report {
namespace {

// The manual page and the README's section say what --help says: every
// option of the table and exactly its exit statuses.
TEST(ReportOptions, TheManualPageAndTheReadmeHoldTheTable) {
  const std::string man = docs::ManText(MERANTOK_SOURCE_DIR "/man/merantok-report.1");
  const std::string readme =
      docs::ReadmeSections(MERANTOK_SOURCE_DIR "/README.md", "merantok-report");
  EXPECT_EQ(docs::Gaps(man, readme, OptionTable(), ExitStatuses()), std::vector<std::string>{});
  EXPECT_TRUE(docs::Names(man, "-h"));
  EXPECT_TRUE(docs::Names(readme, "-h"));
  // The help of each command lists the statuses too.
  for (const TreportCommand command :
       {TreportCommand::kNone, TreportCommand::kBest, TreportCommand::kSummary}) {
    EXPECT_NE(HelpText(command).find(cli::StatusLines(ExitStatuses())), std::string::npos);
  }
}

TEST(ReportOptions, DocumentsAreReadAsTheyStand) {
  // A word inside a longer one is not the option.
  EXPECT_TRUE(docs::Names("use --ri-min here", "--ri-min"));
  EXPECT_FALSE(docs::Names("use --ri-min here", "--ri"));
  EXPECT_FALSE(docs::Names("a--by", "--by"));
  EXPECT_EQ(docs::TableStatuses("| Status | When |\n|---|---|\n| 0 | done |\n| 12 | x |\n"),
            (std::set<int>{0, 12}));
  EXPECT_EQ(docs::ManStatuses(".SH EXIT STATUS\n.TP\n.B 0\ndone\n.B 3\n.SH EXAMPLES\n.B 4\n"),
            (std::set<int>{0, 3}));
}

}  // namespace
}  // namespace merantok::report
