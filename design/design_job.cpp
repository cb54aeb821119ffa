/*
 * Carries a design request through to records of finished text. PrepareDesign gathers and checks
 * the parts, merges repeated ones when stock counts, and builds the legs and the search settings
 * into a job; AnswerDesign searches that job and turns each result into a row. If the search finds
 * nothing, a second pass over the same job collects the reasons and the nearest misses. Most
 * derived figures are worked out from the printed decimals instead of the floats, so they agree
 * with the numbers shown beside them.
 */
#include "design/design_job.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "design/diagnosis.h"
#include "design/question.h"
#include "ranking/decimal.h"
#include "report_line/report_reader.h"
#include "resolver/divider.h"
#include "resolver/number_format.h"

namespace merantok::design {

namespace {

using report::Tdecimal;

// The program's rendering of a stored quantity, as its report prints one.
std::string Fixed(Ext value, int precision) {
  char text[kFixedRoom];
  return std::string(text, RenderFixed(text, value, 1, precision));
}
std::string Fixed(float value, int precision) { return Fixed(X(value), precision); }

// Every digit of a stored quantity, as report::RoundedSignificant reads it:
// a float's exact value has fewer than 112 significant digits.
std::string AllDigits(float value) {
  // A sign, one digit, the point, 112 digits and a float's four-character exponent make 119
  // characters, so the text and its terminator fit.
  char text[160];
  std::snprintf(text, sizeof text, "%.112e", static_cast<double>(value));
  return text;
}

// The shortest decimal that `read` takes back to `stored`: the number the
// user wrote wherever it had no more digits than its float tells apart; the
// float's own nine digits where none does.
std::string Written(float stored, double shown, float (*read)(std::string_view)) {
  // `stored` and `shown` may differ in unit: a deviation is stored as 0.05 and shown as 5, and
  // `read` has to lead from the second back to the first. Trying the fewest digits first gives "5"
  // and not "5.00000007".
  for (int digits = 1; digits <= 9; ++digits) {
    const std::string candidate = report::TrimmedDecimal(report::RoundedSignificant(shown, digits));
    try {
      // Exact equality is meant: the text has to give the very same float, or the question shown
      // would differ from the one searched.
      if (read(candidate) == stored) return candidate;
    } catch (const EDesignInput&) {
      // Not a value the tool takes: a shorter or longer one may be.
    }
  }
  return report::TrimmedDecimal(report::RoundedSignificant(shown, 9));
}

// These readers give the option parsers the one signature Written takes. The option names in them
// would appear only in errors, which Written catches.
float ReadVoltage(std::string_view text) {
  std::string plain;
  return Voltage("--vin", text, plain);
}
float ReadDeviation(std::string_view text) { return Deviation("--deviation", text); }
float ReadResistance(std::string_view text) { return Resistance("--load", text); }
// Pmax is stored in watts, so the unit is attached to keep the number from being read in another
// one.
float ReadPower(std::string_view text) { return Power("--power", std::string(text) + "W"); }
float ReadTolerance(std::string_view text) { return Tolerance("--tolerance", text); }

TdesignCatalogue Catalogue(const TdesignRequest& request) {
  const bool file = request.eseries.empty();
  TdesignCatalogue catalogue =
      file ? ReadCatalogue(request.catalogue_name, request.catalogue, request.decimal_separator)
           : SeriesCatalogue(request.eseries, request.from, request.to);
  // The overrides come before the checks, so a request can supply a power limit that the file or
  // series lacks, or replace a negative tolerance.
  if (request.Pmax) catalogue.limits.Pmax = *request.Pmax;
  if (request.TolPercent) catalogue.limits.TolPercent = *request.TolPercent;
  // Written as a negated comparison so that NaN is refused along with 0 and negative limits. The
  // tolerance test below works the same way but lets 0 pass.
  if (!(catalogue.limits.Pmax > 0)) {
    throw EDesignInput(file ? std::string(request.catalogue_name) +
                                  " gives no power limit: add a line such as P250 (250 mW) or "
                                  "give --power 250mW"
                            : std::string("--eseries needs --power, such as --power 250mW"));
  }
  if (!(catalogue.limits.TolPercent >= 0)) {
    throw EDesignInput("a negative tolerance means nothing: give --tolerance 1 or fix the T line");
  }
  // Only a file can get here without values, as SeriesCatalogue throws for an empty range itself;
  // hence the catalogue's name in the message.
  if (catalogue.singles->count == 0) {
    throw EDesignInput(std::string(request.catalogue_name) + " holds no values");
  }
  return catalogue;
}

// Joins three sources: the printed fields of the configuration line, figures derived from those
// fields, and a new measurement of the divider for the dissipations.
TrankedRow RowOf(const TdesignJob& job, const Tfound& found, int rank) {
  const TconfigFields fields = FieldsOf(found, job.legs);
  TrankedRow row;
  row.rank = rank;
  row.upper = fields.upper;
  row.lower = fields.lower;
  row.Vo = fields.Vo;
  row.Voload = fields.Voload;
  row.Id = fields.Id;
  row.Ri = fields.Ri;
  row.SpreadUp = fields.SpreadUp;
  row.SpreadDown = fields.SpreadDown;
  const report::Tconfig config = report::ConfigOf(fields);
  const Tdecimal& Vout = job.criteria.Vout;
  // An error relative to a Vout of 0 has no percentage, so the field stays unset.
  if (!(Vout == Tdecimal())) row.error_percent = report::ErrorPercent(config.Voload, Vout);
  row.range_low = report::RangeEnd(config.Voload, config.SpreadDown);
  row.range_high = report::RangeEnd(config.Voload, config.SpreadUp);
  const Tcell& upper = job.legs.table.cells[found.upper];
  const Tcell& lower = job.legs.table.cells[found.lower];
  const Tmeasured m = MeasureDivider(upper, lower, job.search);
  row.Pupper = Fixed(m.Pupper, 6);
  row.Plower = Fixed(m.Plower, 6);
  // Rounded from the float's exact digits and not from the 6-decimal text, which would lose small
  // powers: 0.0000123456 W is 0.000012 there but 0.00001235 here.
  row.Pupper_shown = report::RoundedSignificant(AllDigits(m.Pupper), 4);
  row.Plower_shown = report::RoundedSignificant(AllDigits(m.Plower), 4);
  row.parts = report::ResistorsIn(upper.name) + report::ResistorsIn(lower.name);
  // The larger of the two spreads counts, whatever its sign. Spreads are in percent and Accuracy
  // is a fraction, hence the 100: a 6 % spread is wide for an Accuracy of 0.05.
  const double spread = std::max(std::fabs(static_cast<double>(found.divider.SpreadUp)),
                                 std::fabs(static_cast<double>(found.divider.SpreadDown)));
  row.wide_spread = spread > 100 * static_cast<double>(job.search.design.Accuracy);
  row.line = found.line;
  const std::int32_t cells[] = {found.upper, found.lower};
  for (const std::string_view name : job.on_hand.NewValues(cells))
    row.new_values.emplace_back(name);
  return row;
}

// A fraction's magnitude in percent, to three significant digits.
std::string Percent(double fraction) {
  return report::TrimmedDecimal(report::RoundedSignificant(std::fabs(100 * fraction), 3));
}

// The same, signed.
std::string SignedPercent(double fraction) {
  const std::string digits = Percent(fraction);
  // Zero gets a plus sign, and a fraction of -0.05 gives "-5".
  return (fraction < 0 && digits != "0" ? "-" : "+") + digits;
}

// Vout moved by the deviation asked, in volts to 5 decimals: the window's
// edge above (`sign` 1) or below (-1).
std::string WindowEdge(const TquestionShown& q, int sign) {
  const Tdecimal hundred = Tdecimal::Of("100");
  const Tdecimal deviation = Tdecimal::Of(q.deviation_percent);
  const Tdecimal factor = sign > 0 ? hundred + deviation : hundred - deviation;
  // Multiplies first and shifts by two decimal places last, all in decimals, so no binary rounding
  // enters: 5 V with 2 % gives 5 * 102 = 510, hence 5.1 V above, and 4.9 V below.
  return (Tdecimal::Of(q.Vout) * factor).Divided(2).Text(5);
}

TlimitMissRow LimitMissOf(Tlimit limit, const Tmeasured& m, const TquestionShown& q) {
  // In the order the search tests the limits: the quantity, its decimals in
  // the report's way, and the edge as the question gives it.
  const float values[kLimits] = {m.Vo, m.Voload, m.Plower, m.Pupper, m.Ri, m.Ri};
  constexpr int kDecimals[kLimits] = {5, 5, 6, 6, 3, 3};
  const std::string thresholds[kLimits] = {WindowEdge(q, 1), WindowEdge(q, -1), q.Pmax,
                                           q.Pmax,           q.RiMin,           q.RiMax};
  // The limit's number is the index into all three arrays, so a new or moved Tlimit needs its
  // entry at the same place in each.
  const int k = static_cast<int>(limit);
  TlimitMissRow row{limit, Fixed(values[k], kDecimals[k]), thresholds[k], ""};
  const double threshold = Tdecimal::Of(row.threshold).Approximate();
  const double value = Tdecimal::Of(row.value).Approximate();
  // Percent drops the sign, so falling short of a minimum also counts as positive: 4.8 V against
  // an edge of 4.9 V is 2.04 %. With an edge of 0 there is nothing to divide by, and the value
  // itself stands in for the ratio.
  row.excess_percent = Percent(threshold != 0 ? (value - threshold) / threshold : value);
  return row;
}

// Returns a reference into `q`, which must outlive its use. The switch names every setting without
// a default, and the deviation leaves it for the final return.
const std::string& AskedSetting(const TquestionShown& q, Tsetting setting) {
  switch (setting) {
    case Tsetting::kPower:
      return q.Pmax;
    case Tsetting::kLoad:
      return q.Rload;
    case Tsetting::kRiMin:
      return q.RiMin;
    case Tsetting::kRiMax:
      return q.RiMax;
    case Tsetting::kDeviation:
      break;
  }
  return q.deviation_percent;
}

TdiagnosisRows DiagnosisOf(const TdesignJob& job, const TquestionShown& q, Tstop* stop) {
  // Uses the same legs, limits and parts on hand as the search, so the counts explain that search
  // and no other.
  const Tdiagnosis diagnosis = Diagnose(job.legs, job.search, stop, &job.on_hand);
  TdiagnosisRows rows;
  rows.stock = job.on_hand.Stock();
  std::copy(std::begin(diagnosis.rejected), std::end(diagnosis.rejected), rows.rejected);
  rows.accepted = diagnosis.accepted;
  for (const TnearMiss& miss : diagnosis.near_misses) {
    TnearMissRow row;
    row.upper = job.legs.table.cells[miss.upper].name;
    row.lower = job.legs.table.cells[miss.lower].name;
    for (int limit = 0; limit < kLimits; ++limit) {
      // `failed` holds one bit for each limit, at the position of its Tlimit number: 5 means that
      // limits 0 and 2 failed.
      if (miss.failed & (1u << limit)) {
        row.fails.push_back(LimitMissOf(static_cast<Tlimit>(limit), miss.measured, q));
      }
    }
    row.load_is_cause = miss.load_is_cause;
    for (const TsettingChange& change : miss.changes) {
      row.passes_with.push_back({change.setting, change.value, AskedSetting(q, change.setting),
                                 SignedPercent(change.relative)});
    }
    row.Vo = Fixed(miss.measured.Vo, 5);
    row.Voload = Fixed(miss.measured.Voload, 5);
    // Amperes to milliamperes, multiplied in the wider type before the rounding to 6 decimals.
    row.Id = Fixed(X(miss.measured.Id) * 1000, 6);
    row.Ri = Fixed(miss.measured.Ri, 3);
    rows.near_misses.push_back(std::move(row));
  }
  return rows;
}

TquestionShown QuestionOf(const Tsearch& search, const report::Tcriteria& criteria) {
  const Tdesign& d = search.design;
  TquestionShown q;
  q.Vin = Written(d.Vin, d.Vin, ReadVoltage);
  // The ranking's Vout is the one written.
  q.Vout = report::TrimmedDecimal(criteria.Vout.Text(30));
  q.Ri_wanted = report::TrimmedDecimal(criteria.Ri.Text(30));
  q.deviation_percent = Written(d.Accuracy, 100 * static_cast<double>(d.Accuracy), ReadDeviation);
  q.Rload = Written(d.Rload, d.Rload, ReadResistance);
  q.RiMax = Written(d.RiMax, d.RiMax, ReadResistance);
  q.RiMin = Written(d.RiMin, d.RiMin, ReadResistance);
  q.Pmax = Written(search.limits.Pmax, search.limits.Pmax, ReadPower);
  q.TolPercent = Written(search.limits.TolPercent, search.limits.TolPercent, ReadTolerance);
  return q;
}

}  // namespace

TdesignJob PrepareDesign(const TdesignRequest& request) {
  if (request.by_new && !request.board) {
    throw EDesignInput(
        "--by new ranks by the values not yet on the board: give them with --reuse LIST or "
        "--reuse-file FILE");
  }
  TdesignCatalogue catalogue = Catalogue(request);
  std::vector<std::int32_t> owned;
  // Merging has to come before BuildLegs, since the legs are built from the merged singles and the
  // owned counts belong to that table. Without `stock` the list of counts stays empty.
  if (request.stock) {
    TstockedSingles stocked = MergeRepeated(*catalogue.singles);
    catalogue.singles = std::move(stocked.singles);
    owned = std::move(stocked.owned);
  }
  Tlegs legs = BuildLegs(*catalogue.singles, request.parallel, request.series);
  // An empty board and no board differ: with an empty one every value is new, with none the
  // question doesn't arise. The flag passed last keeps them apart once value_or has made both an
  // empty list.
  TpartsOnHand on_hand(legs, std::move(owned), request.board.value_or(std::vector<TboardValue>{}),
                       request.board.has_value());
  on_hand.by_new = request.by_new;
  const Tsearch search{request.design, catalogue.limits};
  report::Tcriteria criteria = request.criteria;
  // Replaces whatever tie rule the request carries. With `by_new` the key is replaced as well, as
  // parts decide between equal numbers of new values.
  criteria.ties = report::Tties::kPrinted;
  if (request.by_new) criteria.key = report::Tkey::kParts;
  return {std::move(catalogue), std::move(legs), std::move(on_hand), search, criteria, request.top};
}

TdesignAnswer AnswerDesign(const TdesignJob& job, Tstop* stop) {
  TdesignAnswer answer;
  answer.key = job.criteria.key;
  answer.by_new = job.on_hand.by_new;
  answer.board = job.on_hand.Board();
  answer.top = job.top;
  answer.elements = job.legs.Count();
  // Each leg can stand in either position, also paired with itself, so 100 legs give 10000
  // combinations.
  answer.combinations = answer.elements * answer.elements;
  const std::vector<Tfound> best =
      SearchBest(job.legs, job.search, job.criteria, job.top, &answer.searched, stop, &job.on_hand);
  // Has to be filled before the diagnosis, which takes its thresholds and asked values from these
  // texts.
  answer.question = QuestionOf(job.search, job.criteria);
  int rank = 0;
  for (const Tfound& found : best) answer.ranked.push_back(RowOf(job, found, ++rank));
  if (best.empty()) answer.diagnosis = DiagnosisOf(job, answer.question, stop);
  return answer;
}

TdesignAnswer AnswerDesign(const TdesignRequest& request) {
  // The temporary job lives until the call returns, and the answer holds its own strings. No
  // `stop` is passed, so this form runs to its end.
  return AnswerDesign(PrepareDesign(request));
}

}  // namespace merantok::design
