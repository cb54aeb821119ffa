// The built merantok-design as a whole process: its answers against the
// program's report ranked by merantok-report, its full report against the
// program's, the diagnosis and what it says would pass, its JSON read back
// by Python, and its statuses and messages on bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ranking/ranking.h"
#include "ranking/ranking_options.h"
#include "tests/support/process.h"
#include "tests/support/run_directory.h"

namespace merantok::design {
namespace {

namespace fs = std::filesystem;

using process::TrunDirectory;

// The executable goes in front of `args`, so callers pass only the words after the program's name.
// The child runs in the test's own directory, which lets tests name files such as parts.in without
// a path. `LC_ALL=C` pins the locale because the tool asks the system for its decimal separator;
// without it the expected texts would depend on the machine.
process::Tresult RunProcess(const TrunDirectory& dir, const std::string& exe,
                            std::vector<std::string> args, const std::string& input = "") {
  process::Tcommand command;
  command.argv = std::move(args);
  command.argv.insert(command.argv.begin(), exe);
  command.dir = dir.Path().string();
  command.input = input;
  command.env = {{"LC_ALL", "C"}};
  return process::Run(command);
}

// Starts the built merantok-design through `RunProcess`. `input` is what the tool reads when its
// catalogue is named "-"; elsewhere it can stay empty.
process::Tresult Design(const TrunDirectory& dir, std::vector<std::string> args,
                        const std::string& input = "") {
  return RunProcess(dir, MERANTOK_DESIGN_TOOL, std::move(args), input);
}

std::string Catalogue(const std::vector<int>& values, const std::string& limits) {
  std::string text = "#parts on hand\r\n" + limits;
  for (int v : values) text += std::to_string(v) + "\r\n";
  return text;
}

// One question put both ways: the dialogue's answers (kilo-ohms) and the
// tool's options (with units), which must come to the same floats.
struct Tquestion {
  // The numbers are kept as text because both programs are to parse them for themselves. The three
  // fields ending in _k are typed into the dialogue as kilo-ohms, so "47" there is the same load
  // as "--load 47000" in `tool`.
  const char* Vin;
  const char* Vout;
  const char* deviation;
  const char* load_k;
  const char* ri_max_k;
  const char* ri_min_k;
  std::vector<std::string> tool;  // the same resistances with units
};

// Gives the question alone, with no ranking, list length or output form. Callers append those, and
// without them the tool's defaults hold.
std::vector<std::string> DesignArgs(const Tquestion& q) {
  std::vector<std::string> args = {"--vin", q.Vin, "--vout", q.Vout, "--deviation", q.deviation};
  args.insert(args.end(), q.tool.begin(), q.tool.end());
  return args;
}

// The program's report for the question, in `dir`.
std::string ProgramReport(const TrunDirectory& dir, const Tquestion& q, bool parallel) {
  // The dialogue takes its answers by position: parallel or not, Vin, Vout, deviation, load,
  // largest Ri, smallest Ri. Changing the order here would ask another question without any parse
  // error to show it.
  const std::string answers = std::string(parallel ? "y" : "n") + "\r\n" + q.Vin + "\r\n" + q.Vout +
                              "\r\n" + q.deviation + "\r\n" + q.load_k + "\r\n" + q.ri_max_k +
                              "\r\n" + q.ri_min_k + "\r\n";
  // No catalogue is named to the program, so the caller must have written rset.in into `dir`
  // first. The status is checked with EXPECT because gtest's ASSERT macros return without a value
  // and can't be used in a function that returns one. The report stays behind as rcon.txt until
  // the next call replaces it, and the ranking test hands that file on to merantok-report.
  const process::Tresult program = RunProcess(dir, MERANTOK_PROGRAM, {}, answers);
  EXPECT_EQ(program.status, 0) << program.out;
  return dir.Read("rcon.txt");
}

// The questions vary the spelling of resistances as well as the voltages: 4k7, 220R, 100kΩ, 33ohm,
// 1e4 and "22 k" with the omega given as UTF-8 bytes. A new question needs both forms to agree, or
// the comparison with the program fails for a reason that has nothing to do with ranking.
const std::vector<Tquestion>& Questions() {
  static const std::vector<Tquestion> questions = {
      {"12",
       "5",
       "5",
       "100",
       "10",
       "0.1",
       {"--load", "100k", "--ri-max", "10k", "--ri-min", "100"}},
      {"5",
       "3.3",
       "2",
       "47",
       "4.7",
       "0.22",
       {"--load", "47000", "--ri-max", "4k7", "--ri-min", "220R"}},
      {"24",
       "2.048",
       "1",
       "1000",
       "100",
       "0.01",
       {"--load", "1M", "--ri-max", "100kΩ", "--ri-min", "10"}},
      {"3.3",
       "1.2",
       "3",
       "2.2",
       "1.5",
       "0.033",
       {"--load", "2.2k", "--ri-max", "1k5", "--ri-min", "33ohm"}},
      // No load: the largest float, the dialogue's answer for the largest
      // load it takes.
      {"12",
       "5",
       "5",
       "3.4028235e35",
       "10",
       "0.1",
       {"--load", "none", "--ri-max", "1e4", "--ri-min", "100 ohm"}},
      {"9",
       "3.3",
       "2",
       "3.4028235e35",
       "22",
       "0.47",
       {"--load", "inf", "--ri-max", "22 k\xCE\xA9", "--ri-min", "470R"}},
      // Half of Vin, all but unloaded: every element over its equal prints
      // an error of 0.000 %, so ties printed alike are many.
      {"12",
       "6",
       "0.1",
       "1000000",
       "10",
       "0.01",
       {"--load", "1000M", "--ri-max", "10k", "--ri-min", "10"}},
  };
  return questions;
}

// Eighteen values over three decades, so even with singles alone there are 18 * 18 = 324 pairs of
// upper and lower to choose from.
const std::vector<int> kValues = {100,  150,  220,  330,   470,   680,   1000,  1500,  2200,
                                  3300, 4700, 6800, 10000, 15000, 22000, 33000, 47000, 68000};

// The report's configuration lines, in report order.
std::vector<std::string> ConfigLines(const std::string& report) {
  // Splits at LF and drops a CR before it, so the program's CR LF report and the tools' output
  // come out as equal strings. Headings, remarks and table lines fall away because only lines
  // starting with "UpperR" are kept.
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("UpperR")) lines.push_back(line);
  }
  return lines;
}

