// The element table: every resistor or parallel pair the search may place in
// the upper or the lower position of a divider.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace merantok {

struct Tcell {
  float value;   // resistance in ohms
  float powerR;  // resistance the dissipation check uses: own value, or a pair's smaller member
  std::uint8_t single;    // 1 for a single resistor, 0 for a parallel pair
  std::string_view name;  // label in the report; the text lives in a table's name store
};

// A table's cells are allocated as zeroed memory, which the system only
// backs when a cell is used; all-zero bits are a cell of value 0 with an
// empty name.
static_assert(std::is_aggregate_v<Tcell> && std::is_trivially_copyable_v<Tcell>);

struct TcellsRelease {
  void operator()(Tcell* cells) const noexcept { std::free(cells); }
};

// Holds the text of cell names; a name's text never moves once stored.
class Tnames {
 public:
  std::string_view Keep(std::string_view text);
  std::string_view Keep(std::string_view a, std::string_view b, std::string_view c,
                        std::string_view d, std::string_view e);
  // Forgets every name but keeps the latest block of room, for a table that
  // is emptied and filled again in the same process.
  void Clear();

 private:
  char* Room(std::size_t size);

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_used_ = 0;
  std::size_t block_size_ = 0;
};

inline constexpr std::int32_t kTableSlots = 490701;
// One less than the slots: an append that brings count above this is fatal.
inline constexpr std::int32_t kTableCapacity = 490700;

struct Txset {
  std::int32_t count = 0;
  std::unique_ptr<Tcell[], TcellsRelease> cells;  // kTableSlots cells, allocated whole
  Tnames names;
};

// A table with count 0 and all its slots allocated; "Out of memory" when the
// memory cannot be had.
std::unique_ptr<Txset> CreateTable();

// A table of `slots` cells only (1 to kTableSlots), for a reader that knows
// before it starts how many it can append at most: a small catalogue read
// again and again then costs no fresh table of the program's whole size.
std::unique_ptr<Txset> CreateTable(std::int32_t slots);

// A single resistor of v ohms appended to MainTable; the reader's line limit
// keeps singles within the capacity.
void AddSingle(Txset& MainTable, std::int32_t v);

// Source cells appended to the target in order; "too much elemnts/cells" when
// the target's count passes the capacity.
void AppendCells(Txset& target, const Txset& source);

}  // namespace merantok
