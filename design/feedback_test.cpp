#include "design/feedback.h"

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

const std::vector<TfeedbackKey> kKeys = {TfeedbackKey::kError, TfeedbackKey::kWorst,
                                         TfeedbackKey::kCurrent, TfeedbackKey::kParts};

// A regulator of 1.25 V made to give 5 V within 20 %, on parts of 250 mW
// and 1 %.
TfeedbackRequest Question() {
  TfeedbackRequest q;
  q.Vref = 1.25f;
  q.Vout = 5;
  q.deviation = 0.2f;
  q.limits = {0.25f, 1};
  return q;
}

std::array<float, 7> Stored(const TfeedbackDesign& d) {
  return {d.Vout, d.error, d.worst_low, d.worst_high, d.current, d.Pupper, d.Plower};
}

const job_test::TjobEntries<TfeedbackRequest, TfeedbackResult, TfeedbackDiagnosis> kEntries{
    DesignFeedback, DesignFeedbackPlain, DiagnoseFeedback, DiagnoseFeedbackPlain};

std::vector<TfeedbackDesign> Everything(const Tlegs& legs, const TfeedbackRequest& q) {
  return job_test::Everything(legs, q, kEntries);
}

std::string_view NameOf(TfeedbackLimit limit) { return FeedbackLimitText(limit).name; }

// One design's quantities in exact arithmetic from the question's floats,
// the worst case from every one of its sixteen corners.
struct TfeedbackExact {
  TexactQuantity Vout, error, worst_low, worst_high, current, Pupper, Plower;
  std::vector<TexactDecision> decisions;  // by TfeedbackLimit
  Trational wanted;

  // In the order of the design's Stored.
  std::array<TexactQuantity, 7> Stored() const {
    return {Vout, error, worst_low, worst_high, current, Pupper, Plower};
  }

  TexactKey Key(TfeedbackKey key, int parts) const {
    TexactKey k;
    switch (key) {
      case TfeedbackKey::kParts:
        k.lead = parts;
        [[fallthrough]];
      case TfeedbackKey::kError:
        k.value = (Vout.value - wanted).Abs();
        k.tolerance = job_test::Bound() * Vout.scale;
        break;
      case TfeedbackKey::kWorst: {
        const Trational high = (worst_high.value - wanted).Abs();
        const Trational low = (worst_low.value - wanted).Abs();
        k.value = high > low ? high : low;
        k.tolerance = job_test::Bound() * worst_high.scale;
        break;
      }
      case TfeedbackKey::kCurrent:
        k.value = current.value;
        k.tolerance = job_test::Bound() * current.scale;
        break;
    }
    return k;
  }
};

