#include "ranking/text_table.h"

#include <gtest/gtest.h>

namespace merantok::report {
namespace {

TEST(TextTable, ColumnsAsWideAsTheirWidestCellAlignedLeftOrRight) {
  const std::vector<std::vector<std::string>> rows = {
      {"#", "name", "value", "note"},
      {"1", "R1", "4.7", ""},
      {"10", "R100", "12345.6", "x"},
  };
  EXPECT_EQ(TextTable(rows, {true, false, true, false}),
            " #  name    value  note\n"
            " 1  R1        4.7\n"
            "10  R100  12345.6  x\n");
  // Columns past the end of `right` start on their left edge; a line never
  // ends in blanks, even when its last cells are empty or short.
  EXPECT_EQ(TextTable(rows, {}),
            "#   name  value    note\n"
            "1   R1    4.7\n"
            "10  R100  12345.6  x\n");
  EXPECT_EQ(TextTable({}, {}), "");
  // A unit with a two-byte letter takes the room of its characters.
  EXPECT_EQ(TextTable({{"Id"},
                       {"6.992 \xC2\xB5"
                        "A"},
                       {"18.76 mA"}},
                      {true}),
            "      Id\n"
            "6.992 \xC2\xB5"
            "A\n"
            "18.76 mA\n");
}

}  // namespace
}  // namespace merantok::report
