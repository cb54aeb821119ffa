#include "resolver/screening.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace merantok::fast {

namespace {

// Why skipping is safe.
//
// With every value, Vin, Vout and Rload positive, the unloaded output
// Vin * R / (R + Rupper), the loaded output (R || Rload) in place of R, and the
// internal resistance Rupper || R all rise with the lower element's value R.
// So the lower elements that the voltage tests (and the internal-resistance
// tests) reject lie at the two ends of the elements sorted by value, and the
// ones left between are the only ones evaluated.
//
// A lower element is skipped only when its exact quantity lies beyond the
// threshold by the relative margin kMargin. The stored quantities the tests
// compare (Vo, Voload, Ri) are within 2^-21 of their exact values: each is
// one float store (2^-24 while it stays a normal float) of a few extended
// operations (2^-64 each), and Voload moves at most in proportion to the
// stored Rpar it is computed from. The screening itself is evaluated in
// extended precision to within 2^-60, and the deviations the tests compute
// from the stored values are extended too. An element skipped with a margin
// of 2^-16 is therefore rejected by the exact evaluation as well. Since the
// exact quantity is monotone, every element beyond the boundary the screening
// found is rejected too, even though the screening's own rounding is not
// monotone; the boundary searches keep that boundary element one the
// screening rejected.
//
// The argument uses only what the extended format guarantees, not the x87:
// each +, -, * and / rounded once to 64 bits (2^-64 relative while the result
// is normal, which kHuge and kTiny keep it, far inside the format's 2^16383)
// and each store rounded once to float. The software extended type rounds
// every operation and every store exactly as the x87 does (its tests hold it
// bit for bit), so the same margin holds with it, and no step here is float
// arithmetic that a fused multiply-add could change.
constexpr Ext kMargin = Pow2(-16);

// Bounds that keep every stored quantity a normal float: above this no
// product the skipped tests compute can come near the float range, below the
// other a stored result could become subnormal and lose its relative
// precision.
constexpr Ext kHuge = Pow2(120);
constexpr Ext kTiny = Pow2(-120);

bool Normal(float x) { return std::isfinite(x) && x > 0; }

// Certainly rejected as too high: the unloaded output or the internal
// resistance at or above its widened threshold. Written without division;
// every term is positive, so each side is within a few roundings.
bool RejectedHigh(const Tscreen& s, Ext R, Ext Rupper) {
  return s.Vin * R >= s.VoHigh * (R + Rupper) || Rupper * R >= s.RiHigh * (Rupper + R);
}

// Certainly rejected as too low: the loaded output, Vin * Rpar / (Rpar +
// Rupper) with Rpar = R * Rload / (R + Rload), or the internal resistance at
// or below its widened threshold.
bool RejectedLow(const Tscreen& s, Ext R, Ext Rupper) {
  const Ext RRload = R * s.Rload;
  return s.Vin * RRload <= s.VoLow * (RRload + Rupper * (R + s.Rload)) ||
         Rupper * R <= s.RiLow * (Rupper + R);
}

// Sorts keys by their upper 32 bits, keeping the order of equal ones: three
// counting passes of 11 bits.
void SortByHighWord(std::vector<std::uint64_t>& keys) {
  constexpr int kDigitBits = 11;
  constexpr std::uint64_t kDigitMask = (std::uint64_t{1} << kDigitBits) - 1;
  std::vector<std::uint64_t> sorted(keys.size());
  for (int shift = 32; shift < 64; shift += kDigitBits) {
    std::array<std::size_t, kDigitMask + 1> start{};
    for (const std::uint64_t key : keys) ++start[(key >> shift) & kDigitMask];
    std::size_t sum = 0;
    for (std::size_t& first : start) {
      const std::size_t count = first;
      first = sum;
      sum += count;
    }
    for (const std::uint64_t key : keys) sorted[start[(key >> shift) & kDigitMask]++] = key;
    keys.swap(sorted);
  }
}

// Positive floats order as their bit patterns; ties keep table order.
void SortByValue(const Txset& MainTable, Tscreen& screen) {
  const std::int32_t n = MainTable.count;
  std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
  screen.values.resize(static_cast<std::size_t>(n));
  for (std::int32_t j = 0; j < n; ++j) {
    const float value = MainTable.cells[j].value;
    screen.values[j] = value;
    keys[j] = std::uint64_t{std::bit_cast<std::uint32_t>(value)} << 32 | std::uint32_t(j);
  }
  SortByHighWord(keys);
  screen.sorted_values.resize(keys.size());
  screen.sorted_index.resize(keys.size());
  for (std::size_t p = 0; p < keys.size(); ++p) {
    screen.sorted_values[p] = std::bit_cast<float>(static_cast<std::uint32_t>(keys[p] >> 32));
    screen.sorted_index[p] = static_cast<std::int32_t>(keys[p] & 0xFFFFFFFFu);
  }
}

}  // namespace

