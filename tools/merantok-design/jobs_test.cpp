// The built merantok-design's feedback, range and thresholds jobs as whole
// processes: help (and the divider's, which lists the jobs), every ranking key
// with its CSV and JSON read back by Python's own modules and held to the
// job's formula, nothing passing, bad input, and the
// divider job the same with its word and without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/run_directory.h"
#include "tests/support/tool_docs.h"
#include "tools/merantok-design/feedback_options.h"
#include "tools/merantok-design/jobs.h"
#include "tools/merantok-design/range_options.h"
#include "tools/merantok-design/thresholds_options.h"

namespace merantok::design {
namespace {

using process::TrunDirectory;

// Runs `exe` in the test's own directory and returns its status, output and error text. Since the
// process works in `dir`, a bare name such as owned.in among the arguments finds what
// `dir.Write("owned.in", ...)` put there. Both the tool and Python go through here, so the two see
// the same files under the same names.
process::Tresult RunIn(const TrunDirectory& dir, const std::string& exe,
                       std::vector<std::string> args) {
  process::Tcommand command;
  command.argv = std::move(args);
  // The program goes in front only after the arguments have been moved in: assigning `argv`
  // afterwards would overwrite it. `args` is spent by then and must not be read again.
  command.argv.insert(command.argv.begin(), exe);
  command.dir = dir.Path().string();
  // The tests compare messages and number text literally, so the locale is pinned: a user's own
  // setting could otherwise change the language or the decimal sign.
  command.env = {{"LC_ALL", "C"}};
  return process::Run(command);
}

// The tool's path comes from the build as a macro, so the tests run the binary just built and not
// an installed one. `args` starts with the job's word, or straight with an option for the divider.
process::Tresult Tool(const TrunDirectory& dir, std::vector<std::string> args) {
  return RunIn(dir, MERANTOK_DESIGN_TOOL, std::move(args));
}

// A full path, because it is both the program to run and the name given to
// `std::filesystem::exists`, which does not search PATH.
constexpr const char* kPython = "/usr/bin/python3";

// Reads the JSON and CSV answers with Python's json and csv modules and
// holds them to each other, to the job's formula and to the ranking key;
// prints "ok" or what is wrong.
constexpr const char* kCheck = R"PY(
import csv, json, re, sys
job, key, json_path, csv_path = sys.argv[1:5]
doc = json.load(open(json_path))
rows = list(csv.DictReader(open(csv_path, newline='')))
designs = doc['designs']
bad = []
if len(rows) != len(designs) or not designs: bad.append('rows %d json %d' % (len(rows), len(designs)))
for row, d in zip(rows, designs):
    for name, value in row.items():
        if name in ('upper', 'middle', 'lower'):
            if value != d[name]: bad.append('%s %s/%s' % (name, value, d[name]))
        elif abs(float(value) - float(d[name])) > 1e-9 * max(1, abs(float(value))):
            bad.append('%s %s/%s' % (name, value, d[name]))
design = doc['design']
def near(a, b, share): return abs(a - b) <= share * abs(b)
def num(t): return float(re.match(r'[0-9.]+', t).group()) / (1000 if t.endswith('mV') else 1)
keys = []
for d in designs:
    U, L = float(d['upper']), float(d['lower'])
    if job == 'thresholds':
        M, S = float(d['middle']), U + float(d['middle']) + L
        t1, t2 = num(design['trip1']), num(design['trip2'])
        if not near(d['trip1_v'], num(design['pin1']) * S / (M + L), 1e-6): bad.append('trip1 %s' % d)
        if not near(d['trip2_v'], num(design['pin2']) * S / L, 1e-6): bad.append('trip2 %s' % d)
        if not near(d['current_ma'], 1000 * max(t1, t2) / S, 1e-6): bad.append('current %s' % d)
        for i, t in (('1', t1), ('2', t2)):
            if not d['worst%s_low_v' % i] <= d['trip%s_v' % i] <= d['worst%s_high_v' % i]: bad.append('worst %s' % d)
            if abs(d['error%s_pct' % i] - 100 * (d['trip%s_v' % i] - t) / t) > 1e-4: bad.append('error %s' % d)
            if abs(d['error%s_pct' % i]) > num(design['deviation']) * (1 + 1e-6): bad.append('window %s' % d)
        worst = max(max(d['worst%s_high_v' % i] - t, t - d['worst%s_low_v' % i]) / t
                    for i, t in (('1', t1), ('2', t2)))
        value = {'error': max(abs(d['error1_pct']), abs(d['error2_pct'])), 'worst': worst,
                 'current': d['current_ma'], 'parts': d['parts']}[key]
    elif job == 'feedback':
        vref, vout = num(design['vref']), num(design['vout'])
        top = design.get('reference') == 'top'
        ref, other = (U, L) if top else (L, U)
        if not near(d['vout_v'], vref * (1 + other / ref), 1e-6): bad.append('vout %s' % d)
        if not near(d['current_ma'], 1000 * vref / ref, 1e-6): bad.append('current %s' % d)
        if not d['worst_low_v'] <= d['vout_v'] <= d['worst_high_v']: bad.append('worst %s' % d)
        if abs(d['error_pct'] - 100 * (d['vout_v'] - vout) / vout) > 1e-4: bad.append('error %s' % d)
        value = {'error': abs(d['error_pct']), 'current': d['current_ma'], 'parts': d['parts'],
                 'worst': max(vout - d['worst_low_v'], d['worst_high_v'] - vout)}[key]
    else:
        lo, hi = [num(v) for v in design['vin'].split('..')]
        fs = num(design['full_scale'])
        if not near(d['vout_at_max_v'], hi * L / (L + U), 1e-6): bad.append('vmax %s' % d)
        if not near(d['vout_at_min_v'] + 1e-30, lo * L / (L + U) + 1e-30, 1e-6): bad.append('vmin %s' % d)
        if not near(d['ri_ohm'], U * L / (U + L), 1e-6): bad.append('ri %s' % d)
        if not d['worst_high_at_max_v'] <= fs: bad.append('above full scale %s' % d)
        if not d['vout_at_max_v'] >= fs * (1 - num(design['deviation']) / 100) * (1 - 1e-6): bad.append('use %s' % d)
        value = {'error': fs - d['vout_at_max_v'], 'current': d['current_ma'], 'ri': d['ri_ohm'],
                 'parts': d['parts'], 'worst': None}[key]
    keys.append(value)
    if d['rank'] != len(keys): bad.append('rank %s' % d)
if None not in keys and any(b < a * (1 - 1e-6) - 1e-12 for a, b in zip(keys, keys[1:])):
    bad.append('not ranked by %s: %s' % (key, keys))
print('\n'.join(bad) or 'ok')
)PY";

// Parts made from a series instead of read from a catalogue, so a question joined with these needs
// no input file. Questions that bring their own --eseries or a catalogue name are used without
// them.
const std::vector<std::string> kParts = {"--eseries", "E24",     "--from", "1k",          "--to",
                                         "1M",        "--power", "250mW",  "--tolerance", "1"};

// Joins two argument lists, `b` behind `a`. `a` is taken by value, so shared lists such as
// `kParts` or a case's question stay unchanged and can be extended again in the next round. Calls
// nest to build a command from left to right: question, parts, then the option under test.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Asks each job for its help as a user would and holds the text to the option table the test
// itself links. An option added to a table but absent from the printed help fails here without the
// test being touched; a changed formula has to be changed in the case list too.
TEST(DesignJobs, HelpGivesOptionsFormulaAndStatuses) {
  const TrunDirectory dir;
  struct Tcase {
    const char* job;
    // Only a view: what the table functions return must refer to storage that outlives the
    // initialiser, since the loop reads the options later.
    std::span<const cli::Toption> table;
    const char* formula;
  };
  const Tcase cases[] = {
      {"feedback", FeedbackOptionTable(), "Vout = Vref (1 + R_other / R_ref) + I_pin R_other"},
      {"range", RangeOptionTable(), "Vout = Vin R_load' / (R_load' + R_upper)"},
      {"thresholds", ThresholdsOptionTable(),
       "trip1 = V1 (U + M + L) / (M + L), trip2 = V2 (U + M + L) / L"},
  };
  for (const Tcase& c : cases) {
    const process::Tresult help = Tool(dir, {c.job, "--help"});
    EXPECT_EQ(help.status, 0) << c.job;
    EXPECT_NE(help.out.find(std::string("Usage: merantok-design ") + c.job), std::string::npos);
    EXPECT_NE(help.out.find(c.formula), std::string::npos) << help.out;
    for (const cli::Toption& option : c.table) {
      EXPECT_NE(help.out.find(option.name), std::string::npos) << c.job << " " << option.name;
    }
    // The expected status lines are rendered by the same function from the same list for each job,
    // so the help must hold them as one unbroken block. The check after this one uses --ri-min as
    // the mark of a divider option; --ri-max would not do, as the range job takes it too.
    EXPECT_NE(help.out.find(cli::StatusLines(ExitStatuses())), std::string::npos) << help.out;
    // The divider's own options are no job's.
    EXPECT_EQ(help.out.find("--ri-min"), std::string::npos) << c.job;
  }
}

// The help without a job word, the divider's, is where a user starts: it
// names every job and the way to each job's own help, which answers under
// the job's word.
TEST(DesignJobs, TheDividersHelpNamesEveryJob) {
  const TrunDirectory dir;
  // Three ways to reach the same help: both spellings without a job word, and the divider named
  // outright.
  for (const std::vector<std::string>& asked :
       {std::vector<std::string>{"--help"}, {"-h"}, {"divider", "--help"}}) {
    const process::Tresult help = Tool(dir, asked);
    EXPECT_EQ(help.status, 0) << asked[0];
    EXPECT_NE(help.out.find("merantok-design JOB --help"), std::string::npos) << help.out;
    std::vector<std::string> words;
    for (const TjobWord& job : Jobs()) {
      words.emplace_back(job.word);
      // The line break, the two-space indent and the two spaces behind the word pin an entry of
      // the list. A plain search for "range" could be satisfied by running text elsewhere in the
      // help.
      EXPECT_NE(help.out.find("\n  " + std::string(job.word) + "  "), std::string::npos)
          << job.word << " not listed in\n"
          << help.out;
    }
    // The loop above can only look for what `Jobs()` still returns. These fixed words fail the
    // test if one of them drops out of the list itself.
    for (const char* job : {"divider", "feedback", "range"}) {
      EXPECT_NE(std::find(words.begin(), words.end(), job), words.end()) << job;
    }
  }
  for (const TjobWord& job : Jobs()) {
    const process::Tresult own = Tool(dir, {std::string(job.word), "--help"});
    EXPECT_EQ(own.status, 0) << job.word;
    // Only the first line counts as the usage. The job's word has to be in it, so a job that
    // answered with general help mentioning the word further down would fail.
    const std::string usage = own.out.substr(0, own.out.find('\n'));
    EXPECT_TRUE(usage.starts_with("Usage: merantok-design ")) << usage;
    EXPECT_NE(usage.find(job.word), std::string::npos) << usage;
  }
}

// The answer the README opens with is the tool's own: its command, run on
// the sample catalogue, prints the table pasted under it byte for byte.
TEST(DesignJobs, TheReadmesFirstAnswerIsTheToolsOwn) {
  const std::string section =
      docs::ReadmeSections(MERANTOK_SOURCE_DIR "/README.md", "A first answer");
  std::istringstream lines(section);
  std::string line;
  std::vector<std::string> args;
  // The condition does all the work: it stops on the command's line, which stays in `line` for the
  // steps below. Running out of text leaves the stream failed, which the next assertion turns into
  // a readable message.
  while (std::getline(lines, line) && !line.starts_with("$ merantok-design ")) {
  }
  ASSERT_FALSE(lines.fail()) << "no '$ merantok-design' command in\n" << section;
  // Drops the prompt and its space, so that the first word collected is the program's name.
  line.erase(0, 2);
  // Gathers a command that may run over several lines. The next line is read only if the current
  // one ended in a backslash, so a command of two lines costs exactly one extra read and the
  // stream is left at the first line of the pasted output. Reading on regardless would swallow
  // that line and break the byte for byte comparison.
  for (bool more = true; more; more = more && std::getline(lines, line)) {
    more = line.ends_with("\\");
    std::istringstream words(more ? line.substr(0, line.size() - 1) : line);
    // Words are split at white space alone, with no shell quoting: the README's command must not
    // use an argument that holds a space.
    for (std::string word; words >> word;) args.push_back(word);
  }
  std::string pasted;
  while (std::getline(lines, line) && line != "```") pasted += line + "\n";
  ASSERT_EQ(args.front(), "merantok-design");
  // `RunIn` puts the real path of the tool in front, so the name from the README has to go or it
  // would arrive as an argument.
  args.erase(args.begin());

  const TrunDirectory dir;
  // The sample is copied under the same relative path it has in the source tree, so a command that
  // names examples/rset.in works unchanged from the run directory.
  std::filesystem::create_directory(dir.Path() / "examples");
  dir.Write("examples/rset.in", process::ReadFile(MERANTOK_SOURCE_DIR "/examples/rset.in"));
  const process::Tresult run = Tool(dir, args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, pasted);
  // Equality alone would also hold for two texts without an answer. A line starting with "1 "
  // shows that the pasted table has a first ranked row.
  EXPECT_NE(pasted.find("\n1 "), std::string::npos) << pasted;
}

// The manual page and each job's README section name every option of the
// job's table and exactly its exit statuses.
TEST(DesignJobs, TheManualPageAndTheReadmeHoldEachJobsTable) {
  const std::string man = docs::ManText(MERANTOK_SOURCE_DIR "/man/merantok-design.1");
  struct Tcase {
    const char* heading;
    std::span<const cli::Toption> table;
  };
  for (const Tcase& c : {Tcase{"merantok-design feedback", FeedbackOptionTable()},
                         Tcase{"merantok-design range", RangeOptionTable()},
                         Tcase{"merantok-design thresholds", ThresholdsOptionTable()}}) {
    const std::string readme = docs::ReadmeSections(MERANTOK_SOURCE_DIR "/README.md", c.heading);
    // An empty text means the heading was not found. Checking it first gives that cause by itself,
    // before the comparison below lists the gaps.
    EXPECT_NE(readme, "") << c.heading;
    EXPECT_EQ(docs::Gaps(man, readme, c.table, ExitStatuses()), std::vector<std::string>{})
        << c.heading;
  }
}

// Each question is ranked by each of its keys, 19 combinations in all, and each is run three
// times, once per output form. The script recomputes the figures from the chosen parts: for 0.8 V
// to 3.3 V, an upper 75k over a lower 24k must show 0.8 x (1 + 75/24) = 3.3 V and 0.8 V / 24k =
// 0.0333 mA. The questions mix bare numbers with V and mV because the script reads the question
// back from the JSON as written.
TEST(DesignJobs, EveryKeyReadsBackAndKeepsToTheFormula) {
  const TrunDirectory dir;
  struct Tcase {
    std::vector<std::string> question;
    std::vector<std::string> keys;
  };
  // The last question also bounds the current: the script takes it as the higher trip voltage over
  // the whole string, so 10uA at 4.2 V needs U + M + L of at least 420k. A new question must keep
  // its first option's value at index 2, which the trace below prints.
  const Tcase cases[] = {
      {{"feedback", "--vref", "0.8", "--vout", "3.3", "--deviation", "1"},
       {"error", "worst", "current", "parts"}},
      {{"feedback", "--vref", "1.25V", "--vout", "5", "--deviation", "2", "--reference", "top",
        "--vref-tolerance", "1"},
       {"error", "current"}},
      {{"range", "--vin", "0..12", "--full-scale", "3.3", "--deviation", "5"},
       {"error", "worst", "current", "ri", "parts"}},
      {{"range", "--vin", "2..24V", "--full-scale", "2.048V", "--deviation", "3", "--ri-max",
        "10k"},
       {"error", "ri"}},
      {{"thresholds", "--trip1", "9", "--trip2", "14.5V", "--pin1", "1.2", "--pin2", "1.2",
        "--deviation", "5", "--pin-tolerance", "1"},
       {"error", "worst", "current", "parts"}},
      {{"thresholds", "--trip1", "3.3", "--trip2", "4.2V", "--pin1", "1.2", "--pin2", "600mV",
        "--deviation", "4", "--max-current", "10uA"},
       {"error", "current"}},
  };
  for (const Tcase& c : cases) {
    for (const std::string& key : c.keys) {
      const std::vector<std::string> args = With(With(c.question, kParts), {"--by", key});
      // The job's word alone would not tell two questions of one job apart, so the first option's
      // value is added, as in "feedback 0.8 --by worst".
      SCOPED_TRACE(c.question[0] + " " + c.question[2] + " --by " + key);
      const process::Tresult table = Tool(dir, args);
      const process::Tresult csv = Tool(dir, With(args, {"--csv"}));
      // Nothing but the form may differ between the three runs, because the script pairs the CSV's
      // rows with the JSON's designs by position.
      const process::Tresult json = Tool(dir, With(args, {"--json"}));
      // Assertions and not expectations: after a failed run there would be no answer to read, and
      // the script's complaint would hide the tool's own message.
      ASSERT_EQ(table.status, 0) << table.err;
      ASSERT_EQ(csv.status, 0) << csv.err;
      ASSERT_EQ(json.status, 0) << json.err;
      EXPECT_NE(table.out.find("worst case"), std::string::npos) << table.out;
      EXPECT_NE(table.out.find(" mA"), std::string::npos) << table.out;
      // Placed behind the checks that need no Python, so the statuses and the table's wording are
      // still tested for the first question and key. The skip leaves the whole test, not just this
      // round.
      if (!std::filesystem::exists(kPython)) GTEST_SKIP() << "no python3 to read the forms back";
      // With -c Python puts the script's arguments from `sys.argv[1]` on, in the order job, key,
      // JSON path, CSV path. Both files are written while this list is built, hence before the
      // process starts, and each round replaces those of the last.
      const process::Tresult check =
          RunIn(dir, kPython,
                {"-c", kCheck, c.question[0], key, dir.Write("answer.json", json.out),
                 dir.Write("answer.csv", csv.out)});
      // The script prints its findings, so a failure shows here which figure of which design is
      // off. For the range job ranked by "worst" it has no value to sort by and leaves the order
      // unchecked; the formulas are still held.
      EXPECT_EQ(check.out, "ok\n") << check.err << json.out;
    }
  }
}

// The question must come back as text, unit and spacing included: "600mV" and not 0.6, and "1.8 V"
// with its space, which is a single argument here. An option's inner dash becomes an underscore in
// its JSON name. The closing brace right after the deviation shows that the parts and the form are
// not repeated in `design`.
TEST(DesignJobs, TheJsonDocumentHoldsTheQuestionAsWritten) {
  const TrunDirectory dir;
  const process::Tresult json =
      Tool(dir, With({"feedback", "--vref", "600mV", "--pin-current", "-0.1uA..0.1uA", "--vout",
                      "1.8 V", "--deviation", "1%", "--json"},
                     kParts));
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"design\":{\"vref\":\"600mV\",\"pin_current\":\"-0.1uA..0.1uA\","
                          "\"vout\":\"1.8 V\",\"deviation\":\"1%\"}"),
            std::string::npos)
      << json.out;
  const process::Tresult table =
      Tool(dir, With({"feedback", "--vref", "600mV", "--pin-current", "-0.1uA..0.1uA", "--vout",
                      "1.8", "--deviation", "1"},
                     kParts));
  // The odd last digit is right: the current is kept as a float, and the float nearest to 1e-7
  // reads 1.00000001e-07 when printed to nine digits. Keeping it as a double would change this
  // text.
  EXPECT_NE(table.out.find("the pin current from -1.00000001e-07 A to 1.00000001e-07 A"),
            std::string::npos)
      << table.out;
}

