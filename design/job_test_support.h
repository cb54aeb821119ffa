// What the design jobs' tests share: the bound within which the library's
// stored floats keep to the exact values of their formulas, decisions taken
// on exact values, and the check that a ranking agrees with exact keys.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/exact_rational.h"
#include "design/job_search.h"
#include "design/legs.h"
#include "design/parts_on_hand.h"
#include "design/question.h"
#include "design/ranked_search.h"
#include "design/test_support.h"

namespace merantok::design::job_test {

// A stored quantity lies within 2^-21 of its terms' scale of the exact
// value: at most three stores of 2^-24 feed it (the question's, an
// intermediate's, its own), one of them squared at most, and the extended
// operations add below 2^-60. Where the exact value of a tested quantity
// lies within this of a limit's edge, or two exact keys within it of each
// other, the library may decide either way.
inline Trational Bound() { return Trational::Power2(-21); }

inline Trational Exact(double v) { return Trational::Of(v); }

// An exact quantity and the scale of its terms.
struct TexactQuantity {
  Trational value, scale;
};

// The stored float against its exact value.
inline void ExpectNear(float stored, const TexactQuantity& exact, const char* name) {
  const Trational off = (Exact(stored) - exact.value).Abs();
  EXPECT_LE(off, Bound() * exact.scale)
      << name << ": stored " << stored << ", exact " << exact.value.Approximate();
}

enum class TexactDecision { kPass, kFail, kEither };

// A limit's decision from the exact gap of its quantity from its edge
// (positive on the failing side), where the bound leaves no doubt.
inline TexactDecision Decide(const Trational& gap, const Trational& scale) {
  if (gap.Abs() <= Bound() * scale) return TexactDecision::kEither;
  return gap > Trational() ? TexactDecision::kFail : TexactDecision::kPass;
}

// All the limits' decisions together.
inline TexactDecision Overall(const std::vector<TexactDecision>& decisions) {
  bool either = false;
  for (const TexactDecision d : decisions) {
    if (d == TexactDecision::kFail) return TexactDecision::kFail;
    either = either || d == TexactDecision::kEither;
  }
  return either ? TexactDecision::kEither : TexactDecision::kPass;
}

// One ranked design's exact key: its lead (parts for `parts`), the value and
// the tolerance within which the library may take it for another.
struct TexactKey {
  int lead = 0;
  Trational value, tolerance;
};

// The ranking agrees with the exact keys: leads never fall, and no design
// ranks ahead of one whose exact key is smaller by more than both
// tolerances.
inline void ExpectRankingAgrees(const std::vector<TexactKey>& keys) {
  for (std::size_t j = 1; j < keys.size(); ++j) {
    ASSERT_LE(keys[j - 1].lead, keys[j].lead) << "at " << j;
  }
  std::size_t group = 0;
  Trational highest;  // the largest value less tolerance so far in the lead
  for (std::size_t j = 0; j < keys.size(); ++j) {
    if (j == 0 || keys[j].lead != keys[j - 1].lead) {
      group = j;
      highest = keys[j].value - keys[j].tolerance;
      continue;
    }
    EXPECT_LE(highest, keys[j].value + keys[j].tolerance)
        << "design " << j << " of lead " << keys[j].lead << " (from " << group
        << ") ranks behind one whose exact key is larger";
    const Trational low = keys[j].value - keys[j].tolerance;
    if (low > highest) highest = low;
  }
}

// Singles with both kinds of pairs: the legs every test catalogue gives.
inline Tlegs AllLegs(const std::vector<int>& values) {
  return BuildLegs(*Singles(values), true, true);
}

// A small random catalogue: a few values from 10 ohms to 1 M, some repeated.
inline std::vector<int> RandomValues(std::mt19937& random, int count) {
  std::vector<int> values;
  std::uniform_real_distribution<double> decade(1, 6);
  for (int k = 0; k < count; ++k) {
    if (!values.empty() && random() % 6 == 0) {
      values.push_back(values[random() % values.size()]);
    } else {
      values.push_back(static_cast<int>(std::pow(10, decade(random))));
    }
  }
  return values;
}

// The dissipation by the element's own rule: a parallel pair's from the
// voltage across its smaller member, anything else's from the current.
inline TexactQuantity Dissipation(const Tcell& cell, const TexactQuantity& V,
                                  const TexactQuantity& I) {
  const Trational R = Exact(cell.powerR);
  if (cell.single == 0) return {V.value * V.value / R, V.scale * V.scale / R};
  return {I.value * I.value * R, I.scale * I.scale * R};
}

// A job's four entry points, for the checks below.
template <class Tquestion, class Tresult, class Tdiagnosed>
struct TjobEntries {
  Tresult (*design)(const Tlegs&, const Tquestion&, TsearchCounts*, const TpartsOnHand&);
  Tresult (*design_plain)(const Tlegs&, const Tquestion&, const TpartsOnHand&);
  Tdiagnosed (*diagnose)(const Tlegs&, const Tquestion&, const TpartsOnHand&);
  Tdiagnosed (*diagnose_plain)(const Tlegs&, const Tquestion&, const TpartsOnHand&);
};

// Every design that passes, best first, from every design tried.
template <class Tquestion, class Tresult, class Tdiagnosed>
auto Everything(const Tlegs& legs, Tquestion q,
                const TjobEntries<Tquestion, Tresult, Tdiagnosed>& entries) {
  q.top = static_cast<std::size_t>(legs.Count()) * static_cast<std::size_t>(legs.Count());
  return entries.design_plain(legs, q, {}).designs;
}

template <class Trecord>
bool Lists(const std::vector<Trecord>& designs, std::int32_t upper, std::int32_t lower) {
  for (const Trecord& d : designs) {
    if (d.upper == upper && d.lower == lower) return true;
  }
  return false;
}

// For every combination the exact quantities (`exact_of(upper, lower)`, with
// their decisions and keys); for every key the library's plain search
// listing every design that passes the question: each listed design passes
// or may, each design that certainly passes is listed, each of its stored
// floats (`stored`) lies within the bound of the exact value in the same
// place (the exact record's Stored), and the ranking agrees with the exact
// keys. The question must have designs certainly on both sides of its
// limits to test anything.
template <class Tquestion, class Tkey, class TexactOf, class Tentries, class Tfields>
void ExpectAgreesWithExact(const Tlegs& legs, const Tquestion& question,
                           const std::vector<Tkey>& keys, TexactOf exact_of,
                           const Tentries& entries, Tfields stored) {
  using Texact = decltype(exact_of(0, 0));
  const std::int32_t n = legs.Count();
  std::map<std::pair<std::int32_t, std::int32_t>, Texact> exact;
  int passing = 0, failing = 0;
  for (std::int32_t upper = 0; upper < n; ++upper) {
    for (std::int32_t lower = 0; lower < n; ++lower) {
      const Texact e = exact_of(upper, lower);
      const TexactDecision d = Overall(e.decisions);
      passing += d == TexactDecision::kPass;
      failing += d == TexactDecision::kFail;
      exact.emplace(std::pair{upper, lower}, e);
    }
  }
  EXPECT_GT(passing, 20);
  EXPECT_GT(failing, 20);
  for (const Tkey key : keys) {
    Tquestion q = question;
    q.key = key;
    std::map<std::pair<std::int32_t, std::int32_t>, bool> listed;
    std::vector<TexactKey> ranked;
    for (const auto& d : Everything(legs, q, entries)) {
      const Texact& e = exact.at({d.upper, d.lower});
      listed[{d.upper, d.lower}] = true;
      EXPECT_NE(Overall(e.decisions), TexactDecision::kFail)
          << d.upper_name << " over " << d.lower_name << " passes where it fails";
      if (key == keys[0]) {
        const auto floats = stored(d);
        const auto values = e.Stored();
        static_assert(floats.size() == values.size(), "every stored float has its exact value");
        for (std::size_t f = 0; f < floats.size(); ++f) {
          ExpectNear(floats[f], values[f], ("field " + std::to_string(f)).c_str());
        }
      }
      ranked.push_back(e.Key(key, d.parts));
    }
    for (const auto& [place, e] : exact) {
      if (Overall(e.decisions) == TexactDecision::kPass) {
        EXPECT_TRUE(listed.count(place))
            << "certainly passing " << place.first << " over " << place.second << " is not listed";
      }
    }
    ExpectRankingAgrees(ranked);
  }
}

// Two lists of designs alike: the same elements, every stored float the
// same bit for bit (`fields` gives them).
template <class Trecord, class Tfields>
void ExpectSameDesigns(const std::vector<Trecord>& a, const std::vector<Trecord>& b,
                       Tfields fields) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(job::PlaceOf(a[k]), job::PlaceOf(b[k])) << "design " << k;
    const auto mine = fields(a[k]), theirs = fields(b[k]);
    for (std::size_t f = 0; f < mine.size(); ++f) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(mine[f]), std::bit_cast<std::uint32_t>(theirs[f]))
          << "design " << k << " field " << f;
    }
  }
}

