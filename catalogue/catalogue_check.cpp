/*
 * Runs a whole catalogue through TcatalogueStream in one go and gathers what the stream hands on.
 * Collected feeds the bytes, calls Finish and returns the filled sink. CheckCatalogue takes the
 * sorted findings from it; FixCatalogue also takes the corrected text and keeps just the findings
 * not marked fixable.
 */
#include "catalogue/catalogue_check.h"

#include <algorithm>
#include <utility>

namespace merantok::maker {

namespace {

// Everything in memory, in line order.
class TcollectSink : public TcheckSink {
 public:
  void Finding(const Tfinding& finding) override { findings.push_back(finding); }
  void Text(std::string_view piece) override { text += piece; }

  std::vector<Tfinding> Sorted() {
    // Stable, so findings of the same line and stage stay in the order the stream reported them.
    std::stable_sort(findings.begin(), findings.end(), [](const Tfinding& a, const Tfinding& b) {
      return a.line != b.line ? a.line < b.line : a.stage < b.stage;
    });
    // Moved out, so a sink gives its findings once.
    return std::move(findings);
  }

  std::vector<Tfinding> findings;
  std::string text;
};

// The whole file in one piece, every line checked even where the file
// looks like no catalogue.
TcollectSink Collected(std::string_view bytes, char decimal_separator, bool keep_rest) {
  TcollectSink sink;
  TcatalogueStream stream(decimal_separator, sink, {.spot_foreign = false, .keep_rest = keep_rest});
  stream.Feed(bytes);
  stream.Finish();
  return sink;
}

}  // namespace

std::vector<Tfinding> CheckCatalogue(std::string_view bytes, char decimal_separator) {
  return Collected(bytes, decimal_separator, false).Sorted();
}

Tfixed FixCatalogue(std::string_view bytes, char decimal_separator) {
  TcollectSink sink = Collected(bytes, decimal_separator, true);
  Tfixed fixed;
  fixed.text = std::move(sink.text);
  for (Tfinding& finding : sink.Sorted()) {
    if (!finding.fixable) fixed.unfixed.push_back(std::move(finding));
  }
  return fixed;
}

}  // namespace merantok::maker
