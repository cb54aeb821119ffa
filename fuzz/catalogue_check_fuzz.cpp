// The catalogue check and fix on arbitrary bytes, with either decimal
// separator (the first byte's low bit). The fixed catalogue reads in
// merantok without a fault and checks with nothing left to fix; fixing it
// again changes nothing; a line the fix turns into a comment was found at
// fault, and a value merantok reads keeps its value or was found at fault.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_check.h"
#include "catalogue/resistor_set.h"
#include "fuzz/fuzz_input.h"

namespace {

using namespace merantok;
using namespace merantok::maker;
using fuzz::Fail;

// Some dozens of lines: a longer catalogue only repeats what these reach.
constexpr std::size_t kMaxBytes = 4096;

// Lines as an editor counts them: CR LF, LF or CR ends one.
std::vector<std::string_view> EditorLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(begin, i - begin));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  if (begin < bytes.size()) lines.push_back(bytes.substr(begin));
  return lines;
}

// The fixed text's lines, each ended with CR LF.
std::vector<std::string_view> FixedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) Fail("fixed line without CR LF", text);
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

bool IsCommentOrEmpty(std::string_view line) { return line.empty() || line.front() == ';'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char decimal_separator = (data[0] & 1) != 0 ? ',' : '.';
  const std::string_view bytes = fuzz::Text(data + 1, size - 1, kMaxBytes);

  const std::vector<Tfinding> findings = CheckCatalogue(bytes, decimal_separator);
  std::set<std::int64_t> found_lines;
  for (const Tfinding& finding : findings) {
    if (finding.text.empty()) Fail("finding without a text");
    found_lines.insert(finding.line);
  }
  const Tfixed fixed = FixCatalogue(bytes, decimal_separator);
  for (const Tfinding& finding : fixed.unfixed) {
    if (finding.fixable) Fail("a fixable finding left unfixed", finding.text);
  }

  const fuzz::TprogramRead read = fuzz::ReadAsTheProgram(fixed.text, decimal_separator);
  if (!read.fault_class.empty()) {
    Fail("fixed catalogue ends the run", read.fault_class + ": " + read.fault);
  }
  for (const Tfinding& finding : CheckCatalogue(fixed.text, decimal_separator)) {
    if (finding.fixable) Fail("fixed catalogue still has something to fix", finding.text);
  }
  if (FixCatalogue(fixed.text, decimal_separator).text != fixed.text) {
    Fail("fixing twice changes the catalogue", fixed.text);
  }

  // Line by line: a line the fix comments out, or whose value it changes,
  // must have been found at fault. Past an end-of-file mark merantok reads
  // nothing, and a line the fix never saw is not compared.
  const std::vector<std::string_view> in = EditorLines(bytes);
  const std::vector<std::string_view> out = FixedLines(fixed.text);
  if (out.size() > in.size()) Fail("more fixed lines than lines", fixed.text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::string_view line = in[i];
    if (found_lines.count(static_cast<std::int64_t>(i + 1)) != 0) continue;
    if (line.find('\x1A') != std::string_view::npos) break;
    if (IsCommentOrEmpty(out[i]) && !IsCommentOrEmpty(line)) Fail("a line lost silently", line);
    std::int64_t before = 0;
    std::int64_t after = 0;
    if (KindOfLine(line) == TlineKind::kValue && ParseResistorInteger(line, before)) {
      if (!ParseResistorInteger(out[i], after) ||
          static_cast<std::int32_t>(after) != static_cast<std::int32_t>(before)) {
        Fail("a value changed silently", line);
      }
    }
  }
  return 0;
}
