// A search given up at its caller's request ends with EDesignStopped, and a
// caller that never asks for it gets the answer of a search without one.
#include "design/stop.h"

#include <gtest/gtest.h>

#include <string>

#include "design/design_job.h"
#include "design/feedback.h"
#include "design/input_range.h"
#include "ranking/decimal.h"
#include "resolver/test_support.h"

namespace merantok::design {
namespace {

// Values from 100 ohms to 1 M in steps of 2 %, with parallel pairs: enough
// elements for the search and the diagnosis to ask several times.
std::string WideCatalogue() {
  std::string text = "P250\r\nT1\r\n";
  for (double value = 100; value < 1e6; value *= 1.02) {
    text += std::to_string(static_cast<long>(value)) + "\r\n";
  }
  return text;
}

TdesignRequest Request(const std::string& catalogue, float accuracy_percent) {
  TdesignRequest request;
  request.catalogue_name = "wide.in";
  request.catalogue = catalogue;
  request.design = test_support::Typed(12, 5, accuracy_percent, 100, 10, 0.1f);
  request.criteria.Vout = report::Tdecimal::Of("5");
  request.parallel = true;
  return request;
}

TEST(DesignStop, AskedAndToldToStopTheSearchAndTheDiagnosisEnd) {
  const std::string catalogue = WideCatalogue();
  // The thousand lowest currents within 1 % are a long search; nothing
  // within 1e-9 % is a short one and a long diagnosis.
  const struct {
    float accuracy_percent;
    report::Tkey key;
    std::size_t top;
  } cases[] = {{1, report::Tkey::kCurrent, 1000}, {1e-9f, report::Tkey::kError, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accuracy_percent);
    TdesignRequest request = Request(catalogue, c.accuracy_percent);
    request.criteria.key = c.key;
    request.top = c.top;
    const TdesignJob job = PrepareDesign(request);
    int asked = 0;
    Tstop never([&asked] {
      ++asked;
      return false;
    });
    const TdesignAnswer plain = AnswerDesign(job);
    const TdesignAnswer watched = AnswerDesign(job, &never);
    EXPECT_GT(asked, 1);
    ASSERT_EQ(watched.ranked.size(), plain.ranked.size());
    for (std::size_t k = 0; k < plain.ranked.size(); ++k) {
      EXPECT_EQ(watched.ranked[k].line, plain.ranked[k].line);
    }
    ASSERT_EQ(watched.diagnosis.has_value(), plain.diagnosis.has_value());
    if (plain.diagnosis) {
      EXPECT_EQ(watched.diagnosis->accepted, plain.diagnosis->accepted);
      EXPECT_EQ(watched.diagnosis->near_misses.size(), plain.diagnosis->near_misses.size());
    }

    // Told to stop at the second question.
    int questions = 0;
    Tstop second([&questions] { return ++questions == 2; });
    EXPECT_THROW(AnswerDesign(job, &second), EDesignStopped);
    EXPECT_EQ(questions, 2);
  }
}

// The feedback and range jobs ask as well, in their search and in their
// diagnosis, and end when told to.
TEST(DesignStop, TheJobsAskAndStopWhenTold) {
  const std::string catalogue = WideCatalogue();
  const TdesignJob parts = PrepareDesign(Request(catalogue, 1));
  TfeedbackRequest feedback;
  feedback.Vref = 0.8f;
  feedback.Vout = 3.3f;
  feedback.limits = parts.catalogue.limits;
  TinputRangeRequest range;
  range.Vin_min = 9;
  range.Vin_max = 12.6f;
  range.full_scale = 3.3f;
  range.limits = parts.catalogue.limits;
  feedback.deviation = 0.01f;
  range.deviation = 0.1f;
  // Within 1 % and 10 % designs pass; within 1e-9 % leaves the diagnosis.
  for (const bool nothing : {false, true}) {
    SCOPED_TRACE(nothing);
    if (nothing) feedback.worst_within = range.deviation = 1e-11f;
    const TfeedbackResult plain_feedback = DesignFeedback(parts.legs, feedback);
    const TinputRangeResult plain_range = DesignInputRange(parts.legs, range);
    EXPECT_EQ(plain_feedback.diagnosis.has_value(), nothing);
    EXPECT_EQ(plain_range.diagnosis.has_value(), nothing);
    int asked = 0;
    Tstop never([&asked] {
      ++asked;
      return false;
    });
    feedback.stop = range.stop = &never;
    const TfeedbackResult watched_feedback = DesignFeedback(parts.legs, feedback);
    EXPECT_GT(asked, 0);
    asked = 0;
    const TinputRangeResult watched_range = DesignInputRange(parts.legs, range);
    EXPECT_GT(asked, 0);
    ASSERT_EQ(watched_feedback.designs.size(), plain_feedback.designs.size());
    ASSERT_EQ(watched_range.designs.size(), plain_range.designs.size());
    for (std::size_t k = 0; k < plain_feedback.designs.size(); ++k) {
      EXPECT_EQ(watched_feedback.designs[k].upper, plain_feedback.designs[k].upper);
      EXPECT_EQ(watched_feedback.designs[k].lower, plain_feedback.designs[k].lower);
    }
    for (std::size_t k = 0; k < plain_range.designs.size(); ++k) {
      EXPECT_EQ(watched_range.designs[k].upper, plain_range.designs[k].upper);
      EXPECT_EQ(watched_range.designs[k].lower, plain_range.designs[k].lower);
    }

    // Told to stop at the first question.
    Tstop first([] { return true; });
    feedback.stop = range.stop = &first;
    EXPECT_THROW(DesignFeedback(parts.legs, feedback), EDesignStopped);
    EXPECT_THROW(DesignInputRange(parts.legs, range), EDesignStopped);
    feedback.stop = range.stop = nullptr;
  }
}

TEST(DesignStop, StepsBetweenQuestionsAddUp) {
  int asked = 0;
  Tstop stop([&asked] {
    ++asked;
    return false;
  });
  for (std::uint64_t k = 1; k < Tstop::kStepsBetweenQuestions; ++k) stop.Step(1);
  EXPECT_EQ(asked, 0);
  stop.Step(1);
  EXPECT_EQ(asked, 1);
  stop.Step(3 * Tstop::kStepsBetweenQuestions);
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace merantok::design
