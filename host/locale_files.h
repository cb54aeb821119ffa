// The decimal separator of the user's locale read from the C library's locale
// files themselves, as the GNU C library finds them: for a build whose own C
// library knows no locales (the WebAssembly build under node, which sees the
// host's files), so that it takes the separator from the same settings and
// the same files as the native program.
#pragma once

#include <string>
#include <string_view>

namespace merantok::os {

// Where the C library looks for locales: the settings that name one, and the
// places its files are kept.
struct TlocaleSettings {
  std::string lc_all, lc_numeric, lang;  // the variables, empty when unset
  std::string locpath;                   // LOCPATH: folders before the default, ':' between
  std::string archive = "/usr/lib/locale/locale-archive";     // read only without LOCPATH
  std::string folder = "/usr/lib/locale";                     // searched last
  std::string alias_file = "/usr/share/locale/locale.alias";  // names that stand for others
};

// The settings of this process's environment.
TlocaleSettings LocaleSettingsOfEnvironment();

// The locale numbers follow: LC_ALL, else LC_NUMERIC, else LANG (the first
// that is set and not empty), else "C".
std::string NumericLocaleName(const TlocaleSettings& settings);

// The first character of the locale's decimal separator, '.' for C and POSIX
// and wherever the locale cannot be found or read.
char SeparatorFromLocaleFiles(const TlocaleSettings& settings);

// The first character of the decimal separator held in the bytes of a locale's
// LC_NUMERIC data (a file of its own, or its part of the archive); 0 when the
// bytes are no such data.
char DecimalPointOfNumericData(std::string_view data);

}  // namespace merantok::os
