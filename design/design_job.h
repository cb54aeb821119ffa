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
#include "design/legs.h"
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
  report::Tcriteria criteria;
  std::size_t top = 10;
};

// The parts and the question, ready for the search and the full report.
struct TdesignJob {
  TdesignCatalogue catalogue;  // its limits with the request's overrides
  Tlegs legs;
  Tsearch search;
  report::Tcriteria criteria;
  std::size_t top = 0;
};

// The parts and the limits checked. EDesignInput for a catalogue the program
// would stop on, an unknown series or empty range, no power limit, a
// negative tolerance, no values, or too many singles for pairs.
TdesignJob PrepareDesign(const TdesignRequest& request);

// One ranked configuration with everything the output forms show of it.
struct TrankedRow {
  int rank = 0;              // from 1
  std::string upper, lower;  // the elements' own names
  // The configuration line's numbers as it prints them, the spreads without
  // their '+': volts, milliamperes, ohms, percent.
  std::string Vo, Voload, Id, Ri, SpreadUp, SpreadDown;
  std::optional<std::string> error_percent;  // "+0.123"; none when Vout is 0
  std::string range_low, range_high;         // the worst-case range in volts, 5 decimals
  std::string Pupper, Plower;                // each element's dissipation in watts, 6 decimals
  int parts = 0;                             // resistors in both elements
  bool wide_spread = false;                  // a tolerance spread wider than the deviation asked
  std::string line;                          // the configuration line, without its line end
};

// One of the nearest combinations that fail a single limit.
struct TnearMissRow {
  std::string upper, lower;  // the elements' names
  Tlimit limit = Tlimit::kAboveUnloaded;
  double value = 0;           // the quantity the limit tests, in LimitUnit(limit)
  double threshold = 0;       // the limit's edge, in the same unit
  double excess_percent = 0;  // how far beyond it, in percent of the threshold
  std::string Vo, Voload;     // volts, 5 decimals
  double Id_mA = 0;
  std::string Ri;  // ohms, 3 decimals
};

// Why nothing passes: the combinations each limit rejected first, those
// that pass every limit (and so fail the filters), and the near misses,
// nearest first.
struct TdiagnosisRows {
  std::uint64_t rejected[kLimits] = {};
  std::uint64_t accepted = 0;
  std::vector<TnearMissRow> near_misses;
};

// The question and the limits the search used, in the units the forms show.
struct TquestionShown {
  double Vin = 0, Vout = 0;                // volts
  double deviation_percent = 0;            // the Accuracy asked, in percent
  double Rload = 0, RiMax = 0, RiMin = 0;  // ohms
  double Pmax = 0;                         // watts per resistor
  double TolPercent = 0;
  std::string Pmax_watts;  // Pmax with 6 decimals, as the table's footing gives it
};

struct TdesignAnswer {
  report::Tkey key = report::Tkey::kError;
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
