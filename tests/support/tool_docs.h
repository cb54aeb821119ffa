// What the tools' option tests read in the manual pages and the README: the
// text as a reader sees it, one tool's sections, the options and exit
// statuses named there.
#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/tool_cli.h"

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

// The codes of a tool's exit status table.
std::set<int> Codes(std::span<const cli::Tstatus> statuses);

// The names and short forms of a tool's options that `text` does not name,
// in the table's order: empty when the text names them all.
std::vector<std::string> Unnamed(std::string_view text, std::span<const cli::Toption> options);

// What a tool's manual page and README text leave out of its tables, one
// line each ("README: --top not named", "manual page: exit statuses 0 1,
// not 0 1 2"): empty when both name every option and short form and list
// exactly the table's exit statuses.
std::vector<std::string> Gaps(std::string_view man, std::string_view readme,
                              std::span<const cli::Toption> options,
                              std::span<const cli::Tstatus> statuses);

}  // namespace merantok::docs