// The value after `option` in a ranking's words, or `fallback`.
std::string ValueOf(const std::vector<std::string>& words, const std::string& option,
                    const std::string& fallback) {
  // The first test keeps `at + 1` from being formed when the option is absent; the second gives
  // the fallback when the option is the last word and has no value.
  const auto at = std::find(words.begin(), words.end(), option);
  return at != words.end() && at + 1 != words.end() ? *(at + 1) : fallback;
}

// For every key, filters and list length, with singles and with parallel
// pairs: the tool's lines are what merantok-report selects from the
// program's report, every line that passes, ranked as the design ranks
// them: by the key at the precision its table prints it, then by fewer
// resistors, then in report order. Where no two lines print alike that is
// merantok-report's own order.
TEST(DesignTool, TheBestLinesAreTheReportToolsFromTheProgramsReport) {
  const TrunDirectory dir;
  dir.Write("rset.in", Catalogue(kValues, "P250\r\nT1\r\n"));
  // Each ranking begins with --by and its key, since the loop below takes the key from
  // `ranking[1]`. The same words go to merantok-design unchanged and to merantok-report without
  // --top.
  const std::vector<std::vector<std::string>> rankings = {
      {"--by", "error"},
      {"--by", "worst"},
      {"--by", "current"},
      {"--by", "ri", "--ri", "1000"},
      {"--by", "parts"},
      {"--by", "error", "--top", "25", "--singles"},
      {"--by", "worst", "--top", "3", "--max-spread", "1.15"},
      {"--by", "current", "--top", "7", "--max-current", "2.5"},
      {"--by", "ri", "--ri", "333.3", "--top", "1"},
      {"--by", "parts", "--top", "40"},
  };
  // These two counters guard against a test that passes while comparing nothing: `nonempty` counts
  // runs with at least one line, `reordered` those where ranking at printed precision changes what
  // merantok-report would have put first.
  int nonempty = 0;
  int reordered = 0;
  for (const bool parallel : {false, true}) {
    for (const Tquestion& q : Questions()) {
      const std::vector<std::string> report = ConfigLines(ProgramReport(dir, q, parallel));
      std::map<std::string, std::size_t> order;
      // Remembers each line's place in the program's report, which is the last tie-break of the
      // expected order. The line's text is the key, so `ConfigLines` must yield the same text here
      // as from merantok-report's output.
      for (std::size_t k = 0; k < report.size(); ++k) order[report[k]] = k;
      for (const auto& ranking : rankings) {
        const std::string key = ranking[1];
        // Every passing line, in merantok-report's order; it refuses --vout
        // where the key does not use it.
        std::vector<std::string> best = {"best"};
        if (key == "error" || key == "worst" || key == "parts") {
          best.insert(best.end(), {"--vout", q.Vout});
        }
        // Copies the ranking's words but leaves out --top together with its value, which the extra
        // step of `k` passes over. The cut to the list length must come after the lines are sorted
        // again: a line that merantok-report places below the cut may belong above it when ties
        // are judged as printed.
        for (std::size_t k = 0; k < ranking.size(); ++k) {
          if (ranking[k] == "--top") {
            ++k;
          } else {
            best.push_back(ranking[k]);
          }
        }
        best.insert(best.end(), {"--top", "1000", "rcon.txt"});
        const process::Tresult passing = RunProcess(dir, MERANTOK_REPORT_TOOL, best);
        ASSERT_EQ(passing.status, 0) << passing.err;
        std::vector<std::string> lines = ConfigLines(passing.out);
        // A list of exactly 1000 lines might have been cut off by --top 1000. Fewer than that
        // proves that merantok-report left no passing line out.
        ASSERT_LT(lines.size(), 1000u) << "every passing line";

        report::Tcriteria criteria;
        criteria.key = *report::KeyNamed(key);
        criteria.Vout = report::Tdecimal::Of(q.Vout);
        criteria.Ri = report::Tdecimal::Of(ValueOf(ranking, "--ri", "0"));
        // Keys are compared at the precision the table prints, so two lines whose exact errors
        // differ can still tie here and be settled by the later rules.
        criteria.ties = report::Tties::kPrinted;
        std::vector<std::string> expected = lines;
        // `std::sort` is not stable, so the comparison has to settle full ties itself by report
        // order. `order.at` throws if merantok-report ever prints a line that the program's report
        // doesn't hold, which fails the test instead of giving it a made-up place.
        std::sort(
            expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
              const int by_key = report::Compare(report::KeyOf(criteria, ReadReportLine(a).config),
                                                 report::KeyOf(criteria, ReadReportLine(b).config));
              return by_key != 0 ? by_key < 0 : order.at(a) < order.at(b);
            });
        // A ranking without --top gets ten lines, the tool's default. Taking the smaller number
        // also keeps `resize` from padding a short list with empty strings.
        expected.resize(
            std::min<std::size_t>(expected.size(), std::stoul(ValueOf(ranking, "--top", "10"))));
        // The same number of lines from the front of merantok-report's own order. If they differ
        // from `expected`, this case really tests the ranking of ties, and the comparison adds 1
        // to the counter.
        std::vector<std::string> exact(lines.begin(), lines.begin() + expected.size());
        reordered += expected != exact;

        std::vector<std::string> args = DesignArgs(q);
        args.insert(args.end(), ranking.begin(), ranking.end());
        args.push_back("--lines");
        if (parallel) args.push_back("--parallel");
        const process::Tresult got = Design(dir, args);
        EXPECT_EQ(ConfigLines(got.out), expected)
            << q.Vout << " " << key << " parallel " << parallel;
        // A run in which nothing passes is not an error, but it has a status of its own: 1,
        // against 0 when there are lines.
        EXPECT_EQ(got.status, expected.empty() ? 1 : 0) << got.err;
        nonempty += !expected.empty();
      }
    }
  }
  // Two settings of `parallel`, seven questions and ten rankings make 140 runs; more than 40 of
  // them must have produced lines.
  EXPECT_GT(nonempty, 40);
  // The cases are worth something only where ties printed alike reorder.
  EXPECT_GE(reordered, 3);
}