TfeedbackExact ExactFeedback(const Tlegs& legs, const TfeedbackRequest& q, std::int32_t upper,
                             std::int32_t lower) {
  const bool bottom = q.reference == TfeedbackReference::kBottom;
  const Tcell& ref = legs.table.cells[bottom ? lower : upper];
  const Tcell& other = legs.table.cells[bottom ? upper : lower];
  const Trational one(1), R = Exact(ref.value), O = Exact(other.value);
  const Trational T = Exact(q.limits.TolPercent) / Trational(100);
  const Trational Vref = Exact(q.Vref), tolerance = Exact(q.Vref_tolerance);
  const Trational Imin = Exact(q.Ipin_min), Imax = Exact(q.Ipin_max);
  const Trational Inom = (Imin + Imax) / Trational(2);
  const Trational largest = Imin.Abs() > Imax.Abs() ? Imin.Abs() : Imax.Abs();

  TfeedbackExact e;
  e.wanted = Exact(q.Vout);
  const Trational Iref = Vref / R;
  e.Vout = {Vref * (one + O / R) + Inom * O, Vref * (one + O / R) + Inom.Abs() * O};
  e.error = {(e.Vout.value - e.wanted) / e.wanted * Trational(100),
             e.Vout.scale / e.wanted * Trational(100)};
  // Every corner of the box: Vref, the pin current and both elements.
  bool first = true;
  for (const Trational& v : {Vref * (one - tolerance), Vref * (one + tolerance)}) {
    for (const Trational& i : {Imin, Imax}) {
      for (const Trational& r : {R * (one - T), R * (one + T)}) {
        for (const Trational& o : {O * (one - T), O * (one + T)}) {
          const Trational corner = v * (one + o / r) + i * o;
          if (first || corner > e.worst_high.value) e.worst_high.value = corner;
          if (first || corner < e.worst_low.value) e.worst_low.value = corner;
          first = false;
        }
      }
    }
  }
  const Trational high_other = O * (one + T);
  e.worst_high.scale =
      Vref * (one + tolerance) * (one + high_other / (R * (one - T))) + largest * high_other;
  e.worst_low.scale = e.worst_high.scale;
  e.current = {Iref * Trational(1000), Iref * Trational(1000)};
  const TexactQuantity Pref = job_test::Dissipation(ref, {Vref, Vref}, {Iref, Iref});
  const TexactQuantity Pother = job_test::Dissipation(other, {e.Vout.value - Vref, e.Vout.scale},
                                                      {Iref + Inom, Iref + Inom.Abs()});
  e.Pupper = bottom ? Pother : Pref;
  e.Plower = bottom ? Pref : Pother;

  const Trational Pmax = Exact(q.limits.Pmax), deviation = Exact(q.deviation);
  std::optional<Trational> ratio;
  if (q.ratio) {
    ratio = Exact(*q.ratio);
  } else if (largest > Trational()) {
    ratio = Trational(100);
  }
  const TexactDecision pass = TexactDecision::kPass;
  const Trational within = Exact(q.worst_within.value_or(0));
  e.decisions = {
      ratio ? Decide(*ratio * largest - Iref, Iref) : pass,
      Decide(Pref.value - Pmax, Pref.scale),
      Decide(e.Vout.value - e.wanted * (one + deviation), e.Vout.scale),
      Decide(e.wanted * (one - deviation) - e.Vout.value, e.Vout.scale),
      q.worst_within ? Decide(e.worst_high.value - e.wanted * (one + within), e.worst_high.scale)
                     : pass,
      q.worst_within ? Decide(e.wanted * (one - within) - e.worst_low.value, e.worst_low.scale)
                     : pass,
      Decide(Pother.value - Pmax, Pother.scale),
  };
  return e;
}

// The questions the exact comparison asks: both references, tolerances of
// 0 and more, pin currents of either sign and both, the worst case's window
// and dissipation limits that bite.
std::vector<TfeedbackRequest> ExactQuestions() {
  const std::vector<std::function<void(TfeedbackRequest&)>> changes = {
      [](TfeedbackRequest&) {},
      [](TfeedbackRequest& q) { q.limits.TolPercent = 0; },
      [](TfeedbackRequest& q) {
        q.reference = TfeedbackReference::kTop;
        q.Ipin_min = 20e-6f;
        q.Ipin_max = 100e-6f;
        q.ratio = 0;
      },
      [](TfeedbackRequest& q) {
        q.Vref = 0.8f;
        q.Vout = 3.3f;
        q.Vref_tolerance = 0.02f;
        q.Ipin_min = -30e-6f;
        q.Ipin_max = -10e-6f;
        q.ratio = 5;
        q.limits.TolPercent = 5;
      },
      [](TfeedbackRequest& q) {
        q.Ipin_min = -5e-6f;
        q.Ipin_max = 20e-6f;
        q.worst_within = 0.25f;
        q.limits.Pmax = 0.01f;
      },
      [](TfeedbackRequest& q) {
        q.reference = TfeedbackReference::kTop;
        q.Ipin_min = q.Ipin_max = -2e-6f;
        q.worst_within = 0.15f;
        q.deviation = 0.5f;
        q.limits = {0.02f, 2};
      },
  };
  return job_test::Variants(Question(), changes);
}

