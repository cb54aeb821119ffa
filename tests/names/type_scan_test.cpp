#include "tests/names/type_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merantok::names {
namespace {

// Each declaration as "space::name@line", with "fwd" for one without its body.
std::vector<std::string> Declared(const std::string& text,
                                  const std::vector<TclassMacro>& macros = {}) {
  std::vector<std::string> declared;
  // Binding the loop to the member of the returned temporary keeps the whole result alive until
  // the loop ends.
  for (const TdeclaredType& type : ScanTypes(text, macros).types) {
    // A type of the global namespace gets no "::" in front: "Tcall@2", against
    // "merantok::Tlinked@5 fwd".
    declared.push_back((type.space.empty() ? "" : type.space + "::") + type.name + "@" +
                       std::to_string(type.line) + (type.definition ? "" : " fwd"));
  }
  return declared;
}

TEST(TypeScan, NamespacesAsTheyAreOpened) {
  const TscannedFile scanned = ScanTypes(R"(
namespace merantok::fast {
struct Tchunk {};
}
namespace merantok {
namespace {
struct Tlocal {};
}  // namespace
inline namespace v1 {
enum class Tlevel { kLow };
}
namespace fs = std::filesystem;
}
struct Tglobal;
)");
  // The order is that of opening: "merantok::fast" does not list "merantok" by itself, which comes
  // second, when it is opened on its own. The alias fs opens nothing and is absent.
  EXPECT_EQ(scanned.spaces, (std::vector<std::string>{"merantok::fast", "merantok",
                                                      "merantok::(unnamed)", "merantok::v1"}));
  std::vector<std::string> declared;
  // The blank is written even when the space is empty, hence the leading one in " Tglobal".
  for (const TdeclaredType& type : scanned.types) declared.push_back(type.space + " " + type.name);
  EXPECT_EQ(declared,
            (std::vector<std::string>{"merantok::fast Tchunk", "merantok::(unnamed) Tlocal",
                                      "merantok::v1 Tlevel", " Tglobal"}));
}

TEST(TypeScan, EveryKindOfDeclarationAtNamespaceScope) {
  const TscannedFile scanned = ScanTypes(R"(namespace merantok {
class Tclass;
struct Tstruct final : Tbase<int, 2>, private virtual Tother {};
union Tunion { int i; float f; };
enum Tplain { kOne };
enum class Tscoped : std::uint8_t { kTwo };
enum class Topaque : int;
class [[nodiscard]] Tmarked {};
using Talias = std::vector<int>;
typedef unsigned long Tlong;
typedef void (*Tcallback)(int);
}
)");
  // An assertion rather than an expectation: a shorter list must end the test before t[9] is read.
  ASSERT_EQ(scanned.types.size(), 10u);
  const auto& t = scanned.types;
  EXPECT_EQ(t[0].name, "Tclass");
  EXPECT_FALSE(t[0].definition);
  EXPECT_EQ(t[1].name, "Tstruct");
  // The comma inside the angle brackets does not part two bases, the blank after it is dropped,
  // and "private virtual" is no part of the base's name.
  EXPECT_EQ(t[1].bases, (std::vector<std::string>{"Tbase<int,2>", "Tother"}));
  EXPECT_EQ(t[2].name, "Tunion");
  EXPECT_EQ(t[2].kind, TtypeKind::kClass);
  EXPECT_EQ(t[3].name, "Tplain");
  EXPECT_EQ(t[3].kind, TtypeKind::kEnum);
  EXPECT_EQ(t[4].name, "Tscoped");
  EXPECT_TRUE(t[4].bases.empty());  // an enum's type is no base
  EXPECT_EQ(t[5].name, "Topaque");
  EXPECT_FALSE(t[5].definition);
  EXPECT_EQ(t[6].name, "Tmarked");
  EXPECT_EQ(t[7].name, "Talias");
  EXPECT_EQ(t[7].kind, TtypeKind::kAlias);
  EXPECT_EQ(t[7].aliased, "std::vector<int>");
  EXPECT_EQ(t[8].name, "Tlong");
  // The blank between two words has to stay, unlike the one after a comma.
  EXPECT_EQ(t[8].aliased, "unsigned long");
  // Here the name stands inside the declarator's parentheses, not last before the semicolon.
  EXPECT_EQ(t[9].name, "Tcallback");
  EXPECT_EQ(t[9].space, "merantok");
}

