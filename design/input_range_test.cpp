#include "design/input_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "design/job_test_support.h"
#include "design/question.h"

namespace merantok::design {
namespace {

using job_test::AllLegs;
using job_test::Decide;
using job_test::Exact;
using job_test::TexactDecision;
using job_test::TexactKey;
using job_test::TexactQuantity;

const std::vector<TinputRangeKey> kKeys = {TinputRangeKey::kError, TinputRangeKey::kWorst,
                                           TinputRangeKey::kCurrent, TinputRangeKey::kRi,
                                           TinputRangeKey::kParts};

// 9 to 12.6 V into 3.3 V, at least 80 % of it used, on parts of 250 mW and
// 1 %.
TinputRangeRequest Question() {
  TinputRangeRequest q;
  q.Vin_min = 9;
  q.Vin_max = 12.6f;
  q.full_scale = 3.3f;
  q.deviation = 0.2f;
  q.limits = {0.25f, 1};
  return q;
}

std::array<float, 9> Stored(const TinputRangeDesign& d) {
  return {d.Vmin, d.Vmax, d.worst_low, d.worst_high, d.use, d.Ri, d.current, d.Pupper, d.Plower};
}

const job_test::TjobEntries<TinputRangeRequest, TinputRangeResult, TinputRangeDiagnosis> kEntries{
    DesignInputRange, DesignInputRangePlain, DiagnoseInputRange, DiagnoseInputRangePlain};

std::vector<TinputRangeDesign> Everything(const Tlegs& legs, const TinputRangeRequest& q) {
  return job_test::Everything(legs, q, kEntries);
}

std::string_view NameOf(TinputRangeLimit limit) { return InputRangeLimitText(limit).name; }

// One design's quantities in exact arithmetic from the question's floats,
// the worst case from every one of the elements' four corners.
struct TinputRangeExact {
  TexactQuantity Vmin, Vmax, worst_low, worst_high, use, Ri, current, Pupper, Plower;
  std::vector<TexactDecision> decisions;  // by TinputRangeLimit
  Trational full;

  // In the order of the design's Stored.
  std::array<TexactQuantity, 9> Stored() const {
    return {Vmin, Vmax, worst_low, worst_high, use, Ri, current, Pupper, Plower};
  }

