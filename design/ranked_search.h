// The best configurations of the legs, ranked while searching: only the few
// best are kept, and only combinations that can still rank among them are
// evaluated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/design.h"
#include "design/legs.h"
#include "design/parts_on_hand.h"
#include "design/stop.h"
#include "ranking/ranking.h"
#include "report_line/report_reader.h"

namespace merantok::design {

// One accepted configuration that ranks.
struct Tfound {
  report::TrankKey key;  // from the configuration line's printed numbers
  std::uint64_t order;   // upper * n + lower: the report's order, for ties
  std::int32_t upper, lower;
  Tdivider divider;
  std::string line;  // the configuration line, without its line end
  // The same numbers between names the report reader reads (it knows the
  // program's names only, not series pairs): see FieldsOf.
  std::string numbers;
};

// The configuration line's fields, with the elements' own names.
TconfigFields FieldsOf(const Tfound& found, const Tlegs& legs);

// a ranks before b: the smaller key, on equal keys the earlier line.
bool RanksBefore(const Tfound& a, const Tfound& b);

struct TsearchCounts {
  std::uint64_t evaluated = 0;  // combinations given the exact evaluation
  std::uint64_t accepted = 0;   // of them, accepted by every limit
};

// The `top` best accepted configurations that pass the filters, best first,
// exactly as the ranking of the program's report with the same criteria
// orders them: merantok-report's with its exact ties, merantok-design's with
// the ties as printed.
// `stop`, when given, is asked now and then whether to give the search up.
// `on_hand`, when given, keeps only the combinations its stock holds, and
// with its `by_new` (and the `parts` key) ranks by the new values before
// the parts (the key's parts then stand for NewLead).
std::vector<Tfound> SearchBest(const Tlegs& legs, const Tsearch& search,
                               const report::Tcriteria& criteria, std::size_t top,
                               TsearchCounts* counts = nullptr, Tstop* stop = nullptr,
                               const TpartsOnHand* on_hand = nullptr);

// The same from every combination in report order, nothing skipped.
std::vector<Tfound> SearchBestPlain(const Tlegs& legs, const Tsearch& search,
                                    const report::Tcriteria& criteria, std::size_t top,
                                    const TpartsOnHand* on_hand = nullptr);

// The configuration line of an accepted combination, without its line end.
std::string ConfigLine(const Tcell& upper, const Tcell& lower, const Tdivider& divider);

}  // namespace merantok::design
