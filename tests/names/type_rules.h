// The rules the tree's type names keep, over what every file declares at
// namespace scope: one type to a name, so that a search for a name finds one
// thing, and an exception's name E + PascalCase; and the probe that hands
// every header's types to the compiler at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/names/type_scan.h"

namespace merantok::names {

struct TscannedSource {
  std::string path;  // from the tree's root: "host/errors.h"
  TscannedFile scan;
};

bool IsHeader(std::string_view path);

// Each name given to more than one type, with where each is declared. A type
// in a source file's unnamed namespace is that file's own, and still takes
// its name from every other; an alias that only passes a type on under its
// own name ("using EUsage = cli::EUsage;") is no second type.
std::vector<std::string> DuplicateTypeNames(const std::vector<TscannedSource>& sources);

// Each class that derives, directly or through the tree's classes, from
// std::exception or one of its kin and is not named E + PascalCase, and each
// type named so that is not an exception.
std::vector<std::string> ExceptionNameFaults(const std::vector<TscannedSource>& sources);

// The text of one translation unit that includes every header, opens every
// namespace they declare and names every type they declare by its name
// alone: two types of one name in any two namespaces make it ambiguous.
std::string NameProbe(const std::vector<TscannedSource>& headers);

}  // namespace merantok::names
