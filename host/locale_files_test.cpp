#include "host/locale_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/os_file.h"
#include "tests/support/comma_locale.h"
#include "tests/support/process.h"

namespace merantok::os {
namespace {

namespace fs = std::filesystem;

std::string Words(std::initializer_list<std::uint32_t> words) {
  std::string bytes;
  for (std::uint32_t word : words) bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
  return bytes;
}

// LC_NUMERIC data as the library writes it: magic, six items, their offsets,
// the decimal point first.
std::string NumericData(const std::string& point) {
  const auto rest = static_cast<std::uint32_t>(32 + point.size() + 1);
  return Words({0x20031114u, 6, 32, rest, rest, rest, rest, rest}) + point + '\0' + "UTF-8" + '\0';
}

TEST(LocaleFiles, NumericDataIsReadOrRefused) {
  const struct {
    std::string data;
    char expected;
  } cases[] = {
      {NumericData(","), ','},
      {NumericData("."), '.'},
      {NumericData("\xD9\xAB"), '\xD9'},  // a separator of two bytes: its first
      {NumericData(""), '.'},             // no separator: the point
      {"", 0},
      {Words({0x20031114u}), 0},                                   // cut after the magic
      {Words({0x20031115u, 6, 32, 34, 34, 34, 34, 34}) + ",", 0},  // LC_CTYPE's magic
      {Words({0x20031114u, 1, 12}) + ",", 0},  // fewer items than LC_NUMERIC has
      {Words({0x20031114u, 6, 99, 34, 34, 34, 34, 34}) + ",.", 0},  // an item past the end
      {NumericData(",").substr(0, 33), 0},                          // the separator's end missing
      {NumericData(",").substr(0, 38), 0},                          // the codeset's end missing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalPointOfNumericData(c.data), c.expected) << ::testing::PrintToString(c.data);
  }
}

TEST(LocaleFiles, TheNameComesFromTheFirstVariableSet) {
  const struct {
    std::string lc_all, lc_numeric, lang, expected;
  } cases[] = {
      {"de_DE.UTF-8", "fr_FR", "en_GB", "de_DE.UTF-8"},
      {"", "fr_FR", "en_GB", "fr_FR"},
      {"", "", "en_GB", "en_GB"},
      {"", "", "", "C"},
  };
  for (const auto& c : cases) {
    TlocaleSettings settings;
    settings.lc_all = c.lc_all;
    settings.lc_numeric = c.lc_numeric;
    settings.lang = c.lang;
    EXPECT_EQ(NumericLocaleName(settings), c.expected);
  }
}

// Folders of locales made from the comma locale: its LC_NUMERIC as it is,
// with a point, and broken, under the names the cases look for.
class LocaleFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!comma_.Available())
      GTEST_SKIP() << "no comma locale can be generated here (localedef de_DE)";
    for (const auto& [name, value] : comma_.Env()) {
      if (name == "LOCPATH") source_ = fs::path(value) / process::kCommaLocale;
    }
    run_ = process::MakeRunDirectory("merantok-locale-files");
    comma_data_ = process::ReadFile((source_ / "LC_NUMERIC").string());
    point_data_ = comma_data_;
    std::uint32_t at = 0;
    std::memcpy(&at, point_data_.data() + 8, sizeof at);
    ASSERT_EQ(point_data_.substr(at, 2), std::string(",\0", 2));
    point_data_[at] = '.';
  }
  void TearDown() override {
    if (!run_.empty()) process::RemoveRunDirectory(run_);
  }

  // A locale folder `name` under `under` whose LC_NUMERIC holds `data`,
  // every other category the comma locale's.
  void Put(const std::string& under, const std::string& name, const std::string& data) {
    const fs::path folder = fs::path(run_) / under / name;
    fs::create_directories(folder.parent_path());
    fs::copy(source_, folder, fs::copy_options::recursive);
    process::WriteFile((folder / "LC_NUMERIC").string(), data);
  }
  std::string Path(const std::string& under) const { return (fs::path(run_) / under).string(); }

  process::TcommaLocale comma_;
  fs::path source_;
  std::string run_;
  std::string comma_data_, point_data_;
};

