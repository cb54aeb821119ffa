// The parts a design draws on, for every job alike: the resistors owned
// (a catalogue that lists a value k times owns k of it, and one answer uses
// it at most k times, both members of a pair and every element counted) and
// the values already on the board (an answer's other values are new, and
// `--by new` ranks the fewest of them first).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/element_table.h"
#include "design/legs.h"

namespace merantok::design {

// A catalogue's singles with each value once, in the order it first comes,
// and how many of it the catalogue lists.
struct TstockedSingles {
  std::unique_ptr<Txset> singles;
  std::vector<std::int32_t> owned;  // one count a single
};
TstockedSingles MergeRepeated(const Txset& singles);

// A value on the board as the catalogue would store it: a whole number of
// ohms, as a float; a resistance no catalogue line can hold (2R2, 0R) is
// kept and matches no value.
struct TboardValue {
  std::string text;  // as written
  float ohms = 0;    // NaN where no catalogue value can match it
};

// "10k,4k7,100k": each value in the one quantity grammar; throws
// quantity::EQuantity naming `option` for one that is no resistance.
std::vector<TboardValue> BoardList(std::string_view option, std::string_view list);

// A file of one value a line, as a parts list's value column is pasted:
// "10k", "4.7k", "4K7", "10 kΩ"; CR LF, LF or CR end a line, blank lines
// are skipped. EDesignInput "NAME:LINE: ..." for a line that is no
// resistance.
std::vector<TboardValue> BoardFile(std::string_view name, std::string_view bytes);

// Weighs an answer's new values before its parts: more resistors than any
// answer of any job uses.
inline constexpr int kNewLeadStride = 64;

// The lead `--by new` ranks by: the distinct new values, then the parts.
inline int NewLead(int new_values, int parts) { return new_values * kNewLeadStride + parts; }

// What the parts on hand say of the elements of an answer (cells of the
// legs' table). Made without stock and board, every answer fits and has no
// new values: the program's rule. It keeps the legs' cells, not the legs,
// so that the legs may move; it must not outlive their table.
class TpartsOnHand {
 public:
  TpartsOnHand() = default;
  // `owned`, one count per single of the legs, empty for no stock limit;
  // `board` the values on the board, unless `board_given` is false.
  TpartsOnHand(const Tlegs& legs, std::vector<std::int32_t> owned,
               const std::vector<TboardValue>& board, bool board_given);

  bool Stock() const { return !owned_.empty(); }
  bool Board() const { return board_given_; }
  // Whether the answers rank by their new values first (`--by new`).
  bool by_new = false;

  // Whether the elements together use no value more often than it is owned.
  bool Fits(std::span<const std::int32_t> cells) const;
  // The distinct values among the elements that are not on the board; 0
  // without a board list. Equal values are one value, whether or not the
  // stock merged them.
  int NewCount(std::span<const std::int32_t> cells) const;
  // Their names, in the order the elements name them first.
  std::vector<std::string_view> NewValues(std::span<const std::int32_t> cells) const;
  // The least NewCount of `cell` with any element of `group`: a bound for
  // ranking before the other element is known.
  int LeastNew(std::int32_t cell, Tgroup group) const;
  // The lead of an answer of these elements and parts: NewLead of its new
  // values with `--by new`, else `otherwise`.
  int Lead(std::span<const std::int32_t> cells, int parts, int otherwise) const;

 private:
  // Two singles of one value: without the stock a repeated value is two
  // singles, and still one value to buy.
  bool SameValue(std::int32_t a, std::int32_t b) const;
  // The singles of the elements, at most two a cell.
  int SinglesOf(std::span<const std::int32_t> cells, std::int32_t* out) const;

  std::int32_t begin_[kGroups + 1] = {};  // the legs' groups
  const Tcell* cells_ = nullptr;          // the legs' table
  std::vector<std::int32_t> owned_;
  std::vector<bool> on_board_;  // one a single
  bool board_given_ = false;
  int least_new_[kGroups] = {};  // the fewest new values an element of each group has
};

}  // namespace merantok::design
