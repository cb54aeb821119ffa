/*
 * Tests the catalogue maker from command-line words to finished text. Build sends the words
 * through the argument parser and BuildCatalogue, and ErrorOf returns the message when either
 * refuses. The first tests check counts, range ends and refusals, the next ones the exact text and
 * its line ends. The last test closes the loop: it renders catalogues, feeds them to the program's
 * own ReadResistorSet and compares names, values, limits and remarks with what was built.
 */
#include "catalogue/catalogue_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/element_table.h"
#include "catalogue/quantities.h"
#include "catalogue/resistor_set.h"
#include "host/console.h"
#include "host/in_stream.h"
#include "host/out_stream.h"
#include "tools/merantok-catalogue/catalogue_options.h"

namespace merantok::maker {
namespace {

TmadeCatalogue Build(std::vector<std::string_view> args) {
  return BuildCatalogue(ParseArguments(args));
}

// Only EUsage is caught; any other exception fails the calling test. A build that succeeds gives
// an empty text, in which no expected fragment is found, so a missing refusal fails too.
std::string ErrorOf(std::vector<std::string_view> args) {
  try {
    Build(args);
  } catch (const EUsage& error) {
    return error.what();
  }
  return "";
}

// 989 singles and their 489555 pairs take 490544 cells; 990 would need 491535.
TEST(MaxPairedSingles, LargestCatalogueWhosePairsFit) { EXPECT_EQ(MaxPairedSingles(), 989); }

TEST(SeriesValues, RangeEndsAreInclusive) {
  struct Case {
    std::vector<std::string_view> args;
    std::size_t count;
    std::int32_t first;
    std::int32_t last;
  };
  // A count of 5 * 24 + 1 is five whole decades plus the 1M that opens the next. E24 from 12 to 90
  // loses 10, 11 and 91, which leaves 21 values ending at 82. From 1G to the 32-bit limit the last
  // value is 2000000000, since the next would be 2.2G.
  const std::vector<Case> cases = {
      {{"--series", "E24", "--from", "10", "--to", "1M"}, 5 * 24 + 1, 10, 1000000},
      {{"--series", "E12", "--from", "10", "--to", "1M"}, 5 * 12 + 1, 10, 1000000},
      {{"--series", "E96", "--from", "100", "--to", "1M"}, 4 * 96 + 1, 100, 1000000},
      {{"--series", "E24", "--from", "11", "--to", "91"}, 23, 11, 91},
      {{"--series", "E24", "--from", "12", "--to", "90"}, 21, 12, 82},
      {{"--series", "E12", "--from", "4k7", "--to", "4.7k"}, 1, 4700, 4700},
      {{"--series", "E192", "--from", "9.09k", "--to", "9.31k"}, 3, 9090, 9310},
      {{"--series", "E24", "--decades", "1-5"}, 5 * 24, 10, 910000},
      {{"--series", "E3", "--decades", "1"}, 3, 10, 47},
      {{"--series", "E192", "--decades", "8"}, 192, 100000000, 988000000},
      {{"--series", "E48", "--decades", "2-8"}, 7 * 48, 100, 953000000},
      {{"--series", "E24", "--from", "1G", "--to", "2147483647"}, 8, 1000000000, 2000000000},
      {{"--series", "E6", "--from", "10", "--to", "10"}, 1, 10, 10},
  };
  for (const Case& c : cases) {
    // Names the case by its second and fourth words, so each case needs at least four.
    SCOPED_TRACE(std::string(c.args[1]) + " " + std::string(c.args[3]));
    const TmadeCatalogue catalogue = Build(c.args);
    // Stops the test on a wrong count, so front and back are not read from an empty list.
    ASSERT_EQ(catalogue.values.size(), c.count);
    EXPECT_EQ(catalogue.values.front(), c.first);
    EXPECT_EQ(catalogue.values.back(), c.last);
    EXPECT_TRUE(std::is_sorted(catalogue.values.begin(), catalogue.values.end()));
  }
}

TEST(SeriesValues, EveryDecadeRepeatsTheTable) {
  const Eseries& series = *FindSeries("E24");
  const std::vector<std::int32_t> values = SeriesValues(series, 10, 999999);
  // The range ends just below 1000000, which gives exactly five full decades and lets the index
  // split evenly into decade and table position.
  ASSERT_EQ(values.size(), 5 * series.decade.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t decade = i / series.decade.size();
    // At i = 30 the decade is 1 and the position 6, so the value is 18 * 10 = 180.
    EXPECT_EQ(values[i], series.decade[i % series.decade.size()] * std::pow(10, decade)) << i;
  }
}

TEST(SeriesValues, RangesWithoutWholeOhmsOrValuesAreRefused) {
  // Each text is a fragment that the message must contain. The last case asks for one value more
  // than the room left by the three header lines, and its range is wide enough that only the line
  // limit can refuse it.
  const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> cases = {
      {{"--series", "E96", "--from", "10", "--to", "1M"}, "from 100 ohms up: start at --from 100"},
      {{"--series", "E96", "--decades", "1-5"}, "or --decades 2"},
      {{"--series", "E192", "--from", "99", "--to", "1k"}, "start at --from 100"},
      {{"--series", "E24", "--from", "1", "--to", "1k"}, "start at --from 10 or --decades 1"},
      {{"--series", "E3", "--decades", "0-2"}, "E3 values are whole ohms only from 10"},
      {{"--series", "E12", "--from", "11", "--to", "11"}, "no E12 value lies from 11 to 11 ohms"},
      {{"--series", "E24", "--from", "2.2G", "--to", "2.2G"}, "above 2147483647"},
      {{"--log", "12", "--from", "10", "--to", "20"}, "only 11 whole-ohm values lie from 10 to 20"},
      {{"--log", "490698", "--from", "1", "--to", "1G"}, "room for 490697 values"},
  };
  for (const auto& [args, why] : cases) {
    const std::string error = ErrorOf(args);
    EXPECT_NE(error.find(why), std::string::npos) << args[1] << " " << args[3] << ": " << error;
  }
}

TEST(RenderCatalogue, RemarkLimitsAndValuesWithCrLf) {
  // Neither limit is given here, so the power is the maker's default and the 40 % comes with the
  // series.
  EXPECT_EQ(RenderCatalogue(Build({"--series", "E3", "--decades", "1"})),
            "# E3 series, 10 to 47 ohms, 250 mW, 40 %\r\nP250\r\nT40\r\n10\r\n22\r\n47\r\n");
  // A single value is named alone in the remark, without "to". The remark shows 62.5 and 0.1,
  // while the P and T lines carry the same numbers as 625e-1 and 1e-1.
  EXPECT_EQ(RenderCatalogue(Build({"--series", "E192", "--from", "9.2k", "--to", "9.2k", "--power",
                                   "62.5", "--tolerance", "0.1"})),
            "# E192 series, 9.2k ohms, 62.5 mW, 0.1 %\r\nP625e-1\r\nT1e-1\r\n9200\r\n");
  // Three values spread evenly in the logarithm from 1 to 1000000 put 1000 in the middle. The
  // values are written as plain digits even where the remark shortens them to 1M.
  EXPECT_EQ(RenderCatalogue(Build({"--log", "3", "--from", "1", "--to", "1M", "--power", "125"})),
            "# 3 log-spread values, 1 to 1M ohms, 125 mW, 1 %\r\nP125\r\nT1\r\n1\r\n1000\r\n"
            "1000000\r\n");
  EXPECT_EQ(Build({"--series", "E24", "--from", "10", "--to", "1M"}).remark,
            "# E24 series, 10 to 1M ohms, 250 mW, 5 %");
  EXPECT_EQ(Build({"--series", "E96", "--decades", "2-5"}).remark,
            "# E96 series, 100 to 976k ohms, 250 mW, 1 %");
  EXPECT_EQ(Build({"--series", "E192", "--decades", "2"}).remark,
            "# E192 series, 100 to 988 ohms, 250 mW, 0.5 %");
}

TEST(RenderCatalogue, EveryLineEndsWithCrLf) {
  const std::string text = RenderCatalogue(Build({"--series", "E192", "--decades", "2-8"}));
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Checked from both sides: a CR must be followed by LF, and an LF preceded by CR, so neither
    // can stand alone. The size and index assertions come first to keep the neighbour's index
    // inside the text.
    if (text[i] == '\r') {
      ASSERT_LT(i + 1, text.size());
      ASSERT_EQ(text[i + 1], '\n') << i;
    } else if (text[i] == '\n') {
      ASSERT_GT(i, 0u);
      ASSERT_EQ(text[i - 1], '\r') << i;
      ++lines;
    }
  }
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // Three header lines and seven decades of 192 values make 1347 lines; counting at LF also shows
  // that the last line is ended.
  EXPECT_EQ(lines, 3 + 7 * 192u);
}

// What merantok's own reader makes of a generated catalogue.
struct Tread {
  std::unique_ptr<Txset> table = CreateTable();
  Tlimits limits;
  std::string console;
  std::vector<std::string> remarks;
};

// Reads the text with an empty keyboard and a screen kept in memory. Remarks and screen text are
// copied into strings, because the streams they come from end with this function.
Tread ReadBack(const std::string& text, char separator) {
  Tread read;
  InStream rset(text);
  InStream keyboard("");
  OutStream screen;
  Console console(keyboard, screen);
  ReadResistorSet(rset, *read.table, read.limits, separator, console,
                  [&read](std::string_view remark) { read.remarks.emplace_back(remark); });
  read.console = std::string(screen.Collected());
  return read;
}

TEST(RenderCatalogue, ReadsBackThroughTheProgramsReader) {
  // The log-spread case fills the reader's line limit exactly: 490697 values and three header
  // lines.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--series", "E3", "--decades", "1-8"},
      {"--series", "E6", "--decades", "1-8"},
      {"--series", "E12", "--from", "10", "--to", "1M", "--tolerance", "5"},
      {"--series", "E24", "--decades", "1-8", "--power", "125", "--tolerance", "0.25"},
      {"--series", "E48", "--decades", "2-8", "--power", "62.5"},
      {"--series", "E96", "--from", "100", "--to", "2147483647", "--power", "0.125mW"},
      {"--series", "E192", "--decades", "2-8", "--power", "3000", "--tolerance", "0.05"},
      {"--log", "490697", "--from", "1", "--to", "2147483647", "--tolerance", "12.5"},
  };
  for (const std::vector<std::string_view>& args : cases) {
    SCOPED_TRACE(std::string(args[1]) + " " + std::string(args[3]));
    const TmadeCatalogue catalogue = Build(args);
    const std::string text = RenderCatalogue(catalogue);
    // The same text must give the same limits under either decimal separator.
    for (char separator : {'.', ','}) {
      const Tread read = ReadBack(text, separator);
      // Stops on a wrong count, so the loop below compares only cells that the reader filled.
      ASSERT_EQ(read.table->count, static_cast<std::int32_t>(catalogue.values.size()));
      for (std::size_t i = 0; i < catalogue.values.size(); ++i) {
        const Tcell& cell = read.table->cells[i];
        ASSERT_EQ(cell.name, std::to_string(catalogue.values[i])) << i;
        // The name keeps every digit, while the value is the nearest float, which for large
        // resistances can differ from the whole number.
        ASSERT_EQ(cell.value, static_cast<float>(catalogue.values[i])) << i;
      }
      // Thousandths of a milliwatt become watts, so 250000 gives 0.25; the tolerance stays in
      // percent, so 5000 gives 5. Both sides are rounded to float by Store, which makes exact
      // comparison valid.
      EXPECT_EQ(read.limits.Pmax, Store(static_cast<Ext>(catalogue.power_milli) / 1000000));
      EXPECT_EQ(read.limits.TolPercent, Store(static_cast<Ext>(catalogue.tolerance_milli) / 1000));
      // RunSequence takes a Pmax of 0 as no power limit and skips the search, so even the smallest
      // power here must stay above it.
      EXPECT_GT(read.limits.Pmax, 0);
      EXPECT_EQ(read.remarks, std::vector<std::string>{catalogue.remark});
      EXPECT_TRUE(read.console.starts_with(">" + catalogue.remark + "\r\n"));
    }
  }
}

}  // namespace
}  // namespace merantok::maker
