/*
 * Checks Markdown links with plain line-by-line string searches. RelativeLinks and HeadingAnchors
 * both work on what Prose leaves after blanking code, and BrokenLinks joins them: it takes one
 * document's links, resolves each against that document's folder and looks its anchor up among the
 * target's headings. Nothing is kept between calls, so a target is read again for each link that
 * carries an anchor.
 */
#include "tests/support/doc_links.h"

#include <algorithm>
#include <map>

#include "tests/support/process.h"

namespace merantok::docs {

namespace {

// The text with its fenced code blocks blanked out, and its code spans too
// when asked, so that "[i](x)" in a program's listing is no link; line ends
// stay.
std::string Prose(std::string_view markdown, bool spans) {
  std::string prose;
  bool fenced = false;
  for (std::size_t start = 0; start < markdown.size();) {
    // A last line without a line end gives npos, which min turns into the text's size; start then
    // passes the end and the loop stops.
    const std::size_t end = std::min(markdown.find('\n', start), markdown.size());
    std::string line(markdown.substr(start, end - start));
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, 3, "```") == 0) {
      fenced = !fenced;
      line.clear();
    } else if (fenced) {
      line.clear();
    } else if (spans) {
      // Starts afresh on each line, so an unpaired backtick blanks no further than its line's end.
      bool span = false;
      for (char& c : line) {
        if (c == '`') span = !span;
        if (span || c == '`') c = ' ';
      }
    }
    prose += line;
    prose += '\n';
    start = end + 1;
  }
  return prose;
}

// A colon marks a scheme only if no "/", "#" or "." precedes it: "mailto:a@b" is elsewhere,
// "docs/a:b.md" is not.
bool Elsewhere(std::string_view target) {
  const std::size_t colon = target.find(':');
  return colon != std::string_view::npos &&
         target.substr(0, colon).find_first_of("/#.") == std::string_view::npos;
}

// "The catalogue: rset.in" becomes "the-catalogue-rsetin". Bytes from 0x80 up are kept as they
// are, so UTF-8 letters stay whole.
std::string Anchor(std::string_view heading) {
  std::string anchor;
  for (const char c : heading) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c >= 'A' && c <= 'Z') {
      anchor += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               byte >= 0x80) {
      anchor += c;
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

}  // namespace

std::vector<std::string> RelativeLinks(std::string_view markdown) {
  const std::string prose = Prose(markdown, true);
  std::vector<std::string> links;
  for (std::size_t at = prose.find("]("); at != std::string::npos; at = prose.find("](", at)) {
    at += 2;
    const std::size_t end = prose.find_first_of(") \n", at);
    // A target cut short by a blank or line end, as before a title, is skipped; the search goes on
    // from just behind its "](".
    if (end == std::string::npos || prose[end] != ')') continue;
    const std::string target = prose.substr(at, end - at);
    if (!target.empty() && !Elsewhere(target)) links.push_back(target);
  }
  return links;
}

std::set<std::string> HeadingAnchors(std::string_view markdown) {
  // Code spans stay, since their words are part of a heading's anchor.
  const std::string prose = Prose(markdown, false);
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  for (std::size_t start = 0; start < prose.size();) {
    const std::size_t end = std::min(prose.find('\n', start), prose.size());
    const std::string_view line = std::string_view(prose).substr(start, end - start);
    const std::size_t marks = line.find_first_not_of('#');
    if (marks > 0 && marks != std::string_view::npos && marks <= 6 && line[marks] == ' ') {
      const std::string anchor = Anchor(line.substr(marks + 1));
      // The count before this heading: 0 gives "running-it", 1 gives "running-it-1".
      const int repeat = seen[anchor]++;
      anchors.insert(repeat == 0 ? anchor : anchor + "-" + std::to_string(repeat));
    }
    start = end + 1;
  }
  return anchors;
}

std::vector<std::string> BrokenLinks(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::vector<std::string> broken;
  for (const std::string& link : RelativeLinks(process::ReadFile(file.string()))) {
    const std::size_t hash = link.find('#');
    const std::string path = link.substr(0, hash);
    // A bare "#anchor" points into the document itself.
    const fs::path target = path.empty() ? file : file.parent_path() / path;
    if (!fs::exists(target)) {
      broken.push_back(link + ": no such file");
    } else if (hash != std::string::npos && !fs::is_directory(target) &&
               !HeadingAnchors(process::ReadFile(target.string()))
                    .contains(link.substr(hash + 1))) {
      broken.push_back(link + ": no such heading");
    }
  }
  return broken;
}

}  // namespace merantok::docs