// Two diagnoses alike: the counts and the near misses in order.
template <class Tdiagnosed>
void ExpectSameDiagnosis(const Tdiagnosed& a, const Tdiagnosed& b) {
  EXPECT_EQ(a.rejected, b.rejected);
  EXPECT_EQ(a.accepted, b.accepted);
  ASSERT_EQ(a.near_misses.size(), b.near_misses.size());
  for (std::size_t k = 0; k < a.near_misses.size(); ++k) {
    EXPECT_EQ(job::PlaceOf(a.near_misses[k].design), job::PlaceOf(b.near_misses[k].design))
        << "miss " << k;
    EXPECT_EQ(a.near_misses[k].limit, b.near_misses[k].limit) << "miss " << k;
    EXPECT_EQ(a.near_misses[k].excess, b.near_misses[k].excess) << "miss " << k;
  }
}

// The usual question, changed by each of `changes` in turn.
template <class Tquestion>
std::vector<Tquestion> Variants(const Tquestion& usual,
                                const std::vector<std::function<void(Tquestion&)>>& changes) {
  std::vector<Tquestion> questions;
  for (const auto& change : changes) {
    questions.push_back(usual);
    change(questions.back());
  }
  return questions;
}

// The pruned search and diagnosis against every design tried, by every key
// and a few list lengths, for sixty random catalogues of a few values with
// both kinds of pairs, each with the question `ask(random, round)` makes.
// Enough of them must have designs that pass and near misses to be worth
// something.
template <class Tquestion, class Tkey, class Tresult, class Tdiagnosed, class Tfields, class Task>
void ExpectPrunedEqualsPlain(unsigned seed, const std::vector<Tkey>& keys,
                             const TjobEntries<Tquestion, Tresult, Tdiagnosed>& entries,
                             Tfields stored, Task ask) {
  std::mt19937 random(seed);
  int compared = 0, diagnosed = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Tlegs legs = AllLegs(RandomValues(random, 3 + round % 7));
    Tquestion q = ask(random, round);
    for (const Tkey key : keys) {
      q.key = key;
      for (const std::size_t top : {std::size_t{1}, std::size_t{4}, std::size_t{40}}) {
        q.top = top;
        const Tresult plain = entries.design_plain(legs, q, {});
        const Tresult pruned = entries.design(legs, q, nullptr, {});
        SCOPED_TRACE("key " + std::to_string(static_cast<int>(key)) + " top " +
                     std::to_string(top));
        ExpectSameDesigns(pruned.designs, plain.designs, stored);
        ASSERT_EQ(pruned.diagnosis.has_value(), plain.diagnosis.has_value());
        if (plain.diagnosis) ExpectSameDiagnosis(*pruned.diagnosis, *plain.diagnosis);
        compared += !plain.designs.empty();
      }
    }
    const Tdiagnosed plain = entries.diagnose_plain(legs, q, {});
    ExpectSameDiagnosis(entries.diagnose(legs, q, {}), plain);
    diagnosed += !plain.near_misses.empty();
  }
  EXPECT_GT(compared, 200);
  EXPECT_GT(diagnosed, 30);
}

