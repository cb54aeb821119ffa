/*
 * Renders a design answer as a text table, plain lines, CSV or JSON, and explains in words why
 * nothing passed. Numbers arrive mostly as printed decimals and stay strings throughout:
 * Engineering moves the decimal point and picks a prefix without going through floating point,
 * while CSV and JSON keep the plain digits. TableText turns to DiagnosisText when no row was
 * ranked, whereas JsonText writes the results and the diagnosis side by side. An answer with a
 * board gains the new values in the table, CSV and JSON.
 */
#include "design/output.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "design/diagnosis.h"
#include "host/json_writer.h"
#include "host/version.h"
#include "ranking/exports.h"
#include "ranking/ranking.h"
#include "ranking/text_table.h"

namespace merantok::design {

namespace {

// The prefixes of 10^-12 to 10^12, a thousandfold apart.
constexpr std::string_view kPrefixes[] = {"p", "n", "\xC2\xB5", "m", "", "k", "M", "G", "T"};
// The bounds must match the ends of kPrefixes, since (group - kLowestPrefix) / 3 is used as its
// index: -12 gives entry 0 and 12 gives entry 8.
constexpr int kLowestPrefix = -12;
constexpr int kHighestPrefix = 12;

// floor(power / 3) * 3.
int Thousands(int power) { return (power >= 0 ? power / 3 : -((2 - power) / 3)) * 3; }

// digits x 10^exponent as a plain decimal.
std::string PlainOf(std::string digits, int exponent) {
  // A positive exponent only appends zeros: 22 with exponent 2 becomes 2200.
  if (exponent >= 0) return digits + std::string(static_cast<std::size_t>(exponent), '0');
  const auto decimals = static_cast<std::size_t>(-exponent);
  // Zeros are put in front until one digit is left before the point: 47 with exponent -3 is padded
  // to 0047 and becomes 0.047.
  if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
  digits.insert(digits.size() - decimals, ".");
  return digits;
}

// The first row fixes the number of columns, so rows must not be empty. Columns from right_from on
// are flagged for right alignment.
std::string Table(const std::vector<std::vector<std::string>>& rows, std::size_t right_from) {
  std::vector<bool> right(rows[0].size(), false);
  for (std::size_t c = right_from; c < right.size(); ++c) right[c] = true;
  return report::TextTable(rows, right);
}

// A printed number's digits as a JSON number: JSON has no '+'.
std::string_view Unsigned(std::string_view text) {
  // The text must not be empty, as front() reads its first character. A minus sign stays, being
  // valid JSON.
  return text.front() == '+' ? text.substr(1) : text;
}

// Writes one ranked configuration as an object. The measured values are passed on as the digits
// already printed, so JSON shows the same rounding as the row's strings.
void JsonRow(TjsonWriter& json, const TrankedRow& row, bool board) {
  json.BeginObject();
  json.Key("rank").Number(std::to_string(row.rank));
  json.Key("upper").String(row.upper);
  json.Key("lower").String(row.lower);
  // The error is null where Vout is 0 and no error is known.
  const std::pair<std::string_view, const std::string*> numbers[] = {
      {"vo_v", &row.Vo},
      {"voload_v", &row.Voload},
      {"id_ma", &row.Id},
      {"ri_ohm", &row.Ri},
      {"spread_up_pct", &row.SpreadUp},
      {"spread_down_pct", &row.SpreadDown},
      {"error_pct", row.error_percent ? &*row.error_percent : nullptr},
      {"range_low_v", &row.range_low},
      {"range_high_v", &row.range_high},
      {"p_upper_w", &row.Pupper},
      {"p_lower_w", &row.Plower}};
  // A null pointer in the list marks a value that is not known; its key is still written, so each
  // result has the same numeric members.
  for (const auto& [name, text] : numbers) {
    json.Key(name);
    if (text) {
      json.Number(Unsigned(*text));
    } else {
      json.Null();
    }
  }
  json.Key("parts").Number(std::to_string(row.parts));
  json.Key("spread_exceeds_deviation").Bool(row.wide_spread);
  json.Key("line").String(row.line);
  // Without a board the key is left out altogether; an empty array means that a board was given
  // and nothing new is needed.
  if (board) {
    json.Key("new_values").BeginArray();
    for (const std::string& name : row.new_values) json.String(name);
    json.EndArray();
  }
  json.EndObject();
}

// A failed limit's members, in the object open.
void JsonLimitMiss(TjsonWriter& json, const TlimitMissRow& miss) {
  json.Key("limit").String(LimitName(miss.limit));
  json.Key("value").Number(miss.value);
  json.Key("threshold").Number(miss.threshold);
  json.Key("unit").String(LimitUnit(miss.limit));
  json.Key("excess_pct").Number(miss.excess_percent);
}

// Writes one rejected configuration with the limits it fails and the changes that would let it
// pass. The list of fails must hold at least one entry, because the first is also written directly
// into the object.
void JsonNearMiss(TjsonWriter& json, const TnearMissRow& miss) {
  json.BeginObject();
  json.Key("upper").String(miss.upper);
  json.Key("lower").String(miss.lower);
  // The first limit it fails, as the document held it when a near miss
  // failed one limit only.
  JsonLimitMiss(json, miss.fails.front());
  // The full list repeats the first failed limit, so a reader of this array needs nothing from the
  // members above.
  json.Key("fails").BeginArray();
  for (const TlimitMissRow& fail : miss.fails) {
    json.BeginObject();
    JsonLimitMiss(json, fail);
    json.EndObject();
  }
  json.EndArray();
  json.Key("load_is_cause").Bool(miss.load_is_cause);
  json.Key("passes_with").BeginArray();
  for (const TchangeRow& change : miss.passes_with) {
    json.BeginObject();
    json.Key("name").String(SettingName(change.setting));
    json.Key("value").Number(change.value);
    json.Key("unit").String(SettingUnit(change.setting));
    json.Key("from").Number(change.from);
    // The plus sign of an increase is dropped, so a number without a sign is an increase and a
    // minus marks a decrease.
    json.Key("change_pct").Number(Unsigned(change.change_percent));
    json.EndObject();
  }
  json.EndArray();
  json.Key("vo_v").Number(miss.Vo);
  json.Key("voload_v").Number(miss.Voload);
  json.Key("id_ma").Number(miss.Id);
  json.Key("ri_ohm").Number(miss.Ri);
  json.EndObject();
}

void JsonDiagnosis(TjsonWriter& json, const TdiagnosisRows& diagnosis) {
  json.BeginObject();
  json.Key("accepted").Number(std::to_string(diagnosis.accepted));
  json.Key("rejected").BeginObject();
  // The loop's number serves both as the enumerator and as the index into rejected, so the values
  // of Tlimit must run from 0 to kLimits - 1 without gaps.
  for (int limit = 0; limit < kLimits; ++limit) {
    json.Key(LimitName(static_cast<Tlimit>(limit)))
        .Number(std::to_string(diagnosis.rejected[limit]));
  }
  json.EndObject();
  json.Key("near_misses").BeginArray();
  for (const TnearMissRow& miss : diagnosis.near_misses) JsonNearMiss(json, miss);
  json.EndArray();
  json.EndObject();
}

// The configuration's fields as merantok-report's exports take them.
TconfigFields ExportFields(const TrankedRow& row) {
  // The fields are filled by position, so this order must follow the declaration of TconfigFields;
  // swapping two strings would still compile.
  return {row.upper, row.lower, row.Vo, row.Voload, row.Id, row.Ri, row.SpreadUp, row.SpreadDown};
}

// The key and what breaks its ties, above the table.
std::string KeyLine(const TdesignAnswer& answer) {
  const TquestionShown& q = answer.question;
  const std::string against = " against " + q.Vout + " V";
  // Ranking by new values takes precedence over the key, which is not looked at in that case.
  if (answer.by_new) {
    return "ranked by new: the fewest values not on the board, then the fewest resistors, then "
           "the smallest error" +
           against;
  }
  switch (answer.key) {
    case report::Tkey::kParts:
      return "ranked by parts: the fewest resistors, then the smallest error" + against;
    case report::Tkey::kError:
      return "ranked by error: the smallest error" + against + ", then the fewest resistors";
    case report::Tkey::kWorst:
      // Dropping the 8 characters of " against" leaves the space and the voltage, so " against 5
      // V" ends the phrase as "nearest 5 V".
      return "ranked by worst: the worst-case range nearest" + against.substr(8) +
             ", then the fewest resistors";
    case report::Tkey::kCurrent:
      return "ranked by current: the lowest Id, then the fewest resistors";
    case report::Tkey::kRi:
      return "ranked by ri: Ri nearest " + Engineering(q.Ri_wanted, 0, 0, "") +
             ", then the fewest resistors";
  }
  // Reached only when the key is none of the enumerators above.
  return {};
}

// A change of the question as the diagnosis words it.
std::string ChangeWords(const TchangeRow& change, const TquestionShown& q) {
  // The setting decides the wording. For the Ri window just one bound changes, and the other is
  // taken from the question so that the whole window can be shown.
  std::string words;
  switch (change.setting) {
    case Tsetting::kPower:
      words = "P at least " + change.value + " W";
      break;
    case Tsetting::kLoad:
      words = "load at least " + Engineering(change.value, 0, 0, "");
      break;
    case Tsetting::kRiMin:
      words = "the Ri window to " + Engineering(change.value, 0, 0, "") + ".." +
              Engineering(q.RiMax, 0, 0, "");
      break;
    case Tsetting::kRiMax:
      words = "the Ri window to " + Engineering(q.RiMin, 0, 0, "") + ".." +
              Engineering(change.value, 0, 0, "");
      break;
    case Tsetting::kDeviation:
      words = "the deviation to " + change.value + " %";
      break;
  }
  // The percentage keeps its sign here, unlike in the JSON.
  return words + " (" + change.change_percent + " %)";
}

// Builds one line of the diagnosis: the two legs, each failed limit with its value and threshold,
// then the changes that together make the pair pass.
std::string NearMissLine(const TnearMissRow& miss, const TquestionShown& q) {
  std::string text =
      "  upper " + EngineeringName(miss.upper) + ", lower " + EngineeringName(miss.lower) + ": ";
  for (std::size_t k = 0; k < miss.fails.size(); ++k) {
    const TlimitMissRow& fail = miss.fails[k];
    const std::string unit(LimitUnit(fail.limit));
    if (k > 0) text += ", and ";
    text += std::string(LimitWords(fail.limit)) + ", " + fail.value + " " + unit + " against " +
            fail.threshold + " " + unit;
    // The remark about the load belongs to the lower limit under load alone, so a second failed
    // limit in the same line does not get it.
    if (miss.load_is_cause && fail.limit == Tlimit::kBelowLoaded)
      text += ", pulled down by the load";
  }
  text += "; passes with ";
  for (std::size_t k = 0; k < miss.passes_with.size(); ++k) {
    if (k > 0) text += " and ";
    text += ChangeWords(miss.passes_with[k], q);
  }
  return text + "\n";
}

}  // namespace

// Shows plain times 10^power with a prefix and unit; significant 0 keeps all digits but trailing
// zeros. For "4700" the leading digit stands at 10^3, so the group is 3, the mantissa 4.700 before
// trimming, and the result "4.7k". The text may hold only digits and one decimal point, because
// any other character would be collected as a digit.
std::string Engineering(std::string_view plain, int power, int significant, std::string_view unit) {
  // Rounding comes before the choice of prefix because it can carry into a new digit: 999.96 to
  // four digits is 1000, which belongs under k.
  const std::string rounded =
      significant > 0 ? report::RoundedSignificant(plain, significant) : std::string(plain);
  std::string digits;
  int exponent = 0;
  bool fraction = false;
  for (const char c : rounded) {
    if (c == '.') {
      fraction = true;
    } else {
      digits += c;
      // Each digit after the point lowers the exponent by one, so digits times 10^exponent remains
      // the value: 2.35 becomes 235 with exponent -2.
      exponent -= fraction ? 1 : 0;
    }
  }
  // Leading zeros go without touching the exponent, as they add nothing to the value. For a text
  // of zeros the search finds nothing, and the minimum turns that into erasing the whole string.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  const std::string blank = unit.empty() ? "" : " ";
  // Zero has no leading digit to choose a prefix by, so it is returned here.
  if (digits.empty()) return "0" + blank + std::string(unit);
  // The power of ten of the first digit: 0.047 has digits 47 and exponent -3, so lead is 1 - 3 =
  // -2, which falls in the group of -3 and shows as 47m.
  const int lead = static_cast<int>(digits.size()) - 1 + exponent + power;
  // Values outside the prefixes keep the nearest one and get a longer mantissa: 10^16 is written
  // as 10000T.
  const int group = std::clamp(Thousands(lead), kLowestPrefix, kHighestPrefix);
  std::string mantissa = PlainOf(digits, exponent + power - group);
  // Rounded already: only the zeros beyond the digits asked for go.
  mantissa = significant > 0 ? report::RoundedSignificant(mantissa, significant)
                             : report::TrimmedDecimal(mantissa);
  return mantissa + blank + std::string(kPrefixes[(group - kLowestPrefix) / 3]) + std::string(unit);
}

// Rewrites each number inside a name and copies everything else, so "(2200+100)" becomes
// "(2.2k+100)". A number has to begin with a digit; a point counts as part of it only after that.
std::string EngineeringName(std::string_view name) {
  std::string text;
  for (std::size_t pos = 0; pos < name.size();) {
    if (name[pos] < '0' || name[pos] > '9') {
      text += name[pos++];
      continue;
    }
    std::size_t end = pos;
    while (end < name.size() && ((name[end] >= '0' && name[end] <= '9') || name[end] == '.')) {
      ++end;
    }
    text += Engineering(name.substr(pos, end - pos), 0, 0, "");
    pos = end;
  }
  return text;
}

std::string TableText(const TdesignAnswer& answer) {
  // With no rows there is nothing to rank, so the reader gets the reasons instead, or an empty
  // text if no diagnosis was made.
  if (answer.ranked.empty()) return DiagnosisText(answer);
  const TquestionShown& q = answer.question;
  std::vector<std::vector<std::string>> rows = {{"rank", "upper", "lower", "Voload/V", "error/%",
                                                 "worst-case range/V", "Id", "Ri/ohm", "Pupper",
                                                 "Plower", "parts"}};
  for (const TrankedRow& row : answer.ranked) {
    // The star refers to the note below the table. Id is held in milliamperes, so it is passed
    // with power -3 to come out in amperes with the right prefix.
    rows.push_back({std::to_string(row.rank) + (row.wide_spread ? "*" : ""),
                    EngineeringName(row.upper), EngineeringName(row.lower), row.Voload,
                    row.error_percent.value_or("-"), row.range_low + " .. " + row.range_high,
                    Engineering(row.Id, -3, 4, "A"), Engineering(row.Ri, 0, 4, ""),
                    Engineering(row.Pupper_shown, 0, 4, "W"),
                    Engineering(row.Plower_shown, 0, 4, "W"), std::to_string(row.parts)});
    if (answer.board) rows.back().push_back(NewValuesShown(row.new_values));
  }
  // The heading is added under the same condition as the cells above, so that all rows keep the
  // same number of columns.
  if (answer.board) rows[0].push_back("new");
  // Rank and the two names stay left-aligned; the columns from Voload on are aligned right.
  std::string text = KeyLine(answer) + "\n" + Table(rows, 3);
  text +=
      "P = " + Engineering(q.Pmax, 0, 0, "W") + " per resistor, tolerance " + q.TolPercent + " %\n";
  // The note is printed only if at least one row carries the star.
  if (std::any_of(answer.ranked.begin(), answer.ranked.end(),
                  [](const TrankedRow& row) { return row.wide_spread; })) {
    text += "* the worst-case spread of the resistors' tolerance is wider than the deviation of " +
            q.deviation_percent + " % asked\n";
  }
  if (answer.board) text += kNewValuesNote;
  return text;
}

std::string LinesText(const TdesignAnswer& answer) {
  std::string text;
  for (const TrankedRow& row : answer.ranked) text += row.line + "\n";
  return text;
}

// Without a board the output is exactly the columns of the report's exports. With one, the extra
// column is inserted before the last character of the header and of each row, which relies on both
// ending in a single newline character.
std::string CsvText(const TdesignAnswer& answer) {
  std::string text(report::CsvHeader());
  if (!answer.board) {
    for (const TrankedRow& row : answer.ranked) text += report::CsvRow(ExportFields(row));
    return text;
  }
  // merantok-report's columns and the new values last.
  text.insert(text.size() - 1, ",new_values");
  for (const TrankedRow& row : answer.ranked) {
    std::string line = report::CsvRow(ExportFields(row));
    line.insert(line.size() - 1, "," + NewValuesField(row.new_values));
    text += line;
  }
  return text;
}

std::string JsonText(const TdesignAnswer& answer) {
  // Indexed by the value of Tkey, so the names must stay in the order of its enumerators.
  static constexpr std::string_view kKeys[] = {"error", "worst", "current", "ri", "parts"};
  const TquestionShown& q = answer.question;
  std::string out;
  // The writer appends to out, which must outlive it and receives the closing newline only after
  // the outer object has ended.
  TjsonWriter json(out);
  json.BeginObject();
  json.Key("tool").String("merantok-design");
  json.Key("version").String(kVersion);
  json.Key("key").String(answer.by_new ? "new" : kKeys[static_cast<int>(answer.key)]);
  json.Key("top").Number(std::to_string(answer.top));
  json.Key("elements").Number(std::to_string(answer.elements));
  json.Key("combinations").Number(std::to_string(answer.combinations));
  json.Key("design").BeginObject();
  const std::pair<std::string_view, const std::string*> values[] = {
      {"vin_v", &q.Vin},
      {"vout_v", &q.Vout},
      {"deviation_pct", &q.deviation_percent},
      {"load_ohm", &q.Rload},
      {"ri_max_ohm", &q.RiMax},
      {"ri_min_ohm", &q.RiMin},
      {"pmax_w", &q.Pmax},
      {"tolerance_pct", &q.TolPercent}};
  // The question's values are written without Unsigned, so they must not carry a plus sign.
  for (const auto& [name, value] : values) json.Key(name).Number(*value);
  json.EndObject();
  json.Key("results").BeginArray();
  for (const TrankedRow& row : answer.ranked) JsonRow(json, row, answer.board);
  json.EndArray();
  // The key is present in either case, with null when no diagnosis was made.
  json.Key("diagnosis");
  if (answer.diagnosis) {
    JsonDiagnosis(json, *answer.diagnosis);
  } else {
    json.Null();
  }
  json.EndObject();
  out += '\n';
  return out;
}

std::string DiagnosisText(const TdesignAnswer& answer) {
  if (!answer.diagnosis) return {};
  const TdiagnosisRows& dx = *answer.diagnosis;
  const std::string combinations = std::to_string(answer.combinations);
  const std::string beyond = dx.stock ? " or the stock" : "";
  // Two openings are needed because an empty ranking can have two causes: no combination met the
  // limits, or some did and were then removed by the filters or the stock.
  std::string text =
      dx.accepted == 0
          ? "nothing passes: of " + combinations + " combinations, rejected first by\n"
          : "nothing passes the filters" + beyond + ": of " + combinations + " combinations, " +
                std::to_string(dx.accepted) + " pass every limit, the others rejected first by\n";
  std::vector<std::vector<std::string>> rows;
  // Limits with a count of zero are listed too, so the table has kLimits rows and is never empty,
  // as Table requires.
  for (int limit = 0; limit < kLimits; ++limit) {
    rows.push_back(
        {std::to_string(dx.rejected[limit]), std::string(LimitWords(static_cast<Tlimit>(limit)))});
  }
  text += Table(rows, 0);
  if (!dx.near_misses.empty()) {
    text += "nearest, failing one or two limits, with the least change that makes each pass:\n";
    for (const TnearMissRow& miss : dx.near_misses) text += NearMissLine(miss, answer.question);
  }
  return text;
}

}  // namespace merantok::design
