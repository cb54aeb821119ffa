/*
 * Compares a tool's option and status tables with what its documents say. ManText() and
 * ReadmeSections() turn the files into plain text, which the caller passes to Gaps(). That
 * collects the statuses from each text, by manual page markup or by table rows, and searches both
 * for the option names.
 */
#include "tests/support/tool_docs.h"

#include <algorithm>

#include "tests/support/process.h"

namespace merantok::docs {

namespace {

bool WordChar(char c) {
  // The hyphen counts as part of a word, so "--top" is not found inside "--top-level", nor "-t"
  // inside "--t".
  return c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Each line of `text` in turn.
template <typename Each>
void Lines(std::string_view text, Each each) {
  for (std::size_t start = 0; start < text.size();) {
    // Without a final newline the last line runs to the end of the text. "a\n\nb" gives "a", ""
    // and "b"; a closing newline adds no empty line.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    each(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::string ManText(const std::string& path) {
  const std::string source = process::ReadFile(path);
  std::string text;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\\' && i + 1 < source.size() && source[i + 1] == '-') {
      text += '-';
      ++i;
    } else if (source.compare(i, 2, "\\f") == 0 && i + 2 < source.size()) {
      // Skips the backslash, the f and a one-letter font name, the third step being the loop's
      // own: "\fBname\fR" becomes "name".
      i += 2;
    } else {
      text += source[i];
    }
  }
  return text;
}

std::string ReadmeSections(const std::string& readme_path, std::string_view heading) {
  std::string sections;
  bool inside = false;
  Lines(process::ReadFile(readme_path), [&](std::string_view line) {
    // A "### " heading does not match, so subsections stay with the section they are in.
    if (line.starts_with("## ")) inside = line.find(heading) != std::string_view::npos;
    if (inside) {
      sections += line;
      sections += '\n';
    }
  });
  return sections;
}

bool Names(std::string_view text, std::string_view option) {
  for (std::size_t at = text.find(option); at != std::string_view::npos;
       at = text.find(option, at + 1)) {
    // A hit inside a longer word is passed over and the search goes on: in "--topmost --top" the
    // hit at 0 is followed by "m", and the one at 10 counts.
    const bool starts = at == 0 || !WordChar(text[at - 1]);
    const std::size_t end = at + option.size();
    const bool ends = end == text.size() || !WordChar(text[end]);
    if (starts && ends) return true;
  }
  return false;
}

std::set<int> ManStatuses(std::string_view man) {
  std::set<int> statuses;
  bool inside = false;
  Lines(man, [&](std::string_view line) {
    if (line.starts_with(".SH")) inside = line == ".SH EXIT STATUS";
    // The length test keeps out a bare ".B ", which has no non-digit either and would make
    // std::stoi throw.
    if (inside && line.starts_with(".B ") && line.size() > 3 &&
        line.find_first_not_of("0123456789", 3) == std::string_view::npos) {
      statuses.insert(std::stoi(std::string(line.substr(3))));
    }
  });
  return statuses;
}

std::set<int> TableStatuses(std::string_view text) {
  std::set<int> statuses;
  Lines(text, [&](std::string_view line) {
    if (!line.starts_with("| ")) return;
    const std::size_t end = line.find(" |", 2);
    // For "| 0 | found |" `end` is 3, so the cell is the one character "0". Without a closing " |"
    // the length is cut to the rest of the line. Header cells fail the digit test below.
    const std::string_view cell = line.substr(2, end - 2);
    if (!cell.empty() && cell.find_first_not_of("0123456789") == std::string_view::npos) {
      statuses.insert(std::stoi(std::string(cell)));
    }
  });
  return statuses;
}

std::set<int> Codes(std::span<const cli::Tstatus> statuses) {
  std::set<int> codes;
  for (const cli::Tstatus& status : statuses) codes.insert(status.code);
  return codes;
}

std::vector<std::string> Unnamed(std::string_view text, std::span<const cli::Toption> options) {
  std::vector<std::string> missing;
  for (const cli::Toption& option : options) {
    for (const std::string_view name : {option.name, option.alias}) {
      // An option without a short form has an empty alias, which is not looked for.
      if (!name.empty() && !Names(text, name)) missing.emplace_back(name);
    }
  }
  return missing;
}

namespace {

std::string Listed(const std::set<int>& codes) {
  std::string text;
  for (const int code : codes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(code);
  }
  return text.empty() ? "none" : text;
}

}  // namespace

std::vector<std::string> Gaps(std::string_view man, std::string_view readme,
                              std::span<const cli::Toption> options,
                              std::span<const cli::Tstatus> statuses) {
  std::vector<std::string> gaps;
  // An empty README is still compared below, so its statuses and option names are reported as
  // well.
  if (readme.empty()) gaps.emplace_back("README: no section");
  const std::set<int> codes = Codes(statuses);
  const struct {
    const char* where;
    std::string_view text;
    std::set<int> listed;
  } documents[] = {{"manual page", man, ManStatuses(man)},
                   {"README", readme, TableStatuses(readme)}};
  for (const auto& document : documents) {
    // Comparing whole sets catches both a status the document lacks and one the table does not
    // have; order and repeats do not matter.
    if (document.listed != codes) {
      gaps.push_back(std::string(document.where) + ": exit statuses " + Listed(document.listed) +
                     ", not " + Listed(codes));
    }
    for (const std::string& name : Unnamed(document.text, options)) {
      gaps.push_back(std::string(document.where) + ": " + name + " not named");
    }
  }
  return gaps;
}

}  // namespace merantok::docs
