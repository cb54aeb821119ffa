/*
 * Tests the search for three-element strings by comparing three computations of the same answer:
 * exact rational arithmetic, a plain run through every string, and the pruned search. Each test
 * starts from the valid request of Question and changes a few fields. ExactOf works out one
 * string's quantities and its verdict per limit, and the first test holds the plain search to
 * those, so that elsewhere the plain search can serve as the reference for the pruned one. The
 * later tests cover random questions, the share of strings measured, near misses, parts on hand,
 * and requests that must be refused. A string is identified throughout by its three cell indices,
 * upper, middle, lower.
 */
#include "design/thresholds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "design/job_test_support.h"

namespace merantok::design {
namespace {

using job_test::AllLegs;
using job_test::Decide;
using job_test::Exact;
using job_test::TexactDecision;
using job_test::TexactKey;
using job_test::TexactQuantity;

// Most tests loop over this list, so a key added to the enum is tested only once it is also added
// here.
const std::vector<TthresholdsKey> kKeys = {TthresholdsKey::kError, TthresholdsKey::kWorst,
                                           TthresholdsKey::kCurrent, TthresholdsKey::kParts};

// 9 V undervoltage and 14.5 V overvoltage on 1.2 V pins, within 5 %, on
// parts of 250 mW and 1 %.
TthresholdsRequest Question() {
  // Pin tolerance stays 0 and worst_within and current_max stay unset, so the worst-case and
  // current limits reject nothing until a test sets them. The targets leave room for a middle
  // element: 14.5 / 1.2 = 12.08 is above 9 / 1.2 = 7.5.
  TthresholdsRequest q;
  q.trip1 = 9;
  q.trip2 = 14.5f;
  q.pin1 = q.pin2 = 1.2f;
  q.deviation = 0.05f;
  q.limits = {0.25f, 1};
  return q;
}

// The order must match TthresholdsExact::Stored, because the exact test pairs the two arrays by
// index.
std::array<float, 12> Stored(const TthresholdsDesign& d) {
  return {d.trip1,      d.trip2,       d.error1,  d.error2, d.worst1_low, d.worst1_high,
          d.worst2_low, d.worst2_high, d.current, d.Pupper, d.Pmiddle,    d.Plower};
}

using TstringPlace = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

// The count is widened before multiplying: from 1291 legs on, the cube no longer fits in 32 signed
// bits.
std::size_t Cube(const Tlegs& legs) {
  const auto n = static_cast<std::size_t>(legs.Count());
  return n * n * n;
}

// Takes the request by value so it can raise top to the number of possible strings; the list is
// then never cut short, and a string missing from it was rejected rather than ranked too low.
std::vector<TthresholdsDesign> Everything(const Tlegs& legs, TthresholdsRequest q) {
  q.top = Cube(legs);
  return DesignThresholdsPlain(legs, q).designs;
}

std::string_view NameOf(TthresholdsLimit limit) { return ThresholdsLimitText(limit).name; }

// One string's quantities in exact arithmetic from the question's floats,
// the worst case from the corners of every element and pin.
struct TthresholdsExact {
  // Each quantity carries its exact value and a scale, the size of the terms it was formed from;
  // the allowed float error is a fraction of that scale, not of the value.
  TexactQuantity trip1, trip2, error1, error2, worst1_low, worst1_high, worst2_low, worst2_high,
      current, Pupper, Pmiddle, Plower;
  std::vector<TexactDecision> decisions;  // by TthresholdsLimit
  // Kept so that Key can turn worst-case voltages into percent of their targets.
  Trational target1, target2;

  std::array<TexactQuantity, 12> Stored() const {
    return {trip1,      trip2,       error1,  error2, worst1_low, worst1_high,
            worst2_low, worst2_high, current, Pupper, Pmiddle,    Plower};
  }

