/*
 * Checks what ParseOptions stores for good arguments, which message it throws for bad ones, and
 * that the help, the manual page and the README agree with the option table. Two builders supply
 * most command lines: Args holds a complete question and appends a case's options, while Question
 * varies the six answers themselves. A refused case is recognised by a fragment of its message, so
 * rewording a message in the parser means changing the row here too.
 */
#include "tools/merantok-design/design_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/tool_docs.h"

namespace merantok::design {
namespace {

// The base already answers the whole question, so a test names just what it adds. Giving one of
// the base's options again is itself a case: Args({"--vin", "13"}) must be refused as given twice.
std::vector<std::string_view> Args(std::initializer_list<std::string_view> extra) {
  std::vector<std::string_view> args = {"--vin",  "12",   "--vout",   "5",   "--deviation", "1",
                                        "--load", "100k", "--ri-max", "10k", "--ri-min",    "100"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The six answers of the question alone, for values that are wrong together.
std::vector<std::string_view> Question(std::string_view vin, std::string_view vout,
                                       std::string_view deviation, std::string_view load,
                                       std::string_view ri_max, std::string_view ri_min) {
  // Appending a second --vout to Args would run into the check for repeated options, so the
  // answers are varied here, each option standing once.
  return {"--vin",  vin,  "--vout",   vout,   "--deviation", deviation,
          "--load", load, "--ri-max", ri_max, "--ri-min",    ri_min};
}

TEST(DesignOptions, AWholeDesign) {
  // The two ways to give a value are mixed on purpose: --by=worst in one word, --top 3 in two. The
  // bare last word is the catalogue file.
  const TdesignOptions o = ParseOptions(Args({"--parallel", "--series", "--by=worst", "--top", "3",
                                              "--max-spread", "1.2", "--json", "parts.in"}));
  EXPECT_EQ(o.design.Vin, 12.0f);
  EXPECT_EQ(o.design.Rload, 100000.0f);
  EXPECT_TRUE(o.parallel && o.series);
  EXPECT_EQ(o.criteria.key, report::Tkey::kWorst);
  EXPECT_EQ(o.top, 3u);
  EXPECT_EQ(o.output, Toutput::kJson);
  EXPECT_EQ(o.file, "parts.in");
  EXPECT_EQ(o.Vout_text, "5");
  ASSERT_TRUE(o.criteria.filters.max_spread);
  // Compared as text, because 1.2 has no exact binary value to compare with.
  EXPECT_EQ(o.criteria.filters.max_spread->Text(1), "1.2");
  const TdesignOptions series = ParseOptions(Args(
      {"--eseries", "E24", "--from", "10", "--to", "1M", "--power", "0.25W", "--tolerance", "5"}));
  EXPECT_EQ(series.eseries, "E24");
  // 0.25 is exact in binary, so plain equality holds for the float.
  EXPECT_EQ(series.Pmax, 0.25f);
  // A lone dash is taken as a file name, whereas -x is refused below as an unknown option.
  EXPECT_EQ(ParseOptions(Args({"-"})).file, "-");
  EXPECT_EQ(ParseOptions(Args({})).file, "rset.in");
  // The key and the count not given are the table's defaults.
  EXPECT_EQ(ParseOptions(Args({})).criteria.key, report::Tkey::kParts);
  EXPECT_EQ(ParseOptions(Args({})).top, 10u);
  EXPECT_EQ(ParseOptions(Args({"--by", "error"})).criteria.key, report::Tkey::kError);
  // --help alone is accepted although the question's required options are missing.
  EXPECT_TRUE(ParseOptions({{"--help"}}).help);
}

TEST(DesignOptions, ThePartsOnHand) {
  const TdesignOptions plain = ParseOptions(Args({}));
  // Without --reuse the board is an empty optional, which is not the same as a board with no
  // values.
  EXPECT_FALSE(plain.stock || plain.by_new || plain.board.has_value());
  const TdesignOptions o =
      ParseOptions(Args({"--stock", "--reuse", "10k, 4K7,2R2", "--by", "new", "--top", "3"}));
  EXPECT_TRUE(o.stock);
  // By new values, then the parts key's resistors and error.
  EXPECT_TRUE(o.by_new);
  EXPECT_EQ(o.criteria.key, report::Tkey::kParts);
  ASSERT_TRUE(o.board);
  // The blank after the first comma separates nothing: \"10k, 4K7,2R2\" is three values.
  ASSERT_EQ(o.board->size(), 3u);
  EXPECT_EQ((*o.board)[0].ohms, 10000.0f);
  EXPECT_EQ((*o.board)[1].ohms, 4700.0f);
  // The text keeps the capital K as written, beside the 4700 ohms read from it.
  EXPECT_EQ((*o.board)[1].text, "4K7");
  // Only a NaN differs from itself, so this holds when 2R2 is stored as NaN. It then equals no
  // resistor's value but still keeps its place in the list.
  EXPECT_NE((*o.board)[2].ohms, (*o.board)[2].ohms) << "2R2 matches no catalogue value";
  // Any other key leaves the new values to be shown, not ranked on.
  EXPECT_FALSE(ParseOptions(Args({"--reuse", "1k", "--by", "error"})).by_new);
}

// Each row is a whole command line that must be refused, with a part of the message that tells
// which check refused it. Limits are tried at the edge as well as past it: --vout equal to --vin,
// --ri-min equal to --ri-max, and --top at 0 and 1001.
TEST(DesignOptions, BadInputSaysWhat) {
  const struct {
    std::vector<std::string_view> args;
    const char* says;
  } cases[] = {
      {Args({"--fast"}), "unknown option"},
      {Args({"--reuse", "10k,5V"}), "--reuse '5V': not a resistance"},
      {Args({"--by", "newest"}), "one of error, worst, current, ri, parts, new"},
      {Args({"-x"}), "unknown option"},
      {{"--vin", "12", "--vout", "5"}, "missing --deviation"},
      {Args({"--top"}), "needs a value"},
      {Args({"--vin", "13"}), "given twice"},
      {Question("5", "5", "1", "1k", "1k", "1"), "not below --vin"},
      {Question("5", "7", "1", "1k", "1k", "1"), "not below --vin"},
      {Question("12", "0", "1", "1k", "1k", "1"), "must be above 0"},
      {Question("12", "5", "-1", "1k", "1k", "1"), "must be above 0"},
      {Question("12", "5", "1", "0", "1k", "1"), "must be above 0"},
      {Question("12", "5", "1", "1k", "1k", "1k"), "not below --ri-max"},
      {Question("12", "5", "1", "1k", "1k", "2k"), "not below --ri-max"},
      {Args({"--power", "0.25"}), "probably meant in watts: write --power 250mW or --power 0.25W"},
      {Args({"--power", "250 kW"}), "the unit is mW or W"},
      {Question("12", "5", "100", "1k", "1k", "1"), "must be below 100 %"},
      {Question("12", "5", "1", "5V", "1k", "1"), "--load '5V': not a resistance"},
      {Question("12", "5", "1", "1k", "none", "1"), "--ri-max 'none': not a resistance"},
      {Question("12", "5 A", "1", "1k", "1k", "1"), "--vout '5 A': not a voltage"},
      {Args({"--eseries", "E25", "--from", "10", "--to", "1M"}), "--eseries 'E25': no such series"},
      {Args({"--eseries", "E96", "--from", "10", "--to", "1M"}), "whole ohms only from 100"},
      {Args({"--by", "cost"}), "one of error, worst"},
      {Args({"--by", "ri"}), "needs --ri"},
      {Args({"--ri", "1k"}), "--ri goes with --by ri"},
      {Args({"--top", "0"}), "from 1 to 1000"},
      {Args({"--top", "1001"}), "from 1 to 1000"},
      {Args({"--top", "1e3"}), "from 1 to 1000"},
      {Args({"--lines", "--json"}), "exclude each other"},
      {Args({"--eseries", "E24"}), "missing --from"},
      {Args({"--eseries", "E24", "--from", "10", "--to", "1M", "rset.in"}), "not both"},
      {Args({"a.in", "b.in"}), "more than one catalogue"},
      {Args({"--max-current", "5 V"}), "--max-current '5 V': not a current"},
      {Args({"--max-spread", "1k"}), "--max-spread '1k': not a percentage"},
      // Forty digits at a float's smallest values: more than an exact decimal holds.
      {Question("12", "1.234567890123456789012345678901234567890e-38", "1", "1k", "1k", "1"),
       "--vout '1.234567890123456789012345678901234567890e-38': more digits than an exact"},
      {Args({"--parallel=yes"}), "takes no value"},
  };
  for (const auto& c : cases) {
    try {
      ParseOptions(c.args);
      // Reached only when nothing was thrown. The failure is recorded without leaving the loop, so
      // the remaining rows are still tried.
      ADD_FAILURE() << c.says << ": accepted";
    } catch (const cli::EUsage& error) {
      // Just cli::EUsage is caught here. An EDesignInput that got out of ParseOptions would fail
      // the test, which holds the parser to turning such errors into usage errors.
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
          << c.says << " / got: " << error.what();
    }
  }
}

TEST(DesignOptions, HelpListsEveryOptionAndTheExitStatuses) {
  const std::string help = HelpText();
  for (const cli::Toption& option : OptionTable()) {
    EXPECT_NE(help.find(option.name), std::string::npos) << option.name;
  }
  // A loose search for the digits; the next test looks for the exact status lines in the help.
  for (const char* status : {"0 ", "1 ", "2 ", "3 "}) {
    EXPECT_NE(help.find(status), std::string::npos) << status;
  }
}

// The manual page and the README's section say what --help says: every
// option of the table and exactly its exit statuses.
TEST(DesignOptions, TheManualPageAndTheReadmeHoldTheTable) {
  // MERANTOK_SOURCE_DIR has to be a string literal, since it is joined to the path by placing the
  // two side by side.
  const std::string man = docs::ManText(MERANTOK_SOURCE_DIR "/man/merantok-design.1");
  const std::string readme =
      docs::ReadmeSections(MERANTOK_SOURCE_DIR "/README.md", "merantok-design");
  // Comparing with an empty list, rather than asking whether the result is empty, makes a failure
  // print the gaps themselves.
  EXPECT_EQ(docs::Gaps(man, readme, OptionTable(), ExitStatuses()), std::vector<std::string>{});
  EXPECT_NE(HelpText().find(cli::StatusLines(ExitStatuses())), std::string::npos);
}

}  // namespace
}  // namespace merantok::design
