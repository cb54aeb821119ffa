// What the tools' option tests read in the manual pages and the README: the
// text as a reader sees it, one tool's sections, the options and exit
// statuses named there.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace merantok::docs {

// A manual page's source with "\-" as "-" and font changes removed.
std::string ManText(const std::string& path);

// The README's "## " sections whose heading holds `heading`, each up to the
// next "## " heading, joined.
std::string ReadmeSections(const std::string& readme_path, std::string_view heading);

// `option` ("--top", "-o") as a word of its own, not part of a longer one.
bool Names(std::string_view text, std::string_view option);

// The statuses of a page's EXIT STATUS section: its ".B N" lines.
std::set<int> ManStatuses(std::string_view man);

// The statuses of the Markdown tables in a text: rows "| N | ...".
std::set<int> TableStatuses(std::string_view text);

}  // namespace merantok::docs
