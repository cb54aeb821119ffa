#include "host/locale_files.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace merantok::os {

namespace {

// The GNU C library's numbering and layouts (locale/localeinfo.h,
// locale/locarchive.h): LC_NUMERIC is category 1 of 13, its data starts with
// a magic word, the count of its items and their offsets; of its six items
// the decimal point is the first and its codeset the last.
constexpr std::uint32_t kNumericCategory = 1;
constexpr std::uint32_t kCategories = 13;
constexpr std::uint32_t kNumericMagic = 0x20031115u ^ kNumericCategory;
constexpr std::uint32_t kNumericItems = 6;
constexpr std::uint32_t kPointItem = 0;
constexpr std::uint32_t kCodesetItem = 5;
constexpr std::uint32_t kArchiveMagic = 0xde020109u;
constexpr std::size_t kArchiveHeader = 14 * 4;
constexpr std::size_t kNameEntry = 3 * 4;  // hash, name's offset, record's offset
// Longer names are refused before anything is looked up.
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kLongestData = std::size_t{1} << 20;

// The parts of a locale name that the search tries without: territory, the
// codeset as written, the codeset normalised and the modifier.
enum TnamePart : int { kNormalisedCodeset = 1, kCodeset = 2, kTerritory = 4, kModifier = 8 };

struct TlocaleNameParts {
  std::string language, territory, codeset, normalised, modifier;
  int present = 0;  // TnamePart bits
};

std::uint32_t Word(std::string_view bytes, std::size_t at) {
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.data() + at, sizeof word);
  return word;
}

// `size` bytes of a file from `offset`, or none.
std::optional<std::string> ReadPart(std::ifstream& file, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  file.clear();
  file.seekg(static_cast<std::streamoff>(offset));
  if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes;
  char piece[4096];
  while (bytes.size() <= kLongestData) {
    file.read(piece, sizeof piece);
    bytes.append(piece, static_cast<std::size_t>(file.gcount()));
    if (!file) break;
  }
  if (bytes.size() > kLongestData) return std::nullopt;
  return bytes;
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "UTF-8" as the library files it: letters in lower case and digits, nothing
// else, "iso" before a codeset of digits only.
std::string NormalisedCodeset(std::string_view codeset) {
  std::string out;
  bool digits_only = true;
  for (char c : codeset) {
    if (IsAsciiAlpha(c)) {
      digits_only = false;
      out += AsciiLower(c);
    } else if (IsAsciiDigit(c)) {
      out += c;
    }
  }
  return digits_only ? "iso" + out : out;
}

bool Refused(std::string_view name) {
  if (name.size() > kLongestName) return true;
  if (name.find("/../") != std::string_view::npos || name == "..") return true;
  if (name.starts_with("../") || name.ends_with("/..")) return true;
  // A slash anywhere but at the start would leave the locale folders.
  return name.find('/') != std::string_view::npos && name.front() != '/';
}

TlocaleNameParts Explode(std::string_view name) {
  TlocaleNameParts parts;
  const std::size_t language_end = name.find_first_of("_.@");
  if (language_end == 0) {
    // No language: the name is taken as it stands.
    parts.language = std::string(name);
    return parts;
  }
  parts.language = std::string(name.substr(0, language_end));
  std::size_t at = language_end == std::string_view::npos ? name.size() : language_end;
  if (at < name.size() && name[at] == '_') {
    const std::size_t end = std::min(name.find_first_of(".@", at + 1), name.size());
    parts.territory = std::string(name.substr(at + 1, end - at - 1));
    parts.present |= kTerritory;
    at = end;
  }
  if (at < name.size() && name[at] == '.') {
    const std::size_t end = std::min(name.find('@', at + 1), name.size());
    parts.codeset = std::string(name.substr(at + 1, end - at - 1));
    parts.present |= kCodeset;
    if (!parts.codeset.empty()) {
      parts.normalised = NormalisedCodeset(parts.codeset);
      if (parts.normalised != parts.codeset) parts.present |= kNormalisedCodeset;
    }
    at = end;
  }
  if (at < name.size() && name[at] == '@') {
    parts.modifier = std::string(name.substr(at + 1));
    if (!parts.modifier.empty()) parts.present |= kModifier;
  }
  if (parts.territory.empty()) parts.present &= ~kTerritory;
  if (parts.codeset.empty()) parts.present &= ~kCodeset;
  return parts;
}

std::string VariantName(const TlocaleNameParts& parts, int with) {
  std::string name = parts.language;
  if (with & kTerritory) name += "_" + parts.territory;
  if (with & kCodeset) name += "." + parts.codeset;
  if (with & kNormalisedCodeset) name += "." + parts.normalised;
  if (with & kModifier) name += "@" + parts.modifier;
  return name;
}

// The files the library tries for a locale, in its order: the name with all
// its parts, then with fewer (never both codesets at once), each in every
// folder before the next; with one folder the whole name comes first as it
// stands.
std::vector<std::string> CandidateFiles(const TlocaleNameParts& parts,
                                        const std::vector<std::string>& folders) {
  std::vector<std::string> files;
  if (folders.size() == 1) files.push_back(folders[0] + "/" + VariantName(parts, parts.present));
  for (int with = parts.present; with >= 0; --with) {
    if ((with & ~parts.present) != 0) continue;
    if ((with & kCodeset) && (with & kNormalisedCodeset)) continue;
    if (folders.size() == 1 && with == parts.present) continue;
    for (const std::string& folder : folders)
      files.push_back(folder + "/" + VariantName(parts, with));
  }
  for (std::string& file : files) file += "/LC_NUMERIC";
  return files;
}

std::vector<std::string> Folders(const TlocaleSettings& settings) {
  std::vector<std::string> folders;
  std::string_view rest = settings.locpath;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) folders.emplace_back(folder);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  folders.push_back(settings.folder);
  return folders;
}

