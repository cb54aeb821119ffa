// Every type name of the namespace's parts at once, each namespace opened:
// two parts that give one name to two things stop this file compiling.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue_check.h"
#include "catalogue/resistor_set.h"
#include "host/decimal_text.h"
#include "host/float_ops.h"
#include "ranking/decimal.h"
#include "ranking/ranking_options.h"
#include "report_line/report_format.h"
#include "report_line/report_reader.h"
#include "report_scan/report_scan.h"
#include "report_scan/verdict.h"
#include "resolver/report.h"

namespace {

using namespace merantok;
using namespace merantok::maker;
using namespace merantok::report;
using namespace merantok::report_format;

TEST(UniqueNames, CatalogueAndReportLinesAreKindsOfTheirOwn) {
  // A catalogue's remark is echoed into the report behind ">": each reader
  // calls it a remark in its own terms.
  const std::string remark = "# from the drawer";
  EXPECT_EQ(KindOfLine(remark), TlineKind::kRemark);
  const std::string line = std::string(kRemark) + remark;
  const TreportLine echoed = ReadReportLine(line);
  EXPECT_EQ(echoed.kind, TreportLineKind::kRemark);
  EXPECT_EQ(echoed.text, remark);
}

TEST(UniqueNames, DecimalPartsAndExactDecimalsAreTwoTypes) {
  const TdecimalParts parts{false, "2", "5", false, ""};
  EXPECT_EQ(Store(ToExtended(parts)), 2.5f);
  EXPECT_EQ(Tdecimal::Of("2.50").Text(1), "2.5");
}

TEST(UniqueNames, FixedCatalogueAndFixedFormatAreTwoTypes) {
  // The power limit in the form every locale reads.
  const Tfixed fixed = FixCatalogue("P0.25\r\n100\r\n", '.');
  EXPECT_EQ(fixed.text, "P25e-2\r\n100\r\n");
  const TfixedFormat format = kVoFormat;
  EXPECT_EQ(format.precision, 5);
}

}  // namespace