// The library's stored quantities against the exact ones, its decisions
// against the exact ones wherever the bound leaves no doubt, and its
// ranking by every key against the exact keys.
TEST(Feedback, AgreesWithExactArithmetic) {
  const Tlegs legs = AllLegs({220, 470, 1000, 3300, 10000, 47000});
  for (const TfeedbackRequest& base : ExactQuestions()) {
    job_test::ExpectAgreesWithExact(
        legs, base, kKeys,
        [&](std::int32_t u, std::int32_t l) { return ExactFeedback(legs, base, u, l); }, kEntries,
        Stored);
  }
}

// A random question of the kinds the job is asked.
TfeedbackRequest RandomQuestion(std::mt19937& random, int round) {
  std::uniform_real_distribution<float> unit(0, 1);
  TfeedbackRequest q = Question();
  q.reference = round % 2 ? TfeedbackReference::kTop : TfeedbackReference::kBottom;
  q.Vref = 0.5f + 2 * unit(random);
  q.Vout = q.Vref * (1.2f + 8 * unit(random));
  q.deviation = std::pow(10.0f, -3 + 3 * unit(random));
  q.limits = {std::pow(10.0f, -4 + 4 * unit(random)), static_cast<float>(random() % 4)};
  q.Vref_tolerance = random() % 2 ? 0 : 0.01f;
  if (random() % 2) {
    const float pin = std::pow(10.0f, -8 + 4 * unit(random)) * (random() % 3 == 0 ? -1 : 1);
    q.Ipin_min = std::min(pin, pin * unit(random));
    q.Ipin_max = std::max(pin, pin * unit(random));
    if (random() % 3 == 0) q.ratio = static_cast<float>(random() % 50);
  }
  if (random() % 3 == 0) q.worst_within = q.deviation * (1 + unit(random));
  return q;
}

TEST(Feedback, PrunedEqualsPlain) {
  job_test::ExpectPrunedEqualsPlain(7, kKeys, kEntries, Stored, RandomQuestion);
}

// The stock and the board: what every design tried gives, filtered and
// ranked by their names.
TEST(Feedback, PartsOnHandAgreeWithEveryDesignTried) {
  job_test::ExpectOnHandAgreesWithEnumeration(17, kKeys, kEntries, RandomQuestion);
}

TEST(Feedback, PassesOverMostDesigns) {
  const Tlegs legs = AllLegs(job_test::SpreadValues(36));
  TfeedbackRequest q = Question();
  q.deviation = 0.01f;
  q.Ipin_max = 50e-9f;
  job_test::ExpectPassesOverMost(legs, q, kKeys, kEntries, Stored);
  // A worst-case window narrower than the 1 % parts spread the output, so
  // that only designs off the middle miss it on one side alone.
  q.worst_within = 0.008f;
  job_test::ExpectLargerDiagnosisEqualsPlain(legs, q, kEntries);
}

// An adjustable regulator: 1.25 V between the output and the adjust pin
// over 240 ohms, 720 ohms to ground carrying its current and the adjust
// pin's 50 uA: 1.25 (1 + 720 / 240) + 50 uA 720 = 5.036 V. With the
// reference at the bottom the same two elements change places.
TEST(Feedback, TheReferenceSideSaysWhichElementCarriesIt) {
  const auto singles = Singles({720, 240});
  const Tlegs legs = BuildLegs(*singles, false, false);
  TfeedbackRequest q = Question();
  q.Vout = 5.036f;
  q.deviation = 0.0001f;
  q.Ipin_min = q.Ipin_max = 50e-6f;
  q.ratio = 0;
  for (const TfeedbackReference reference :
       {TfeedbackReference::kTop, TfeedbackReference::kBottom}) {
    q.reference = reference;
    const std::vector<TfeedbackDesign> designs = Everything(legs, q);
    ASSERT_EQ(designs.size(), 1u);
    const TfeedbackDesign& d = designs.front();
    const bool top = reference == TfeedbackReference::kTop;
    EXPECT_EQ(d.upper_name, top ? "240" : "720");
    EXPECT_EQ(d.lower_name, top ? "720" : "240");
    EXPECT_NEAR(d.Vout, 5.036, 1e-6);
    EXPECT_NEAR(d.current, 1.25 / 240 * 1000, 1e-6);  // through the 240 ohms
    // 1.25 V across 240 ohms; 5.2583 mA through 720 ohms.
    const double Pref = 1.25 * 1.25 / 240, Pother = 0.0052583333 * 0.0052583333 * 720;
    EXPECT_NEAR(top ? d.Pupper : d.Plower, Pref, 1e-8);
    EXPECT_NEAR(top ? d.Plower : d.Pupper, Pother, 1e-8);
    // At 1 %: Vref over 240 (0.99) and 720 (1.01) with the pin current, and
    // the other way round.
    EXPECT_NEAR(d.worst_high, 1.25 * (1 + 720 * 1.01 / (240 * 0.99)) + 50e-6 * 720 * 1.01, 1e-5);
    EXPECT_NEAR(d.worst_low, 1.25 * (1 + 720 * 0.99 / (240 * 1.01)) + 50e-6 * 720 * 0.99, 1e-5);
  }
}