// Each question is well formed but out of reach of its parts. With E6 values the nearest feedback
// pair is in the ratio 47 to 15, giving 0.8 x (1 + 47/15) = 3.307 V, about 0.2 % high against a
// window of 0.001 %. In the last case three parts of at most 100k still draw 14.5 V / 300k = 48uA,
// far above the 1uA allowed.
TEST(DesignJobs, NothingPassesGivesStatusOneAndTheDiagnosis) {
  const TrunDirectory dir;
  struct Tcase {
    std::vector<std::string> question;
    const char* limit;      // a limit's words in the counts
    const char* pass_with;  // what would make the nearest pass
  };
  const Tcase cases[] = {
      {{"feedback", "--vref", "0.8", "--vout", "3.3", "--deviation", "0.001", "--eseries", "E6",
        "--from", "1k", "--to", "100k", "--power", "250mW"},
       "nominal output above the window",
       "passes with --deviation "},
      {{"range", "--vin", "0..12", "--full-scale", "3.3", "--deviation", "5", "--eseries", "E6",
        "--from", "1k", "--to", "100k", "--power", "250mW"},
       "worst-case output at the highest input above full scale",
       "passes with --deviation "},
      {{"thresholds", "--trip1", "9", "--trip2", "14.5", "--pin1", "1.2", "--pin2", "1.2",
        "--deviation", "1", "--eseries", "E6", "--from", "1k", "--to", "100k", "--power", "250mW"},
       "trip point 1 outside its window",
       "passes with --deviation "},
      {{"thresholds", "--trip1", "9",           "--trip2", "14.5",          "--pin1",  "1.2",
        "--pin2",     "1.2",     "--deviation", "5",       "--max-current", "1uA",     "--eseries",
        "E24",        "--from",  "1k",          "--to",    "100k",          "--power", "250mW"},
       "current at the higher trip point above the most allowed",
       "passes with --max-current "},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.question[0]);
    const process::Tresult table = Tool(dir, c.question);
    EXPECT_EQ(table.status, 1) << table.err;
    // Without a data form the diagnosis takes the table's place on standard output. It must give
    // the limit that rejected designs and the option whose change would let the nearest one
    // through; the value after the option is left open.
    EXPECT_NE(table.out.find("nothing passes: of "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find(std::string(" rejected: ") + c.limit), std::string::npos) << table.out;
    EXPECT_NE(table.out.find(c.pass_with), std::string::npos) << table.out;

    // In JSON the document stays complete, with an empty list and the diagnosis as data, while the
    // readable sentence goes to standard error. A program reading standard output therefore still
    // gets valid JSON along with status 1.
    const process::Tresult json = Tool(dir, With(c.question, {"--json"}));
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"designs\":[],\"diagnosis\":{\"rejected\":{"), std::string::npos)
        << json.out;
    EXPECT_NE(json.err.find(c.pass_with), std::string::npos) << json.err;

    const process::Tresult csv = Tool(dir, With(c.question, {"--csv"}));
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.out.find('\n'), csv.out.size() - 1) << "the heading alone: " << csv.out;
    EXPECT_NE(csv.err.find("nothing passes"), std::string::npos);
  }
}