  TexactKey Key(TinputRangeKey key, int parts) const {
    TexactKey k;
    const Trational bound = job_test::Bound();
    switch (key) {
      case TinputRangeKey::kParts:
        k.lead = parts;
        [[fallthrough]];
      case TinputRangeKey::kError:
        k = {k.lead, (full - Vmax.value).Abs(), bound * Vmax.scale};
        break;
      case TinputRangeKey::kWorst: {
        const Trational high = (full - worst_high.value).Abs();
        const Trational low = (full - worst_low.value).Abs();
        k = {0, high > low ? high : low, bound * worst_high.scale};
        break;
      }
      case TinputRangeKey::kCurrent:
        k = {0, current.value, bound * current.scale};
        break;
      case TinputRangeKey::kRi:
        k = {0, Ri.value, bound * Ri.scale};
        break;
    }
    return k;
  }
};

// A quantity that is a sum and ratio of positive terms is its own scale.
TexactQuantity Positive(const Trational& value) { return {value, value}; }

TinputRangeExact ExactRange(const Tlegs& legs, const TinputRangeRequest& q, std::int32_t upper,
                            std::int32_t lower) {
  const Tcell& up = legs.table.cells[upper];
  const Tcell& low = legs.table.cells[lower];
  const Trational one(1), U = Exact(up.value), L = Exact(low.value);
  const Trational T = Exact(q.limits.TolPercent) / Trational(100);
  const Trational Vin = Exact(q.Vin_max);
  auto parallel = [&](const Trational& R) {
    return q.Rload ? one / (one / R + one / Exact(*q.Rload)) : R;
  };
  auto output = [&](const Trational& V, const Trational& lower_value,
                    const Trational& upper_value) {
    const Trational Rpar = parallel(lower_value);
    return V * Rpar / (Rpar + upper_value);
  };

  TinputRangeExact e;
  e.full = Exact(q.full_scale);
  e.Vmax = Positive(output(Vin, L, U));
  e.Vmin = Positive(output(Exact(q.Vin_min), L, U));
  bool first = true;
  for (const Trational& l : {L * (one - T), L * (one + T)}) {
    for (const Trational& u : {U * (one - T), U * (one + T)}) {
      const Trational corner = output(Vin, l, u);
      if (first || corner > e.worst_high.value) e.worst_high = Positive(corner);
      if (first || corner < e.worst_low.value) e.worst_low = Positive(corner);
      first = false;
    }
  }
  const Trational Id = Vin / (U + parallel(L));
  e.current = Positive(Id * Trational(1000));
  e.Ri = Positive(one / (one / U + one / L + (q.Rload ? one / Exact(*q.Rload) : Trational())));
  e.use = Positive(e.Vmax.value / e.full * Trational(100));
  const Trational Ilower = e.Vmax.value / L;
  e.Plower = job_test::Dissipation(low, e.Vmax, Positive(Ilower));
  e.Pupper = job_test::Dissipation(up, {Vin - e.Vmax.value, Vin}, Positive(Id));

  const Trational Pmax = Exact(q.limits.Pmax);
  const TexactDecision pass = TexactDecision::kPass;
  e.decisions = {
      Decide(e.worst_high.value - e.full, e.worst_high.scale),
      Decide(e.full * (one - Exact(q.deviation)) - e.Vmax.value, e.Vmax.scale),
      q.RiMax ? Decide(e.Ri.value - Exact(*q.RiMax), e.Ri.scale) : pass,
      q.current_max ? Decide(e.current.value - Exact(*q.current_max), e.current.scale) : pass,
      Decide(e.Pupper.value - Pmax, e.Pupper.scale),
      Decide(e.Plower.value - Pmax, e.Plower.scale),
  };
  return e;
}

// With and without a load (a light one, a heavy one), tolerances of 0 and
// more, and each limit biting somewhere.
std::vector<TinputRangeRequest> ExactQuestions() {
  const std::vector<std::function<void(TinputRangeRequest&)>> changes = {
      [](TinputRangeRequest&) {},
      [](TinputRangeRequest& q) {
        q.limits.TolPercent = 0;
        q.Rload = 10000;
      },
      [](TinputRangeRequest& q) {
        q.Rload = 1e6f;
        q.RiMax = 5000;
        q.current_max = 3;
        q.limits.TolPercent = 2;
      },
      [](TinputRangeRequest& q) {
        q.Vin_min = 0;
        q.deviation = 0.3f;
        q.limits = {0.05f, 5};
      },
      [](TinputRangeRequest& q) {
        q.Rload = 5000;
        q.deviation = 0.5f;
        q.full_scale = 5;
        q.Vin_max = 24;
      },
  };
  return job_test::Variants(Question(), changes);
}

TEST(InputRange, AgreesWithExactArithmetic) {
  const Tlegs legs = AllLegs({220, 470, 1000, 3300, 10000, 47000});
  for (const TinputRangeRequest& base : ExactQuestions()) {
    SCOPED_TRACE("load " + std::to_string(base.Rload.value_or(0)) + " T " +
                 std::to_string(base.limits.TolPercent));
    job_test::ExpectAgreesWithExact(
        legs, base, kKeys,
        [&](std::int32_t u, std::int32_t l) { return ExactRange(legs, base, u, l); }, kEntries,
        Stored);
  }
}

// A random question of the kinds the job is asked.
TinputRangeRequest RandomQuestion(std::mt19937& random, int) {
  std::uniform_real_distribution<float> unit(0, 1);
  TinputRangeRequest q = Question();
  q.Vin_max = 2 + 30 * unit(random);
  q.Vin_min = q.Vin_max * unit(random);
  q.full_scale = q.Vin_max * (0.05f + 0.9f * unit(random));
  q.deviation = std::pow(10.0f, -3 + 3 * unit(random));
  q.limits = {std::pow(10.0f, -4 + 4 * unit(random)), static_cast<float>(random() % 4)};
  if (random() % 2) q.Rload = std::pow(10.0f, 2 + 5 * unit(random));
  if (random() % 3 == 0) q.RiMax = std::pow(10.0f, 1 + 4 * unit(random));
  if (random() % 3 == 0) q.current_max = std::pow(10.0f, -2 + 3 * unit(random));
  return q;
}

TEST(InputRange, PrunedEqualsPlain) {
  job_test::ExpectPrunedEqualsPlain(11, kKeys, kEntries, Stored, RandomQuestion);
}

// The stock and the board: what every design tried gives, filtered and
// ranked by their names.
TEST(InputRange, PartsOnHandAgreeWithEveryDesignTried) {
  job_test::ExpectOnHandAgreesWithEnumeration(19, kKeys, kEntries, RandomQuestion);
}

TEST(InputRange, PassesOverMostDesigns) {
  const Tlegs legs = AllLegs(job_test::SpreadValues(36));
  TinputRangeRequest q = Question();
  q.deviation = 0.02f;
  q.Rload = 1e6f;
  job_test::ExpectPassesOverMost(legs, q, kKeys, kEntries, Stored);
  // Less room below full scale than the worst case takes.
  q.deviation = 0.005f;
  job_test::ExpectLargerDiagnosisEqualsPlain(legs, q, kEntries);
}

// 27 k over 10 k into an ADC of 100 k: the load takes the lower element's
// side only, Ri counts it too, the worst case at MAX puts the lower element
// high and the upper low, and the current and dissipations are at MAX.
TEST(InputRange, TheLoadHangsOnTheLowerElement) {
  const auto singles = Singles({27000, 10000});
  const Tlegs legs = BuildLegs(*singles, false, false);
  TinputRangeRequest q = Question();
  q.deviation = 0.05f;
  q.Rload = 100000;
  const std::vector<TinputRangeDesign> designs = Everything(legs, q);
  ASSERT_EQ(designs.size(), 1u);
  const TinputRangeDesign& d = designs.front();
  EXPECT_EQ(d.upper_name, "27000");
  EXPECT_EQ(d.lower_name, "10000");
  auto parallel = [](double R) { return 1 / (1 / R + 1 / 100000.0); };
  const double Rpar = parallel(10000), share = Rpar / (Rpar + 27000);
  EXPECT_NEAR(d.Vmax, 12.6 * share, 1e-6);
  EXPECT_NEAR(d.Vmin, 9 * share, 1e-6);
  EXPECT_NEAR(d.worst_high, 12.6 * parallel(10100) / (parallel(10100) + 26730), 1e-6);
  EXPECT_NEAR(d.worst_low, 12.6 * parallel(9900) / (parallel(9900) + 27270), 1e-6);
  EXPECT_NEAR(d.use, 100 * 12.6 * share / 3.3, 1e-4);
  EXPECT_NEAR(d.Ri, 1 / (1 / 27000.0 + 1 / 10000.0 + 1 / 100000.0), 1e-3);
  const double Id = 12.6 / (27000 + Rpar);
  EXPECT_NEAR(d.current, 1000 * Id, 1e-7);
  EXPECT_NEAR(d.Plower, std::pow(12.6 * share, 2) / 10000, 1e-9);
  EXPECT_NEAR(d.Pupper, Id * Id * 27000, 1e-9);
  // Without the load the output stands higher, and Ri without it.
  q.Rload.reset();
  q.deviation = 0.2f;
  for (const TinputRangeDesign& free : Everything(legs, q)) {
    if (free.upper != d.upper || free.lower != d.lower) continue;
    EXPECT_NEAR(free.Vmax, 12.6 * 10000 / 37000, 1e-6);
    EXPECT_NEAR(free.Ri, 1 / (1 / 27000.0 + 1 / 10000.0), 1e-3);
  }
}

// Nothing passes: every design counted once, by its first failing limit,
// and each near miss passes with the setting it names, whichever limit it
// misses.
TEST(InputRange, NearMissesPassWithWhatTheyName) {
  const Tlegs legs = AllLegs({220, 470, 1000, 3300, 10000, 47000});
  const std::vector<job_test::TmissCase<TinputRangeRequest, TinputRangeLimit>> cases = {
      // A worst case wider than the room left below full scale.
      {"no room for the worst case",
       [](TinputRangeRequest& q) {
         q.deviation = 0.005f;
         q.limits.TolPercent = 5;
       },
       {TinputRangeLimit::kAboveFullScale, TinputRangeLimit::kBelowUse}},
      {"an ADC that wants less Ri than any divider has",
       [](TinputRangeRequest& q) { q.RiMax = 20; },
       {TinputRangeLimit::kRiAtMax}},
      {"less current than any divider draws",
       [](TinputRangeRequest& q) { q.current_max = 0.05f; },
       {TinputRangeLimit::kCurrentAboveMax}},
      // A full scale at the input's and any output allowed: only the
      // dissipations can fail, and every design dissipates 0.1 mW or more
      // in one element at least.
      {"too much dissipation",
       [](TinputRangeRequest& q) {
         q.full_scale = 12.6f;
         q.deviation = 1;
         q.limits.Pmax = 1e-4f;
       },
       {TinputRangeLimit::kUpperPower, TinputRangeLimit::kLowerPower}},
  };
  auto relaxed = [](TinputRangeRequest q, const TinputRangeNearMiss& miss) {
    const auto beyond = static_cast<float>(miss.pass_with * (1 + 1e-6));
    switch (miss.limit) {
      case TinputRangeLimit::kAboveFullScale:
        // A full scale that takes the worst case, the least output allowed kept.
        q.deviation = static_cast<float>(1 - (1 - q.deviation) * q.full_scale / beyond);
        q.full_scale = beyond;
        break;
      case TinputRangeLimit::kBelowUse:
        q.deviation = beyond;
        break;
      case TinputRangeLimit::kRiAtMax:
        q.RiMax = beyond;
        break;
      case TinputRangeLimit::kCurrentAboveMax:
        q.current_max = beyond;
        break;
      case TinputRangeLimit::kUpperPower:
      case TinputRangeLimit::kLowerPower:
        q.limits.Pmax = beyond;
        break;
    }
    return q;
  };
  job_test::ExpectNearMissesPass(legs, Question(), cases, kEntries, relaxed, NameOf);
}

// Nearly everything dissipates too much in its upper element, and the lower
// element's dissipation passes only at about 1 ohm: the near misses lie at
// the far end of each stretch the upper element's limit rejects, beyond
// sixty and more lower elements.
TEST(InputRange, NearMissesFarFromTheEdgesAreFound) {
  const Tlegs legs =
      AllLegs({65528, 56798, 65246, 57055, 50950, 65281, 52735, 1, 1289, 65223, 60672, 42985});
  TinputRangeRequest q = Question();
  q.Vin_min = 0.151189759f;
  q.Vin_max = 128.617584f;
  q.full_scale = 30.5148449f;
  q.deviation = 1;
  q.limits = {1.05016079e-6f, 6.99687862f};
  const TinputRangeDiagnosis plain = DiagnoseInputRangePlain(legs, q);
  ASSERT_EQ(plain.near_misses.size(), kNearMisses);
  job_test::ExpectSameDiagnosis(DiagnoseInputRange(legs, q), plain);
}

TEST(InputRange, QuestionsOutOfRange) {
  const Tlegs legs = AllLegs({1, 1000, 2147483647});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::function<void(TinputRangeRequest&)>> wrong = {
      [](TinputRangeRequest& q) { q.Vin_max = 0; },
      [&](TinputRangeRequest& q) { q.Vin_max = nan; },
      [](TinputRangeRequest& q) { q.Vin_min = 13; },
      [](TinputRangeRequest& q) { q.Vin_min = -1; },
      [](TinputRangeRequest& q) { q.full_scale = 0; },
      [](TinputRangeRequest& q) { q.deviation = 1.5f; },
      [](TinputRangeRequest& q) { q.Rload = 0; },
      [](TinputRangeRequest& q) { q.RiMax = 0; },
      [](TinputRangeRequest& q) { q.current_max = -1; },
      [](TinputRangeRequest& q) { q.limits.Pmax = -1; },
      [](TinputRangeRequest& q) { q.limits.TolPercent = 150; },
  };
  job_test::ExpectRefused(legs, Question(), wrong, kEntries);
  for (const float load : {1e-3f, 1e15f}) {
    TinputRangeRequest q = Question();
    q.Vin_min = 0;
    q.Vin_max = 1e6f;
    q.full_scale = 1e-6f;
    q.deviation = 1;
    q.Rload = load;
    q.RiMax = 1e15f;
    q.current_max = 1e9f;
    q.limits = {1e9f, 99.99f};
    for (const TinputRangeKey key : kKeys) {
      q.key = key;
      EXPECT_NO_THROW(DesignInputRange(legs, q));
      EXPECT_NO_THROW(DesignInputRangePlain(legs, q));
    }
  }
}

}  // namespace
}  // namespace merantok::design
