// One run of a design job on a catalogue file, for bench/design_jobs_bench.sh
// to time whole under /usr/bin/time: the regulator feedback from 0.8 V to
// 3.3 V within 1 % with a pin current of 0 to 50 nA, or the input range of 9
// to 12.6 V into an ADC's 3.3 V within 2 % under a 1 M load, both with
// parallel and series pairs; or the string tripping 1.2 V pins at 9 V and
// 14.5 V within 1 %, on the singles alone (`thresholds`) or with parallel
// pairs (`thresholds-parallel`); the ten best. Prints the best design, the
// count of designs evaluated and the time taken by the legs and the search.
//
//   design_jobs_bench JOB error|worst|current|ri|parts CATALOGUE
//   JOB: feedback, range, thresholds or thresholds-parallel
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "design/catalogue_text.h"
#include "design/feedback.h"
#include "design/input_range.h"
#include "design/legs.h"
#include "design/thresholds.h"

namespace {

using namespace merantok;
using namespace merantok::design;
using Tclock = std::chrono::steady_clock;

double SecondsSince(Tclock::time_point start) {
  return std::chrono::duration<double>(Tclock::now() - start).count();
}

int Usage() {
  std::fprintf(stderr,
               "usage: design_jobs_bench feedback|range|thresholds|thresholds-parallel "
               "error|worst|current|ri|parts CATALOGUE\n");
  return 2;
}

// The key named `word` among the job's, in the order of its key type.
template <class Tkey, std::size_t kCount>
bool KeyOf(std::string_view word, Tkey& key, const std::string_view (&names)[kCount]) {
  for (std::size_t k = 0; k < kCount; ++k) {
    if (word == names[k]) {
      key = static_cast<Tkey>(k);
      return true;
    }
  }
  return false;
}

// Runs the job and says what it found; `describe` gives the best design.
template <class Tquestion, class Tresult, class Tdescribe>
void Run(const char* job, std::string_view word, const Tlegs& legs, const Tquestion& q,
         Tresult (*design)(const Tlegs&, const Tquestion&, TsearchCounts*, const TpartsOnHand&),
         Tdescribe describe) {
  const Tclock::time_point start = Tclock::now();
  TsearchCounts counts;
  const Tresult result = design(legs, q, &counts, {});
  const double seconds = SecondsSince(start);
  std::printf("%s --by %s: ", job, std::string(word).c_str());
  if (result.designs.empty()) {
    std::printf("nothing passes\n");
  } else {
    const auto& d = result.designs.front();
    std::printf("%zu designs, best %s over %s: %s\n", result.designs.size(),
                std::string(d.upper_name).c_str(), std::string(d.lower_name).c_str(),
                describe(d).c_str());
  }
  std::printf("  search %.3f s, %llu evaluated, %llu accepted\n", seconds,
              static_cast<unsigned long long>(counts.evaluated),
              static_cast<unsigned long long>(counts.accepted));
}

std::string Numbers(const char* format, double a, double b, double c, double d) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

int Feedback(const Tlegs& legs, const Tlimits& limits, std::string_view word) {
  TfeedbackRequest q;
  q.Vref = 0.8f;
  q.Vout = 3.3f;
  q.deviation = 0.01f;
  q.Ipin_min = 0;
  q.Ipin_max = 50e-9f;
  q.limits = limits;
  q.top = 10;
  constexpr std::string_view kNames[] = {"error", "worst", "current", "parts"};
  if (!KeyOf(word, q.key, kNames)) return Usage();
  Run("feedback", word, legs, q, DesignFeedback, [](const TfeedbackDesign& d) {
    return Numbers("%.6f V (%.4f..%.4f), %.6f mA", d.Vout, d.worst_low, d.worst_high, d.current);
  });
  return 0;
}

int Range(const Tlegs& legs, const Tlimits& limits, std::string_view word) {
  TinputRangeRequest q;
  q.Vin_min = 9;
  q.Vin_max = 12.6f;
  q.full_scale = 3.3f;
  q.deviation = 0.02f;
  q.Rload = 1e6f;
  q.limits = limits;
  q.top = 10;
  constexpr std::string_view kNames[] = {"error", "worst", "current", "ri", "parts"};
  if (!KeyOf(word, q.key, kNames)) return Usage();
  Run("range", word, legs, q, DesignInputRange, [](const TinputRangeDesign& d) {
    return Numbers("%.6f V at MAX (worst %.6f), %.4f %%, Ri %.1f", d.Vmax, d.worst_high, d.use,
                   d.Ri);
  });
  return 0;
}

int Thresholds(const Tlegs& legs, const Tlimits& limits, std::string_view word) {
  TthresholdsRequest q;
  q.trip1 = 9;
  q.trip2 = 14.5f;
  q.pin1 = q.pin2 = 1.2f;
  q.deviation = 0.01f;
  q.limits = limits;
  q.top = 10;
  constexpr std::string_view kNames[] = {"error", "worst", "current", "parts"};
  if (!KeyOf(word, q.key, kNames)) return Usage();
  Run("thresholds", word, legs, q, DesignThresholds, [](const TthresholdsDesign& d) {
    return std::string(d.middle_name) + " in the middle, " +
           Numbers("%.5f V and %.5f V, worst up to %.5f V, %.6f mA", d.trip1, d.trip2,
                   d.worst2_high, d.current);
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string_view job = argv[1];
  const bool thresholds = job == "thresholds" || job == "thresholds-parallel";
  if (job != "feedback" && job != "range" && !thresholds) return Usage();
  try {
    std::ifstream file(argv[3], std::ios::binary);
    if (!file.is_open()) {
      std::fprintf(stderr, "design_jobs_bench: can't read %s\n", argv[3]);
      return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    const Tclock::time_point start = Tclock::now();
    const TdesignCatalogue catalogue = ReadCatalogue(argv[3], bytes, '.');
    // The string's job has three elements to choose: the singles, or with
    // the parallel pairs alone.
    const bool pairs = !thresholds || job == "thresholds-parallel";
    const Tlegs legs = BuildLegs(*catalogue.singles, pairs, !thresholds);
    std::printf("%d values, %d elements a side, legs %.3f s\n", catalogue.singles->count,
                legs.Count(), SecondsSince(start));
    if (thresholds) return Thresholds(legs, catalogue.limits, argv[2]);
    return job == "feedback" ? Feedback(legs, catalogue.limits, argv[2])
                             : Range(legs, catalogue.limits, argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "design_jobs_bench: %s\n", error.what());
    return 1;
  }
}
