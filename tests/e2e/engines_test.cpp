// The program against the reference build with the exhaustive search: the
// same standard output, report and exit status, byte for byte, on catalogues
// large enough for every part of the fast search to take part.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "catalogue/log_spread.h"
#include "tests/e2e/fixtures.h"
#include "tests/e2e/harness.h"

namespace merantok::e2e {
namespace {

#ifdef MERANTOK_ADDRESS_SANITIZER
// The sanitized exhaustive search is several times slower.
constexpr int kSingles = 2500;
#else
constexpr int kSingles = 9000;
#endif

// count distinct whole-ohm values spread logarithmically from 10 ohm to
// 10 Mohm, as the catalogue tool makes them.
std::vector<std::int32_t> LogSpread(int count) { return maker::LogValues(count, 10, 10000000); }

std::string Catalogue(const std::vector<std::int32_t>& values) {
  std::string text = "#log-spread\r\n";
  for (std::int32_t v : values) text += std::to_string(v) + "\r\n";
  return text + "P250\r\nT1\r\n";
}

// Fatal messages name the program file and a code location, which differ.
std::string MaskProgram(const std::string& text) {
  static const std::regex module(" in module [^ ]+ at [0-9A-F]{8}\\.\n");
  return std::regex_replace(text, module, " in module PROGRAM at ADDR.\n");
}

void ExpectSameAsReference(const Scenario& scenario) {
  const Outcome fast = RunProgram(scenario);
  const Outcome reference = RunProgram(scenario, ReferencePath());
  EXPECT_EQ(fast.status, reference.status);
  EXPECT_TRUE(MaskProgram(fast.console) == MaskProgram(reference.console))
      << "standard output differs: " << fast.console.size() << " / " << reference.console.size()
      << " bytes";
  ASSERT_TRUE(fast.report.has_value());
  ASSERT_TRUE(reference.report.has_value());
  EXPECT_TRUE(*fast.report == *reference.report) << "rcon.txt differs: " << fast.report->size()
                                                 << " / " << reference.report->size() << " bytes";
  EXPECT_EQ(fast.errors, "");
}

class Engines : public ::testing::Test {
 protected:
  void SetUp() override {
    if (UnderWindowsLoader()) GTEST_SKIP() << "the reference build runs on this host only";
  }
};

TEST_F(Engines, LogSpreadSingles) {
  ExpectSameAsReference({.rset = Catalogue(LogSpread(kSingles)),
                         .input = Answers("n", {"12", "5", "1", "100", "10", "0.1"})});
}

TEST_F(Engines, PairedCatalogue) {
  ExpectSameAsReference({.rset = Catalogue(LogSpread(60)),
                         .input = Answers("yes", {"12", "5", "0.5", "1000", "5", "0.05"})});
}

TEST_F(Engines, FaultLateInTheSearch) {
  // A value beyond the others' range over its negative divides by zero,
  // after every earlier upper element has been searched in full.
  std::vector<std::int32_t> values = LogSpread(3000);
  values[2800] = -10000007;
  values[2900] = 10000007;
  ExpectSameAsReference(
      {.rset = Catalogue(values), .input = Answers("n", {"12", "6", "10", "33", "1000", "0.001"})});
}

}  // namespace
}  // namespace merantok::e2e
