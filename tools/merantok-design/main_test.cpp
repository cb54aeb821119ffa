// The built merantok-design as a whole process: its answers against the
// program's report ranked by merantok-report, its full report against the
// program's, the diagnosis, and its statuses and messages on bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace merantok::design {
namespace {

namespace fs = std::filesystem;

class TdesignScratchDir {
 public:
  TdesignScratchDir() : path_(process::MakeRunDirectory("merantok-design")) {}
  ~TdesignScratchDir() { process::RemoveRunDirectory(path_.string()); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = (path_ / name).string();
    process::WriteFile(file, bytes);
    return file;
  }
  std::string Read(const std::string& name) const {
    return process::ReadFile((path_ / name).string());
  }
  std::string Path() const { return path_.string(); }

 private:
  fs::path path_;
};

process::Tresult RunProcess(const TdesignScratchDir& dir, const std::string& exe,
                            std::vector<std::string> args, const std::string& input = "") {
  process::Tcommand command;
  command.argv = std::move(args);
  command.argv.insert(command.argv.begin(), exe);
  command.dir = dir.Path();
  command.input = input;
  command.env = {{"LC_ALL", "C"}};
  return process::Run(command);
}

process::Tresult Design(const TdesignScratchDir& dir, std::vector<std::string> args,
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
  const char* Vin;
  const char* Vout;
  const char* deviation;
  const char* load_k;
  const char* ri_max_k;
  const char* ri_min_k;
  std::vector<std::string> tool;  // the same resistances with units
};

std::vector<std::string> DesignArgs(const Tquestion& q) {
  std::vector<std::string> args = {"--vin", q.Vin, "--vout", q.Vout, "--deviation", q.deviation};
  args.insert(args.end(), q.tool.begin(), q.tool.end());
  return args;
}

// The program's report for the question, in `dir`.
std::string ProgramReport(const TdesignScratchDir& dir, const Tquestion& q, bool parallel) {
  const std::string answers = std::string(parallel ? "y" : "n") + "\r\n" + q.Vin + "\r\n" + q.Vout +
                              "\r\n" + q.deviation + "\r\n" + q.load_k + "\r\n" + q.ri_max_k +
                              "\r\n" + q.ri_min_k + "\r\n";
  const process::Tresult program = RunProcess(dir, MERANTOK_PROGRAM, {}, answers);
  EXPECT_EQ(program.status, 0) << program.out;
  return dir.Read("rcon.txt");
}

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
  };
  return questions;
}

const std::vector<int> kValues = {100,  150,  220,  330,   470,   680,   1000,  1500,  2200,
                                  3300, 4700, 6800, 10000, 15000, 22000, 33000, 47000, 68000};

// For every key, filters and list length, with singles and with parallel
// pairs: the tool's lines are byte for byte what the report tool ranks out
// of the program's report.
TEST(DesignTool, TheBestLinesAreTheReportToolsFromTheProgramsReport) {
  const TdesignScratchDir dir;
  dir.Write("rset.in", Catalogue(kValues, "P250\r\nT1\r\n"));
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
  int nonempty = 0;
  for (const bool parallel : {false, true}) {
    for (const Tquestion& q : Questions()) {
      ProgramReport(dir, q, parallel);
      for (const auto& ranking : rankings) {
        // The report tool refuses --vout where the key does not use it.
        std::vector<std::string> best = {"best"};
        if (ranking[1] == "error" || ranking[1] == "worst" || ranking[1] == "parts") {
          best.insert(best.end(), {"--vout", q.Vout});
        }
        best.insert(best.end(), ranking.begin(), ranking.end());
        best.push_back("rcon.txt");
        const process::Tresult expected = RunProcess(dir, MERANTOK_REPORT_TOOL, best);
        ASSERT_EQ(expected.status, 0) << expected.err;

        std::vector<std::string> args = DesignArgs(q);
        args.insert(args.end(), ranking.begin(), ranking.end());
        args.push_back("--lines");
        if (parallel) args.push_back("--parallel");
        const process::Tresult got = Design(dir, args);
        EXPECT_EQ(got.out, expected.out) << q.Vout << " " << ranking[1] << " parallel " << parallel;
        EXPECT_EQ(got.status, expected.out.empty() ? 1 : 0) << got.err;
        nonempty += !expected.out.empty();
      }
    }
  }
  EXPECT_GT(nonempty, 40);
}

