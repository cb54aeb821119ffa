/*
 * Checks what options a command line becomes, which message a bad one gets, and whether the
 * written documents agree with the option and status tables. Parse serves the command lines that
 * should be accepted: an EUsage escaping from it fails the test. ErrorOf serves the others and
 * turns the exception into its text. The last test reads the manual page and the README from the
 * source tree, so that tree must be there when the test runs.
 */
#include "tools/merantok-catalogue/catalogue_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/quantities.h"
#include "tests/support/tool_docs.h"

namespace merantok::maker {
namespace {

// The argument vector is gone when this returns. The options may still hold views of its texts,
// which works because the tests pass string literals.
TcatalogueOptions Parse(std::vector<std::string_view> args) { return ParseArguments(args); }

// Returns "" for a command line that was accepted. Only EUsage is caught, so another exception
// type fails the test instead of passing for a message.
std::string ErrorOf(std::vector<std::string_view> args) {
  try {
    ParseArguments(args);
  } catch (const EUsage& error) {
    return error.what();
  }
  return "";
}

TEST(ParseArguments, SeriesWithRange) {
  // Mixes forms that must read alike: --series for --eseries, a series name in small letters, and
  // a value after a space or after an equals sign.
  const TcatalogueOptions options = Parse({"--series", "e24", "--from", "10", "--to=1M"});
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(options.series, nullptr);
  EXPECT_EQ(options.series->name, "E24");
  EXPECT_EQ(options.from, 10);
  EXPECT_EQ(options.to, 1000000);
  // What was not given stays empty; the defaults the help names are not filled in by the parser.
  EXPECT_FALSE(options.first_decade);
  EXPECT_FALSE(options.power_milli);
  EXPECT_FALSE(options.tolerance_milli);
}

TEST(ParseArguments, SeriesWithDecadesAndLimits) {
  const TcatalogueOptions options =
      Parse({"--decades=2-6", "--eseries=E96", "--power", "62.5", "--tolerance", "0.5"});
  EXPECT_EQ(options.series->name, "E96");
  EXPECT_EQ(options.first_decade, 2);
  EXPECT_EQ(options.last_decade, 6);
  // Both limits are held in thousandths: 62.5 mW is 62500 and 0.5 percent is 500.
  EXPECT_EQ(options.power_milli, 62500);
  EXPECT_EQ(options.tolerance_milli, 500);
  // A single decade sets both ends, so the request never has a first decade without a last.
  const TcatalogueOptions one = Parse({"--series", "E12", "--decades", "3"});
  EXPECT_EQ(one.first_decade, 3);
  EXPECT_EQ(one.last_decade, 3);
  // Power and tolerance with their units, as the other tools take them.
  const TcatalogueOptions units = Parse({"--eseries", "E24", "--from", "1k", "--to", "100k",
                                         "--power", "0.25W", "--tolerance", "5%"});
  EXPECT_EQ(units.series->name, "E24");
  EXPECT_EQ(units.from, 1000);
  // 0.25 W is 250 mW and so 250000: the unit typed changes the factor, not the unit stored.
  EXPECT_EQ(units.power_milli, 250000);
  EXPECT_EQ(units.tolerance_milli, 5000);
  EXPECT_EQ(Parse({"--eseries", "E24", "--decades", "1", "--power", "125mW"}).power_milli, 125000);
}

TEST(ParseArguments, LogSpread) {
  const TcatalogueOptions options = Parse({"--log", "1000", "--from", "1", "--to", "10M"});
  // A null series beside a set count is what tells a logarithmic spread from a series.
  EXPECT_EQ(options.series, nullptr);
  EXPECT_EQ(options.log, 1000);
  EXPECT_EQ(options.from, 1);
  EXPECT_EQ(options.to, 10000000);
}

TEST(ParseArguments, HelpWinsWherePlaced) {
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"-h"}).help);
  // E99 is no series, but the parser returns for --help before it converts any value.
  EXPECT_TRUE(Parse({"--series", "E99", "--help"}).help);
  EXPECT_TRUE(Parse({"--check", "--version"}).version);
  // An unknown option is one wherever it stands, --help or not.
  EXPECT_EQ(ErrorOf({"--bogus", "--version"}), "unknown option '--bogus'");
  EXPECT_EQ(ErrorOf({"--frobnicate"}), "unknown option '--frobnicate'");
}

