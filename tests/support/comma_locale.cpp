/*
 * Settles in the constructor where the locale's folder is, and Env() later hands that folder to a
 * run as its settings. Call Env() only when Available() is true, since folder_ is otherwise empty.
 */
#include "tests/support/comma_locale.h"

#include <cstdlib>
#include <filesystem>

#include "tests/support/process.h"

namespace merantok::process {

namespace {

namespace fs = std::filesystem;

bool Holds(const fs::path& folder) {
  std::error_code ignored;
  return fs::is_regular_file(folder / kCommaLocale / "LC_NUMERIC", ignored);
}

}  // namespace

TcommaLocale::TcommaLocale() {
  if (const char* shared = std::getenv("MERANTOK_TEST_LOCALES"); shared != nullptr) {
    if (Holds(shared)) folder_ = shared;
    // A shared folder without the locale leaves folder_ empty; nothing is generated in its place.
    return;
  }
  owned_ = MakeRunDirectory("merantok-locale");
  Tcommand make;
  make.argv = {"localedef", "-i", "de_DE", "-f", "UTF-8", owned_ + "/" + kCommaLocale};
  // localedef's status also counts warnings; the files are what matters.
  Run(make);
  if (Holds(owned_)) folder_ = owned_;
}

TcommaLocale::~TcommaLocale() {
  if (!owned_.empty()) RemoveRunDirectory(owned_);
}

std::vector<std::pair<std::string, std::string>> TcommaLocale::Env() const {
  return {{"LOCPATH", folder_}, {"LC_ALL", kCommaLocale}};
}

}  // namespace merantok::process