// Wrong input is kept apart from an unanswerable question: status 2 instead of 1, nothing on
// standard output, and a message that quotes the option or value at fault. Several cases name no
// parts at all, so the option's own message must not depend on a catalogue being named.
TEST(DesignJobs, BadInputGetsStatusTwoAndSaysWhat) {
  const TrunDirectory dir;
  // Values alone, without the line that states a power rating, and the range question gives no
  // --power either. The job has to refuse instead of assuming a limit.
  dir.Write("nopower.in", "1000\r\n2200\r\n");
  const std::vector<std::string> feedback = {"feedback", "--vref",      "0.8", "--vout",
                                             "3.3",      "--deviation", "1"};
  const std::vector<std::string> range = {"range", "--vin",       "0..12", "--full-scale",
                                          "3.3",   "--deviation", "5"};
  // The string's question with the trips and pins given.
  auto thresholds = [](const char* trip1, const char* trip2, const char* pin1, const char* pin2) {
    return With({"thresholds", "--trip1", trip1, "--trip2", trip2, "--pin1", pin1, "--pin2", pin2,
                 "--deviation", "1"},
                kParts);
  };
  const std::vector<std::string> string = thresholds("9", "14.5", "1.2", "1.2");
  struct Tcase {
    std::vector<std::string> args;
    const char* says;
  };
  // For the thresholds the pins fix the shares of the string: (M + L)/S = pin1/trip1 and L/S =
  // pin2/trip2, with S the sum. Trips of 9 and 9 with equal pins give both shares as 0.133, so M
  // is zero. With 2.5 V at 14.5 V the lower share is 0.172, above 0.133, so M would be negative. A
  // pin equal to its trip is refused as well, hence the case with 9 and 9.
  const Tcase cases[] = {
      {With({"feedback", "--vout", "3.3", "--deviation", "1"}, kParts), "missing --vref"},
      {With(feedback, {"--reference", "middle"}), "--reference 'middle': bottom or top"},
      {With(feedback, {"--pin-current", "50"}), "write it with its unit"},
      {With(feedback, {"--pin-current", "1uA..-1uA"}), "--pin-current"},
      {With(feedback, {"--min-current-ratio", "10%"}), "a plain number"},
      {With(feedback, {"--by", "ri"}), "--by 'ri': one of error, worst, current, parts"},
      {With(feedback, {"--csv", "--json"}), "exclude each other"},
      {With(feedback, {"--top", "0"}), "--top '0'"},
      {With(feedback, {"--ri-min", "100"}), "unknown option"},
      {With(range, {"nopower.in"}), "gives no power limit"},
      {With({"range", "--vin", "12", "--full-scale", "3.3", "--deviation", "5"}, kParts),
       "--vin '12'"},
      {With({"range", "--vin", "12..3", "--full-scale", "3.3", "--deviation", "5"}, kParts),
       "--vin '12..3'"},
      {With(range, {"--max-current", "-1mA"}), "--max-current"},
      {With(range, {"--deviation", "0"}), "--deviation"},
      {With(range, {"--eseries", "E7", "--from", "1k", "--to", "1M"}), "E7"},
      {thresholds("9", "14.5", "9", "1.2"), "--pin1 must lie below --trip1"},
      {thresholds("9", "14.5", "1.2", "15V"), "--pin2 must lie below --trip2"},
      {thresholds("9", "9", "1.2", "1.2"), "a middle element of zero or less"},
      {thresholds("9", "14.5", "1.2", "2.5"), "a middle element of zero or less"},
      {thresholds("0", "14.5", "1.2", "1.2"), "--trip1"},
      {With({"thresholds", "--trip1", "9", "--pin1", "1.2", "--pin2", "1.2", "--deviation", "1"},
            kParts),
       "missing --trip2"},
      {With(string, {"--pin-tolerance", "100"}), "--pin-tolerance"},
      {With(string, {"--worst-within", "-1"}), "--worst-within"},
      {With(string, {"--max-current", "0"}), "--max-current"},
      {With(string, {"--by", "ri"}), "--by 'ri': one of error, worst, current, parts"},
      {With(string, {"--vin", "12"}), "unknown option"},
  };
  for (const Tcase& c : cases) {
    const process::Tresult result = Tool(dir, c.args);
    EXPECT_EQ(result.status, 2) << c.says << "\n" << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.says << " / got: " << result.err;
    EXPECT_EQ(result.out, "") << c.says;
    // The hint has to name the job that was asked for, so that the user lands in that job's help
    // and not in the divider's.
    if (c.args[0] == "thresholds") {
      EXPECT_NE(result.err.find("Try 'merantok-design thresholds --help'."), std::string::npos)
          << result.err;
    }
  }
}

