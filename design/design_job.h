// One design from a plain request to its answer as records: the parts read
// or made and checked, the legs, the ranked search, and the diagnosis when
// nothing passes. The output forms (design/output.h) only lay the records
// out; the full report (design/full_report.h) is written from the job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/design.h"
#include "design/catalogue_text.h"
#include "design/diagnosis.h"
#include "design/legs.h"
#include "design/parts_on_hand.h"
#include "design/ranked_search.h"
#include "design/stop.h"
#include "ranking/ranking.h"
#include "resolver/divider.h"

namespace merantok::design {

struct TdesignRequest {
  // Where the parts come from: the catalogue's bytes, read with the
  // decimal separator given; or, when `eseries` is set, that standard series
  // from `from` to `to`. Both views must outlive PrepareDesign.
  std::string_view catalogue_name;  // what messages call the catalogue
  std::string_view catalogue;
  char decimal_separator = '.';
  std::string eseries, from, to;
  std::optional<float> Pmax, TolPercent;  // override the catalogue's
  Tdesign design;
  bool parallel = false;
  bool series = false;
  // The parts on hand: with `stock` a value is owned as often as the
  // catalogue lists it, and repeated values are merged; `board` the values
  // already on the board; `by_new` ranks the fewest new values first, then
  // the job's parts key.
  bool stock = false;
  std::optional<std::vector<TboardValue>> board;
  bool by_new = false;
  report::Tcriteria criteria;
  std::size_t top = 10;
};

// The parts and the question, ready for the search and the full report.
// Its criteria break ties as the design's table prints its keys
// (report::Tties::kPrinted).
struct TdesignJob {
  TdesignCatalogue catalogue;  // its limits with the request's overrides
  Tlegs legs;
  TpartsOnHand on_hand;  // over the legs' table
  Tsearch search;
  report::Tcriteria criteria;
  std::size_t top = 0;
};

// The parts and the limits checked. EDesignInput for a catalogue the program
// would stop on, an unknown series or empty range, no power limit, a
// negative tolerance, no values, too many singles for pairs, or `by_new`
// without a board.
TdesignJob PrepareDesign(const TdesignRequest& request);

// One ranked configuration with everything the output forms show of it.
struct TrankedRow {
  int rank = 0;              // from 1
  std::string upper, lower;  // the elements' own names
  // The configuration line's numbers as it prints them, the spreads without
  // their '+': volts, milliamperes, ohms, percent.
  std::string Vo, Voload, Id, Ri, SpreadUp, SpreadDown;
  std::optional<std::string> error_percent;  // report::ErrorPercent; none when Vout is 0
  std::string range_low, range_high;         // report::RangeEnd of each spread
  std::string Pupper, Plower;                // each element's dissipation in watts, 6 decimals
  // The same to the 4 significant digits the table shows, as plain decimals
  // in watts.
  std::string Pupper_shown, Plower_shown;
  int parts = 0;             // resistors in both elements
  bool wide_spread = false;  // a tolerance spread wider than the deviation asked
  std::string line;          // the configuration line, without its line end
  // The names of its values not on the board, in the order its names give
  // them; empty without a board.
  std::vector<std::string> new_values;
};

// A limit a near miss fails, at the report's precision.
struct TlimitMissRow {
  Tlimit limit = Tlimit::kAboveUnloaded;
  // The quantity the limit tests, in LimitUnit(limit): volts to 5 decimals,
  // watts to 6, ohms to 3.
  std::string value;
  // The limit's edge: Vout moved by the deviation, to 5 decimals; P, or the
  // end of the Ri window, as asked.
  std::string threshold;
  std::string excess_percent;  // how far beyond, in percent of the threshold, 3 digits
};

// A value of the question changed so that a near miss passes.
struct TchangeRow {
  Tsetting setting = Tsetting::kPower;
  std::string value;           // the suggestion, a plain decimal in SettingUnit(setting)
  std::string from;            // the value asked, as written
  std::string change_percent;  // the change in percent of what was asked, signed, 3 digits
};

// One of the nearest combinations that fail one or two limits.
struct TnearMissRow {
  std::string upper, lower;             // the elements' names
  std::vector<TlimitMissRow> fails;     // in the order the search tests them
  bool load_is_cause = false;           // only the load pulls the output below the window
  std::vector<TchangeRow> passes_with;  // together they make it pass
  std::string Vo, Voload, Id, Ri;       // as a configuration line prints them
};

// Why nothing passes: the combinations each limit rejected first, those
// that pass every limit (and so fail the filters), and the near misses,
// the smallest change first.
struct TdiagnosisRows {
  std::uint64_t rejected[kLimits] = {};
  std::uint64_t accepted = 0;
  bool stock = false;  // some of those may need more of a value than is owned
  std::vector<TnearMissRow> near_misses;
};

// The question and the limits the search used, as the user wrote them:
// the shortest decimal the tool reads back as each stored value (so the
// number typed, whatever its notation), as plain decimals in volts,
// percent, ohms and watts; Vout, and the Ri --by ri ranks against, as the
// ranking measures against them.
struct TquestionShown {
  std::string Vin, Vout, deviation_percent, Rload, RiMax, RiMin, Pmax, TolPercent;
  std::string Ri_wanted;
};

struct TdesignAnswer {
  report::Tkey key = report::Tkey::kParts;
  bool by_new = false;  // the new values first, then `key`
  bool board = false;   // the rows say which values are new
  std::size_t top = 0;
  std::int64_t elements = 0;      // legs in either position
  std::int64_t combinations = 0;  // elements squared
  TsearchCounts searched;         // what the ranked search evaluated and accepted
  TquestionShown question;
  std::vector<TrankedRow> ranked;           // best first
  std::optional<TdiagnosisRows> diagnosis;  // when `ranked` is empty
};

// The ranked search over the job and its records. EDesignInput for a design
// that leaves every combination to be tried on too many elements; EFatal
// where the program's arithmetic faults; EDesignStopped when `stop` says so.
TdesignAnswer AnswerDesign(const TdesignJob& job, Tstop* stop = nullptr);

// Both steps at once, for a caller that writes no full report.
TdesignAnswer AnswerDesign(const TdesignRequest& request);

}  // namespace merantok::design
