/*
 * Turns a list or file of values into board values, merges a catalogue's repeated singles into
 * counts, and judges the elements of an answer against both. Each question about elements first
 * breaks them down into singles through the legs' group bounds; the numbers of those singles then
 * index `owned_` and `on_board_`. Stock is counted by a single's number, new values by resistance.
 * So the counts from MergeRepeated have to go with legs built on the merged singles, or the
 * numbers do not match.
 */
#include "design/parts_on_hand.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <map>

#include "design/question.h"
#include "quantity/quantity.h"

namespace merantok::design {

namespace {

// The most singles the elements of one answer hold: three elements of two.
constexpr int kMostSingles = 8;

// The whole ohms a catalogue line can hold, from 1 up.
constexpr std::int64_t kMostOhms = std::numeric_limits<std::int32_t>::max();

// Works in whole numbers up to the last step, so that the float is rounded once and can be
// compared for equality with a catalogue value. Whatever cannot match keeps its text and NaN; a
// text that cannot be read leaves by quantity's exception.
TboardValue BoardValue(std::string_view option, std::string_view text) {
  const quantity::Tscanned q =
      quantity::Read(option, text, quantity::kResistance, quantity::Tsign::kNotNegative);
  TboardValue value{std::string(text), std::numeric_limits<float>::quiet_NaN()};
  const int exponent = quantity::ExponentIn(q, 0, 0);
  // digits x 10^exponent as whole ohms, where it is one a line can hold.
  std::string digits = q.digits;
  int shift = exponent;
  // Moves zeros at the end into the exponent, so a whole number written with decimals still counts
  // as whole: digits 100 with exponent -1 become 10 with exponent 0. One digit always stays.
  while (shift < 0 && digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++shift;
  }
  // A negative shift means a fraction of an ohm is left, as in 2R2. Ten digits are as many as
  // kMostOhms has, and this bound also keeps the multiplications below from overflowing 64 bits.
  if (shift < 0 || q.Zero() || static_cast<int>(digits.size()) + shift > 10) return value;
  std::int64_t ohms = 0;
  for (const char c : digits) ohms = ohms * 10 + (c - '0');
  for (int k = 0; k < shift; ++k) ohms *= 10;
  if (ohms <= kMostOhms) value.ohms = static_cast<float>(ohms);
  return value;
}

std::string_view Trimmed(std::string_view text) {
  const std::string_view blanks = " \t";
  const std::size_t first = text.find_first_not_of(blanks);
  // Without this, substr would throw for a text of blanks only.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// The first of equal values is kept and later ones only raise its count: 100, 220, 100 gives the
// singles 100 and 220 with `owned` 2 and 1. Both lists grow together, so one index serves both.
TstockedSingles MergeRepeated(const Txset& singles) {
  TstockedSingles stocked{CreateTable(), {}};
  std::map<float, std::int32_t> first;  // a value and its merged single
  for (std::int32_t c = 0; c < singles.count; ++c) {
    const Tcell& cell = singles.cells[c];
    // The count before the increment below is the index this cell gets if its value is new; for a
    // known value emplace changes nothing and returns the earlier entry.
    const auto [at, added] = first.emplace(cell.value, stocked.singles->count);
    if (!added) {
      ++stocked.owned[static_cast<std::size_t>(at->second)];
      continue;
    }
    Tcell& kept = stocked.singles->cells[stocked.singles->count++];
    kept = cell;
    // The assignment leaves the name as the source's cell has it, so it is set again from the
    // merged table's own names.
    kept.name = stocked.singles->names.Keep(cell.name);
    stocked.owned.push_back(1);
  }
  return stocked;
}

std::vector<TboardValue> BoardList(std::string_view option, std::string_view list) {
  std::vector<TboardValue> values;
  for (std::size_t from = 0;;) {
    const std::size_t comma = list.find(',', from);
    // At the last value `comma` is npos, and the huge length is cut to the end of the list. An
    // empty item is not skipped but handed on to BoardValue.
    values.push_back(BoardValue(option, Trimmed(list.substr(from, comma - from))));
    // Has to come before the step, since npos + 1 is 0 and would start the list over.
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return values;
}

std::vector<TboardValue> BoardFile(std::string_view name, std::string_view bytes) {
  // A parts list saved by a spreadsheet may begin with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  std::vector<TboardValue> values;
  std::size_t line = 1;
  // The line number rises in the loop's header, so that blank lines, left by `continue`, are
  // counted too and messages name the right line.
  for (std::size_t from = 0; from < bytes.size(); ++line) {
    std::size_t end = bytes.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view text = Trimmed(bytes.substr(from, end - from));
    // CR LF is stepped over as one end, or it would count as two lines: in "10k\r\n4k7" the end is
    // 3 and the next line starts at 5. At the end of the bytes the step goes one past it, which
    // ends the loop.
    from = end + (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
                          bytes[end + 1] == '\n'
                      ? 2
                      : 1);
    if (text.empty()) continue;
    try {
      values.push_back(BoardValue("value", text));
    } catch (const quantity::EQuantity& error) {
      throw EDesignInput(std::string(name) + ":" + std::to_string(line) + ": " + error.what());
    }
  }
  return values;
}

TpartsOnHand::TpartsOnHand(const Tlegs& legs, std::vector<std::int32_t> owned,
                           const std::vector<TboardValue>& board, bool board_given)
    : cells_(legs.table.cells.get()), owned_(std::move(owned)), board_given_(board_given) {
  std::copy(std::begin(legs.begin), std::end(legs.begin), std::begin(begin_));
  // Checks the member, because the parameter has been moved from by now. The singles are the first
  // group, so begin[1] is their number.
  assert((owned_.empty() || static_cast<std::int32_t>(owned_.size()) == legs.begin[1]) &&
         "one count for each single");
  const std::int32_t n = legs.begin[1];
  // Sorted, so that a parts list of any length is looked up in a few steps.
  std::vector<float> values;
  for (const TboardValue& value : board) {
    // NaN has no place in an order, and sorting with it would be undefined.
    if (!std::isnan(value.ohms)) values.push_back(value.ohms);
  }
  std::sort(values.begin(), values.end());
  // Without a board list every single counts as on the board, so none is new.
  on_board_.assign(static_cast<std::size_t>(n), !board_given);
  for (std::int32_t c = 0; c < n; ++c) {
    if (std::binary_search(values.begin(), values.end(), legs.table.cells[c].value)) {
      on_board_[static_cast<std::size_t>(c)] = true;
    }
  }
  for (int g = 0; g < kGroups; ++g) {
    // An element has at most two singles, so 2 is the highest start needed, and the search stops
    // at 0. NewCount reads the cells, the groups and `on_board_`, so this has to come after they
    // are set.
    int least = 2;
    for (std::int32_t c = legs.begin[g]; c < legs.begin[g + 1] && least > 0; ++c) {
      least = std::min(least, NewCount(std::span(&c, 1)));
    }
    least_new_[g] = least;
  }
}

bool TpartsOnHand::SameValue(std::int32_t a, std::int32_t b) const {
  return cells_[a].value == cells_[b].value;
}

// Two equal members of a pair are written twice, as Fits needs. `out` must have room for
// kMostSingles; only the assertion checks it.
int TpartsOnHand::SinglesOf(std::span<const std::int32_t> cells, std::int32_t* out) const {
  int count = 0;
  for (const std::int32_t cell : cells) {
    const Tmembers members = MembersOf(begin_, cell);
    assert(count + members.count <= kMostSingles && "at most four elements of two");
    for (std::int32_t m = 0; m < members.count; ++m) out[count++] = members.single[m];
  }
  return count;
}

bool TpartsOnHand::Fits(std::span<const std::int32_t> cells) const {
  if (owned_.empty()) return true;
  std::int32_t singles[kMostSingles];
  const int count = SinglesOf(cells, singles);
  for (int k = 0; k < count; ++k) {
    int uses = 0;
    // Compares numbers, not resistances, which is right as long as the stock is merged. With two
    // 1k owned, (1k||1k) and another 1k use three, and the answer does not fit.
    for (int m = 0; m < count; ++m) uses += singles[m] == singles[k];
    if (uses > owned_[static_cast<std::size_t>(singles[k])]) return false;
  }
  return true;
}

int TpartsOnHand::NewCount(std::span<const std::int32_t> cells) const {
  if (!board_given_) return 0;
  std::int32_t singles[kMostSingles];
  const int count = SinglesOf(cells, singles);
  int fresh = 0;
  for (int k = 0; k < count; ++k) {
    if (on_board_[static_cast<std::size_t>(singles[k])]) continue;
    bool before = false;
    // Counts a value only where it comes first: 1k, 1k and 470, with 470 on the board, make one
    // new value.
    for (int m = 0; m < k; ++m) before = before || SameValue(singles[m], singles[k]);
    fresh += before ? 0 : 1;
  }
  return fresh;
}

// Finds the same values as NewCount, but names them. The views point to the names of the legs'
// table and last no longer than it does.
std::vector<std::string_view> TpartsOnHand::NewValues(std::span<const std::int32_t> cells) const {
  std::vector<std::string_view> names;
  if (!board_given_) return names;
  // In the order the names print them: a pair names its later member first.
  std::int32_t singles[kMostSingles];
  int count = 0;
  for (const std::int32_t cell : cells) {
    const Tmembers members = MembersOf(begin_, cell);
    for (std::int32_t m = members.count - 1; m >= 0; --m) singles[count++] = members.single[m];
  }
  for (int k = 0; k < count; ++k) {
    if (on_board_[static_cast<std::size_t>(singles[k])]) continue;
    bool before = false;
    for (int m = 0; m < k; ++m) before = before || SameValue(singles[m], singles[k]);
    if (!before) names.push_back(cells_[singles[k]].name);
  }
  return names;
}

int TpartsOnHand::LeastNew(std::int32_t cell, Tgroup group) const {
  if (!board_given_) return 0;
  // The larger of the two and not their sum, because the new value of `cell` may be the very one
  // the other element needs. The sum could exceed the true count and would be no lower bound.
  return std::max(NewCount(std::span(&cell, 1)), least_new_[static_cast<int>(group)]);
}

int TpartsOnHand::Lead(std::span<const std::int32_t> cells, int parts, int otherwise) const {
  // With a stride of 64, one new value and 4 parts lead with 68, behind no new value and 6 parts
  // with 6. Without a board list the new count is 0, and `by_new` ranks by parts alone.
  return by_new ? NewLead(NewCount(cells), parts) : otherwise;
}

}  // namespace merantok::design