// Reads a job's JSON and CSV with Python's own modules and holds the parts
// on hand to them: each answer's new values are the values of its names not
// on the board, the answers come by new values then parts where asked, no
// value is used more often than the catalogue lists it, and with the stock
// no pair of names comes twice; the CSV's last column is the JSON's list. Prints "ok"
// or what is wrong.
constexpr const char* kCheckOnHand = R"PY(
import collections, csv, json, re, sys
json_path, csv_path, catalogue_path, board, by_new, stock = sys.argv[1:7]
doc = json.load(open(json_path))
rows = list(csv.DictReader(open(csv_path, newline='')))
results = doc.get('results', doc.get('designs'))
owned = collections.Counter(l.strip() for l in open(catalogue_path, newline='').read().splitlines()
                            if re.fullmatch(r'\d+', l.strip()))
on_board = set(board.split(','))
bad = []
if not results or len(rows) != len(results): bad.append('rows %d json %d' % (len(rows), len(results or [])))
seen, leads = set(), []
for row, d in zip(rows, results):
    names = (d['upper'], d.get('middle', ''), d['lower'])
    values = [v for name in names for v in re.findall(r'\d+', name)]
    fresh = [v for i, v in enumerate(values) if v not in on_board and v not in values[:i]]
    fresh.sort(key=values.index)
    if d['new_values'] != fresh: bad.append('new %s / %s' % (d['new_values'], fresh))
    if row['new_values'] != ' '.join(d['new_values']): bad.append('csv %s' % row['new_values'])
    for v, n in collections.Counter(values).items():
        if n > owned[v]: bad.append('%s used %d times of %d' % (v, n, owned[v]))
    if stock == 'yes' and names in seen: bad.append('twice %s' % d)
    seen.add(names)
    leads.append((len(fresh), d['parts']))