// Whether the bytes are LC_NUMERIC data: its magic, at least its items, each
// starting inside, the decimal point and the codeset ended.
bool IsNumericData(std::string_view data) {
  if (data.size() < 8 || Word(data, 0) != kNumericMagic) return false;
  const std::uint64_t items = Word(data, 4);
  if (items < kNumericItems || 8 + 4 * items > data.size()) return false;
  for (std::uint64_t item = 0; item < items; ++item) {
    if (Word(data, static_cast<std::size_t>(8 + 4 * item)) > data.size()) return false;
  }
  for (std::uint32_t item : {kPointItem, kCodesetItem}) {
    if (data.find('\0', Word(data, 8 + 4 * item)) == std::string_view::npos) return false;
  }
  return true;
}

std::string_view CodesetOf(std::string_view data) {
  const std::string_view rest = data.substr(Word(data, 8 + 4 * kCodesetItem));
  return rest.substr(0, rest.find('\0'));
}

// The archive's LC_NUMERIC of a locale (its codeset normalised, as the
// archive files names): the entry of that name in its table of names.
char FromArchive(const std::string& path, std::string name) {
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos && dot + 1 < name.size() && name[dot + 1] != '@') {
    const std::size_t at = std::min(name.find('@', dot), name.size());
    name = name.substr(0, dot + 1) +
           NormalisedCodeset(std::string_view(name).substr(dot + 1, at - dot - 1)) +
           name.substr(at);
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return 0;
  const std::optional<std::string> head = ReadPart(file, 0, kArchiveHeader);
  if (!head || Word(*head, 0) != kArchiveMagic) return 0;
  const std::uint32_t names_at = Word(*head, 8);
  const std::uint32_t names = Word(*head, 16);
  const std::optional<std::string> table =
      ReadPart(file, names_at, static_cast<std::size_t>(names) * kNameEntry);
  if (!table) return 0;
  for (std::uint32_t entry = 0; entry < names; ++entry) {
    const std::uint32_t name_at = Word(*table, entry * kNameEntry + 4);
    const std::uint32_t record_at = Word(*table, entry * kNameEntry + 8);
    if (name_at == 0 || record_at == 0) continue;
    const std::optional<std::string> stored = ReadPart(file, name_at, name.size() + 1);
    if (!stored || stored->compare(0, name.size(), name) != 0 || stored->back() != '\0') continue;
    // A record: its use count, then the offset and length of each category.
    const std::optional<std::string> record = ReadPart(file, record_at, 4 + kCategories * 8);
    if (!record) return 0;
    const std::uint32_t data_at = Word(*record, 4 + kNumericCategory * 8);
    const std::uint32_t length = Word(*record, 8 + kNumericCategory * 8);
    if (length > kLongestData) return 0;
    const std::optional<std::string> data = ReadPart(file, data_at, length);
    return data ? DecimalPointOfNumericData(*data) : 0;
  }
  return 0;
}

