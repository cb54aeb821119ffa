// The reading of whole reports: the same lines read from a file (at offsets,
// the summary found at its end first) and from a pipe (start to end) come to
// the same outcome, and a failure inside a part's thread reaches the caller.
#include "report_scan/report_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"

namespace merantok::report {
namespace {

constexpr const char* kHead =
    ">drawer\r\n"
    "MERANTOK RESOLVER (divider resistor picker)\r\n"
    "input voltage:12.00 output voltage:5.00\r\n"
    "baseline set from rset.in\r\n"
    "LOAD:100000.00 Ohms\r\n";
constexpr const char* kFirst =
    "UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 "
    "VoutTollerance +1.177%,-1.173%";
constexpr const char* kSecond =
    "UpperR2200 LowerR2200 Vo=5.00000V  Voload=4.99500V  Id=2.000000 Ri:1100.000 "
    "VoutTollerance +2.000%,-2.000%";

std::string Configs() { return std::string(kFirst) + "\r\n" + kSecond + "\r\n"; }

// The configuration lines a part is given, and their order.
class TlinesSink : public TconfigSink {
 public:
  void Config(const TconfigFields&, std::string_view line, std::uint64_t order) override {
    lines.emplace_back(line);
    orders.push_back(order);
  }
  std::vector<std::string> lines;
  std::vector<std::uint64_t> orders;
};

class ReportScan : public ::testing::Test {
 protected:
  ReportScan() : dir_(process::MakeRunDirectory("merantok-report-scan")) {}
  ~ReportScan() override { process::RemoveRunDirectory(dir_); }

  std::string File(const std::string& name, const std::string& bytes) const {
    const std::string path = dir_ + "/" + name;
    process::WriteFile(path, bytes);
    return path;
  }

  std::string dir_;
};

struct TscanRead {
  Theader header;
  bool configs_ahead = false;
  TscanOutcome outcome;
  std::vector<std::string> lines;
};

TscanRead ReadAll(const std::string& path) {
  TscanRead read;
  Tinput input(path);
  TreportScan scan(input);
  read.header = scan.ReadHead();
  read.configs_ahead = scan.ConfigsAhead();
  TlinesSink sink;
  TconfigSink* sinks[] = {&sink};
  read.outcome = scan.ReadRest(sinks, false);
  read.lines = sink.lines;
  return read;
}

// The same bytes through a named pipe: not a regular file, so read from start
// to end as standard input is. The bytes fit the pipe's buffer, so the writer
// finishes whether or not the reader reads them all.
TscanRead ReadThroughPipe(const std::string& fifo, const std::string& bytes) {
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { process::WriteFile(fifo, bytes); });
  TscanRead read = ReadAll(fifo);
  writer.join();
  ::unlink(fifo.c_str());
  return read;
}

TEST_F(ReportScan, AFileAndAPipeComeToTheSameOutcome) {
  const std::string whole = std::string(kHead) + Configs() + "SUCCESSFUL CONFIGURATIONS:2\r\n";
  const struct {
    const char* what;
    std::string bytes;
    std::uint64_t lines, configs;
    bool complete;
    std::string count;
    std::uint64_t bad_line;  // 0: none
    std::string bad;
    std::uint64_t cut_line;  // 0: none
    std::uint64_t blanks;
  } cases[] = {
      {"whole", whole, 8, 2, true, "2", 0, "", 0, 0},
      {"with the paralleling hint", whole + "TRY TO ENABLE PARALLELs.\r\n", 9, 2, true, "2", 0, "",
       0, 0},
      {"LF line ends", ">drawer\nSUCCESSFUL CONFIGURATIONS:0\n", 2, 0, true, "0", 0, "", 0, 0},
      {"no summary", std::string(kHead) + Configs(), 7, 2, false, "", 0, "", 0, 0},
      {"a last line cut short", std::string(kHead) + Configs() + "UpperR47 LowerR", 8, 2, false, "",
       0, "", 8, 0},
      {"blank lines after the summary", whole + "\r\n\n", 8, 2, true, "2", 0, "", 0, 2},
      {"a line after blank lines after the summary", whole + "\r\n" + kFirst + "\r\n", 10, 2, false,
       "2", 10, "a line after the summary", 0, 0},
      {"a header line among the configurations",
       std::string(kHead) + kFirst + "\r\nLOAD:1.00 Ohms\r\n" + kSecond + "\r\n", 7, 1, false, "",
       7, "a header line among the configuration lines", 0, 0},
      {"a blank line among the configurations",
       std::string(kHead) + kFirst + "\r\n\r\n" + kSecond + "\r\n", 7, 1, false, "", 7,
       "not a report line", 0, 0},
      {"no report line at all", "hello\r\n", 1, 0, false, "", 1, "not a report line", 0, 0},
      {"the hint before the summary", std::string(kHead) + "TRY TO ENABLE PARALLELs.\r\n", 6, 0,
       false, "", 6, "the paralleling hint before the summary", 0, 0},
      {"nothing", "", 0, 0, false, "", 0, "", 0, 0},
      {"configurations without a header", Configs() + "SUCCESSFUL CONFIGURATIONS:2\r\n", 3, 2, true,
       "2", 0, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TscanRead file = ReadAll(File("rcon.txt", c.bytes));
    const TscanRead pipe = ReadThroughPipe(dir_ + "/pipe", c.bytes);
    for (const TscanRead* read : {&file, &pipe}) {
      SCOPED_TRACE(read == &file ? "file" : "pipe");
      const TscanOutcome& o = read->outcome;
      EXPECT_EQ(o.bad ? o.bad->line : 0, c.bad_line);
      EXPECT_EQ(o.bad ? o.bad->message : "", c.bad);
      // A bad line ends the report: the counts before it are not told.
      if (o.bad) continue;
      EXPECT_EQ(o.lines, c.lines);
      EXPECT_EQ(o.configs, c.configs);
      EXPECT_EQ(read->lines.size(), c.configs);
      EXPECT_EQ(o.count, c.count);
      EXPECT_EQ(o.complete, c.complete);
      EXPECT_EQ(o.cut_line.value_or(0), c.cut_line);
      EXPECT_EQ(o.blank_after_summary, c.blanks);
    }
    if (c.bad_line != 0) continue;
    EXPECT_EQ(file.lines, pipe.lines);
    EXPECT_EQ(file.configs_ahead, pipe.configs_ahead);
  }
}

TEST_F(ReportScan, TheHeadIsReadUpToTheFirstConfiguration) {
  const std::string bytes = std::string(kHead) + Configs() + "SUCCESSFUL CONFIGURATIONS:2\r\n";
  for (const bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "pipe" : "file");
    const TscanRead read =
        piped ? ReadThroughPipe(dir_ + "/pipe", bytes) : ReadAll(File("rcon.txt", bytes));
    EXPECT_EQ(read.header.remarks, std::vector<std::string>{"drawer"});
    EXPECT_EQ(read.header.title, "MERANTOK RESOLVER (divider resistor picker)");
    EXPECT_EQ(read.header.Vin, "12.00");
    EXPECT_EQ(read.header.Vout, "5.00");
    EXPECT_EQ(read.header.Rload, "100000.00");
    EXPECT_TRUE(read.configs_ahead);
    EXPECT_EQ(read.lines, (std::vector<std::string>{kFirst, kSecond}));
  }
  // A report with no configuration lines has none ahead.
  EXPECT_FALSE(ReadAll(File("none.txt", std::string(kHead) + "SUCCESSFUL CONFIGURATIONS:0\r\n"))
                   .configs_ahead);
}

// Throws where it is given the line at `offset`, as a sink throws when the
// memory for a kept line cannot be had.
class TfailingSink : public TconfigSink {
 public:
  explicit TfailingSink(std::uint64_t offset) : offset_(offset) {}
  void Config(const TconfigFields&, std::string_view, std::uint64_t order) override {
    if (order == offset_) throw std::bad_alloc();
    ++taken;
  }
  std::uint64_t taken = 0;

