/*
 * Builds element tables and stores the text of their cell names. Cells hold views into a table's
 * name store, which hands out room from large blocks and does not move text once written. A table
 * is created with count 0, and each append writes at count and then raises it.
 */
#include "catalogue/element_table.h"

#include <cassert>
#include <charconv>
#include <cstring>
#include <new>

#include "host/errors.h"

namespace merantok {

namespace {
constexpr std::size_t kNameBlock = std::size_t{1} << 20;
}

char* Tnames::Room(std::size_t size) {
  // What is left of the current block is given up when a name does not fit; older blocks stay, as
  // names still point into them.
  if (size > block_size_ - block_used_) {
    const std::size_t block = size > kNameBlock ? size : kNameBlock;
    blocks_.emplace_back(new char[block]);
    block_size_ = block;
    block_used_ = 0;
  }
  char* room = blocks_.back().get() + block_used_;
  block_used_ += size;
  return room;
}

std::string_view Tnames::Keep(std::string_view text) { return Keep(text, {}, {}, {}, {}); }

std::string_view Tnames::Keep(std::string_view a, std::string_view b, std::string_view c,
                              std::string_view d, std::string_view e) {
  const std::size_t size = a.size() + b.size() + c.size() + d.size() + e.size();
  // Room must not be asked for 0 bytes: in a store without blocks it would take the back of an
  // empty vector.
  if (size == 0) return {};
  char* start = Room(size);
  char* p = start;
  for (std::string_view part : {a, b, c, d, e}) {
    // An empty part may have no data at all, which memcpy must not be given.
    if (part.empty()) continue;
    std::memcpy(p, part.data(), part.size());
    p += part.size();
  }
  return {start, size};
}

void Tnames::Clear() {
  // The last block is the one block_size_ describes. Views handed out earlier must no longer be
  // used after this.
  if (blocks_.size() > 1) blocks_.erase(blocks_.begin(), blocks_.end() - 1);
  block_used_ = 0;
}

std::unique_ptr<Txset> CreateTable() { return CreateTable(kTableSlots); }

std::unique_ptr<Txset> CreateTable(std::int32_t slots) {
  assert(slots >= 1 && slots <= kTableSlots && "a table holds 1 to kTableSlots cells");
  std::unique_ptr<Txset> table(new (std::nothrow) Txset);
  if (!table) ThrowOutOfMemory();
  table->cells.reset(
      static_cast<Tcell*>(std::calloc(static_cast<std::size_t>(slots), sizeof(Tcell))));
  if (!table->cells) ThrowOutOfMemory();
  return table;
}

void AddSingle(Txset& MainTable, std::int32_t v) {
  char digits[16];
  const auto done = std::to_chars(digits, digits + sizeof digits, v);
  Tcell& cell = MainTable.cells[MainTable.count];
  // A float holds whole numbers exactly only up to 2^24, so 16777217 is stored as 16777216 while
  // the name keeps every digit.
  cell.value = static_cast<float>(v);
  cell.powerR = cell.value;
  cell.single = 1;
  cell.name = MainTable.names.Keep(std::string_view(digits, done.ptr - digits));
  ++MainTable.count;
}

void AppendCells(Txset& target, const Txset& source) {
  // Names stay in the source's store, which outlives the target.
  for (std::int32_t c = 0; c < source.count; ++c) {
    target.cells[target.count] = source.cells[c];
    ++target.count;
    if (target.count > kTableCapacity) Halt("too much elemnts/cells");
  }
}

}  // namespace merantok
