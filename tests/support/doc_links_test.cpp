// The documents' links: what counts as a link and as a heading's anchor, a
// small tree with a broken link of each kind, and the README and docs/ as
// they stand.
#include "tests/support/doc_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/run_directory.h"

namespace merantok::docs {
namespace {

namespace fs = std::filesystem;

TEST(DocLinks, LinksOutsideCodeAndToThisTreeOnly) {
  const struct {
    const char* markdown;
    std::vector<std::string> links;
  } cases[] = {
      {"See [Windows](docs/windows.md) and [it](#running-it).\n",
       {"docs/windows.md", "#running-it"}},
      {"[a](../README.md#packages), [b](https://example.org/x) [c](mailto:a@b)\n",
       {"../README.md#packages"}},
      // A link's text may run over a line end.
      {"the [Quantities on the\ncommand line](#quantities) table\n", {"#quantities"}},
      // Code is no link, fenced or in a span.
      {"```\nx = a[i](y)\n```\n`f[0](z)` but [d](man/)\n", {"man/"}},
      {"[titled](x.md \"a title\") and [broken](\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(RelativeLinks(c.markdown), c.links) << c.markdown;
}

TEST(DocLinks, HeadingsGiveTheRenderersAnchors) {
  const std::set<std::string> anchors = HeadingAnchors(
      "# merantok\n## The catalogue: rset.in\n### \"Exception ...\" messages\n"
      "## Running it\n## Running it\n```\n# not a heading\n```\n#nor this\n"
      "## The `--fix` option\n");
  const std::set<std::string> expected = {
      "merantok",   "the-catalogue-rsetin", "exception--messages",
      "running-it", "running-it-1",         "the---fix-option"};
  EXPECT_EQ(anchors, expected);
}

TEST(DocLinks, EachBrokenLinkIsNamed) {
  const process::TrunDirectory dir;
  fs::create_directory(dir.Path() / "docs");
  dir.Write("README.md",
            "# Top\n## Installing\n[ok](docs/a.md#two) [gone](docs/gone.md) [dir](docs/)\n"
            "[here](#installing) [not here](#building) [there](docs/a.md#three)\n");
  dir.Write("docs/a.md", "# One\n## Two\n[back](../README.md#top) [up](../LICENSE)\n");
  EXPECT_EQ(BrokenLinks(dir.Path() / "README.md"),
            (std::vector<std::string>{"docs/gone.md: no such file", "#building: no such heading",
                                      "docs/a.md#three: no such heading"}));
  EXPECT_EQ(BrokenLinks(dir.Path() / "docs/a.md"),
            std::vector<std::string>{"../LICENSE: no such file"});
}

// The README and every note in docs/: each relative link names a file of
// the tree and, with an anchor, a heading of it; and the README links every
// note, so that none is found only by chance.
TEST(DocLinks, TheReadmeAndTheNotesLinkWhatIsThere) {
  const fs::path readme = fs::path(MERANTOK_SOURCE_DIR) / "README.md";
  const std::vector<std::string> from_readme = RelativeLinks(process::ReadFile(readme.string()));
  std::vector<fs::path> documents = {readme};
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(MERANTOK_SOURCE_DIR) / "docs")) {
    if (entry.path().extension() != ".md") continue;
    documents.push_back(entry.path());
    const std::string note = "docs/" + entry.path().filename().string();
    EXPECT_NE(std::find(from_readme.begin(), from_readme.end(), note), from_readme.end())
        << "the README does not link " << note;
  }
  EXPECT_GT(documents.size(), 1u);
  for (const fs::path& document : documents) {
    EXPECT_EQ(BrokenLinks(document), std::vector<std::string>{}) << document;
  }
}

}  // namespace
}  // namespace merantok::docs