  // Gives the exact value a string is ranked by, with the tolerance within which float rounding
  // may swap two strings.
  TexactKey Key(TthresholdsKey key, int parts) const {
    const Trational bound = job_test::Bound();
    auto larger = [](const Trational& a, const Trational& b) { return a > b ? a : b; };
    TexactKey k;
    switch (key) {
      case TthresholdsKey::kParts:
        // The part count leads and the error breaks ties, so this case goes on into the next one
        // to fill in the value.
        k.lead = parts;
        [[fallthrough]];
      case TthresholdsKey::kError:
        k.value = larger(error1.value.Abs(), error2.value.Abs());
        // Takes the larger scale of the two errors, since either could supply the maximum when
        // they are close.
        k.tolerance = bound * larger(error1.scale, error2.scale);
        break;
      case TthresholdsKey::kWorst: {
        // The farther end decides. With target 9 and ends 8.7 and 9.2, above is 2.22 and below is
        // 3.33, so the result is 3.33 percent. If both ends lie on one side of the target, the
        // other distance is negative and loses.
        auto worst = [](const TexactQuantity& low, const TexactQuantity& high,
                        const Trational& target) {
          const Trational above = (high.value - target) / target * 100;
          const Trational below = (target - low.value) / target * 100;
          return above > below ? above : below;
        };
        k.value = larger(worst(worst1_low, worst1_high, target1),
                         worst(worst2_low, worst2_high, target2));
        // The high ends set the scale because they are at least as large as the low ones; adding
        // the target accounts for the subtraction, and dividing by it and multiplying by 100
        // brings the tolerance to percent like the value.
        k.tolerance = bound * 100 *
                      larger((worst1_high.scale + target1) / target1,
                             (worst2_high.scale + target2) / target2);
        break;
      }
      case TthresholdsKey::kCurrent:
        k.value = current.value;
        k.tolerance = bound * current.scale;
        break;
    }
    return k;
  }
};

// Computes one string from three cell indices of the legs' table. The decisions must be pushed in
// the order of TthresholdsLimit, since that is how the vector is indexed.
TthresholdsExact ExactOf(const Tlegs& legs, const TthresholdsRequest& q, std::int32_t upper,
                         std::int32_t middle, std::int32_t lower) {
  const Tcell& cu = legs.table.cells[upper];
  const Tcell& cm = legs.table.cells[middle];
  const Tcell& cl = legs.table.cells[lower];
  const Trational U = Exact(cu.value), M = Exact(cm.value), L = Exact(cl.value);
  // TolPercent is in percent and needs the division; pin_tolerance is already a fraction.
  const Trational t = Exact(q.limits.TolPercent) / 100, p = Exact(q.pin_tolerance);
  const Trational one(1);
  const Trational V1 = Exact(q.pin1), V2 = Exact(q.pin2);
  const Trational T1 = Exact(q.trip1), T2 = Exact(q.trip2);
  const Trational S = U + M + L;
  TthresholdsExact e;
  e.target1 = T1;
  e.target2 = T2;
  // For a quantity built only from positive terms nothing cancels, so its value is its own scale.
  auto positive = [](const Trational& v) { return TexactQuantity{v, v}; };
  e.trip1 = positive(V1 * S / (M + L));
  e.trip2 = positive(V2 * S / L);
  // The scale adds where the value subtracts. For a trip of 9.09 against 9 the error is 1 percent
  // but the scale is 201; scaled by the error itself, a string almost on target would be allowed
  // almost no rounding.
  e.error1 = {(e.trip1.value - T1) / T1 * 100, (e.trip1.value + T1) / T1 * 100};
  e.error2 = {(e.trip2.value - T2) / T2 * 100, (e.trip2.value + T2) / T2 * 100};
  const Trational Uh = U * (one + t), Ul = U * (one - t), Mh = M * (one + t), Ml = M * (one - t),
                  Lh = L * (one + t), Ll = L * (one - t);
  e.worst1_high = positive(V1 * (one + p) * (Uh + Ml + Ll) / (Ml + Ll));
  e.worst1_low = positive(V1 * (one - p) * (Ul + Mh + Lh) / (Mh + Lh));
  // M is only in the numerator here, so it goes high with U, while for trip1 it goes low with L.
  // With 10k, 620 and 1k at 1 percent and an exact 1.2 V pin, the high end is 1.2 * 11716.2 / 990
  // = 14.20 V, against 13.94 V nominal.
  e.worst2_high = positive(V2 * (one + p) * (Uh + Mh + Ll) / Ll);
  e.worst2_low = positive(V2 * (one - p) * (Ul + Ml + Lh) / Lh);
  // Current and dissipation are taken at the higher target, not at the string's own trip point:
  // 14.5 V over 11620 ohms gives 1.248 mA.
  const Trational top = Exact(std::max(q.trip1, q.trip2));
  const TexactQuantity Id = positive(top / S);
  e.current = positive(Id.value * 1000);
  auto across = [&](const Trational& R) { return positive(Id.value * R); };
  e.Pupper = job_test::Dissipation(cu, across(U), Id);
  e.Pmiddle = job_test::Dissipation(cm, across(M), Id);
  e.Plower = job_test::Dissipation(cl, across(L), Id);

  // Each argument to Decide is the amount by which an end lies past its edge, so a positive one is
  // a violation. Overall joins the two sides into one verdict for the limit.
  auto window = [](const TexactQuantity& low, const TexactQuantity& high, const Trational& target,
                   const Trational& w) {
    const TexactDecision below = Decide(target * (Trational(1) - w) - low.value, low.scale);
    const TexactDecision above = Decide(high.value - target * (Trational(1) + w), high.scale);
    return job_test::Overall({below, above});
  };
  const Trational d = Exact(q.deviation);
  // A nominal trip has no spread, so it is passed as both the low and the high end.
  e.decisions.push_back(window(e.trip1, e.trip1, T1, d));
  e.decisions.push_back(window(e.trip2, e.trip2, T2, d));
  if (q.worst_within) {
    const Trational W = Exact(*q.worst_within);
    e.decisions.push_back(window(e.worst1_low, e.worst1_high, T1, W));
    e.decisions.push_back(window(e.worst2_low, e.worst2_high, T2, W));
  } else {
    // Two passes stand in for the unset worst-case limits, keeping the current and power decisions
    // at their places.
    e.decisions.insert(e.decisions.end(), 2, TexactDecision::kPass);
  }
  e.decisions.push_back(q.current_max
                            ? Decide(e.current.value - Exact(*q.current_max), e.current.scale)
                            : TexactDecision::kPass);
  const Trational P = Exact(q.limits.Pmax);
  for (const TexactQuantity* power : {&e.Pupper, &e.Pmiddle, &e.Plower}) {
    // P joins the scale because the dissipation is being compared with it by subtraction.
    e.decisions.push_back(Decide(power->value - P, power->scale + P));
  }
  return e;
}

// Every string of a small catalogue with both kinds of pairs, in exact
// arithmetic: for every key, the plain and the pruned search list each
// string that certainly passes and none that certainly fails, their floats
// keep to the exact values, and the ranking agrees with the exact keys.
TEST(Thresholds, AgreesWithEveryStringInExactArithmetic) {
  const Tlegs legs = AllLegs({620, 1000, 4700, 10000});
  const std::vector<std::function<void(TthresholdsRequest&)>> changes = {
      [](TthresholdsRequest& q) { q.deviation = 0.08f; },
      [](TthresholdsRequest& q) { q.limits.TolPercent = 0; },
      [](TthresholdsRequest& q) {
        q.pin_tolerance = 0.01f;
        q.worst_within = 0.09f;
      },
      [](TthresholdsRequest& q) {
        // At 14.5 V, 1.5 mA allows strings of about 9667 ohms and up, while 12 mW rules out a
        // single 10k carrying 1.248 mA, which dissipates 15.6 mW.
        q.current_max = 1.5f;
        q.limits.Pmax = 0.012f;
      },
  };
  const auto n = legs.Count();
  for (std::size_t c = 0; c < changes.size(); ++c) {
    SCOPED_TRACE("question " + std::to_string(c));
    TthresholdsRequest question = Question();
    changes[c](question);
    // Keyed by cell indices so that a listed design finds its exact counterpart through PlaceOf.
    std::map<TstringPlace, TthresholdsExact> exact;
    int passing = 0, failing = 0;
    for (std::int32_t u = 0; u < n; ++u) {
      for (std::int32_t m = 0; m < n; ++m) {
        for (std::int32_t l = 0; l < n; ++l) {
          TthresholdsExact e = ExactOf(legs, question, u, m, l);
          const TexactDecision d = job_test::Overall(e.decisions);
          passing += d == TexactDecision::kPass;
          failing += d == TexactDecision::kFail;
          exact.emplace(TstringPlace{u, m, l}, std::move(e));
        }
      }
    }
    // Guards against an empty test: the question must split the strings into some that surely pass
    // and some that surely fail.
    EXPECT_GT(passing, 5);
    EXPECT_GT(failing, 20);
    for (const TthresholdsKey key : kKeys) {
      SCOPED_TRACE("key " + std::to_string(static_cast<int>(key)));
      TthresholdsRequest q = question;
      q.key = key;
      q.top = Cube(legs);
      const std::vector<TthresholdsDesign> plain = DesignThresholdsPlain(legs, q).designs;
      // Once the pruned list equals the plain one, the checks below need to look only at the plain
      // list.
      job_test::ExpectSameDesigns(DesignThresholds(legs, q).designs, plain, Stored);
      std::map<TstringPlace, bool> listed;
      std::vector<TexactKey> ranked;
      for (const TthresholdsDesign& d : plain) {
        const TthresholdsExact& e = exact.at(job::PlaceOf(d));
        listed[job::PlaceOf(d)] = true;
        // Only a certain failure is an error here; a string too close to an edge to call may be
        // listed or not.
        EXPECT_NE(job_test::Overall(e.decisions), TexactDecision::kFail)
            << d.upper_name << " " << d.middle_name << " " << d.lower_name
            << " passes where it fails";
        // A string's stored quantities do not depend on the ranking key, so one key is enough to
        // check them.
        if (key == TthresholdsKey::kError) {
          const auto floats = Stored(d);
          const auto values = e.Stored();
          for (std::size_t f = 0; f < floats.size(); ++f) {
            job_test::ExpectNear(floats[f], values[f], ("field " + std::to_string(f)).c_str());
          }
        }
        ranked.push_back(e.Key(key, d.parts));
      }
      for (const auto& [place, e] : exact) {
        // The converse of the check above; it works only because top lets the list hold every
        // string.
        if (job_test::Overall(e.decisions) == TexactDecision::kPass) {
          EXPECT_TRUE(listed.count(place)) << "a certainly passing string is not listed";
        }
      }
      job_test::ExpectRankingAgrees(ranked);
    }
  }
}

// A question around a string of the catalogue, so that some pass: its own
// trips, moved a little, within a random window.
TthresholdsRequest AskAround(const Tlegs& legs, std::mt19937& random, int round) {
  // Draws three legs, computes the trips they would give, and makes those the targets. The result
  // must remain a request the search accepts, hence the corrections after the random shifts.
  TthresholdsRequest q = Question();
  const auto n = static_cast<std::uint32_t>(legs.Count());
  const double U = legs.table.cells[random() % n].value, M = legs.table.cells[random() % n].value,
               L = legs.table.cells[random() % n].value;
  // A shift of up to 3 percent against windows as narrow as 0.5 percent means the drawn string
  // itself often misses, so some rounds exercise the diagnosis.
  std::uniform_real_distribution<double> near(0.97, 1.03);
  q.pin1 = 1.2f;
  q.pin2 = round % 3 == 0 ? 2.5f : 1.2f;
  q.trip1 = static_cast<float>(q.pin1 * (U + M + L) / (M + L) * near(random));
  q.trip2 = static_cast<float>(q.pin2 * (U + M + L) / L * near(random));
  // With U small beside M + L the shift can put a trip at or below its pin's threshold, which the
  // search refuses.
  q.trip1 = std::max(q.trip1, q.pin1 * 1.05f);
  q.trip2 = std::max(q.trip2, q.pin2 * 1.05f);
  // The middle element is positive only if trip2 / pin2 exceeds trip1 / pin1, tested here
  // cross-multiplied. Otherwise trip2 is reset to give 1.5 times the ratio of trip1: trip1 of 9
  // with equal pins gives 13.5.
  if (!(q.trip2 * q.pin1 > q.trip1 * q.pin2)) q.trip2 = q.trip1 * q.pin2 / q.pin1 * 1.5f;
  q.deviation = static_cast<float>(std::uniform_real_distribution<double>(0.005, 0.08)(random));
  // The differing periods make the optional limits turn up alone in some rounds and together in
  // others.
  q.limits.TolPercent = static_cast<float>(round % 4);
  if (round % 5 == 1) q.pin_tolerance = 0.01f;
  if (round % 3 == 1) q.worst_within = q.deviation * 1.5f;
  // This is the drawn string's own current at trip2, the higher target here, so that string sits
  // at the edge of the limit.
  if (round % 7 == 2) q.current_max = static_cast<float>(1000 * q.trip2 / (U + M + L));
  if (round % 6 == 3) q.limits.Pmax = 0.01f;
  return q;
}

// The pruned search and diagnosis against every string, by every key and a
// few list lengths, on random catalogues of a few values with both kinds
// of pairs.
TEST(Thresholds, PrunedSearchEqualsEveryString) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(20270101);
  int compared = 0, diagnosed = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Tlegs legs = AllLegs(job_test::RandomValues(random, 2 + round % 3));
    TthresholdsRequest q = AskAround(legs, random, round);
    for (const TthresholdsKey key : kKeys) {
      q.key = key;
      for (const std::size_t top : {std::size_t{1}, std::size_t{4}, std::size_t{40}}) {
        SCOPED_TRACE("key " + std::to_string(static_cast<int>(key)) + " top " +
                     std::to_string(top));
        q.top = top;
        const TthresholdsResult plain = DesignThresholdsPlain(legs, q);
        const TthresholdsResult pruned = DesignThresholds(legs, q);
        job_test::ExpectSameDesigns(pruned.designs, plain.designs, Stored);
        // Must hold before the diagnosis is dereferenced: a diagnosis comes only when no design
        // passes, and both searches have to agree on that.
        ASSERT_EQ(pruned.diagnosis.has_value(), plain.diagnosis.has_value());
        if (plain.diagnosis) job_test::ExpectSameDiagnosis(*pruned.diagnosis, *plain.diagnosis);
        compared += !plain.designs.empty();
      }
    }
    // Asked for in every round, including those where designs pass, which the searches above do
    // not diagnose.
    const TthresholdsDiagnosis plain = DiagnoseThresholdsPlain(legs, q);
    job_test::ExpectSameDiagnosis(DiagnoseThresholds(legs, q), plain);
    diagnosed += !plain.near_misses.empty();
  }
  // Ensures the equalities were not mostly between empty lists; there are 480 comparisons in all.
  EXPECT_GT(compared, 100);
  EXPECT_GT(diagnosed, 20);
}

