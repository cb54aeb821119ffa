// Ranking configuration lines: the keys, the filters, and the few best lines
// kept while a report streams past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ranking/decimal.h"
#include "report_line/config_sink.h"
#include "report_line/report_reader.h"

namespace merantok::report {

enum class Tkey {
  kError,    // |Voload - Vout|
  kWorst,    // the larger distance of Voload moved by either spread from Vout
  kCurrent,  // Id
  kRi,       // |Ri - the wanted Ri|
  kParts,    // resistors used, then kError
};

// Whether the key measures a distance from Vout: kError, kWorst and kParts.
bool RanksAgainstVout(Tkey key);

// The spread and current limits are inclusive: a line exactly at one
// passes. The Ri window excludes its ends, as merantok's own window does.
struct Tfilters {
  bool singles = false;                 // no parallel pair on either side
  std::optional<Tdecimal> max_spread;   // the larger magnitude of the two spreads, percent
  std::optional<Tdecimal> max_current;  // Id, milliamperes
  std::optional<Tdecimal> ri_min;       // ohms
  std::optional<Tdecimal> ri_max;
};

struct Tcriteria {
  Tkey key = Tkey::kError;
  Tdecimal Vout;  // kError, kWorst, kParts
  Tdecimal Ri;    // kRi
  Tfilters filters;
};

// A configuration line's numbers.
struct Tconfig {
  Tdecimal Vo, Voload, Id, Ri, SpreadUp, SpreadDown;
};
Tconfig ConfigOf(const TconfigFields& fields);

// Resistors in an element: 2 for a parallel pair "(a||b)", 1 for a single.
int ResistorsIn(std::string_view name);

// Each reads only the fields it needs.
bool Passes(const Tfilters& filters, const TconfigFields& fields);

// Smaller ranks first: by parts, then by value.
struct TrankKey {
  int parts = 0;
  Tdecimal value;
};
TrankKey KeyOf(const Tcriteria& criteria, const TconfigFields& fields);

struct Tranked {
  TrankKey key;
  std::uint64_t order = 0;  // report order, for ties
  std::string line;
};

// A double within `margin` of a key's value, to pass over lines that are
// plainly worse than every kept one without working out their exact key.
struct Tapprox {
  double value = 0;
  double margin = 0;
};
// False when a number has too many digits for the estimate to hold.
bool ApproximateKey(const Tcriteria& criteria, const TconfigFields& fields, Tapprox& approx);

// a ranks before b: the smaller key, on equal keys the earlier line.
bool RanksBefore(const Tranked& a, const Tranked& b);

// Keeps the `top` best passing configurations of one part of a report.
class TtopList : public TconfigSink {
 public:
  TtopList(const Tcriteria& criteria, std::size_t top) : criteria_(criteria), top_(top) {}
  // Without the estimate: every line's exact key is compared (for tests).
  void Exact() { estimate_ = false; }
  void Config(const TconfigFields& fields, std::string_view line, std::uint64_t order) override;

  // Every list's lines together, best first, at most `top`.
  static std::vector<Tranked> Merge(std::vector<TtopList>& lists, std::size_t top);

 private:
  const Tcriteria& criteria_;
  std::size_t top_;
  std::vector<Tranked> heap_;  // the worst kept line on top
  bool estimate_ = true;
  double worst_kept_ = 0;  // near the top line's key value, once the list is full
};

}  // namespace merantok::report