// For the same catalogue and answers, the report the tool writes is the
// program's "rcon.txt", byte for byte.
TEST(DesignTool, TheFullReportIsTheProgramsReport) {
  const TdesignScratchDir dir;
  dir.Write("rset.in", Catalogue(kValues, "P125\r\n#second remark\r\nT5\r\n"));
  for (const bool parallel : {false, true}) {
    for (const Tquestion& q : Questions()) {
      const std::string program = ProgramReport(dir, q, parallel);
      std::vector<std::string> args = DesignArgs(q);
      args.insert(args.end(), {"--report", "mine.txt", "--lines"});
      if (parallel) args.push_back("--parallel");
      Design(dir, args);
      EXPECT_EQ(dir.Read("mine.txt"), program) << q.Vout << " parallel " << parallel;
    }
  }
}

TEST(DesignTool, NothingPassesSaysWhyOnTheOutputItIsAskedFor) {
  const TdesignScratchDir dir;
  dir.Write("rset.in", Catalogue({1000, 2200, 3300}, "P250\r\nT1\r\n"));
  const std::vector<std::string> args = {"--vin",  "12",   "--vout",   "5",   "--deviation", "0.01",
                                         "--load", "100k", "--ri-max", "10k", "--ri-min",    "100"};
  const process::Tresult table = Design(dir, args);
  EXPECT_EQ(table.status, 1);
  EXPECT_NE(table.out.find("nothing passes: of 9 combinations"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("output without load above the window"), std::string::npos);
  EXPECT_NE(table.out.find("nearest failing one limit only:"), std::string::npos);

  std::vector<std::string> json_args = args;
  json_args.push_back("--json");
  const process::Tresult json = Design(dir, json_args);
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find(
                "\"results\":[],\"diagnosis\":{\"accepted\":0,\"rejected\":{\"above_unloaded\":"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"near_misses\":[{"), std::string::npos);
  EXPECT_NE(json.err.find("nothing passes"), std::string::npos);

  // Limits met, filters not: the count of what passed the limits says so.
  dir.Write("five.in", Catalogue({1000, 2200, 3300, 4700, 10000}, "P250\r\nT1\r\n"));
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
  EXPECT_EQ(lines.out, "");
  EXPECT_NE(lines.err.find("nothing passes"), std::string::npos);
}

TEST(DesignTool, ResultsFromAFileStandardInputOrASeries) {
  const TdesignScratchDir dir;
  const std::string catalogue = Catalogue({1000, 2200, 3300, 4700, 10000}, "P250\r\nT1\r\n");
  dir.Write("parts.in", catalogue);
  const std::vector<std::string> args = {"--vin",  "12",   "--vout",   "5",   "--deviation", "5",
                                         "--load", "100k", "--ri-max", "10k", "--ri-min",    "100"};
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
  EXPECT_NE(table.out.find("4.79890 .. 4.91301"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("0.010575  0.007425"), std::string::npos) << table.out;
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
  const process::Tresult series =
      Design(dir, with({"--eseries", "E6", "--from", "1k", "--to", "10k", "--power", "250mW",
                        "--tolerance", "1", "--lines"}));
  EXPECT_EQ(series.status, 0) << series.err;
  dir.Write("e6.in", Catalogue({1000, 1500, 2200, 3300, 4700, 6800, 10000}, "P250\r\nT1\r\n"));
  EXPECT_EQ(series.out, Design(dir, with({"--lines", "e6.in"})).out);
  EXPECT_EQ(series.out.substr(0, line.size()), line);
}

TEST(DesignTool, BadInputGetsAMessageAndStatus) {
  const TdesignScratchDir dir;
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
  EXPECT_NE(wide.err.find("leaves every one of 104040000 combinations"), std::string::npos)
      << wide.err;
  const process::Tresult none = Design(dir, {"--vin", "12"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("missing --vout"), std::string::npos) << none.err;
  const process::Tresult help = Design(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  EXPECT_EQ(Design(dir, {"--version"}).out.rfind("merantok-design ", 0), 0u);
}

}  // namespace
}  // namespace merantok::design