// The process's own locale settings for one case, given back after it.
class TsettingsOfCase {
 public:
  explicit TsettingsOfCase(const std::vector<std::pair<std::string, std::string>>& settings) {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) {
      const char* value = std::getenv(name);
      kept_.push_back({name, value == nullptr ? std::optional<std::string>() : std::string(value)});
      ::unsetenv(name);
    }
    for (const auto& [name, value] : settings) ::setenv(name.c_str(), value.c_str(), 1);
  }
  ~TsettingsOfCase() {
    for (const auto& [name, value] : kept_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

TEST_F(LocaleFolders, FindTheSeparatorTheCLibraryFinds) {
  // Each folder name is used once: the library keeps a locale it has read.
  Put("a", "de_DE.UTF-8", comma_data_);
  Put("a", "en_GB.utf8", point_data_);
  Put("a", "fr", comma_data_);
  Put("a", "nl_NL.utf8", comma_data_);
  Put("a", "it_IT.UTF-8", "not locale data");
  Put("a", "it", comma_data_);
  Put("a", "de", comma_data_);
  Put("b", "pt_BR.UTF-8", comma_data_);
  const std::string a = Path("a");
  const std::string both = Path("empty") + "::" + Path("b");
  const struct {
    std::vector<std::pair<std::string, std::string>> settings;
    char expected;
  } cases[] = {
      {{{"LOCPATH", a}, {"LC_ALL", "de_DE.UTF-8"}}, ','},
      {{{"LOCPATH", a}, {"LC_ALL", ""}, {"LC_NUMERIC", "de_DE.UTF-8"}, {"LANG", "en_GB.utf8"}},
       ','},
      {{{"LOCPATH", a}, {"LANG", "de_DE.UTF-8"}}, ','},
      {{{"LOCPATH", a}, {"LC_ALL", "en_GB.utf8"}, {"LANG", "de_DE.UTF-8"}}, '.'},
      {{{"LOCPATH", a}, {"LC_ALL", "en_GB.UTF-8"}}, '.'},       // the codeset normalised
      {{{"LOCPATH", a}, {"LC_ALL", "nl_NL.UTF-8"}}, ','},       // likewise, to a comma
      {{{"LOCPATH", a}, {"LC_ALL", "fr_CA.utf8"}}, ','},        // the language alone
      {{{"LOCPATH", a}, {"LC_ALL", "fr_CA.ISO-8859-1"}}, '.'},  // in another codeset: none
      {{{"LOCPATH", a}, {"LC_ALL", "fr_FR@euro"}}, ','},
      {{{"LOCPATH", a}, {"LC_ALL", "it_IT.UTF-8"}}, ','},  // broken data: the next one tried
      {{{"LOCPATH", a}, {"LC_ALL", "deutsch"}}, 0},  // an alias: ',' where the system lists it
      {{{"LOCPATH", a}, {"LC_ALL", "xx_YY.UTF-8"}}, '.'},
      {{{"LOCPATH", a}, {"LC_ALL", "C"}}, '.'},
      {{{"LOCPATH", a}, {"LC_ALL", "POSIX"}}, '.'},
      {{{"LOCPATH", a}, {"LC_ALL", "C.UTF-8"}}, '.'},
      {{{"LOCPATH", a}}, '.'},
      {{{"LOCPATH", a}, {"LC_ALL", "../a/de_DE.UTF-8"}}, '.'},
      {{{"LOCPATH", a}, {"LC_ALL", "x/../de_DE.UTF-8"}}, '.'},
      {{{"LOCPATH", a}, {"LC_ALL", std::string(300, 'd')}}, '.'},
      {{{"LOCPATH", both}, {"LC_ALL", "pt_BR.UTF-8"}}, ','},  // an empty folder, then the one
  };
  for (const auto& c : cases) {
    const TsettingsOfCase applied(c.settings);
    const char native = DecimalSeparator();
    EXPECT_EQ(SeparatorFromLocaleFiles(LocaleSettingsOfEnvironment()), native)
        << ::testing::PrintToString(c.settings);
    if (c.expected != 0) {
      EXPECT_EQ(native, c.expected) << ::testing::PrintToString(c.settings);
    }
  }
}

TEST(LocaleFiles, WithoutLocpathTheSystemLocalesGiveTheNativeSeparator) {
  // Whatever this system holds, in its archive or its folder.
  std::vector<std::string> names = {"C", "POSIX", "C.UTF-8", "xx_YY.UTF-8"};
  process::Tcommand list;
  list.argv = {"locale", "-a"};
  const process::Tresult listed = process::Run(list);
  for (const std::string& name : process::Words(listed.out)) names.push_back(name);
  for (const std::string& name : names) {
    const TsettingsOfCase applied({{"LC_ALL", name}});
    EXPECT_EQ(SeparatorFromLocaleFiles(LocaleSettingsOfEnvironment()), DecimalSeparator()) << name;
  }
}

TEST_F(LocaleFolders, AnArchiveIsReadByItsNormalisedNames) {
  Put("made", "de_DE.UTF-8", comma_data_);
  Put("made", "en_GB.UTF-8", point_data_);
  const fs::path archive_folder = fs::path(run_) / "prefix" / "usr" / "lib" / "locale";
  fs::create_directories(archive_folder);
  for (const char* name : {"de_DE.UTF-8", "en_GB.UTF-8"}) {
    process::Tcommand add;
    add.argv = {"localedef", "--prefix=" + (fs::path(run_) / "prefix").string(), "--add-to-archive",
                (fs::path(Path("made")) / name).string()};
    process::Run(add);
  }
  const fs::path archive = archive_folder / "locale-archive";
  if (!fs::exists(archive)) GTEST_SKIP() << "localedef made no archive here";
  const struct {
    std::string name;
    char expected;
  } cases[] = {
      {"de_DE.UTF-8", ','}, {"de_DE.utf8", ','},
      {"en_GB.UTF-8", '.'}, {"de_DE", '.'},  // no fallback to another name in the archive
      {"xx_YY.UTF-8", '.'},
  };
  for (const auto& c : cases) {
    TlocaleSettings settings;
    settings.lc_all = c.name;
    settings.archive = archive.string();
    settings.folder = Path("no-folder");
    settings.alias_file = Path("no-aliases");
    EXPECT_EQ(SeparatorFromLocaleFiles(settings), c.expected) << c.name;
  }
  // With LOCPATH the archive is not read.
  TlocaleSettings folders_only;
  folders_only.lc_all = "de_DE.UTF-8";
  folders_only.locpath = Path("no-folder");
  folders_only.archive = archive.string();
  folders_only.folder = Path("no-folder");
  EXPECT_EQ(SeparatorFromLocaleFiles(folders_only), '.');
}

}  // namespace
}  // namespace merantok::os