// A design's elements' names from the top down.
template <class Trecord>
auto NamesOf(const Trecord& d) {
  if constexpr (requires { d.middle_name; }) {
    return std::array<std::string_view, 3>{d.upper_name, d.middle_name, d.lower_name};
  } else {
    return std::array<std::string_view, 2>{d.upper_name, d.lower_name};
  }
}

// The parts on hand against a plain enumeration of every design, on random
// catalogues with repeated values and every key, each with and without the
// stock, with and without a board list, with and without ranking by new
// values: the pruned search lists exactly the first `top` of every design
// that passes (from the plain search without parts on hand) that uses no
// value more often than the catalogue lists it, counted from the elements'
// names; with `by_new` stably sorted by the new values and then the parts;
// each naming its new values in the order of its names; and never one
// pair of names twice under the stock.
// `spread` sets how many values a catalogue has before its repeats: 3 up
// to 2 + spread.
template <class Tquestion, class Tkey, class Tresult, class Tdiagnosed, class Task>
void ExpectOnHandAgreesWithEnumeration(unsigned seed, const std::vector<Tkey>& keys,
                                       const TjobEntries<Tquestion, Tresult, Tdiagnosed>& entries,
                                       Task ask, int spread = 6) {
  std::mt19937 random(seed);
  int compared = 0, held_back = 0, reordered = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<int> values = RandomValues(random, 3 + round % spread);
    // Repeated values in every catalogue, some three times.
    values.push_back(values[random() % values.size()]);
    if (round % 2) values.push_back(values.back());
    std::map<std::string, int> listed;
    for (const int v : values) ++listed[std::to_string(v)];
    std::set<std::string> on_board;
    std::vector<TboardValue> board;
    for (const auto& [name, count] : listed) {
      if (random() % 2) continue;
      on_board.insert(name);
      board.push_back({name, static_cast<float>(std::stoi(name))});
    }
    const bool stock = round % 4 < 2;
    const auto singles = Singles(values);
    TstockedSingles stocked = MergeRepeated(*singles);
    const Tlegs legs = BuildLegs(stock ? *stocked.singles : *singles, true, true);
    Tquestion q = ask(random, round);
    for (const Tkey key : keys) {
      q.key = key;
      q.top = std::numeric_limits<std::size_t>::max();
      const auto every = entries.design_plain(legs, q, {}).designs;
      for (const bool by_new : {false, true}) {
        TpartsOnHand on_hand(legs, stock ? stocked.owned : std::vector<std::int32_t>{}, board,
                             true);
        on_hand.by_new = by_new;
        using Trecord = typename decltype(every)::value_type;
        std::vector<Trecord> expected;
        for (const Trecord& d : every) {
          std::map<std::string, int> used;
          for (const auto name : NamesOf(d)) {
            for (const std::string& v : design::ValuesNamed(name)) ++used[v];
          }
          bool fits = true;
          for (const auto& [v, count] : used) fits = fits && (!stock || count <= listed[v]);
          held_back += !fits;
          if (fits) expected.push_back(d);
        }
        const auto fresh = [&](const Trecord& d) {
          std::vector<std::string> names;
          for (const auto name : NamesOf(d)) {
            for (const std::string& v : design::ValuesNamed(name)) {
              if (!on_board.count(v) && std::find(names.begin(), names.end(), v) == names.end()) {
                names.push_back(v);
              }
            }
          }
          return names;
        };
        if (by_new) {
          std::stable_sort(expected.begin(), expected.end(),
                           [&](const Trecord& a, const Trecord& b) {
                             const std::size_t na = fresh(a).size(), nb = fresh(b).size();
                             return na != nb ? na < nb : a.parts < b.parts;
                           });
          reordered +=
              !expected.empty() && fresh(expected.front()).size() < fresh(every.front()).size();
        }
        for (const std::size_t top : {std::size_t{1}, std::size_t{5}, std::size_t{60}}) {
          q.top = top;
          SCOPED_TRACE("key " + std::to_string(static_cast<int>(key)) + " top " +
                       std::to_string(top) + (stock ? " stock" : "") + (by_new ? " by new" : ""));
          const Tresult pruned = entries.design(legs, q, nullptr, on_hand);
          const std::size_t count = std::min(top, expected.size());
          ASSERT_EQ(pruned.designs.size(), count);
          std::set<std::vector<std::string_view>> seen;
          for (std::size_t k = 0; k < count; ++k) {
            const Trecord& d = pruned.designs[k];
            EXPECT_EQ(job::PlaceOf(d), job::PlaceOf(expected[k])) << "design " << k;
            EXPECT_EQ(std::vector<std::string>(d.new_values.begin(), d.new_values.end()),
                      fresh(expected[k]))
                << "design " << k;
            const auto names = NamesOf(d);
            const bool again =
                !seen.insert(std::vector<std::string_view>(names.begin(), names.end())).second;
            EXPECT_FALSE(stock && again) << d.upper_name << " over " << d.lower_name << " twice";
          }
          EXPECT_TRUE(pruned.board);
          EXPECT_EQ(pruned.stock, stock);
          compared += count > 0;
        }
      }
    }
  }
  EXPECT_GT(compared, 200);
  EXPECT_GT(held_back, 100);
  EXPECT_GT(reordered, 10);
}