// Without --by the tool ranks by parts, and says so above its table; each
// key is named there.
TEST(DesignTool, TheDefaultRankingIsByPartsAndTheTableSaysWhichKey) {
  const process::TrunDirectory dir;
  dir.Write("rset.in", Catalogue(kValues, "P250\r\nT1\r\n"));
  std::vector<std::string> args = DesignArgs(Questions()[0]);
  args.push_back("--parallel");
  // Each call appends to a copy of the question, so the options of one run don't leak into the
  // next.
  const auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> all = args;
    all.insert(all.end(), extra.begin(), extra.end());
    return Design(dir, all);
  };
  const process::Tresult by_default = with({"--lines"});
  EXPECT_EQ(by_default.status, 0) << by_default.err;
  EXPECT_EQ(by_default.out, with({"--by", "parts", "--lines"}).out);
  // The first comparison alone would also hold if --by had no effect. This one shows that for this
  // question the two keys give different lists, so equality with --by parts means something.
  EXPECT_NE(by_default.out, with({"--by", "error", "--lines"}).out);
  const std::string table = with({}).out;
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "ranked by parts: the fewest resistors, then the smallest error against 5 V");
  // The limits come from the catalogue's own lines, P250 and T1, as no --power or --tolerance is
  // given.
  EXPECT_NE(table.find("\nP = 250 mW per resistor, tolerance 1 %\n"), std::string::npos) << table;
  const std::string by_error = with({"--by", "error"}).out;
  EXPECT_EQ(by_error.substr(0, by_error.find('\n')),
            "ranked by error: the smallest error against 5 V, then the fewest resistors");
  EXPECT_NE(with({"--help"}).out.find("(default parts)"), std::string::npos);
}

// For the same catalogue and answers, the report the tool writes is the
// program's "rcon.txt", byte for byte.
TEST(DesignTool, TheFullReportIsTheProgramsReport) {
  const TrunDirectory dir;
  // The remark between the P and T lines is there because the catalogue's remarks can reach the
  // head of the report. Comparing whole files then covers the program's handling of a second
  // remark as well as the configurations.
  dir.Write("rset.in", Catalogue(kValues, "P125\r\n#second remark\r\nT5\r\n"));
  for (const bool parallel : {false, true}) {
    for (const Tquestion& q : Questions()) {
      const std::string program = ProgramReport(dir, q, parallel);
      std::vector<std::string> args = DesignArgs(q);
      args.insert(args.end(), {"--report", "mine.txt", "--lines"});
      if (parallel) args.push_back("--parallel");
      // The status is left unchecked on purpose: what matters here is the file, whatever the
      // answer to the question. The tool writes mine.txt while the program writes rcon.txt, so
      // neither report can stand in for the other.
      Design(dir, args);
      EXPECT_EQ(dir.Read("mine.txt"), program) << q.Vout << " parallel " << parallel;
    }
  }
}

// Without a load the loaded output is the unloaded one, to the last digit.
TEST(DesignTool, NoLoadGivesTheUnloadedOutput) {
  const TrunDirectory dir;
  dir.Write("rset.in", Catalogue(kValues, "P250\r\nT1\r\n"));
  // A deviation of 20 % and wide Ri limits let many rows through, and --top 1000 keeps the default
  // list length from hiding them. Parallel and series pairs bring in elements whose resistance is
  // not a whole number, where a rounding difference between the two outputs would be likeliest to
  // appear.
  const process::Tresult got =
      Design(dir, {"--vin", "12", "--vout", "5", "--deviation", "20", "--load", "none", "--ri-max",
                   "100k", "--ri-min", "1", "--parallel", "--series", "--top", "1000", "--csv"});
  ASSERT_EQ(got.status, 0) << got.err;
  std::size_t rows = 0;
  // Starts behind the CSV heading and takes one row per pass. The step to the next row relies on
  // every row, the last one included, ending with a newline.
  for (std::size_t start = got.out.find('\n') + 1; start < got.out.size(); ++rows) {
    const std::size_t end = got.out.find('\n', start);
    const std::string row = got.out.substr(start, end - start);
    start = end + 1;
    // upper,lower,vo_v,voload_v,...
    std::vector<std::string> fields;
    // The bound is `<=` so that an empty last field is still counted. For "a,b" of length 3, `at`
    // goes from 0 to 2 to 4: the missing second comma is taken to be at the end of the row, and 4
    // ends the loop.
    for (std::size_t at = 0; at <= row.size();) {
      const std::size_t comma = std::min(row.find(',', at), row.size());
      fields.push_back(row.substr(at, comma - at));
      at = comma + 1;
    }
    ASSERT_GE(fields.size(), 4u) << row;
    // Compares the printed texts, not parsed numbers, so a difference in the last digit fails.
    EXPECT_EQ(fields[2], fields[3]) << row;
  }
  EXPECT_GT(rows, 100u);
}