if by_new == 'yes' and leads != sorted(leads): bad.append('not by new: %s' % leads)
if by_new == 'yes' and doc['key'] != 'new': bad.append('key %s' % doc['key'])
print('\n'.join(bad[:3]) or 'ok')
)PY";

// A catalogue that lists some values more than once, and a parts list's
// value column with what such columns hold.
constexpr const char* kOwned =
    "P250\r\nT1\r\n1000\r\n2200\r\n1000\r\n3300\r\n4700\r\n4700\r\n4700\r\n6800\r\n10000\r\n"
    "15000\r\n22000\r\n33000\r\n47000\r\n68000\r\n100000\r\n";
// Holds a byte order mark, an empty line, a value with spaces and a unit sign, two spellings of
// one value and both kinds of line end. The literal is split after \xBF on purpose: a hex escape
// takes all hex digits that follow, so the 4 of "4.7k" would otherwise become part of it.
constexpr const char* kBom =
    "\xEF\xBB\xBF"
    "4.7k\r\n\r\n 10 k\xCE\xA9\r\n4K7\n22000\n";
// What `kBom` amounts to, in plain ohms, because the script compares digits as text: 4.7k and 4K7
// are one value, so four entries give three. Change the two together, and the --reuse list that is
// held against the file further down.
constexpr const char* kBoard = "4700,10000,22000";

