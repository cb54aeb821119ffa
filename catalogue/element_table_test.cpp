/*
 * Tests the element table without any file or console: how AddSingle names and stores a value, how
 * AppendCells behaves near and at the end of the table, and what the name store does with its room
 * after Clear. Each test creates its own tables, so no cell or name passes from one test to
 * another.
 */
#include "catalogue/element_table.h"

#include <gtest/gtest.h>

#include <string>

#include "host/errors.h"

namespace merantok {
namespace {

TEST(ElementTable, AddSingleNamesTheValueInDecimal) {
  auto table = CreateTable();
  AddSingle(*table, 4700);
  AddSingle(*table, -5);
  AddSingle(*table, 16777217);  // 2^24 + 1: the float rounds, the name keeps it
  ASSERT_EQ(table->count, 3);
  const Tcell& first = table->cells[0];
  EXPECT_EQ(first.value, 4700.0f);
  EXPECT_EQ(first.powerR, 4700.0f);
  EXPECT_EQ(first.single, 1);
  EXPECT_EQ(first.name, "4700");
  EXPECT_EQ(table->cells[1].name, "-5");
  EXPECT_EQ(table->cells[1].value, -5.0f);
  EXPECT_EQ(table->cells[2].name, "16777217");
  EXPECT_EQ(table->cells[2].value, 16777216.0f);
}

TEST(ElementTable, AppendCellsFillsToCapacityThenHalts) {
  auto target = CreateTable();
  auto source = CreateTable();
  for (int c = 0; c < 100; ++c) AddSingle(*source, c + 1);
  // The count is set directly instead of storing 490600 singles first. The hundred appended cells
  // then take slots 490600 to 490699 and fill the table to its last slot.
  target->count = 490600;
  AppendCells(*target, *source);
  EXPECT_EQ(target->count, 490700);
  EXPECT_EQ(target->cells[490600].name, "1");
  EXPECT_EQ(target->cells[490699].name, "100");
  EXPECT_EQ(source->count, 100);

  auto one = CreateTable();
  AddSingle(*one, 7);
  try {
    AppendCells(*target, *one);
    FAIL() << "no halt";
  } catch (const EHalt& halt) {
    EXPECT_EQ(halt.Line(), "too much elemnts/cells");
  }
}

// A cleared store hands out its kept room again: the names stored after it
// are whole, and so is one larger than any block.
TEST(ElementTable, ClearedNamesReuseTheirRoom) {
  Tnames names;
  const std::string_view first = names.Keep("4700");
  names.Clear();
  const std::string_view again = names.Keep("(220||100)");
  // Equal addresses mean the old bytes are overwritten, so a view kept from before Clear must not
  // be read afterwards.
  EXPECT_EQ(again.data(), first.data());
  EXPECT_EQ(again, "(220||100)");
  const std::string large(std::size_t{3} << 20, '7');
  EXPECT_EQ(names.Keep(large), large);
  EXPECT_EQ(names.Keep("1", "||", "2", "", ""), "1||2");
  names.Clear();
  EXPECT_EQ(names.Keep(large), large);
}

}  // namespace
}  // namespace merantok