// On a catalogue of some size the search measures under a hundredth of the
// strings by every key, and finds what every string tried finds; so does
// the diagnosis when nothing passes.
TEST(Thresholds, PassesOverMostStrings) {
  std::vector<int> values;
  // Steps of 5 percent from 100 to about 12.5k, cut to whole ohms; even at the low end the steps
  // are wide enough that no value repeats.
  for (int k = 0; k < 100; ++k) values.push_back(static_cast<int>(100 * std::pow(1.05, k)));
  const Tlegs legs = BuildLegs(*Singles(values), false, false);
  TthresholdsRequest q = Question();
  q.deviation = 0.01f;
  q.top = 5;
  for (const TthresholdsKey key : kKeys) {
    q.key = key;
    TsearchCounts counts;
    const TthresholdsResult pruned = DesignThresholds(legs, q, &counts);
    ASSERT_EQ(pruned.designs.size(), q.top);
    job_test::ExpectSameDesigns(pruned.designs, DesignThresholdsPlain(legs, q).designs, Stored);
    // Multiplying the count instead of dividing the total keeps the comparison in whole numbers.
    EXPECT_LT(counts.evaluated * 100, Cube(legs)) << static_cast<int>(key);
  }
  // Leaves trip1 a window of 90 uV on either side of 9 V, too narrow for this catalogue, which the
  // accepted count below confirms.
  q.deviation = 1e-5f;
  const TthresholdsDiagnosis plain = DiagnoseThresholdsPlain(legs, q);
  ASSERT_EQ(plain.accepted, 0u);
  ASSERT_EQ(plain.near_misses.size(), kNearMisses);
  job_test::ExpectSameDiagnosis(DiagnoseThresholds(legs, q), plain);
}