Tscreen PlanScreen(const Txset& MainTable, const Tsearch& search) {
  Tscreen screen;
  const Tdesign& d = search.design;
  const std::int32_t n = MainTable.count;
  if (n == 0) return screen;
  if (!Normal(d.Vin) || !Normal(d.Vout) || !Normal(d.Rload)) return screen;
  if (!(d.Accuracy > 0 && d.Accuracy < 1)) return screen;

  float min_value = std::numeric_limits<float>::max(), max_value = 0;
  float min_power = std::numeric_limits<float>::max(), max_power = 0;
  bool powers_positive = true;
  for (std::int32_t j = 0; j < n; ++j) {
    const Tcell& cell = MainTable.cells[j];
    if (!Normal(cell.value)) return screen;
    min_value = std::min(min_value, cell.value);
    max_value = std::max(max_value, cell.value);
    powers_positive = powers_positive && Normal(cell.powerR);
    min_power = std::min(min_power, cell.powerR);
    max_power = std::max(max_power, cell.powerR);
  }

  // The smallest Vo, Rpar and Voload any combination stores.
  const Ext Vin = X(d.Vin), Rload = X(d.Rload);
  const Ext low = X(min_value), high = X(max_value);
  const Ext Vo_min = Vin * low / (low + high);
  const Ext Rpar_min = low * Rload / (low + Rload);
  const Ext Voload_min = Vin * Rpar_min / (Rpar_min + high);
  if (Vo_min < kTiny || Rpar_min < kTiny || Voload_min < kTiny || high > kHuge) return screen;

  screen.active = true;
  screen.Vin = Vin;
  screen.Rload = Rload;
  screen.VoHigh = X(d.Vout) * (1 + X(d.Accuracy)) * (1 + kMargin);
  screen.VoLow = X(d.Vout) * (1 - X(d.Accuracy)) * (1 - kMargin);

  // The internal-resistance tests come after the current and the two
  // dissipations, which could overflow; they narrow the window only when the
  // largest current and dissipation any combination stores stay far from the
  // float range.
  if (powers_positive) {
    const Ext Id_max = Vin / (2 * low);
    const Ext P_max = std::max(Id_max * Id_max * X(max_power), Vin * Vin / X(min_power));
    if (low / 2 >= kTiny && Id_max <= kHuge && P_max <= kHuge && max_power <= kHuge) {
      // A maximum at or below 0 rejects every (positive) internal resistance;
      // a minimum at or below 0 rejects none.
      if (!std::isnan(d.RiMax)) screen.RiHigh = d.RiMax > 0 ? X(d.RiMax) * (1 + kMargin) : 0;
      if (d.RiMin > 0) screen.RiLow = X(d.RiMin) * (1 - kMargin);
    }
  }

  SortByValue(MainTable, screen);
  return screen;
}

Twindow Window(const Tscreen& s, float upper_value) {
  return Window(s, upper_value, Twindow{0, static_cast<std::int32_t>(s.sorted_values.size())});
}

Twindow Window(const Tscreen& s, float upper_value, Twindow hint) {
  const Ext Rupper = X(upper_value);
  const float* values = s.sorted_values.data();
  const auto size = static_cast<std::int32_t>(s.sorted_values.size());
  hint.first = std::clamp(hint.first, 0, size);
  hint.last = std::clamp(hint.last, hint.first, size);
  // `high` only ever moves onto a position found rejected, so everything from
  // it on is rejected; a search from `low` up only ever narrows less.
  std::int32_t low = hint.first, high = hint.last;
  if (high < size && !RejectedHigh(s, X(values[high]), Rupper)) high = size;
  while (low < high) {
    const std::int32_t mid = low + (high - low) / 2;
    if (RejectedHigh(s, X(values[mid]), Rupper)) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  const std::int32_t last = high;
  // Likewise the position before `low` is always one found rejected.
  low = std::min(hint.first, last);
  if (low > 0 && !RejectedLow(s, X(values[low - 1]), Rupper)) low = 0;
  while (low < high) {
    const std::int32_t mid = low + (high - low) / 2;
    if (RejectedLow(s, X(values[mid]), Rupper)) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return {low, last};
}

bool RejectsEveryValue(const Tscreen& s, float upper_value, float probe) {
  if (!s.active || s.sorted_values.empty() || !Normal(probe)) return false;
  // Inside the table's own range every quantity stays as normal as the
  // planning made sure of; beyond it the nearest end proves as much, and at
  // an end only the test towards the other end is needed.
  const float smallest = s.sorted_values.front(), largest = s.sorted_values.back();
  const float R = std::clamp(probe, smallest, largest);
  const Ext Rupper = X(upper_value);
  return (R == largest || RejectedHigh(s, X(R), Rupper)) &&
         (R == smallest || RejectedLow(s, X(R), Rupper));
}

}  // namespace merantok::fast
