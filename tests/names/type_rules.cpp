/*
 * Turns the scanned declarations of a set of files into two lists of fault messages and one
 * generated C++ source text. Both rule checks work on type names as text: they first gather facts
 * over the whole set and report only afterwards, so the order of the files does not change which
 * names are found at fault. They share the small helpers that cut a name down to its last part and
 * print a place, and both pass over aliases that merely repeat a name. The generated text leaves
 * the judging of ambiguity to the compiler that reads it.
 */
#include "tests/names/type_rules.h"

#include <cctype>
#include <map>
#include <set>
#include <utility>

namespace merantok::names {
namespace {

// A name as its last part reads it: "cli::EUsage" and "std::vector<int>"
// end in "EUsage" and "vector".
std::string LastPart(std::string_view written) {
  // The cut at "<" comes first: in "std::vector<std::string>" the last "::" stands inside the
  // arguments, and looking for it first would leave "string>".
  written = written.substr(0, written.find('<'));
  const std::size_t colons = written.rfind("::");
  if (colons != std::string_view::npos) written.remove_prefix(colons + 2);
  return std::string(written);
}

std::string Qualified(const TdeclaredType& type) {
  return type.space.empty() ? type.name : type.space + "::" + type.name;
}

std::string Place(const TscannedSource& source, const TdeclaredType& type) {
  return source.path + ":" + std::to_string(type.line);
}

// An alias that hands a type on under the name it already has.
bool PassesOn(const TdeclaredType& type) {
  return type.kind == TtypeKind::kAlias && LastPart(type.aliased) == type.name;
}

// The standard library's exceptions by their names: std::exception, the
// ..._error and bad_... classes, and the few named otherwise.
bool IsStandardException(std::string_view base) {
  // A base arrives as its class wrote it, so a leading "::" goes first, and a name without "std::"
  // is turned down. "::std::bad_expected_access<int>" shrinks to "bad_expected_access" and matches
  // by its beginning.
  if (base.starts_with("::")) base.remove_prefix(2);
  if (!base.starts_with("std::")) return false;
  base.remove_prefix(5);
  base = base.substr(0, base.find('<'));
  return base == "exception" || base.ends_with("_error") || base.starts_with("bad_") ||
         base == "invalid_argument" || base == "out_of_range" || base == "ios_base::failure" ||
         base.ends_with("_local_time");
}

bool IsExceptionName(std::string_view name) {
  // Only the second letter's case counts; the rest need only be letters and digits. "EIO" passes,
  // "Eoverflow" fails on its "o" and "E_Read" on its underscore.
  if (name.size() < 2 || name[0] != 'E' || std::isupper(static_cast<unsigned char>(name[1])) == 0) {
    return false;
  }
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// Looser than IsExceptionName: a type "ENot_One" that is no exception is still caught here, though
// its underscore fails the stricter test.
bool LooksLikeException(std::string_view name) {
  return name.size() >= 2 && name[0] == 'E' &&
         std::isupper(static_cast<unsigned char>(name[1])) != 0;
}

}  // namespace

bool IsHeader(std::string_view path) { return path.ends_with(".h") || path.ends_with(".h.in"); }

std::vector<std::string> DuplicateTypeNames(const std::vector<TscannedSource>& sources) {
  // A type a header declares is one wherever it is declared again; a source
  // file's other types are its own.
  std::set<std::string> in_headers;
  // All headers are read before any key is made below, as a source file may come before the header
  // that declares its type.
  for (const TscannedSource& source : sources) {
    if (!IsHeader(source.path)) continue;
    for (const TdeclaredType& type : source.scan.types) in_headers.insert(Qualified(type));
  }
  // For each name, each type of it and where it is first declared.
  std::map<std::string, std::map<std::string, std::string>> types_of;
  for (const TscannedSource& source : sources) {
    for (const TdeclaredType& type : source.scan.types) {
      if (PassesOn(type)) continue;
      const std::string qualified = Qualified(type);
      // The key settles what counts as one type. "merantok::Tstate", declared in a header and
      // defined in a/one.cpp, has one key; a type no header declares gets its file's path in
      // front, so the same qualified name in two source files makes two.
      const std::string key = IsHeader(source.path) || in_headers.count(qualified) != 0
                                  ? qualified
                                  : source.path + " " + qualified;
      // emplace leaves an existing entry alone, so a later declaration under the same key does not
      // move the place.
      types_of[type.name].emplace(
          key, Place(source, type) + " (" + (type.space.empty() ? "global" : type.space) + ")");
    }
  }
  std::vector<std::string> faults;
  for (const auto& [name, types] : types_of) {
    if (types.size() < 2) continue;
    // Sorted again by place, because the map's order is that of its keys, where paths and
    // namespaces mix.
    std::set<std::string> places;
    for (const auto& [key, place] : types) places.insert(place);
    std::string fault = name + " names " + std::to_string(types.size()) + " types:";
    for (const std::string& place : places) fault += "\n    " + place;
    faults.push_back(std::move(fault));
  }
  return faults;
}

std::vector<std::string> ExceptionNameFaults(const std::vector<TscannedSource>& sources) {
  // An exception is known by its name alone, names being unique; the
  // exceptions grow until no class derives from one not yet counted.
  std::set<std::string> exceptions;
  // One pass is not enough when a class is read before its base: with Tgrandchild ahead of
  // TlateFault, the first pass adds TlateFault and the second Tgrandchild. The set only grows, and
  // only by names in the sources, so a pass that adds nothing must come.
  for (bool grew = true; grew;) {
    grew = false;
    for (const TscannedSource& source : sources) {
      for (const TdeclaredType& type : source.scan.types) {
        if (exceptions.count(type.name) != 0 || PassesOn(type)) continue;
        bool derives =
            type.kind == TtypeKind::kAlias &&
            (IsStandardException(type.aliased) || exceptions.count(LastPart(type.aliased)) != 0);
        for (const std::string& base : type.bases) {
          derives = derives || IsStandardException(base) || exceptions.count(LastPart(base)) != 0;
        }
        // insert stands left of "||" so that it runs even when grew is already true.
        if (derives) grew = exceptions.insert(type.name).second || grew;
      }
    }
  }
  std::vector<std::string> faults;
  for (const TscannedSource& source : sources) {
    for (const TdeclaredType& type : source.scan.types) {
      // A class declared ahead in many files is not reported at each of them; aliases stay in, as
      // the scan marks them as definitions.
      if (!type.definition || PassesOn(type)) continue;
      const bool exception = exceptions.count(type.name) != 0;
      if (exception && !IsExceptionName(type.name)) {
        faults.push_back(Place(source, type) + ": " + type.name +
                         " is an exception and is not named E + PascalCase (EFatal, EUsage)");
      } else if (!exception && LooksLikeException(type.name)) {
        faults.push_back(Place(source, type) + ": " + type.name +
                         " is named as an exception and does not derive from std::exception");
      }
    }
  }
  return faults;
}

std::string NameProbe(const std::vector<TscannedSource>& headers) {
  std::set<std::string> paths, spaces;
  std::map<std::string, const TdeclaredType*> types;
  for (const TscannedSource& header : headers) {
    paths.insert(header.path);
    for (const std::string& space : header.scan.spaces) {
      // An unnamed namespace's names are its enclosing namespace's.
      std::string opened;
      std::size_t from = 0;
      // The last part ends at the string's size, and the step of two past it ends the loop.
      // "merantok::design::(unnamed)" opens "merantok::design"; a bare "(unnamed)" leaves nothing
      // to open.
      while (from <= space.size()) {
        const std::size_t to = std::min(space.find("::", from), space.size());
        const std::string_view part = std::string_view(space).substr(from, to - from);
        if (part != kUnnamed) opened += (opened.empty() ? "" : "::") + std::string(part);
        from = to + 2;
      }
      if (!opened.empty()) spaces.insert(opened);
    }
    // One entry a name is enough, since the opened namespaces make the ambiguity. The pointers
    // reach into headers, which outlives this map.
    for (const TdeclaredType& type : header.scan.types) types.emplace(type.name, &type);
  }
  std::string text =
      "// Generated from every header of the libraries, the tools and the tests'\n"
      "// support: each one included, every namespace they declare opened, and\n"
      "// every type they declare at namespace scope named by its name alone, which\n"
      "// two types of one name in any two namespaces make ambiguous.\n";
  for (const std::string& path : paths) text += "#include \"" + path + "\"\n";
  text += "\n";
  for (const std::string& space : spaces) text += "using namespace " + space + ";\n";
  text += "\n";
  // A template is named by an alias template of the same parameters.
  std::string named;
  int templates = 0;
  for (const auto& [name, type] : types) {
    if (!type->is_template) {
      // A pointer has a size even where its type is only declared, so incomplete types can be
      // named too.
      named += "static_assert(sizeof(" + name + "*) != 0);\n";
      continue;
    }
    std::string parameters, arguments;
    for (std::size_t k = 0; k < type->parameters.size(); ++k) {
      const std::string& kind = type->parameters[k];
      // Fresh names by position: the kinds "typename" and "int..." give the parameters "typename
      // P0, int... P1" and the arguments "P0, P1...".
      const std::string parameter = "P" + std::to_string(k);
      parameters += (k == 0 ? "" : ", ") + kind + " " + parameter;
      arguments += (k == 0 ? "" : ", ") + parameter + (kind.ends_with("...") ? "..." : "");
    }
    named += "template <" + parameters + ">\nusing TnamedTemplate" + std::to_string(templates++) +
             " = " + name + "<" + arguments + ">;\n";
  }
  return text + named;
}

}  // namespace merantok::names
