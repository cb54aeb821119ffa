// Every header of the tree at once, each namespace open and each type named
// by its name alone (the generated every_header.h): two parts that give one
// name to two things stop this file compiling. The cases below use, side by
// side, the names that were once one.
#include <gtest/gtest.h>

#include <string>

#include "tests/names/every_header.h"

namespace {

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