// Log-spaced values from 100 ohms up: a catalogue of some size.
inline std::vector<int> SpreadValues(int count) {
  std::vector<int> values;
  for (int k = 0; k < count; ++k) values.push_back(static_cast<int>(100 * std::pow(1.25, k)));
  return values;
}

// On a catalogue of some size the search evaluates under a hundredth of
// the designs, and still finds what every design tried finds.
template <class Tquestion, class Tkey, class Tresult, class Tdiagnosed, class Tfields>
void ExpectPassesOverMost(const Tlegs& legs, Tquestion q, const std::vector<Tkey>& keys,
                          const TjobEntries<Tquestion, Tresult, Tdiagnosed>& entries,
                          Tfields stored) {
  const auto n = static_cast<std::uint64_t>(legs.Count());
  for (const Tkey key : keys) {
    q.key = key;
    TsearchCounts counts;
    const Tresult pruned = entries.design(legs, q, &counts, {});
    ASSERT_EQ(pruned.designs.size(), q.top);
    ExpectSameDesigns(pruned.designs, entries.design_plain(legs, q, {}).designs, stored);
    EXPECT_LT(counts.evaluated * 100, n * n) << static_cast<int>(key);
  }
}

// On a catalogue of some size, where more stretches may hold near misses
// than the diagnosis walks nearest first, it still counts and finds what
// measuring every design finds.
template <class Tquestion, class Tresult, class Tdiagnosed>
void ExpectLargerDiagnosisEqualsPlain(const Tlegs& legs, const Tquestion& q,
                                      const TjobEntries<Tquestion, Tresult, Tdiagnosed>& entries) {
  const Tdiagnosed plain = entries.diagnose_plain(legs, q, {});
  ASSERT_EQ(plain.accepted, 0u);
  ASSERT_EQ(plain.near_misses.size(), kNearMisses);
  ExpectSameDiagnosis(entries.diagnose(legs, q, {}), plain);
}

