/*
 * Turns catalogue bytes, or the name and range of a standard series, into the same record of
 * single resistors, limits and remarks. ReadCatalogue cuts the bytes at the end mark, splits them
 * into lines and acts on the kind of each; the first line it can't accept ends the reading with an
 * EDesignInput. The wording of that error comes from Problem, which runs the separate catalogue
 * check only then and falls back on the reader's own words. SeriesCatalogue checks the range
 * before it makes the values, and leaves the power limit at 0 for the caller to supply.
 */
#include "design/catalogue_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "catalogue/catalogue_build.h"
#include "catalogue/catalogue_check.h"
#include "catalogue/e_series.h"
#include "catalogue/quantities.h"
#include "catalogue/resistor_set.h"
#include "design/question.h"
#include "host/decimal_text.h"
#include "host/errors.h"
#include "host/float_ops.h"
#include "host/in_stream.h"

namespace merantok::design {

namespace {

constexpr char kEndMark = static_cast<char>(InStream::kEndMark);

// What the catalogue check says about the line, or `fallback`.
std::string Problem(std::string_view name, std::string_view bytes, char decimal_separator,
                    std::int64_t line, const std::string& fallback) {
  // The first finding for the line wins. Both sides have to number lines alike, so this gets the
  // bytes as the reader sees them, already cut at the end mark.
  std::string text = fallback;
  for (const maker::Tfinding& finding : maker::CheckCatalogue(bytes, decimal_separator)) {
    if (finding.line == line) {
      text = finding.text;
      break;
    }
  }
  return std::string(name) + ":" + std::to_string(line) + ": " + text;
}

// A "P" or "T" line as the program reads it, its letter become "0".
bool LimitValue(const std::string& line, char decimal_separator, float scale_down, float& stored) {
  // `scale_down` brings the number to the unit stored: P250 with 1000 becomes 0.25 W, while a
  // tolerance with 1 stays in percent.
  Ext value = 0;
  if (!ParseLimitLine(line, decimal_separator, value)) return false;
  // A fault in the arithmetic becomes a plain false, so that the caller can name the line. P1e42,
  // for example, would be 1e39 W, beyond the largest float of about 3.4e38.
  try {
    stored = Store(Quot(value, X(scale_down)));
  } catch (const EFatal&) {
    return false;
  }
  return true;
}

}  // namespace

TdesignCatalogue ReadCatalogue(std::string_view name, std::string_view bytes,
                               char decimal_separator) {
  TdesignCatalogue catalogue;
  const std::size_t end = bytes.find(kEndMark);
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  // Each line read appends at most one value, and there are at most one
  // more lines than line-end bytes.
  const auto ends =
      std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
  // CR LF counts as two line ends here, so the table may get more cells than values:
  // "100\r\n220\r\n" has four such bytes and gets five cells for two values. The upper bound keeps
  // a long file from asking for more cells than the lines read can fill.
  catalogue.singles = CreateTable(static_cast<std::int32_t>(
      std::min<std::ptrdiff_t>(ends + 1, std::ptrdiff_t{kMaxResistorSetLines} + 1)));
  std::size_t pos = 0;
  // Every line takes a number, blank and comment lines too, so messages match what an editor
  // shows. Reading ends without an error after kMaxResistorSetLines lines.
  for (std::int32_t number = 1; number <= kMaxResistorSetLines && pos < bytes.size(); ++number) {
    std::size_t stop = bytes.find_first_of("\r\n", pos);
    if (stop == std::string_view::npos) stop = bytes.size();
    const std::string line(bytes.substr(pos, std::min(stop - pos, kLineBufferSize)));
    // Moves on to the real line end even when the line was cut to the buffer's size, so the tail
    // of an overlong line is dropped and never read as a line of its own.
    pos = stop;
    if (pos < bytes.size()) pos += bytes.substr(pos, 2) == "\r\n" ? 2 : 1;

    // Always throws, so the code after a call runs only for an accepted line.
    const auto fail = [&](const std::string& fallback) {
      throw EDesignInput(Problem(name, bytes, decimal_separator, number, fallback));
    };
    switch (KindOfLine(line)) {
      case TlineKind::kComment:
      case TlineKind::kBlank:
        break;
      case TlineKind::kRemark:
        catalogue.remarks.push_back(line);
        break;
      case TlineKind::kPower:
        // Each limit line overwrites the one before: P250 followed by P500 leaves 0.5 W.
        if (!LimitValue(line, decimal_separator, 1000, catalogue.limits.Pmax)) {
          fail("not a power limit in milliwatts, such as P250");
        }
        break;
      case TlineKind::kTolerance:
        if (!LimitValue(line, decimal_separator, 1, catalogue.limits.TolPercent)) {
          fail("not a tolerance in percent, such as T1");
        }
        break;
      case TlineKind::kValue: {
        std::int64_t value = 0;
        if (!ParseResistorInteger(line, value)) fail("'" + line + "' is not a valid integer value");
        // Keeps the low 32 bits as a signed number, so 2147483648, if the parse lets it through,
        // turns negative and is refused below.
        const auto ohms = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        // The search divides by every value: 0 faults, and a negative one
        // means nothing electrically.
        if (ohms <= 0) fail("a value of " + std::to_string(ohms) + " ohms: remove the line");
        AddSingle(*catalogue.singles, ohms);
        break;
      }
    }
  }
  return catalogue;
}

TdesignCatalogue SeriesCatalogue(std::string_view series, std::string_view from,
                                 std::string_view to) {
  const maker::Eseries* found = maker::FindSeries(series);
  if (!found) {
    std::string names;
    for (const maker::Eseries& each : maker::AllSeries()) {
      names += names.empty() ? "" : ", ";
      names += each.name;
    }
    throw EDesignInput("--eseries '" + std::string(series) + "': no such series; one of " + names);
  }
  std::string from_plain, to_plain;
  // Only the plain decimal text is wanted from these calls, such as "1000" for 1k; the float
  // returned is dropped.
  Resistance("--from", from, from_plain);
  Resistance("--to", to, to_plain);
  const auto whole = [](std::string_view option, const std::string& plain) {
    // The order matters: the length is tested before std::stoll, which would throw its own
    // exception on a number too long for it. Ten digits are enough for 2147483647, and a larger
    // ten-digit number such as 3000000000 fails the last comparison.
    if (plain.find('.') != std::string::npos || plain.size() > 10 ||
        std::stoll(plain) > maker::kMaxOhms) {
      throw EDesignInput(std::string(option) + " '" + plain +
                         "': a whole number of ohms up to 2147483647");
    }
    return std::stoll(plain);
  };
  const std::int64_t low = whole("--from", from_plain);
  const std::int64_t high = whole("--to", to_plain);
  if (low < maker::LowestWholeOhms(*found)) {
    throw EDesignInput(std::string(found->name) + " values are whole ohms only from " +
                       std::to_string(maker::LowestWholeOhms(*found)) +
                       " ohms up: start at --from " +
                       std::to_string(maker::LowestWholeOhms(*found)) + " or above");
  }
  TdesignCatalogue catalogue;
  catalogue.singles = CreateTable();
  for (const std::int32_t value : maker::SeriesValues(*found, low, high)) {
    AddSingle(*catalogue.singles, value);
  }
  // A valid range can still fall between two neighbours: E12 has nothing from 4800 to 5500, since
  // 4700 is followed by 5600.
  if (catalogue.singles->count == 0) {
    throw EDesignInput("no " + std::string(found->name) + " value lies from " + from_plain +
                       " to " + to_plain + " ohms");
  }
  // The series' designated tolerance, as a "T" line of it in percent reads.
  Ext tolerance = 0;
  // The series holds its tolerance in thousandths of a percent, so the 10 % of E12 is 10000 and is
  // parsed as "10000e-3".
  ParseConsoleNumber(std::to_string(found->tolerance_milli) + "e-3", tolerance);
  catalogue.limits.TolPercent = Store(tolerance);
  return catalogue;
}

}  // namespace merantok::design
