// The links of the Markdown documents (the README, docs/*.md) held to the
// tree: each relative link names a file or folder that is there, and its
// "#anchor" a heading of the file it names.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace merantok::docs {

// The targets of the links "[text](target)" of a Markdown text, in order,
// outside code blocks and code spans; links to another site ("https:",
// "mailto:") are left out.
std::vector<std::string> RelativeLinks(std::string_view markdown);

// The anchors a Markdown renderer gives the text's headings: lower case,
// blanks as "-", punctuation dropped, "-1", "-2" after a repeated one.
std::set<std::string> HeadingAnchors(std::string_view markdown);

// Each relative link of the document at `file` that names nothing in the
// tree ("docs/gone.md: no such file") or a heading its target lacks
// ("README.md#gone: no such heading"): empty when every link holds.
std::vector<std::string> BrokenLinks(const std::filesystem::path& file);

}  // namespace merantok::docs