// A question nothing passes, made by `ask` from a job's usual one, and the
// limits its nearest miss may fail.
template <class Tquestion, class Tlimit>
struct TmissCase {
  const char* what;
  std::function<void(Tquestion&)> ask;
  std::vector<Tlimit> nearest;
};

// For each case: every design is counted once, the nearest miss fails one
// of the case's limits, the misses come nearest first, and each passes the
// question `relaxed(q, miss)` asks with the setting it names.
template <class Tquestion, class Tlimit, class Tresult, class Tdiagnosed, class Trelax, class Tname>
void ExpectNearMissesPass(const Tlegs& legs, const Tquestion& usual,
                          const std::vector<TmissCase<Tquestion, Tlimit>>& cases,
                          const TjobEntries<Tquestion, Tresult, Tdiagnosed>& entries,
                          Trelax relaxed, Tname name) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tquestion q = usual;
    c.ask(q);
    const Tresult result = entries.design(legs, q, nullptr, {});
    ASSERT_TRUE(result.designs.empty());
    ASSERT_TRUE(result.diagnosis);
    const Tdiagnosed& d = *result.diagnosis;
    std::uint64_t counted = d.accepted;
    for (const std::uint64_t r : d.rejected) counted += r;
    const auto n = static_cast<std::uint64_t>(legs.Count());
    EXPECT_EQ(counted, n * n);
    ASSERT_FALSE(d.near_misses.empty());
    EXPECT_NE(std::find(c.nearest.begin(), c.nearest.end(), d.near_misses.front().limit),
              c.nearest.end())
        << name(d.near_misses.front().limit);
    for (std::size_t k = 1; k < d.near_misses.size(); ++k) {
      EXPECT_LE(d.near_misses[k - 1].excess, d.near_misses[k].excess);
    }
    for (const auto& miss : d.near_misses) {
      EXPECT_TRUE(
          Lists(Everything(legs, relaxed(q, miss), entries), miss.design.upper, miss.design.lower))
          << name(miss.limit) << " " << miss.design.upper_name << " over " << miss.design.lower_name
          << " with " << miss.pass_with;
    }
  }
}

// Each question `wrong` makes of `base` is refused as an input error by
// both searches.
template <class Tquestion, class Tresult, class Tdiagnosed, class Tchange>
void ExpectRefused(const Tlegs& legs, const Tquestion& base, const std::vector<Tchange>& wrong,
                   const TjobEntries<Tquestion, Tresult, Tdiagnosed>& entries) {
  for (std::size_t k = 0; k < wrong.size(); ++k) {
    Tquestion q = base;
    wrong[k](q);
    EXPECT_THROW(entries.design(legs, q, nullptr, {}), EDesignInput) << k;
    EXPECT_THROW(entries.design_plain(legs, q, {}), EDesignInput) << k;
  }
}

}  // namespace merantok::design::job_test