// Pairs each command line with a piece of its message, so the wording around that piece may
// change. Where a line has several faults, the case also fixes which one is reported: "--series
// E24" alone lacks both ends and must name --from.
TEST(ParseArguments, BadCommandLinesSayWhatIsWrong) {
  // --eseries followed by --series counts as the same option given twice, and the message carries
  // the second spelling. "1-" is refused for the empty text after its dash, with the same message
  // as "1-9".
  const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> cases = {
      {{}, "give --eseries NAME or --log N"},
      {{"--from", "10", "--to", "1M"}, "give --eseries NAME or --log N"},
      {{"--series", "E24", "--log", "10", "--from", "1", "--to", "100"}, "not both"},
      {{"--series", "E25", "--decades", "1"}, "--series 'E25': not a series"},
      {{"--series", "E24", "--series", "E12", "--decades", "1"}, "--series given twice"},
      {{"--eseries", "E24", "--series", "E12", "--decades", "1"}, "--series given twice"},
      {{"--eseries", "E25", "--decades", "1"}, "--eseries 'E25': not a series"},
      {{"--series", "E24", "--from", "10", "--from", "20", "--to", "1k"}, "--from given twice"},
      {{"--series", "E24", "--decades", "1", "--decades", "2"}, "--decades given twice"},
      {{"--series", "E24", "--to", "1M"}, "--from is missing"},
      {{"--series", "E24", "--from", "10"}, "--to is missing"},
      {{"--series", "E24"}, "--from is missing"},
      {{"--series", "E24", "--from", "1M", "--to", "10"}, "--from is above --to"},
      {{"--series", "E24", "--decades", "1-3", "--from", "10"}, "either --decades or --from"},
      {{"--series", "E24", "--decades", "3-1"}, "first decade is above the last"},
      {{"--series", "E24", "--decades", "1-9"}, "decades are 0 to 8"},
      {{"--series", "E24", "--decades", "1-"}, "decades are 0 to 8"},
      {{"--series", "E24", "--decades", "12"}, "decades are 0 to 8"},
      {{"--series", "E24", "--decades", "a"}, "decades are 0 to 8"},
      {{"--log", "10", "--decades", "1-3"}, "not --decades"},
      {{"--log", "1", "--from", "1", "--to", "9"}, "at least 2 values"},
      {{"--log", "x", "--from", "1", "--to", "9"}, "not a count"},
      {{"--log", "-5", "--from", "1", "--to", "9"}, "not a count"},
      {{"--log", "9999999999", "--from", "1", "--to", "9"}, "not a count"},
      {{"--series", "E24", "--decades", "1", "--power", "0"}, "--power must be above 0"},
      {{"--series", "E24", "--decades", "1", "--power", "1/4"}, "--power '1/4': not a number"},
      {{"--series", "E24", "--decades", "1", "--tolerance", "100"}, "below 100 percent"},
      {{"--series", "E24", "--decades", "1", "--tolerance", "5 ppm"}, "not a percentage"},
      {{"--series", "E24", "--decades", "1", "--power", "0.25"},
       "--power '0.25': a bare number is milliwatts, and below 1 mW it is probably meant in "
       "watts: write --power 250mW or --power 0.25W"},
      {{"--series", "E24", "--decades", "1", "--power", "5V"}, "the unit is mW or W"},
      {{"--series", "E24", "--decades", "1", "--colour", "red"}, "unknown option '--colour'"},
      {{"--series", "E24", "--decades", "1", "extra"}, "unexpected argument 'extra'"},
      {{"--series", "E24", "--decades"}, "--decades needs a value"},
      {{"--series", "E24", "--from", "0.1", "--to", "1k"}, "below 1 ohm"},
      {{"--check", "a.in", "b.in"}, "--check takes one file at most, not 'b.in'"},
      {{"--fix", "--power", "250"}, "--fix goes alone: write --fix [FILE]"},
      {{"--fix", "--check"}, "give either --check or --fix, not both"},
      {{"--check", "-o", "x.in"}, "--output belongs to --fix"},
      {{"--in-place"}, "--in-place belongs to --fix"},
      {{"--fix", "-o", "x.in", "--in-place"}, "give either -o FILE or --in-place, not both"},
      {{"--fix", "-o="}, "-o wants a file name"},
      {{"--series", "E24", "--decades", "1", "--check"}, "--check goes alone"},
  };
  for (const auto& [args, why] : cases) {
    std::string joined;
    // Joined only for the failure message, which would otherwise not tell which case of the loop
    // failed.
    for (std::string_view arg : args) joined += std::string(arg) + " ";
    const std::string error = ErrorOf(args);
    // Also fails when the command line was accepted: the error is then empty and no expected piece
    // is. Being an EXPECT, it lets the remaining cases run.
    EXPECT_NE(error.find(why), std::string::npos) << joined << "-> " << error;
  }
}