TEST(DesignTool, NothingPassesSaysWhyOnTheOutputItIsAskedFor) {
  const TrunDirectory dir;
  dir.Write("rset.in", Catalogue({1000, 2200, 3300}, "P250\r\nT1\r\n"));
  const std::vector<std::string> args = {"--vin",  "12",   "--vout",   "5",   "--deviation", "0.01",
                                         "--load", "100k", "--ri-max", "10k", "--ri-min",    "100"};
  const process::Tresult table = Design(dir, args);
  EXPECT_EQ(table.status, 1);
  EXPECT_NE(table.out.find("nothing passes: of 9 combinations"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("output without load above the window"), std::string::npos);
  EXPECT_NE(table.out.find("nearest, failing one or two limits, with the least change that makes "
                           "each pass:\n  upper "),
            std::string::npos)
      << table.out;

  std::vector<std::string> json_args = args;
  json_args.push_back("--json");
  const process::Tresult json = Design(dir, json_args);
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find(
                "\"results\":[],\"diagnosis\":{\"accepted\":0,\"rejected\":{\"above_unloaded\":"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"near_misses\":[{"), std::string::npos);
  // The diagnosis in words comes on standard error as well, so standard output remains a single
  // JSON document.
  EXPECT_NE(json.err.find("nothing passes"), std::string::npos);

  // Limits met, filters not: the count of what passed the limits says so.
  dir.Write("five.in", Catalogue({1000, 2200, 3300, 4700, 10000}, "P250\r\nT1\r\n"));
  // Only 4700 over 3300 meets the limits among these 5 * 5 = 25 pairs. It draws 12 V / 8000 ohms =
  // 1.5 mA, and the filter of 1 mA then removes it. The message must tell this case from the one
  // above, because changing the deviation or the load would not help here.
  const process::Tresult filtered =
      Design(dir, {"--vin", "12", "--vout", "5", "--deviation", "5", "--load", "100k", "--ri-max",
                   "10k", "--ri-min", "100", "--max-current", "1", "five.in"});
  EXPECT_EQ(filtered.status, 1);
  EXPECT_NE(filtered.out.find("nothing passes the filters: of 25 combinations, 1 pass every limit"),
            std::string::npos)
      << filtered.out;

  std::vector<std::string> lines_args = args;
  lines_args.push_back("--lines");
  const process::Tresult lines = Design(dir, lines_args);
  EXPECT_EQ(lines.status, 1);
  // Standard output must stay empty so that a script reading --lines doesn't take the diagnosis
  // for a configuration.
  EXPECT_EQ(lines.out, "");
  EXPECT_NE(lines.err.find("nothing passes"), std::string::npos);
}

// One catalogue with a single passing pair is put through each source and each output form, so the
// same figures can be checked in all of them.
TEST(DesignTool, ResultsFromAFileStandardInputOrASeries) {
  const TrunDirectory dir;
  const std::string catalogue = Catalogue({1000, 2200, 3300, 4700, 10000}, "P250\r\nT1\r\n");
  dir.Write("parts.in", catalogue);
  const std::vector<std::string> args = {"--vin",  "12",   "--vout",   "5",   "--deviation", "5",
                                         "--load", "100k", "--ri-max", "10k", "--ri-min",    "100"};
  // The figures can be checked by hand. Without load the output is 12 * 3300 / 8000 = 4.95 V, and
  // Ri is 4700 * 3300 / 8000 = 1938.75 ohms. The load of 100k brings the output to 4.95 * 100000 /
  // 101938.75 = 4.85586 V, and the current is 12 V / 8000 ohms = 1.5 mA.
  const std::string line =
      "UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
      "VoutTollerance +1.177%,-1.173%\n";
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> all = args;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  EXPECT_EQ(Design(dir, with({"--lines", "parts.in"})).out, line);
  EXPECT_EQ(Design(dir, with({"--lines", "-"}), catalogue).out, line);
  const process::Tresult table = Design(dir, with({"parts.in"}));
  EXPECT_EQ(table.status, 0);
  // The table adds figures that the line doesn't carry. The error is (4.85586 - 5) / 5 = -2.883 %,
  // the range applies +1.177 % and -1.173 % to the loaded output, and the powers are 1.5 mA
  // squared times 4700 and 3300 ohms, 10.58 and 7.425 mW. The last column is the number of
  // resistors.
  EXPECT_NE(table.out.find("4.7k   3.3k    4.85586   -2.883  4.79890 .. 4.91301  1.500 mA  "
                           "1.939k  10.58 mW  7.425 mW      2\n"),
            std::string::npos)
      << table.out;
  const process::Tresult csv = Design(dir, with({"--csv", "parts.in"}));
  EXPECT_EQ(csv.out,
            "upper,lower,vo_v,voload_v,id_ma,ri_ohm,spread_up_pct,spread_down_pct\n"
            "4700,3300,4.95000,4.85586,1.500000,1938.750,1.177,-1.173\n");
  const process::Tresult json = Design(dir, with({"--json", "parts.in"}));
  EXPECT_NE(json.out.find("\"upper\":\"4700\",\"lower\":\"3300\",\"vo_v\":4.95000"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"diagnosis\":null}\n"), std::string::npos);
  EXPECT_NE(json.out.find("\"error_pct\":-2.883,\"range_low_v\":4.79890,"), std::string::npos)
      << json.out;
  // With --eseries no catalogue is read, so the power limit and the tolerance have to come as
  // options. They match the P250 and T1 of the file written below.
  const process::Tresult series =
      Design(dir, with({"--eseries", "E6", "--from", "1k", "--to", "10k", "--power", "250mW",
                        "--tolerance", "1", "--lines"}));
  EXPECT_EQ(series.status, 0) << series.err;
  // The same parts written out by hand: both ends of the range, 1k and 10k, belong to the series.
  // Equal output shows that a series is treated like a catalogue of its values.
  dir.Write("e6.in", Catalogue({1000, 1500, 2200, 3300, 4700, 6800, 10000}, "P250\r\nT1\r\n"));
  EXPECT_EQ(series.out, Design(dir, with({"--lines", "e6.in"})).out);
  // More than one pair can pass here, and each is two resistors, so the default ranking by parts
  // falls through to the smaller error, which puts this pair first.
  EXPECT_EQ(series.out.substr(0, line.size()), line);
}

// The document as Python's json module reads it, one line per thing: the
// design's members with their numbers as written, each result's line, and
// each near miss's elements and what it passes with.
constexpr const char* kReadJson = R"py(
import json, sys
sys.stdout.reconfigure(newline='\n')
with open(sys.argv[1], encoding='utf-8') as f:
    text = f.read()
