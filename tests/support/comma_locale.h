// A locale whose decimal separator is a comma, for running a program as a
// whole process under it: LOCPATH names the folder, LC_ALL the locale.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace merantok::process {

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// The folder holding kCommaLocale. Under CTest it is the one that
// MERANTOK_TEST_LOCALES names, which the suite's fixture generates once into
// the build tree; without it (the test program run by hand) it is generated
// into a run directory of this object's own and removed with it.
class TcommaLocale {
 public:
  TcommaLocale();
  ~TcommaLocale();
  TcommaLocale(const TcommaLocale&) = delete;
  TcommaLocale& operator=(const TcommaLocale&) = delete;

  // False where none could be generated (no localedef, no de_DE sources).
  bool Available() const { return !folder_.empty(); }
  // The settings a run under the locale needs.
  std::vector<std::pair<std::string, std::string>> Env() const;

 private:
  std::string folder_;
  std::string owned_;  // the run directory generated into, if any
};

}  // namespace merantok::process