TEST(ParseArguments, CheckAndFixNameOneCatalogue) {
  // Making has no flag of its own; it is the action left when neither --check nor --fix is given.
  EXPECT_EQ(Parse({"--series", "E12", "--decades", "1"}).action, Taction::kMake);
  const TcatalogueOptions check = Parse({"--check"});
  EXPECT_EQ(check.action, Taction::kCheck);
  // No file was named, so this is the default from the header.
  EXPECT_EQ(check.file, "rset.in");
  const TcatalogueOptions fix = Parse({"--fix", "drawer.in"});
  EXPECT_EQ(fix.action, Taction::kFix);
  EXPECT_EQ(fix.file, "drawer.in");
  EXPECT_TRUE(Parse({"--check", "--version"}).version);
  const TcatalogueOptions out = Parse({"--fix", "a.in", "-o", "b.in"});
  EXPECT_EQ(out.file, "a.in");
  EXPECT_EQ(out.output, "b.in");
  EXPECT_FALSE(out.in_place);
  // --in-place takes no value, so the --fix after it is read as an option, and a.in is still the
  // file to fix.
  const TcatalogueOptions in_place = Parse({"--in-place", "--fix", "a.in"});
  EXPECT_EQ(in_place.file, "a.in");
  EXPECT_TRUE(in_place.in_place);
}

// The manual page and the README's sections say what --help says: every
// option of the table and exactly its exit statuses.
TEST(CatalogueOptions, TheManualPageAndTheReadmeHoldTheTable) {
  const std::string man = docs::ManText(MERANTOK_SOURCE_DIR "/man/merantok-catalogue.1");
  // The two sections are joined before the comparison, so an option named in either one counts as
  // documented.
  const std::string readme =
      docs::ReadmeSections(MERANTOK_SOURCE_DIR "/README.md", "merantok-catalogue") +
      docs::ReadmeSections(MERANTOK_SOURCE_DIR "/README.md", "When the catalogue reads wrong");
  // Compared with an empty list, not tested with empty(), so that a failure prints the gaps
  // themselves.
  EXPECT_EQ(docs::Gaps(man, readme, OptionTable(), ExitStatuses()), std::vector<std::string>{});
  // The help must hold the status list as one unbroken block, exactly as StatusLines lays it out.
  EXPECT_NE(HelpText().find(cli::StatusLines(ExitStatuses())), std::string::npos);
}

}  // namespace
}  // namespace merantok::maker
