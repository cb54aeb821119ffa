// The documents check itself: what a page leaves out of a tool's tables is
// reported, and a page holding both tables reports nothing.
#include "tests/support/tool_docs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merantok::docs {
namespace {

constexpr cli::Toption kOptions[] = {
    {"--top", "N", "list the N best", "10", "-t"},
    {"--csv", "", "print CSV rows"},
};
constexpr cli::Tstatus kStatuses[] = {{0, "found"}, {2, "bad command line"}};

constexpr std::string_view kMan =
    ".SH OPTIONS\n.B \\-t, \\-\\-top\nN\n.B \\-\\-csv\n.SH EXIT STATUS\n.B 0\nfound\n.B 2\nbad\n";
constexpr std::string_view kReadme =
    "## tool\n`--top N` (`-t`), `--csv`.\n\n| status | meaning |\n|---|---|\n| 0 | found |\n"
    "| 2 | bad |\n";

std::string Man(std::string_view source) {
  std::string text;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source.compare(i, 2, "\\-") == 0) ++i;
    text += source[i];
  }
  return text;
}

TEST(ToolDocs, GapsNamesWhatEachDocumentLeavesOut) {
  const std::string man = Man(kMan);
  EXPECT_EQ(Gaps(man, kReadme, kOptions, kStatuses), std::vector<std::string>{});
  struct Tcase {
    std::string man, readme;
    std::vector<std::string> gaps;
  };
  const Tcase cases[] = {
      {man,
       "",
       {"README: no section", "README: exit statuses none, not 0 2", "README: --top not named",
        "README: -t not named", "README: --csv not named"}},
      {Man(".B \\-\\-top \\-\\-csv\n.SH EXIT STATUS\n.B 0\n.B 1\n.B 2\n"),
       std::string(kReadme),
       {"manual page: exit statuses 0 1 2, not 0 2", "manual page: -t not named"}},
      // A longer option holding the name is not the name.
      {man, "`--topmost` (`-t`), `--csv`\n| 0 | a |\n| 2 | b |\n", {"README: --top not named"}},
  };
  for (const Tcase& c : cases) EXPECT_EQ(Gaps(c.man, c.readme, kOptions, kStatuses), c.gaps);
}

}  // namespace
}  // namespace merantok::docs