TEST(TypeScan, WhatDeclaresNoNameOfTheNamespace) {
  // Members, a function's own types, a name qualified by another scope, a
  // template's version for given arguments, a type named in another
  // declaration, a namespace alias, a using-declaration and an explicit
  // instantiation.
  EXPECT_EQ(Declared(R"(namespace merantok {
struct Touter {
  struct Tmember {};
  enum class Tinner { kA };
  using Tnested = int;
};
void Run() {
  struct Tcase { int a; };
  using Tlocal = long;
}
TEST(Suite, Case) { struct Trow {}; }
struct Touter::Tmember {};
template <>
struct std::hash<Touter> {};
template <typename T>
struct Tbox<T*> {};
struct stat* Status(struct Tpointee* p);
const auto kRows = {Tpair{1, 2}};
namespace io = std::filesystem;
using std::string;
using namespace std;
template class std::vector<int>;
static_assert(sizeof(struct Tnowhere*) > 0);
}
)"),
            (std::vector<std::string>{"merantok::Touter@2"}));
}

TEST(TypeScan, CommentsLiteralsAndDirectivesHideWhatTheyHold) {
  // The outer literal uses the delimiter x because the text holds a raw string's own )" ending. A
  // brace or quote wrongly counted in any of these lines would upset the nesting and lose Tseen;
  // its line, 15, also shows that block comments, raw strings and continued directives still count
  // their lines.
  EXPECT_EQ(Declared(R"x(namespace merantok {
// struct Tcommented {};
/* struct Tblock {
}; */
const char* kText = "struct Tquoted { \" };";
const char* kRaw = R"(struct Traw {
} "quoted" )";
const char kBrace = '{';
const char kQuote = '\'';
constexpr long kMillion = 1'000'000;
#define MAKE_PLAIN struct Tdefined { \
  }
#if 0
#endif
struct Tseen {};
}
)x"),
            (std::vector<std::string>{"merantok::Tseen@15"}));
}

TEST(TypeScan, TemplatesAndTheirParameterKinds) {
  // The ">" in (3 > 2 ? 4 : 5) is a comparison inside parentheses and must not end the parameter
  // list.
  const TscannedFile scanned = ScanTypes(R"(namespace merantok {
template <typename T, std::size_t kCount = (3 > 2 ? 4 : 5), typename... Rest>
class Tgrid {};
template <template <typename> class Holder, std::integral I>
using Tkept = Holder<I>;
template <typename T>
T Twice(T t) { return t + t; }
struct Tafter {};
template <typename T>
constexpr bool kAlways = true;
struct Tlast {};
}
)");
  ASSERT_EQ(scanned.types.size(), 4u);
  EXPECT_TRUE(scanned.types[0].is_template);
  // Names and default values are dropped, while the dots of a pack stay with its kind.
  EXPECT_EQ(scanned.types[0].parameters,
            (std::vector<std::string>{"typename", "std::size_t", "typename..."}));
  EXPECT_TRUE(scanned.types[1].is_template);
  EXPECT_EQ(scanned.types[1].parameters,
            (std::vector<std::string>{"template<typename>class", "std::integral"}));
  // A function or variable template leaves the next class a plain one.
  EXPECT_EQ(scanned.types[2].name, "Tafter");
  EXPECT_FALSE(scanned.types[2].is_template);
  EXPECT_EQ(scanned.types[3].name, "Tlast");
  EXPECT_FALSE(scanned.types[3].is_template);
}

TEST(TypeScan, ClassesThatAMacroDeclares) {
  const std::string text = R"(#pragma once
#define MAKE_FAULT(Name)             \
  class Name : public EFault {       \
   public:                           \
    using EFault::EFault;            \
  }
#define TWO(A, B) class A : public B {}
#define NONE(Name) int Name = 0
namespace merantok {
MAKE_FAULT(EBroken);
NONE(kZero);
}
)";
  const std::vector<TclassMacro> macros = ClassMacros(text);
  // TWO takes two arguments and NONE declares a variable, so neither counts as a class-declaring
  // macro.
  ASSERT_EQ(macros.size(), 1u);
  EXPECT_EQ(macros[0].name, "MAKE_FAULT");
  EXPECT_EQ(macros[0].bases, (std::vector<std::string>{"EFault"}));
  const TscannedFile scanned = ScanTypes(text, macros);
  ASSERT_EQ(scanned.types.size(), 1u);
  EXPECT_EQ(scanned.types[0].name, "EBroken");
  EXPECT_EQ(scanned.types[0].line, 10);
  EXPECT_EQ(scanned.types[0].bases, (std::vector<std::string>{"EFault"}));
  // Without the macro's definition the use declares nothing.
  EXPECT_TRUE(ScanTypes(text).types.empty());
}

TEST(TypeScan, LinkageBlocksAreTheirNamespacesOwn) {
  // A linkage block adds nothing to the space, so Tcall stays global, and the form without braces
  // still declares its type.
  EXPECT_EQ(Declared(R"(extern "C" {
struct Tcall {};
}
namespace merantok {
extern "C" struct Tlinked;
}
)"),
            (std::vector<std::string>{"Tcall@2", "merantok::Tlinked@5 fwd"}));
}

}  // namespace
}  // namespace merantok::names
