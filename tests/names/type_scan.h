// What a C++ file declares at namespace scope, read from its text without a
// compiler: the namespaces it opens and the types it declares there, with
// their bases, for the checks that hold the tree's type names to their rules.
// Types inside classes and functions (a test's table row) are their
// enclosing scope's own and are not read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace merantok::names {

// How an unnamed namespace stands in a namespace's name.
inline constexpr std::string_view kUnnamed = "(unnamed)";

enum class TtypeKind { kClass, kEnum, kAlias };

struct TdeclaredType {
  std::string name;
  std::string space;  // "merantok::fast", "merantok::(unnamed)"; "" for the global namespace
  TtypeKind kind = TtypeKind::kClass;
  bool definition = false;              // a class or enum with its body, or an alias
  bool is_template = false;             // a class or alias template
  std::vector<std::string> parameters;  // a template's, without names: "typename", "int"
  std::vector<std::string> bases;       // a class's, as written: "std::runtime_error"
  std::string aliased;                  // an alias's type, as written
  int line = 0;
};

// A macro that declares a class named by its one argument ("MAKE(EName);"),
// with the bases its body gives that class.
struct TclassMacro {
  std::string name;
  std::vector<std::string> bases;
};

struct TscannedFile {
  std::vector<std::string> spaces;  // every namespace opened, once each, as kUnnamed names them
  std::vector<TdeclaredType> types;
};

// The class-declaring macros the text defines, for the scan of every file
// that may use them.
std::vector<TclassMacro> ClassMacros(std::string_view text);

TscannedFile ScanTypes(std::string_view text, const std::vector<TclassMacro>& macros = {});

}  // namespace merantok::names