 private:
  std::uint64_t offset_;
};

TEST_F(ReportScan, AFailureInAPartsThreadReachesTheCaller) {
  // Enough lines for four parts of the file; the failure in the third.
  std::string bytes = kHead;
  std::vector<std::uint64_t> offsets;
  while (bytes.size() < (std::size_t{20} << 20)) {
    offsets.push_back(bytes.size());
    bytes += std::string(kFirst) + "\r\n";
  }
  bytes += "SUCCESSFUL CONFIGURATIONS:" + std::to_string(offsets.size()) + "\r\n";
  const std::string path = File("big.txt", bytes);
  const std::uint64_t failing = offsets[offsets.size() * 5 / 8];
  Tinput input(path);
  TreportScan scan(input);
  scan.ReadHead();
  std::vector<TfailingSink> sinks(4, TfailingSink(failing));
  std::vector<TconfigSink*> pointers;
  for (TfailingSink& sink : sinks) pointers.push_back(&sink);
  EXPECT_THROW(scan.ReadRest(pointers, false), std::bad_alloc);
  // Every other part was read to its end before the failure was passed on.
  std::uint64_t taken = 0;
  for (const TfailingSink& sink : sinks) taken += sink.taken;
  EXPECT_GT(sinks[3].taken, 0u);
  EXPECT_LT(taken, offsets.size());
  EXPECT_GT(taken, offsets.size() / 2);

  // Read from start to end, the failure comes on the caller's own thread.
  const std::string fifo = dir_ + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { process::WriteFile(fifo, std::string(kHead) + Configs()); });
  Tinput piped(fifo);
  TreportScan streamed(piped);
  streamed.ReadHead();
  TfailingSink first(std::string(kHead).size());
  TconfigSink* one[] = {&first};
  EXPECT_THROW(streamed.ReadRest(one, false), std::bad_alloc);
  writer.join();
}

}  // namespace
}  // namespace merantok::report