document = json.loads(text, parse_float=str, parse_int=str)
if text.count('\n') != 1 or not text.endswith('\n'):
    sys.exit('not one line')
print('key=' + document['key'])
for name, value in document['design'].items():
    print('design.' + name + '=' + value)
for result in document['results']:
    print('line=' + result['line'])
    print('parts=' + result['parts'])
for miss in (document['diagnosis'] or {}).get('near_misses', []):
    changes = ''.join(' ' + c['name'] + '=' + c['value'] + c['unit'] for c in miss['passes_with'])
    limits = ','.join(f['limit'] for f in miss['fails'])
    print('near=' + miss['upper'] + ' ' + miss['lower'] + ' ' + limits + changes +
          (' load' if miss['load_is_cause'] else ''))
)py";

// What the script makes of the tool's document, or nothing when Python is
// not at hand.
std::optional<std::vector<std::string>> ReadByPython(const process::TrunDirectory& dir,
                                                     const std::string& json) {
  // An empty MERANTOK_PYTHON means there is no interpreter to use. The callers skip their test on
  // an empty result, which keeps it apart from a document that was read but held nothing.
  if (std::string(MERANTOK_PYTHON).empty()) return std::nullopt;
  process::Tcommand command;
  // The document goes through a file instead of standard input; after -c, Python's `sys.argv[1]`
  // is the first word behind the script. The script also exits with an error unless the document
  // is exactly one line ending in a newline, and the status check below reports that.
  command.argv = {MERANTOK_PYTHON, "-c", kReadJson, dir.Write("answer.json", json)};
  command.env = {{"LC_ALL", "C"}};
  const process::Tresult read = process::Run(command);
  EXPECT_EQ(read.status, 0) << read.err;
  std::vector<std::string> lines;
  std::istringstream in(read.out);
  // No CR has to be removed here, as the script sets its own output to plain LF on every platform.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Picks the lines with the given prefix, in their order, and returns them without it. "design.",
// "key=", "line=", "parts=" and "near=" are the prefixes the script prints.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& with) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.starts_with(with)) found.push_back(line.substr(with.size()));
  }
  return found;
}

// The question comes back as it was typed, whatever float each value
// became, and the results are the lines --lines prints.
TEST(DesignTool, TheJsonReadsBackWithTheQuestionAsWrittenAndTheLines) {
  const process::TrunDirectory dir;
  dir.Write("rset.in", Catalogue(kValues, "P250\r\nT1\r\n"));
  // Most values carry a unit or are decimals with no exact float, such as 12.6 and 4.096. --power
  // and --tolerance differ from the catalogue's P250 and T1, so the document also shows that the
  // options win over the file.
  const std::vector<std::string> args = {
      "--vin",   "12.6", "--vout",      "4.096", "--deviation", "2%",
      "--load",  "470k", "--ri-max",    "2.2M",  "--ri-min",    "220R",
      "--power", "0.1W", "--tolerance", "0.5",   "--parallel"};
  std::vector<std::string> json_args = args;
  json_args.push_back("--json");
  const process::Tresult json = Design(dir, json_args);
  ASSERT_EQ(json.status, 0) << json.err;
  const std::optional<std::vector<std::string>> read = ReadByPython(dir, json.out);
  // GTEST_SKIP leaves the test at once, so `read` is not dereferenced without a value below.
  if (!read) GTEST_SKIP() << "no python3 here to read the document back";
  // The script keeps numbers as text, so 12.6 would fail here if it came back as the nearest
  // float's longer digits. Units are resolved to the base unit, as in 470k to 470000 and 2.2M to
  // 2200000. The order of the members is checked too, since Python keeps the order of the
  // document.
  EXPECT_EQ(Starting(*read, "design."),
            (std::vector<std::string>{"vin_v=12.6", "vout_v=4.096", "deviation_pct=2",
                                      "load_ohm=470000", "ri_max_ohm=2200000", "ri_min_ohm=220",
                                      "pmax_w=0.1", "tolerance_pct=0.5"}));
  EXPECT_EQ(Starting(*read, "key="), std::vector<std::string>{"parts"});
  std::vector<std::string> lines_args = args;
  lines_args.push_back("--lines");
  const std::vector<std::string> lines = ConfigLines(Design(dir, lines_args).out);
  EXPECT_EQ(Starting(*read, "line="), lines);
  EXPECT_EQ(lines.size(), 10u);
  // Fewest parts first.
  const std::vector<std::string> parts = Starting(*read, "parts=");
  // The counts are compared as text, which orders them correctly only while they have one digit.
  // Each of the two elements is at most a parallel pair here, so the counts run from 2 to 4.
  EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end())) << parts.front() << " " << parts.back();
}