// The name an alias in the library's list of aliases stands for, or none.
std::optional<std::string> Expanded(const TlocaleSettings& settings, std::string_view name) {
  const std::optional<std::string> list = ReadWhole(settings.alias_file);
  if (!list) return std::nullopt;
  std::string_view rest = *list;
  const auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
  };
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    std::size_t at = 0;
    while (at < line.size() && blank(line[at])) ++at;
    if (at == line.size() || line[at] == '#') continue;
    const std::size_t alias_start = at;
    while (at < line.size() && !blank(line[at])) ++at;
    const std::string_view alias = line.substr(alias_start, at - alias_start);
    while (at < line.size() && blank(line[at])) ++at;
    const std::size_t value_start = at;
    while (at < line.size() && !blank(line[at])) ++at;
    if (at > value_start && same(alias, name))
      return std::string(line.substr(value_start, at - value_start));
  }
  return std::nullopt;
}

}  // namespace

TlocaleSettings LocaleSettingsOfEnvironment() {
  const auto value = [](const char* name) {
    const char* text = std::getenv(name);
    return std::string(text == nullptr ? "" : text);
  };
  TlocaleSettings settings;
  settings.lc_all = value("LC_ALL");
  settings.lc_numeric = value("LC_NUMERIC");
  settings.lang = value("LANG");
  settings.locpath = value("LOCPATH");
  return settings;
}

std::string NumericLocaleName(const TlocaleSettings& settings) {
  for (const std::string* name : {&settings.lc_all, &settings.lc_numeric, &settings.lang}) {
    if (!name->empty()) return *name;
  }
  return "C";
}

char DecimalPointOfNumericData(std::string_view data) {
  if (!IsNumericData(data)) return 0;
  const std::string_view point = data.substr(Word(data, 8));
  return point.front() == '\0' ? '.' : point.front();
}

char SeparatorFromLocaleFiles(const TlocaleSettings& settings) {
  const std::string name = NumericLocaleName(settings);
  if (name == "C" || name == "POSIX") return '.';
  if (Refused(name)) return '.';
  // The library's own C.UTF-8.
  if (name == "C.UTF-8" || name == "C.utf8") return '.';
  std::string looked_up = name;
  if (settings.locpath.empty()) {
    if (const char found = FromArchive(settings.archive, name)) return found;
    if (const std::optional<std::string> alias = Expanded(settings, name)) {
      if (const char found = FromArchive(settings.archive, *alias)) return found;
      looked_up = *alias;
    }
  } else if (const std::optional<std::string> alias = Expanded(settings, name)) {
    looked_up = *alias;
  }
  const TlocaleNameParts parts = Explode(looked_up);
  for (const std::string& file : CandidateFiles(parts, Folders(settings))) {
    const std::optional<std::string> data = ReadWhole(file);
    if (!data) continue;
    const char found = DecimalPointOfNumericData(*data);
    if (found == 0) continue;
    // The first locale found is the one, and only if it is in the codeset
    // the name asks for (compared as the library files codesets; it also
    // knows other names of one codeset, such as LATIN1).
    if ((parts.present & kCodeset) &&
        NormalisedCodeset(parts.codeset) != NormalisedCodeset(CodesetOf(*data))) {
      return '.';
    }
    return found;
  }
  return '.';
}

}  // namespace merantok::os
