// Giving up a long search: the caller's question, asked now and then while
// the search works, and the exception that ends the search when the answer
// is yes. The Python package asks whether Ctrl-C was pressed.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

namespace merantok::design {

// The search was given up at its caller's request.
class EDesignStopped : public std::runtime_error {
 public:
  EDesignStopped() : std::runtime_error("the design search was stopped") {}
};

class Tstop {
 public:
  // About a millisecond of evaluations between two questions: often enough
  // for a key press, rare enough to cost nothing.
  static constexpr std::uint64_t kStepsBetweenQuestions = std::uint64_t{1} << 16;

  explicit Tstop(std::function<bool()> requested) : requested_(std::move(requested)) {}

  // `steps` more of the search's work done (a combination evaluated, an
  // element passed over); throws EDesignStopped when the caller, asked,
  // wants the search given up.
  void Step(std::uint64_t steps) {
    if (steps < left_) {
      left_ -= steps;
      return;
    }
    left_ = kStepsBetweenQuestions;
    if (requested_ && requested_()) throw EDesignStopped();
  }

 private:
  std::function<bool()> requested_;
  std::uint64_t left_ = kStepsBetweenQuestions;
};

// The same for a search that may have no Tstop.
inline void Step(Tstop* stop, std::uint64_t steps) {
  if (stop != nullptr) stop->Step(steps);
}

}  // namespace merantok::design
