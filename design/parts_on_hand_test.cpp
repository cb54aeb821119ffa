/*
 * Pins down how resistors already owned or already on the board restrict and rank divider answers,
 * using a few values small enough to check by hand. Most tests build legs from singles, find the
 * upper and lower leg by printed name and pass the two cell indices to a TpartsOnHand. Its stock
 * counts decide whether a pair fits, and its board list decides which values count as new. The
 * last tests cover the text that such a list is read from, given as an option or as a pasted file.
 */
#include "design/parts_on_hand.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "design/question.h"
#include "design/test_support.h"
#include "quantity/quantity.h"

namespace merantok::design {
namespace {

// The cell of the legs named so.
std::int32_t Cell(const Tlegs& legs, std::string_view name) {
  for (std::int32_t c = 0; c < legs.Count(); ++c) {
    if (legs.table.cells[c].name == name) return c;
  }
  ADD_FAILURE() << "no cell " << name;
  // The failure above doesn't stop the test, so a valid index is still needed for the lookups that
  // follow.
  return 0;
}

TEST(PartsOnHand, RepeatedValuesMergeIntoOneSingleWithItsCount) {
  const auto singles = Singles({4700, 1000, 4700, 220, 4700, 1000});
  const TstockedSingles stocked = MergeRepeated(*singles);
  ASSERT_EQ(stocked.singles->count, 3);
  EXPECT_EQ(std::string(stocked.singles->cells[0].name), "4700");
  EXPECT_EQ(std::string(stocked.singles->cells[1].name), "1000");
  EXPECT_EQ(std::string(stocked.singles->cells[2].name), "220");
  // The counts run parallel to the merged cells, in order of first appearance: 4700 occurs three
  // times, 1000 twice, 220 once.
  EXPECT_EQ(stocked.owned, (std::vector<std::int32_t>{3, 2, 1}));
}

TEST(PartsOnHand, AnAnswerUsesNoValueMoreOftenThanItIsOwned) {
  // One 4k7, two 1k, one 220.
  const auto singles = Singles({4700, 1000, 220});
  const Tlegs legs = BuildLegs(*singles, true, true);
  // Each count belongs to the single at the same position, so reordering the singles without the
  // counts changes every expectation below.
  const TpartsOnHand stock(legs, {1, 2, 1}, {}, false);
  struct Tcase {
    const char* upper;
    const char* lower;
    bool fits;
  };
  const Tcase cases[] = {
      {"4700", "1000", true},
      {"4700", "4700", false},               // one single on both sides
      {"(4700||4700)", "1000", false},       // a pair of one value needs two
      {"4700", "(1000+4700)", false},        // across the elements
      {"(1000||1000)", "220", true},         // both 1k, once each
      {"(1000||1000)", "1000", false},       // three 1k
      {"(1000+4700)", "(220||1000)", true},  // every value at its count
      {"(1000+4700)", "(1000||1000)", false},
  };
  for (const Tcase& c : cases) {
    const std::array<std::int32_t, 2> cells = {Cell(legs, c.upper), Cell(legs, c.lower)};
    // Uses are summed over both legs: (1000+4700) over (220||1000) takes 1000 twice and the others
    // once, exactly the stock, while (1000||1000) below would need a third 1000.
    EXPECT_EQ(stock.Fits(cells), c.fits) << c.upper << " over " << c.lower;
    // Without stock every answer fits, the program's rule.
    EXPECT_TRUE(TpartsOnHand(legs, {}, {}, false).Fits(cells));
  }
}

TEST(PartsOnHand, NewValuesAreTheDistinctValuesNotOnTheBoard) {
  const auto singles = Singles({4700, 1000, 220});
  const Tlegs legs = BuildLegs(*singles, true, true);
  const TpartsOnHand board(legs, {}, BoardList("--reuse", "1k"), true);
  struct Tcase {
    const char* upper;
    const char* lower;
    std::vector<std::string_view> fresh;
  };
  const Tcase cases[] = {
      {"1000", "1000", {}},
      {"(4700||4700)", "1000", {"4700"}},               // one value, counted once
      {"(220+4700)", "(1000||4700)", {"220", "4700"}},  // in the order the names give them
      {"4700", "220", {"4700", "220"}},
  };
  for (const Tcase& c : cases) {
    const std::array<std::int32_t, 2> cells = {Cell(legs, c.upper), Cell(legs, c.lower)};
    EXPECT_EQ(board.NewValues(cells), c.fresh) << c.upper << " over " << c.lower;
    // The search compares counts without asking for the names, so the two methods must agree.
    EXPECT_EQ(board.NewCount(cells), static_cast<int>(c.fresh.size()));
    TpartsOnHand by_new(legs, {}, BoardList("--reuse", "1k"), true);
    by_new.by_new = true;
    const int parts = 3;
    // With by_new set the lead comes from the new values and the resistors, and the 7 is ignored;
    // without it the 7 comes back unchanged.
    EXPECT_EQ(by_new.Lead(cells, parts, 7), NewLead(board.NewCount(cells), parts));
    EXPECT_EQ(board.Lead(cells, parts, 7), 7);
  }
  // No list: nothing is counted new.
  const TpartsOnHand none(legs, {}, {}, false);
  const std::array<std::int32_t, 2> cells = {Cell(legs, "4700"), Cell(legs, "220")};
  EXPECT_EQ(none.NewCount(cells), 0);
  EXPECT_TRUE(none.NewValues(cells).empty());
  // A list that matches nothing leaves every value new.
  const TpartsOnHand other(legs, {}, BoardList("--reuse", "2R2,0R"), true);
  // Unlike the case without a list, the final true says a list was given, so 4700 and 220 both
  // count.
  EXPECT_EQ(other.NewCount(cells), 2);
}

TEST(PartsOnHand, TheLeastNewBoundsEveryAnswerOfTheGroup) {
  const auto singles = Singles({100, 220, 330, 470});
  const Tlegs legs = BuildLegs(*singles, true, true);
  for (const char* list : {"100", "100,330", "470,220,100", "1M"}) {
    const TpartsOnHand board(legs, {}, BoardList("--reuse", list), true);
    for (std::int32_t upper = 0; upper < legs.Count(); ++upper) {
      for (int g = 0; g < kGroups; ++g) {
        // Starts above any real count, since two legs of at most two resistors can add no more
        // than four values.
        int least = 99;
        for (std::int32_t lower = legs.begin[g]; lower < legs.begin[g + 1]; ++lower) {
          const std::array<std::int32_t, 2> cells = {upper, lower};
          least = std::min(least, board.NewCount(cells));
        }
        // The search drops a whole group on this figure before looking at its lower legs. It may
        // be too low, which only costs time, but one too high would lose answers.
        EXPECT_LE(board.LeastNew(upper, Tgroup(g)), least) << list << " " << upper << " " << g;
      }
    }
  }
}

TEST(PartsOnHand, BoardValuesReadAsACatalogueStoresThem) {
  struct Tcase {
    const char* text;
    float ohms;  // NaN: matches no catalogue value
  };
  const float none = std::nanf("");
  const Tcase cases[] = {{"10k", 10000},   {"4.7k", 4700}, {"4K7", 4700},        {"4k7", 4700},
                         {"10 kΩ", 10000}, {"220R", 220},  {"1M", 1000000},      {"1e3", 1000},
                         {"2R2", none},    {"0R", none},   {"2147483648", none}, {"1.50k", 1500}};
  for (const Tcase& c : cases) {
    const std::vector<TboardValue> values = BoardList("--reuse", c.text);
    ASSERT_EQ(values.size(), 1u) << c.text;
    EXPECT_EQ(values[0].text, c.text);
    // NaN equals nothing, itself included, so it needs its own test.
    if (std::isnan(c.ohms)) {
      EXPECT_TRUE(std::isnan(values[0].ohms)) << c.text;
    } else {
      EXPECT_EQ(values[0].ohms, c.ohms) << c.text;
    }
  }
  const std::vector<TboardValue> list = BoardList("--reuse", "10k, 4k7,100k");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].ohms, 4700);
  // An empty item spoils the whole list, even after a good value, and case matters: 1M is read
  // above, 1m is refused.
  for (const char* bad : {"", "10k,", "5V", "4x7", "-1k", "10k,,4k7", "1m"}) {
    EXPECT_THROW(BoardList("--reuse", bad), quantity::EQuantity) << bad;
  }
}

TEST(PartsOnHand, ABoardFileIsAValueColumnPastedAsItIs) {
  // The literal is split after the byte order mark because a hex escape would swallow the digits
  // of 10k. CR LF, a lone CR and LF each end a line, and blank lines give no value.
  const std::vector<TboardValue> values = BoardFile("bom.txt",
                                                    "\xEF\xBB\xBF"
                                                    "10k\r\n\r\n  4.7k\t\n4K7\r10 kΩ\n\n");
  ASSERT_EQ(values.size(), 4u);
  const float expected[] = {10000, 4700, 4700, 10000};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(values[k].ohms, expected[k]) << k;
  // An empty file is an empty list, whereas empty option text is refused.
  EXPECT_TRUE(BoardFile("empty.txt", "").empty());
  // The line is counted as an editor counts it, blank lines and CR LF alike.
  try {
    BoardFile("bom.txt", "10k\r\n\r\nC12 100n\r\n");
    FAIL() << "a capacitor's line is no resistance";
  } catch (const EDesignInput& error) {
    EXPECT_EQ(std::string(error.what()).rfind("bom.txt:3: value 'C12 100n'", 0), 0u)
        << error.what();
  }
}

}  // namespace
}  // namespace merantok::design
