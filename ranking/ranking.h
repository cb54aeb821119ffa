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

// How keys that are equal, or nearly, are told apart.
enum class Tties {
  // merantok-report's: the exact value of the printed numbers, then report
  // order.
  kExact,
  // merantok-design's: the key's value at the precision its table prints it
  // (PrintedKey), then the fewer resistors, then report order.
  kPrinted,
};

struct Tcriteria {
  Tkey key = Tkey::kError;
  Tdecimal Vout;  // kError, kWorst, kParts
  Tdecimal Ri;    // kRi
  Tfilters filters;
  Tties ties = Tties::kExact;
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

// Smaller ranks first: by parts (kParts only), then by value, then by the
// resistors of a tie (Tties::kPrinted only).
struct TrankKey {
  int parts = 0;
  Tdecimal value;
  int tie_parts = 0;
};
// With Tties::kPrinted the value is the key as merantok-design's table
// prints it: for error and parts |ErrorPercent| (taken back to volts, and
// |Voload - Vout| as printed where Vout is 0); for worst the farther end of
// the range from Vout, each end as RangeEnd gives it; for current Id to 4
// significant digits; for ri |Ri to 4 significant digits - the wanted Ri|.
TrankKey KeyOf(const Tcriteria& criteria, const TconfigFields& fields);
// -1, 0 or 1.
int Compare(const TrankKey& a, const TrankKey& b);

// How far the exact key of a line may lie above `printed`, the value of its
// key at the printed precision, and still be printed so: half a unit of that
// precision, for a search that bounds exact keys by a printed one. 0 for
// Tties::kExact.
double PrintedRoom(const Tcriteria& criteria, double printed);

// The printed precision, exactly, from a configuration line's numbers.
//
// `number`, a plain non-negative decimal that may end in an exponent
// ("18.761635", "357000", "1.0575e-02"), to `digits` significant digits as
// a plain decimal with every one of them ("1.500"): halves away from zero,
// or to the nearest such number above or below. "999.95" to 4 is "1000",
// "0.00699249" is "0.006992"; zero is "0".
enum class Trounding { kNearest, kUp, kDown };
std::string RoundedSignificant(std::string_view number, int digits,
                               Trounding rounding = Trounding::kNearest);
// The same from a finite double's 18 significant digits, for figures that
// are shown or tried, never ranked on.
std::string RoundedSignificant(double number, int digits, Trounding rounding = Trounding::kNearest);
// A plain decimal without the zeros that end its fraction: "0.2500" is
// "0.25", "1.000" is "1", "1000" stays.
std::string TrimmedDecimal(std::string plain);

// The error of a printed Voload against Vout, in percent to 3 decimals,
// halves away from zero, signed: "+0.003", "-0.109", "+0.000". Vout must not
// be 0.
std::string ErrorPercent(const Tdecimal& Voload, const Tdecimal& Vout);

// One end of the worst-case range: Voload moved by a printed spread, in
// volts to 5 decimals, halves away from zero.
std::string RangeEnd(const Tdecimal& Voload, const Tdecimal& spread);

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