// Compares cell indices rather than floats or names, so it finds the same string under a different
// request.
bool Lists(const std::vector<TthresholdsDesign>& designs, const TthresholdsDesign& wanted) {
  return std::any_of(designs.begin(), designs.end(), [&](const TthresholdsDesign& d) {
    return job::PlaceOf(d) == job::PlaceOf(wanted);
  });
}

// Nothing passes: every string counted once, by its first failing limit,
// the misses nearest first, and each passes with the setting it names.
TEST(Thresholds, NearMissesPassWithWhatTheyName) {
  const Tlegs legs = AllLegs({620, 1000, 4700, 10000});
  // nearest holds the limits that the first near miss may name; any one of them will do.
  struct Tcase {
    const char* what;
    std::function<void(TthresholdsRequest&)> ask;
    std::vector<TthresholdsLimit> nearest;
  };
  const std::vector<Tcase> cases = {
      // trip2 met exactly by 10k + 620 + 1k, trip1 by none.
      {"windows no string meets",
       [](TthresholdsRequest& q) {
         // This target is 13.944 V. The same string trips pin 1 at 1.2 * 11620 / 1620 = 8.61 V,
         // far outside a window of one millionth around 9 V.
         q.trip2 = 1.2f * 11620 / 1000;
         q.deviation = 1e-6f;
       },
       {TthresholdsLimit::kTrip1}},
      {"a worst case too wide",
       [](TthresholdsRequest& q) {
         // With exact elements the ends are the nominal trip times 0.99 and 1.01, so fitting
         // within 1.0001 percent needs a nominal trip within about 0.0001 percent of its target.
         // The 5 percent nominal window stays, so strings get past it and fail on the worst case.
         q.trip2 = 1.2f * 11620 / 1000;
         q.limits.TolPercent = 0;
         q.pin_tolerance = 0.01f;
         q.worst_within = 0.010001f;
       },
       {TthresholdsLimit::kWorst1, TthresholdsLimit::kWorst2}},
      {"too little current allowed",
       [](TthresholdsRequest& q) { q.current_max = 1e-3f; },
       {TthresholdsLimit::kCurrentAboveMax}},
      {"too much dissipation",
       [](TthresholdsRequest& q) { q.limits.Pmax = 0.001f; },
       {TthresholdsLimit::kUpperPower}},
  };
  for (const Tcase& c : cases) {
    SCOPED_TRACE(c.what);
    TthresholdsRequest q = Question();
    c.ask(q);
    const TthresholdsResult result = DesignThresholds(legs, q);
    ASSERT_TRUE(result.designs.empty());
    ASSERT_TRUE(result.diagnosis);
    const TthresholdsDiagnosis& d = *result.diagnosis;
    // Accepted and rejected strings together must make up every string, which shows that none is
    // counted twice or dropped by the pruning.
    std::uint64_t counted = d.accepted;
    for (const std::uint64_t r : d.rejected) counted += r;
    EXPECT_EQ(counted, Cube(legs));
    job_test::ExpectSameDiagnosis(d, DiagnoseThresholdsPlain(legs, q));
    ASSERT_FALSE(d.near_misses.empty());
    EXPECT_NE(std::find(c.nearest.begin(), c.nearest.end(), d.near_misses.front().limit),
              c.nearest.end())
        << NameOf(d.near_misses.front().limit);
    for (std::size_t k = 1; k < d.near_misses.size(); ++k) {
      EXPECT_LE(d.near_misses[k - 1].excess, d.near_misses[k].excess);
    }
    // Only the setting the miss names is relaxed, so the miss must already meet the other limits
    // as they were asked.
    for (const TthresholdsNearMiss& miss : d.near_misses) {
      TthresholdsRequest relaxed = q;
      // The margin of one millionth outweighs rounding to float, about 6e-8 relative, and puts P
      // strictly above the dissipation, since a dissipation equal to P fails.
      const auto beyond = static_cast<float>(miss.pass_with * (1 + 1e-6));
      // Fractions stop at 1, a value the range test below shows to be accepted.
      const float fraction = std::min(beyond, 1.0f);
      switch (miss.limit) {
        case TthresholdsLimit::kTrip1:
        case TthresholdsLimit::kTrip2:
          relaxed.deviation = fraction;
          break;
        case TthresholdsLimit::kWorst1:
        case TthresholdsLimit::kWorst2:
          relaxed.worst_within = fraction;
          break;
        case TthresholdsLimit::kCurrentAboveMax:
          relaxed.current_max = beyond;
          break;
        // The three power limits share the one setting P.
        default:
          relaxed.limits.Pmax = beyond;
      }
      // Uses the plain search with an uncut list, so neither pruning nor ranking can hide the
      // string.
      EXPECT_TRUE(Lists(Everything(legs, relaxed), miss.design))
          << NameOf(miss.limit) << " " << miss.design.upper_name << " " << miss.design.middle_name
          << " " << miss.design.lower_name << " with " << miss.pass_with;
    }
  }
}