// The questions of every job on the catalogue kOwned.
const std::vector<std::vector<std::string>>& OnHandQuestions() {
  // The divider's question stands first and has no job word, so traces show it as "--vin". The
  // list is a local static, built on the first call, which keeps the returned reference valid for
  // the rest of the run.
  static const std::vector<std::vector<std::string>> questions = {
      {"--vin", "12", "--vout", "5", "--deviation", "5", "--load", "1M", "--ri-max", "100k",
       "--ri-min", "100"},
      {"feedback", "--vref", "1.25", "--vout", "5", "--deviation", "10"},
      {"range", "--vin", "0..24", "--full-scale", "3.3", "--deviation", "30"},
      {"thresholds", "--trip1", "9", "--trip2", "14.5", "--pin1", "1.2", "--pin2", "1.2",
       "--deviation", "10"},
  };
  return questions;
}

// Runs each question in four ways, with and without --by new and --stock, and lets the script
// recount the new values. With 4700, 10000 and 22000 on the board, a design of two 1000 parts and
// a 4700 has the single new value 1000, however often it is used. The same parts with --stock are
// allowed because the catalogue lists 1000 twice; three of them would not be.
TEST(DesignJobs, EveryJobCountsTheStockAndNamesTheNewValues) {
  const TrunDirectory dir;
  dir.Write("owned.in", kOwned);
  dir.Write("bom.txt", kBom);
  // --reuse-file and its name must stay the last two entries: the comparison with --reuse below
  // cuts exactly two off the end.
  const std::vector<std::string> hand = {"owned.in", "--parallel",   "--series", "--top",
                                         "40",       "--reuse-file", "bom.txt"};
  for (const std::vector<std::string>& question : OnHandQuestions()) {
    SCOPED_TRACE(question[0]);
    for (const bool by_new : {false, true}) {
      for (const bool stock : {false, true}) {
        std::vector<std::string> args = With(question, hand);
        if (by_new) args = With(args, {"--by", "new"});
        if (stock) args = With(args, {"--stock"});
        const process::Tresult json = Tool(dir, With(args, {"--json"}));
        ASSERT_EQ(json.status, 0) << json.err;
        const process::Tresult csv = Tool(dir, With(args, {"--csv"}));
        ASSERT_EQ(csv.status, 0) << csv.err;
        dir.Write("answer.json", json.out);
        dir.Write("answer.csv", csv.out);
        // Without the stock a value may be used as often as an answer needs:
        // only the rest is checked then.
        dir.Write("counted.in",
                  stock ? kOwned : std::string(kOwned) + std::string(kOwned) + kOwned + kOwned);
        // The order is that of the script's `sys.argv[1:7]`. It counts only catalogue lines made
        // of digits alone, so the P and T lines do not count as parts. The last two arguments tell
        // it whether to check the ranking by new values and the ban on repeated names.
        const process::Tresult check =
            RunIn(dir, kPython,
                  {"-c", kCheckOnHand, "answer.json", "answer.csv", "counted.in", kBoard,
                   by_new ? "yes" : "no", stock ? "yes" : "no"});
        EXPECT_EQ(check.out, "ok\n")
            << (by_new ? "by new " : "") << (stock ? "stock " : "") << check.err;
        const process::Tresult table = Tool(dir, args);
        // The heading line must end in "new", which makes it the table's last column, and the
        // legend explaining it must be there too.
        EXPECT_NE(table.out.find(" new\n"), std::string::npos) << table.out;
        EXPECT_NE(table.out.find("new: each answer's values not on the board"), std::string::npos)
            << table.out;
      }
    }
    // The list on the command line is the file's.
    std::vector<std::string> listed = With(question, hand);
    listed.resize(listed.size() - 2);
    // Other spellings than in the file and a space after one comma, yet the same three values. The
    // two JSON answers are compared as whole texts, so nothing in them may depend on where the
    // list came from.
    listed = With(listed, {"--reuse", "4k7, 10k,22000"});
    EXPECT_EQ(Tool(dir, With(listed, {"--json"})).out,
              Tool(dir, With(With(question, hand), {"--json"})).out);
    // Without them the answer says nothing of new values.
    const process::Tresult plain = Tool(dir, With(question, {"owned.in", "--json"}));
    EXPECT_EQ(plain.out.find("new_values"), std::string::npos) << plain.out;
  }
}