// With a pin current and no K, Iref must be 100 times the largest pin
// current: 0.8 V over at most 160 k for 50 nA.
TEST(Feedback, APinCurrentAsksForAHundredTimesItThroughTheReference) {
  const auto singles = Singles({100000, 150000, 200000, 330000});
  const Tlegs legs = BuildLegs(*singles, false, false);
  TfeedbackRequest q = Question();
  q.Vref = 0.8f;
  q.Vout = 1.6f;
  q.deviation = 0.05f;
  q.Ipin_max = 50e-9f;
  auto references = [&](const TfeedbackRequest& question) {
    std::vector<std::string> names;
    for (const TfeedbackDesign& d : Everything(legs, question)) {
      names.push_back(std::string(d.lower_name));
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(references(q), (std::vector<std::string>{"100000", "150000"}));
  q.ratio = 0;
  EXPECT_EQ(references(q), (std::vector<std::string>{"100000", "150000", "200000", "330000"}));
  // The worst case takes the pin current's whole range: 0 to 50 nA over
  // 330 k moves the output by 16.5 mV.
  q.limits.TolPercent = 0;
  for (const TfeedbackDesign& d : Everything(legs, q)) {
    if (d.upper_name == "330000" && d.lower_name == "330000") {
      EXPECT_NEAR(d.worst_high - d.worst_low, 50e-9 * 330000, 1e-6);
    }
  }
}

// Nothing passes: every design counted once, by its first failing limit,
// and each near miss passes with the setting it names, whichever limit it
// misses.
TEST(Feedback, NearMissesPassWithWhatTheyName) {
  const Tlegs legs = AllLegs({150, 330, 680, 1500, 3300});
  const std::vector<job_test::TmissCase<TfeedbackRequest, TfeedbackLimit>> cases = {
      {"a window no ratio meets",
       [](TfeedbackRequest& q) {
         q.Vout = 5.0123f;
         q.deviation = 1e-6f;
       },
       {TfeedbackLimit::kAboveWindow, TfeedbackLimit::kBelowWindow}},
      {"too little current for the pin's",
       [](TfeedbackRequest& q) {
         q.Ipin_max = 20e-6f;
         q.ratio = 1000;
       },
       {TfeedbackLimit::kRatio}},
      // 1.25 V across any reference element dissipates more than 0.1 mW;
      // the other element, with 50 mV across it, less.
      {"too much dissipation",
       [](TfeedbackRequest& q) {
         q.Vout = 1.3f;
         q.limits.Pmax = 1e-4f;
       },
       {TfeedbackLimit::kReferencePower}},
      {"a worst case too wide",
       [](TfeedbackRequest& q) {
         q.worst_within = 0.005f;
         q.limits.TolPercent = 5;
       },
       {TfeedbackLimit::kWorstAbove, TfeedbackLimit::kWorstBelow}},
  };
  auto relaxed = [](TfeedbackRequest q, const TfeedbackNearMiss& miss) {
    const auto beyond = static_cast<float>(miss.pass_with * (1 + 1e-6));
    switch (miss.limit) {
      case TfeedbackLimit::kRatio:
        q.ratio = static_cast<float>(miss.pass_with * (1 - 1e-6));
        break;
      case TfeedbackLimit::kReferencePower:
      case TfeedbackLimit::kOtherPower:
        q.limits.Pmax = beyond;
        break;
      case TfeedbackLimit::kAboveWindow:
      case TfeedbackLimit::kBelowWindow:
        q.deviation = beyond;
        break;
      case TfeedbackLimit::kWorstAbove:
      case TfeedbackLimit::kWorstBelow:
        q.worst_within = beyond;
        break;
    }
    return q;
  };
  job_test::ExpectNearMissesPass(legs, Question(), cases, kEntries, relaxed, NameOf);
}

// Equal keys go by parts, then by table order, whichever way the search
// comes to them.
TEST(Feedback, TiesGoByPartsThenTableOrder) {
  const Tlegs legs = AllLegs({1000, 1000, 3000, 3000, 2000, 500, 1500});
  TfeedbackRequest q = Question();
  q.Vout = 5;
  q.deviation = 0.001f;
  q.top = 30;
  const std::vector<TfeedbackDesign> plain = Everything(legs, q);
  ASSERT_GE(plain.size(), 30u);
  int ties = 0;
  for (std::size_t k = 1; k < plain.size(); ++k) {
    const TfeedbackDesign &a = plain[k - 1], &b = plain[k];
    if (std::fabs(a.Vout - 5.0) != std::fabs(b.Vout - 5.0)) continue;
    ++ties;
    EXPECT_TRUE(
        a.parts < b.parts ||
        (a.parts == b.parts && (a.upper < b.upper || (a.upper == b.upper && a.lower < b.lower))))
        << k;
  }
  EXPECT_GT(ties, 10);
  job_test::ExpectSameDesigns(DesignFeedback(legs, q).designs,
                              std::vector<TfeedbackDesign>(plain.begin(), plain.begin() + 30),
                              Stored);
}

// A question out of range is an input error that says what to change;
// one at the edges of the ranges runs without a fault.
TEST(Feedback, QuestionsOutOfRange) {
  const Tlegs legs = AllLegs({1, 1000, 2147483647});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::function<void(TfeedbackRequest&)>> wrong = {
      [](TfeedbackRequest& q) { q.Vref = 0; },
      [&](TfeedbackRequest& q) { q.Vref = nan; },
      [](TfeedbackRequest& q) { q.Vref = 2e6f; },
      [](TfeedbackRequest& q) { q.Vref_tolerance = 1; },
      [](TfeedbackRequest& q) { q.Ipin_min = 1e-6f, q.Ipin_max = 0; },
      [](TfeedbackRequest& q) { q.Ipin_max = 2; },
      [](TfeedbackRequest& q) { q.Vout = 0; },
      [](TfeedbackRequest& q) { q.deviation = -0.01f; },
      [](TfeedbackRequest& q) { q.worst_within = -1; },
      [](TfeedbackRequest& q) { q.ratio = -1; },
      [](TfeedbackRequest& q) { q.limits.Pmax = 0; },
      [](TfeedbackRequest& q) { q.limits.TolPercent = 100; },
      [](TfeedbackRequest& q) { q.limits.TolPercent = -1; },
  };
  job_test::ExpectRefused(legs, Question(), wrong, kEntries);
  for (const float Vref : {1e-6f, 1e6f}) {
    TfeedbackRequest q = Question();
    q.Vref = Vref;
    q.Vout = 1e6f;
    q.Vref_tolerance = 0.99f;
    q.Ipin_min = -1;
    q.Ipin_max = 1;
    q.ratio = 0;
    q.worst_within = 100;
    q.limits = {1e9f, 99.99f};
    for (const TfeedbackKey key : kKeys) {
      q.key = key;
      EXPECT_NO_THROW(DesignFeedback(legs, q));
      EXPECT_NO_THROW(DesignFeedbackPlain(legs, q));
    }
  }
}

}  // namespace
}  // namespace merantok::design