// The order matters: pruned and plain search, then pruned and plain diagnosis.
const job_test::TjobEntries<TthresholdsRequest, TthresholdsResult, TthresholdsDiagnosis> kEntries{
    DesignThresholds, DesignThresholdsPlain, DiagnoseThresholds, DiagnoseThresholdsPlain};

// The stock, the board and ranking by new values against every string, on
// random catalogues with repeated values: wide windows, so that many pass.
TEST(Thresholds, PartsOnHandAgreeWithEveryString) {
  job_test::ExpectOnHandAgreesWithEnumeration(
      23, kKeys, kEntries,
      [](std::mt19937& random, int round) {
        TthresholdsRequest q = Question();
        q.deviation = static_cast<float>(std::uniform_real_distribution<double>(0.3, 0.6)(random));
        q.limits.TolPercent = static_cast<float>(round % 3);
        // Wider than the largest deviation drawn, 0.6, so that the worst case does not undo the
        // wide nominal window.
        if (round % 4 == 1) q.worst_within = 0.7f;
        return q;
      },
      2);
}

// Questions the string cannot answer, or out of the ranges the search
// computes in, are input errors; the edges of the ranges run without a
// fault.
TEST(Thresholds, QuestionsOutOfRange) {
  // The smallest and largest resistances, 1 ohm and the largest 32-bit integer, stretch the ratios
  // for the edge runs at the end.
  const Tlegs legs = AllLegs({1, 1000, 2147483647});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::function<void(TthresholdsRequest&)>> wrong = {
      [](TthresholdsRequest& q) { q.pin1 = 9; },      // a pin at its trip point
      [](TthresholdsRequest& q) { q.pin2 = 15; },     // a pin above its trip point
      [](TthresholdsRequest& q) { q.trip2 = 9; },     // trip2 / pin2 = trip1 / pin1: M = 0
      [](TthresholdsRequest& q) { q.pin2 = 2.5f; },   // 14.5 / 2.5 below 9 / 1.2
      [](TthresholdsRequest& q) { q.trip1 = 0; },     //
      [&](TthresholdsRequest& q) { q.pin1 = nan; },   //
      [](TthresholdsRequest& q) { q.trip2 = 2e6f; },  //
      [](TthresholdsRequest& q) { q.deviation = -0.01f; },
      [&](TthresholdsRequest& q) { q.deviation = nan; },
      [](TthresholdsRequest& q) { q.pin_tolerance = 1; },
      [](TthresholdsRequest& q) { q.worst_within = -1; },
      [](TthresholdsRequest& q) { q.current_max = 0; },
      [](TthresholdsRequest& q) { q.limits.Pmax = 0; },
      [](TthresholdsRequest& q) { q.limits.TolPercent = 100; },
  };
  for (std::size_t k = 0; k < wrong.size(); ++k) {
    // Every case starts again from the valid request, so the throw can come only from the one
    // field changed.
    TthresholdsRequest q = Question();
    wrong[k](q);
    EXPECT_THROW(DesignThresholds(legs, q), EDesignInput) << k;
    EXPECT_THROW(DesignThresholdsPlain(legs, q), EDesignInput) << k;
  }
  // Puts the pins at the lowest voltage allowed and near the highest, with trip1 just above its
  // pin and trip2 at the 1 MV limit; trip2 / pin2 stays above trip1 / pin1 in both, so the request
  // is valid.
  for (const float pin : {1e-6f, 0.9e6f}) {
    TthresholdsRequest q = Question();
    q.pin1 = q.pin2 = pin;
    q.trip1 = pin * 1.0001f;
    q.trip2 = 1e6f;
    q.deviation = 1;
    q.pin_tolerance = 0.99f;
    q.worst_within = 1;
    q.current_max = 1e9f;
    // At 99.99 percent a 1 ohm element can fall to 0.0001 ohm. Under two of the largest single
    // resistors and the higher pin, the high end of trip2 reaches about 1.5e20 V, which a float
    // still holds.
    q.limits = {1e9f, 99.99f};
    for (const TthresholdsKey key : kKeys) {
      q.key = key;
      // Only the absence of an exception is checked here, not the designs returned.
      EXPECT_NO_THROW(DesignThresholds(legs, q));
      EXPECT_NO_THROW(DesignThresholdsPlain(legs, q));
    }
  }
}

}  // namespace
}  // namespace merantok::design