TEST(DesignJobs, AnAnswerOnlyTheStockRulesOutSaysSo) {
  const TrunDirectory dir;
  // 12 V to 6 V needs two equal resistors: one 1k is not enough.
  dir.Write("one.in", "P250\r\nT1\r\n1000\r\n");
  // The same value on two lines: with --stock each line counts as one part in hand.
  dir.Write("two.in", "P250\r\nT1\r\n1000\r\n1000\r\n");
  struct Tcase {
    std::vector<std::string> question;
    const char* says;
  };
  // One value makes one combination, 1k over 1k, and it meets both questions exactly: 12 V x
  // 1000/2000 = 6 V, and 1.25 V x (1 + 1) = 2.5 V. What remains to reject it is the count of
  // parts.
  const Tcase cases[] = {
      {{"--vin", "12", "--vout", "6", "--deviation", "1", "--load", "none", "--ri-max", "10k",
        "--ri-min", "1"},
       "nothing passes the filters or the stock: of 1 combinations, 1 pass every limit"},
      {{"feedback", "--vref", "1.25", "--vout", "2.5", "--deviation", "1"},
       "1 pass every limit, but need more of a value than the catalogue lists (--stock)"},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.question[0]);
    // The three runs single out the stock as the cause: it fails with one 1k and --stock, passes
    // once --stock is left off, and passes with --stock once the catalogue lists the value twice.
    const process::Tresult short_of = Tool(dir, With(c.question, {"one.in", "--stock"}));
    EXPECT_EQ(short_of.status, 1) << short_of.err;
    EXPECT_NE(short_of.out.find(c.says), std::string::npos) << short_of.out;
    EXPECT_EQ(Tool(dir, With(c.question, {"one.in"})).status, 0);
    EXPECT_EQ(Tool(dir, With(c.question, {"two.in", "--stock"})).status, 0);
  }
}

