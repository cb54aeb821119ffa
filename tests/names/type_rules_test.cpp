/*
 * Checks the two fault lists against small trees written as strings. Each fixture passes through
 * the real macro collection and type scan before the rules see it, so the scanner is tested along
 * with them. The expected values are whole messages with paths and line numbers, compared in
 * order, so a change in wording, line counting or sorting shows up here.
 */
#include "tests/names/type_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merantok::names {
namespace {

// One file of a made-up tree. The ending of its path decides whether the rules treat it as a
// header. The pointers are to string literals, so copies of a fixture stay valid.
struct Tfixture {
  const char* path;
  const char* text;
};

std::vector<TscannedSource> Scanned(const std::vector<Tfixture>& files) {
  std::vector<TclassMacro> macros;
  // Macros are gathered from every file before the first is scanned, so a fixture may use a class
  // macro that another one defines, in whatever order they stand.
  for (const Tfixture& file : files) {
    for (TclassMacro& macro : ClassMacros(file.text)) macros.push_back(std::move(macro));
  }
  std::vector<TscannedSource> sources;
  for (const Tfixture& file : files) sources.push_back({file.path, ScanTypes(file.text, macros)});
  return sources;
}

TEST(TypeRules, OneTypeToAName) {
  struct Tcase {
    const char* label;
    std::vector<Tfixture> files;
    std::vector<std::string> faults;
  };
  const Tcase cases[] = {
      {"two headers, two namespaces",
       {{"a/one.h", "namespace merantok::one {\nstruct Tsame {};\n}"},
        {"b/two.h", "namespace merantok::two {\n\nenum class Tsame { kA };\n}"}},
       {"Tsame names 2 types:\n    a/one.h:2 (merantok::one)\n    b/two.h:3 (merantok::two)"}},
      {"two sources' own types",
       {{"a/one_test.cpp", "namespace merantok {\nnamespace {\nclass Tdir {};\n}\n}"},
        {"b/two_test.cpp", "namespace {\nclass Tdir {};\n}"}},
       {"Tdir names 2 types:\n    a/one_test.cpp:3 (merantok::(unnamed))\n"
        "    b/two_test.cpp:2 ((unnamed))"}},
      {"a source's own type and a header's",
       {{"a/one.h", "namespace merantok::maker {\nstruct Tlimit {};\n}"},
        {"b/two.cpp", "namespace merantok::design {\nnamespace {\nstruct Tlimit {};\n}\n}"}},
       {"Tlimit names 2 types:\n    a/one.h:2 (merantok::maker)\n"
        "    b/two.cpp:3 (merantok::design::(unnamed))"}},
      {"two aliases of one type in two sources",
       {{"a/one_test.cpp", "namespace {\nusing Toutcome = process::Tresult;\n}"},
        {"b/two_test.cpp", "namespace {\nusing Toutcome = process::Tresult;\n}"}},
       {"Toutcome names 2 types:\n    a/one_test.cpp:2 ((unnamed))\n"
        "    b/two_test.cpp:2 ((unnamed))"}},
      {"declared, defined and passed on",
       {{"a/one.h",
         "namespace merantok::cli {\nclass EUsage;\nclass EUsage : public std::runtime_error "
         "{};\n}"},
        {"b/two.h", "namespace merantok::report {\nusing EUsage = cli::EUsage;\n}"},
        {"b/two_test.cpp", "namespace merantok::cli {\nclass EUsage;\n}"}},
       {}},
      {"a header's class defined in its source",
       {{"a/one.h", "namespace merantok {\nstruct Tstate;\n}"},
        {"a/one.cpp", "namespace merantok {\nstruct Tstate { int n; };\n}"}},
       {}},
      {"one header's alternatives",
       {{"a/one.h",
         "namespace merantok {\n#if SOFT\nusing Ext = SoftExt;\n#else\n"
         "using Ext = long double;\n#endif\n}"}},
       {}},
  };
  for (const Tcase& c : cases) {
    // The label tells which case failed, and EXPECT_EQ lets the remaining cases run.
    EXPECT_EQ(DuplicateTypeNames(Scanned(c.files)), c.faults) << c.label;
  }
}

TEST(TypeRules, ExceptionsNamedEAndPascalCase) {
  // The three files are judged as one tree: TlateFault reaches EFatal in another file by the last
  // part of "merantok::EFatal", and Tgrandchild gets there through TlateFault. The MAKE_FATAL
  // lines count as classes derived from EFatal only because the macro was collected.
  const std::vector<TscannedSource> sources = Scanned({
      {"host/errors.h", R"(namespace merantok {
class EFatal : public std::exception {};
#define MAKE_FATAL(Name) class Name : public EFatal {}
MAKE_FATAL(EZeroDivide);
MAKE_FATAL(Eoverflow);
class EHalt : public ::std::exception {};
}
)"},
      {"a/one.h", R"(namespace merantok::one {
class EUsage : public std::runtime_error {};
class EWrite : public std::system_error {};
class ENoRoom : public std::bad_alloc {};
class EPath : public std::filesystem::filesystem_error {};
class TinputError : public std::invalid_argument {};
struct E_Read : std::exception {};
using EOther = std::logic_error;
using Tproblem = std::runtime_error;
}
)"},
      {"b/two.cpp", R"(namespace {
class TlateFault : public merantok::EFatal {};
class Tgrandchild : public TlateFault {};
struct ENotOne {};
enum class EColour { kRed };
class Tplain : public Tbase {};
}
)"},
  });
  // Faults follow the order of the files and of the declarations in them. EOther is missing since
  // its name suits the exception it stands for, Tplain since neither its name nor its base points
  // to one.
  EXPECT_EQ(
      ExceptionNameFaults(sources),
      (std::vector<std::string>{
          "host/errors.h:5: Eoverflow is an exception and is not named E + PascalCase "
          "(EFatal, EUsage)",
          "a/one.h:6: TinputError is an exception and is not named E + PascalCase "
          "(EFatal, EUsage)",
          "a/one.h:7: E_Read is an exception and is not named E + PascalCase (EFatal, EUsage)",
          "a/one.h:9: Tproblem is an exception and is not named E + PascalCase "
          "(EFatal, EUsage)",
          "b/two.cpp:2: TlateFault is an exception and is not named E + PascalCase "
          "(EFatal, EUsage)",
          "b/two.cpp:3: Tgrandchild is an exception and is not named E + PascalCase "
          "(EFatal, EUsage)",
          "b/two.cpp:4: ENotOne is named as an exception and does not derive from "
          "std::exception",
          "b/two.cpp:5: EColour is named as an exception and does not derive from "
          "std::exception",
      }));
}

}  // namespace
}  // namespace merantok::names