// Nothing passes: each near miss the document names passes when the tool is
// run again with what it says, the value typed as the option takes it.
TEST(DesignTool, WhatTheDiagnosisSaysWouldPassDoesPass) {
  const process::TrunDirectory dir;
  // Each case fails for a different cause. The power case draws 12 V / 80 ohms = 0.15 A, which
  // puts 1.0575 W on 47 ohms and 0.7425 W on 33 ohms, both above the catalogue's 250 mW. In the
  // load case, 1000 over 1020 gives 5.0495 V unloaded, inside the window, and only the 10k load
  // pulls it below 4.95 V.
  const struct {
    const char* label;
    std::vector<int> values;
    std::vector<std::string> question;
    const char* nearest;  // the first near miss as the script prints it
  } cases[] = {
      {"voltage",
       {1000, 2200, 3300},
       {"--vin", "12", "--vout", "5", "--deviation", "0.01", "--load", "100k", "--ri-max", "10k",
        "--ri-min", "100"},
       "3300 2200 below_loaded deviation=5.26%"},
      {"power on both parts",
       {33, 47},
       {"--vin", "12", "--vout", "5", "--deviation", "10", "--load", "1M", "--ri-max", "100k",
        "--ri-min", "1"},
       "47 33 lower_power,upper_power power=1.06W"},
      {"the load",
       {1000, 1020},
       {"--vin", "10", "--vout", "5", "--deviation", "1", "--load", "10k", "--ri-max", "100k",
        "--ri-min", "10"},
       "1000 1020 below_loaded load=25200ohm load"},
      {"the Ri window",
       {1000, 1400},
       {"--vin", "12", "--vout", "5", "--deviation", "5", "--load", "1M", "--ri-max", "100k",
        "--ri-min", "600"},
       "1400 1000 ri_at_or_below_min ri_min=583ohm"},
  };
  // The option each change is given as, and how its value is typed.
  const std::map<std::string, std::pair<std::string, std::string>> options = {
      {"deviation", {"--deviation", ""}}, {"power", {"--power", "W"}},  {"load", {"--load", ""}},
      {"ri_min", {"--ri-min", ""}},       {"ri_max", {"--ri-max", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dir.Write("rset.in", Catalogue(c.values, "P250\r\nT1\r\n"));
    std::vector<std::string> args = c.question;
    args.push_back("--json");
    const process::Tresult json = Design(dir, args);
    ASSERT_EQ(json.status, 1) << json.err;
    const std::optional<std::vector<std::string>> read = ReadByPython(dir, json.out);
    if (!read) GTEST_SKIP() << "no python3 here to read the document back";
    const std::vector<std::string> near = Starting(*read, "near=");
    // `near.front()` needs at least one entry, so an empty list has to end the test here.
    ASSERT_FALSE(near.empty());
    // The suggested values are rounded to the side that passes. In the voltage case the loaded
    // output is 4.73746 V, 5.2507 % low, so the deviation becomes 5.26. The load case needs about
    // 25119 ohms and says 25200. In the last case Ri is 583.33 ohms and must lie above the
    // minimum, so the minimum becomes 583.
    EXPECT_EQ(near.front(), c.nearest);
    for (const std::string& miss : near) {
      std::istringstream words(miss);
      std::string upper, lower, limits;
      words >> upper >> lower >> limits;
      std::vector<std::string> again = c.question;
      for (std::string change; words >> change;) {
        const std::size_t equals = change.find('=');
        // The script ends an entry with the bare word "load" when the load is the cause. It is a
        // mark and not a change, so it has no equals sign and is passed over.
        if (equals == std::string::npos) continue;
        // A change under a name missing from `options` makes `at` throw, so a new kind of
        // suggestion can't go untested unnoticed.
        const auto& [option, unit] = options.at(change.substr(0, equals));
        std::string value = change.substr(equals + 1);
        // The document's unit, as the option is typed.
        value = value.substr(0, value.find_first_not_of("0123456789.")) + unit;
        // A value the question already has is replaced in place instead of giving the option
        // twice. --power is not part of any of these questions, so its change is appended.
        const auto given = std::find(again.begin(), again.end(), option);
        if (given == again.end()) {
          again.insert(again.end(), {option, value});
        } else {
          *(given + 1) = value;
        }
      }
      // The near miss may rank low once the limits are relaxed; the default ten lines could hide
      // it although it passes.
      again.insert(again.end(), {"--top", "1000", "--lines"});
      const process::Tresult passing = Design(dir, again);
      EXPECT_EQ(passing.status, 0) << miss << "\n" << passing.err;
      // The space behind the lower value makes the match exact: without it, a search for LowerR220
      // would also find LowerR2200.
      EXPECT_NE(passing.out.find("UpperR" + upper + " LowerR" + lower + " "), std::string::npos)
          << miss;
    }
  }
}

// Status 2 stands for a question or catalogue the tool can't use, status 3 for a file it can't
// read or create. In each case of the table standard output stays empty, so a caller never
// receives part of an answer.
TEST(DesignTool, BadInputGetsAMessageAndStatus) {
  const TrunDirectory dir;
  dir.Write("rset.in", Catalogue({1000, 2200}, "P250\r\nT1\r\n"));
  dir.Write("bad.in", "1000\r\n2k2\r\nP250\r\n");
  dir.Write("nopower.in", "1000\r\n2200\r\n");
  std::vector<int> many;
  for (int v = 100; v < 200; ++v) many.push_back(v);
  dir.Write("many.in", Catalogue(many, "P250\r\n"));
  const std::vector<std::string> design = {"--vin",       "12",  "--vout",   "5",
                                           "--deviation", "5",   "--load",   "100k",
                                           "--ri-max",    "10k", "--ri-min", "100"};
  const struct {
    std::vector<std::string> extra;
    int status;
    const char* says;
  } cases[] = {
      {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
      {{"--top"}, 2, "--top needs a value"},
      {{"--power", "0.25"}, 2, "probably meant in watts: write --power 250mW or --power 0.25W"},
      {{"bad.in"}, 2, "bad.in:2: "},
      {{"nopower.in"}, 2, "gives no power limit"},
      {{"missing.in"}, 3, "can't read missing.in"},
      {{"--report", "no/such/dir/r.txt"}, 3, "can't create no/such/dir/r.txt"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = design;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const process::Tresult got = Design(dir, args);
    EXPECT_EQ(got.status, c.status) << c.says << ": " << got.err;
    EXPECT_NE(got.err.find(c.says), std::string::npos) << c.says << ": " << got.err;
    EXPECT_EQ(got.out, "") << c.says;
  }
  // Nothing can be passed over at voltages below the float's normal range:
  // too many to try them all.
  const process::Tresult wide =
      Design(dir, {"--vin", "2e-39", "--vout", "1e-39", "--deviation", "5", "--load", "100k",
                   "--ri-max", "10k", "--ri-min", "100", "--parallel", "--series", "many.in"});
  EXPECT_EQ(wide.status, 2);
  // The count follows from the hundred values in many.in: 100 singles, 100 * 101 / 2 = 5050
  // parallel pairs and as many series pairs make 10200 elements. Any of them can be the upper or
  // the lower one, and 10200 * 10200 = 104040000.
  EXPECT_NE(wide.err.find("leaves every one of 104040000 combinations"), std::string::npos)
      << wide.err;
  const process::Tresult none = Design(dir, {"--vin", "12"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("missing --vout"), std::string::npos) << none.err;
  const process::Tresult help = Design(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  // `rfind` with position 0 can only match at the very start, so this checks the beginning of the
  // text without fixing the version.
  EXPECT_EQ(Design(dir, {"--version"}).out.rfind("merantok-design ", 0), 0u);
}

// The smallest Ri is written 100R and not 100, so that the note on bare resistances doesn't appear
// in tests where nothing passes.
const std::vector<std::string> kQuestion = {"--vin",       "12",  "--vout",   "5",
                                            "--deviation", "5",   "--load",   "100k",
                                            "--ri-max",    "10k", "--ri-min", "100R"};

std::vector<std::string> WithQuestion(std::vector<std::string> extra) {
  std::vector<std::string> args = kQuestion;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// --report onto the catalogue the answer is read from, by any path to it, is
// refused before anything is written; another file is written.
TEST(DesignTool, AReportOntoTheCatalogueItselfIsRefused) {
  const TrunDirectory dir;
  const std::string catalogue = Catalogue({1000, 2200, 3300, 4700, 10000}, "P250\r\nT1\r\n");
  dir.Write("rset.in", catalogue);
  dir.Write("parts.in", catalogue);
  fs::create_directory(fs::path(dir.Path()) / "sub");
  // The link's target is relative to the directory that holds the link, so it leads to parts.in
  // beside it. The hard link is a second name for the same file: no comparison of paths, even
  // resolved ones, could recognise it, only one of the files themselves.
  fs::create_symlink("parts.in", fs::path(dir.Path()) / "link.in");
  fs::create_hard_link(fs::path(dir.Path()) / "parts.in", fs::path(dir.Path()) / "hard.in");
  // The report's path is the last word of each case, which the expected message relies on. The
  // first two cases name no catalogue, so the tool reads rset.in by default.
  const struct {
    std::vector<std::string> extra;
    bool from_stdin;
  } cases[] = {
      {{"--report", "rset.in"}, false},
      {{"--report", "./rset.in"}, false},
      {{"parts.in", "--report", "parts.in"}, false},
      {{"./parts.in", "--report", "sub/../parts.in"}, false},
      {{"parts.in", "--report", (dir.Path() / "parts.in").string()}, false},
      {{"parts.in", "--report", "link.in"}, false},
      {{"link.in", "--report", "parts.in"}, false},
      {{"hard.in", "--report", "parts.in"}, false},
      {{"-", "--report", "parts.in"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra.back());
    // `Design` can only supply standard input as text. Here it has to be parts.in itself, opened
    // by path, because the tool compares the file behind its standard input with the report's
    // path.
    process::Tcommand command;
    command.argv = WithQuestion(c.extra);
    command.argv.insert(command.argv.begin(), MERANTOK_DESIGN_TOOL);
    command.dir = dir.Path();
    command.env = {{"LC_ALL", "C"}};
    if (c.from_stdin) {
      command.stdin_kind = process::Tstdin::kPath;
      command.stdin_path = (dir.Path() / "parts.in").string();
    }
    const process::Tresult got = process::Run(command);
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.out, "");
    EXPECT_NE(got.err.find("merantok-design: --report " + c.extra.back() + " is the catalogue "),
              std::string::npos)
        << got.err;
    EXPECT_NE(got.err.find("itself: the report would replace it; name another file\n"
                           "Try 'merantok-design --help'.\n"),
              std::string::npos)
        << got.err;
    EXPECT_EQ(dir.Read("rset.in"), catalogue);
    EXPECT_EQ(dir.Read("parts.in"), catalogue);
    // The link must survive as a link; writing a new file over its name would leave parts.in
    // intact and still lose it.
    EXPECT_TRUE(fs::is_symlink(fs::path(dir.Path()) / "link.in"));
  }
  // Another file: the report is written, the catalogue left alone.
  const process::Tresult other = Design(dir, WithQuestion({"parts.in", "--report", "rset.in"}));
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(dir.Read("parts.in"), catalogue);
  EXPECT_TRUE(dir.Read("rset.in").starts_with(">#parts on hand\r\nMERANTOK RESOLVER"))
      << dir.Read("rset.in");
}

// An answer from a catalogue merantok would read otherwise says so, with the
// fix; the answer is the one for the same catalogue with CR LF.
TEST(DesignTool, ACatalogueWithLfLineEndsIsAnsweredWithAWarning) {
  const TrunDirectory dir;
  const std::string crlf = Catalogue({1000, 2200, 3300, 4700, 10000}, "P250\r\nT1\r\n");
  std::string lf = crlf;
  std::erase(lf, '\r');
  std::string mixed = crlf;
  mixed.replace(mixed.find("2200\r\n"), 6, "2200\n");
  dir.Write("crlf.in", crlf);
  dir.Write("lf.in", lf);
  dir.Write("mixed.in", mixed);
  const process::Tresult expected = Design(dir, WithQuestion({"--lines", "crlf.in"}));
  ASSERT_EQ(expected.status, 0) << expected.err;
  // The counterpart of the cases below: with CR LF throughout there is no warning at all.
  EXPECT_EQ(expected.err, "");
  const struct {
    const char* file;
    const char* where;  // the first line ending with LF alone
    const char* fix;
  } cases[] = {
      {"lf.in", "lf.in:1: ", "'merantok-catalogue --fix lf.in --in-place'"},
      {"mixed.in", "mixed.in:5: ", "'merantok-catalogue --fix mixed.in --in-place'"},
      {"-", "standard input:1: ", "'merantok-catalogue --fix FILE -o rset.in'"},
  };
  // Every run gets the LF text as standard input, but only the case named "-" reads it. Standard
  // input has no name to correct in place, so its advice uses a placeholder file and an output
  // file instead.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const process::Tresult got = Design(dir, WithQuestion({"--lines", c.file}), lf);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, expected.out);
    EXPECT_EQ(got.err, std::string("merantok-design: warning: ") + c.where +
                           "the line ends with LF alone, which merantok does not take for a line "
                           "end: it would not read this catalogue as this answer did; put it right "
                           "with " +
                           c.fix + "\n");
  }
  // With nothing to pass the warning still comes, beside the diagnosis.
  const process::Tresult none =
      Design(dir, {"--vin", "12", "--vout", "5", "--deviation", "0.001", "--load", "100k",
                   "--ri-max", "10k", "--ri-min", "100R", "lf.in"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("warning: lf.in:1: the line ends with LF alone"), std::string::npos);
}

// A bare resistance is ohms: when nothing passes and one of the question's
// was bare and below a kilo-ohm, a note says how kilo-ohms are written.
TEST(DesignTool, NothingPassingNamesTheBareResistancesBelowAKiloOhm) {
  const TrunDirectory dir;
  dir.Write("rset.in", Catalogue({1000, 2200, 3300, 4700, 10000}, "P250\r\nT1\r\n"));
  // Builds the expected note from the option and the value as typed, so 0.1 must come back as 0.1
  // and not as some float near it.
  const auto note = [](const std::string& option, const std::string& text) {
    return "merantok-design: note: " + option + " " + text + " is " + text +
           " ohms: a bare resistance is in ohms; for kilo-ohms write " + option + " " + text +
           "k\n";
  };
  // The cases mark out when the note appears. It needs an answer with nothing in it, a value
  // without a unit, and a value below 1000: 999 is noted, 100R and "100 ohm" are not. With no load
  // and a bare 1000 the question has an answer, since 1938.75 ohms lies above that minimum, so
  // nothing is said.
  const struct {
    std::vector<std::string> question;  // --load, --ri-max, --ri-min
    int status;
    std::string notes;
  } cases[] = {
      // The page's kilo-ohms typed bare: 100 ohms of load pull every output down.
      {{"100", "10", "0.1"},
       1,
       note("--load", "100") + note("--ri-max", "10") + note("--ri-min", "0.1")},
      {{"100R", "10k", "100"}, 1, note("--ri-min", "100")},
      {{"100k", "10k", "100"}, 0, ""},
      {{"100 ohm", "10k", "100R"}, 1, ""},
      {{"none", "10k", "1000"}, 0, ""},
      {{"100k", "999", "1"}, 1, note("--ri-max", "999") + note("--ri-min", "1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question[0] + " " + c.question[1] + " " + c.question[2]);
    const process::Tresult got =
        Design(dir, {"--vin", "12", "--vout", "5", "--deviation", "5", "--load", c.question[0],
                     "--ri-max", c.question[1], "--ri-min", c.question[2], "--lines"});
    EXPECT_EQ(got.status, c.status) << got.err;
    const std::size_t at = got.err.find("merantok-design: note: ");
    // Compares everything from the first note to the end of the messages. The notes must therefore
    // come last, in the order load, largest Ri, smallest Ri, with nothing between or after them.
    EXPECT_EQ(at == std::string::npos ? "" : got.err.substr(at), c.notes) << got.err;
  }
  const process::Tresult help = Design(dir, {"--help"});
  EXPECT_NE(help.out.find("a bare number is ohms (--load 100 is 100 ohms,"), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("none or inf for no load"), std::string::npos);
}

// The words of every tool for a file it cannot read.
TEST(DesignTool, AMissingDirectoryOrUnreadableCatalogueGetsTheToolsWords) {
  const TrunDirectory dir;
  fs::create_directory(fs::path(dir.Path()) / "folder");
  dir.Write("locked.in", Catalogue({1000, 2200}, "P250\r\n"));
  // Taking away read permission doesn't stop every user, so the helper reports whether it worked
  // and the case is left out where it did not.
  const bool unreadable = process::MakeUnreadable((dir.Path() / "locked.in").string());
  const struct {
    const char* file;
    const char* says;
  } cases[] = {
      {"missing.in", "merantok-design: can't read missing.in: File not found\n"},
      {"folder", "merantok-design: can't read folder: it is a directory, not a file\n"},
      {"locked.in", "merantok-design: can't read locked.in: File access denied\n"},
  };
  for (const auto& c : cases) {
    if (std::string(c.file) == "locked.in" && !unreadable) continue;  // run as root
    const process::Tresult got = Design(dir, WithQuestion({c.file}));
    EXPECT_EQ(got.status, 3) << c.file;
    // The whole of standard error is compared, so a second message or a usage hint after a file
    // error would fail.
    EXPECT_EQ(got.err, c.says);
    EXPECT_EQ(got.out, "");
  }
}

// Every usage error ends with the hint to --help, as in the other tools.
TEST(DesignTool, UsageErrorsEndWithTheHint) {
  const TrunDirectory dir;
  // Two cases spell the question out in full instead of adding to it. They give each option once,
  // so a repeated option can't be the reason for the refusal: it has to come from the values, such
  // as a deviation of 100 or a load in volts.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           WithQuestion({"--load", "1"}),
           WithQuestion({"--deviation=100"}),
           {"--vin", "12", "--vout", "5", "--deviation", "100", "--load", "1k", "--ri-max", "1k",
            "--ri-min", "1"},
           {"--vin", "12", "--vout", "5", "--deviation", "1", "--load", "5 V", "--ri-max", "1k",
            "--ri-min", "1"},
           WithQuestion({"--eseries", "E7", "--from", "10", "--to", "1M"}),
           WithQuestion({"--eseries", "E24", "--from", "1", "--to", "1M"}),
           WithQuestion({"--power", "0.25"}),
           WithQuestion({"--max-current", "1 V"}),
       }) {
    const process::Tresult got = Design(dir, args);
    EXPECT_EQ(got.status, 2) << got.err;
    EXPECT_TRUE(got.err.starts_with("merantok-design: ")) << got.err;
    EXPECT_TRUE(got.err.ends_with("\nTry 'merantok-design --help'.\n")) << got.err;
    EXPECT_EQ(got.out, "");
  }
}

}  // namespace
}  // namespace merantok::design