TEST(DesignJobs, BadPartsOnHandGetStatusTwoInEveryJob) {
  const TrunDirectory dir;
  dir.Write("owned.in", kOwned);
  dir.Write("bom.txt", "10k\r\n\r\nC12 100n\r\n");
  // A name that exists but is no file: it must be reported like a missing one and not be taken for
  // an empty list.
  std::filesystem::create_directory(dir.Path() / "dir");
  struct Tcase {
    std::vector<std::string> args;
    const char* says;
  };
  // A bad entry is quoted by itself and not with its whole list: "10k,5V" complains about '5V',
  // and two commas in a row about an empty entry. The first case asks for the ranking by new
  // values without saying what is on the board, which leaves nothing to rank by.
  const Tcase cases[] = {
      {{"--by", "new"}, "--by new ranks by the values not yet on the board"},
      {{"--reuse", "10k,5V"}, "--reuse '5V': not a resistance"},
      {{"--reuse", "10k,,4k7"}, "--reuse '': "},
      {{"--reuse", "1m"}, "--reuse '1m'"},
      {{"--reuse-file", "bom.txt"}, "bom.txt:3: value 'C12 100n'"},
      {{"--reuse-file", "missing.txt"}, "can't read missing.txt"},
      {{"--reuse-file", "dir"}, "can't read dir"},
      {{"--by", "cost"}, "--by 'cost': one of "},
  };
  for (const std::vector<std::string>& question : OnHandQuestions()) {
    for (const Tcase& c : cases) {
      // The catalogue is a good one and comes before the case's options, so the status can only
      // stem from the reuse list or the key.
      const process::Tresult result = Tool(dir, With(With(question, {"owned.in"}), c.args));
      EXPECT_EQ(result.status, 2) << question[0] << " " << c.says << "\n" << result.err;
      EXPECT_NE(result.err.find(c.says), std::string::npos)
          << question[0] << " " << c.says << " / got: " << result.err;
      EXPECT_EQ(result.out, "") << c.says;
    }
    // Standard input holds one of them.
    const process::Tresult both = Tool(dir, With(question, {"-", "--reuse-file", "-"}));
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("standard input holds the catalogue or the reuse list"),
              std::string::npos)
        << both.err;
  }
}

// The forms cover an answer, its JSON, the help and a failing command line, the last by a trailing
// --vin without its value. No status is fixed here: the two runs are only held to each other, in
// status, output and error text, so even an error message may not reveal whether the word was
// given.
TEST(DesignJobs, TheDividerIsTheSameWithItsWordAndWithout) {
  const TrunDirectory dir;
  const std::vector<std::string> divider =
      With({"--vin", "12", "--vout", "5", "--deviation", "1", "--load", "100k", "--ri-max", "10k",
            "--ri-min", "100"},
           kParts);
  for (const std::vector<std::string>& form :
       {std::vector<std::string>{}, {"--json"}, {"--help"}, {"--vin"}}) {
    const process::Tresult plain = Tool(dir, With(divider, form));
    std::vector<std::string> worded = With(divider, form);
    // The word is recognised as the first argument only, so it goes in front of the options and
    // not behind them.
    worded.insert(worded.begin(), "divider");
    const process::Tresult named = Tool(dir, worded);
    EXPECT_EQ(named.status, plain.status);
    EXPECT_EQ(named.out, plain.out);
    EXPECT_EQ(named.err, plain.err);
  }
}

}  // namespace
}  // namespace merantok::design
