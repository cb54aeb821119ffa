/*
 * Finds the types a C++ text declares at namespace scope, without a compiler and without expanding
 * macros in general. The text goes through three stages: comments, literals and preprocessor lines
 * are blanked in place, the rest is cut into tokens with line numbers, and a parser walks the
 * tokens while it tracks which braces belong to namespaces. Directives are set aside on the way;
 * from them come the macros that define a class, which must be collected first and handed to the
 * scan, so that their uses count as declarations. Blanking keeps every line break, and the
 * reported lines depend on that.
 */
#include "tests/names/type_scan.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <utility>

namespace merantok::names {
namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Whether the quote at `at` opens a raw string: R"( with one of its prefixes.
bool OpensRawString(std::string_view text, std::size_t at) {
  // The whole word before the quote must be a prefix: R"(x)" opens a raw string, while a longer
  // name that merely ends in R does not.
  std::size_t start = at;
  while (start > 0 && IsWordChar(text[start - 1])) --start;
  const std::string_view prefix = text.substr(start, at - start);
  return prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
}

// Whether the apostrophe at `at` separates digits of a number (1'000).
bool SeparatesDigits(std::string_view text, std::size_t at) {
  // Walks back over the whole number, earlier separators included, to its first character. In
  // 1'000'000 both marks lead back to the "1"; in u8'a' the walk ends at "u", so the mark opens a
  // literal.
  std::size_t start = at;
  while (start > 0 &&
         (IsWordChar(text[start - 1]) || text[start - 1] == '\'' || text[start - 1] == '.')) {
    --start;
  }
  return start < at && std::isdigit(static_cast<unsigned char>(text[start])) != 0;
}

// The text with comments and what literals hold blanked out, their quotes and
// every line break kept, so that lines count as in the file.
std::string Blank(std::string_view text) {
  std::string out(text);
  const std::size_t n = text.size();
  const auto blank = [&out](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < out.size(); ++k) {
      if (out[k] != '\n') out[k] = ' ';
    }
  };
  // Where the literal opened at `at` by `quote` ends, past its closing quote.
  const auto literal_end = [&text, n](std::size_t at, char quote) {
    // A backslash skips the character after it, so the middle quote in "a\"b" does not end the
    // literal. A line break ends one that was not closed, which keeps a stray apostrophe in an
    // "#error" line from swallowing the lines below. The skip may overshoot the text, hence the
    // min.
    std::size_t k = at + 1;
    while (k < n && text[k] != quote && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
    return std::min(k + 1, n);
  };
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    const char next = i + 1 < n ? text[i + 1] : '\0';
    std::size_t end = i + 1;
    if (c == '/' && next == '/') {
      end = std::min(text.find('\n', i), n);
      blank(i, end);
    } else if (c == '/' && next == '*') {
      const std::size_t close = text.find("*/", i + 2);
      end = close == std::string_view::npos ? n : close + 2;
      blank(i, end);
    } else if (c == '"' && OpensRawString(text, i)) {
      // The closing mark is built from the delimiter: R"x(a)x" ends at )x" and not at the first
      // quote. Without an end, the rest of the text counts as the literal.
      const std::size_t open = std::min(text.find('(', i), n);
      const std::string close = ")" + std::string(text.substr(i + 1, open - i - 1)) + "\"";
      const std::size_t found = text.find(close, open);
      end = found == std::string_view::npos ? n : found + close.size();
      blank(i + 1, end - 1);
    } else if (c == '"' || (c == '\'' && !SeparatesDigits(text, i))) {
      end = literal_end(i, c);
      blank(i + 1, end - 1);
    }
    // Jumps past the whole comment or literal, so that a quote inside a comment, or "//" inside a
    // string, is not read as an opening.
    i = end;
  }
  return out;
}

struct Tprepared {
  std::string code;                     // with every preprocessor line blanked out
  std::vector<std::string> directives;  // each with its continued lines joined
};

Tprepared Prepare(std::string_view text) {
  // Blanking goes first, so a "#" at the start of a line within a comment or raw string is not
  // taken for a directive.
  Tprepared prepared{Blank(text), {}};
  std::string& code = prepared.code;
  bool continued = false;  // the line before ended in a backslash: the directive goes on
  for (std::size_t start = 0; start <= code.size();) {
    const std::size_t end = std::min(code.find('\n', start), code.size());
    const std::size_t first = std::min(code.find_first_not_of(" \t\r", start), end);
    // In a continued line a leading "#" belongs to the macro's body and opens no new directive.
    const bool opens = !continued && first < end && code[first] == '#';
    if (opens || continued) {
      std::size_t last = end;
      // Blanks at the line's end, a carriage return among them, are passed over before looking for
      // the backslash.
      while (last > start &&
             (code[last - 1] == ' ' || code[last - 1] == '\t' || code[last - 1] == '\r')) {
        --last;
      }
      continued = last > start && code[last - 1] == '\\';
      if (opens) prepared.directives.emplace_back();
      // The backslash is dropped and a blank put in its place, so words on two lines do not run
      // together. back() is there to append to, since continued is set only once a directive has
      // been opened.
      prepared.directives.back() += code.substr(start, last - start - (continued ? 1 : 0)) + " ";
      // Only the directive itself goes; the code in all branches of an "#if" stays and is scanned,
      // and offsets and lines hold.
      for (std::size_t k = start; k < end; ++k) code[k] = ' ';
    }
    start = end + 1;
  }
  return prepared;
}

struct Ttoken {
  std::string text;  // a literal is its quotes alone: "" or ''
  int line = 0;
};

// Expects blanked text, where the next quote of the same kind closes a literal. Marks other than
// "::" and "..." come out one character at a time, so the ">>" that ends nested templates is two
// tokens and each closes one level.
std::vector<Ttoken> Tokens(const std::string& code) {
  std::vector<Ttoken> tokens;
  int line = 1;
  const std::size_t n = code.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = code[i];
    std::size_t end = i + 1;
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
      continue;
    }
    if (IsWordStart(c)) {
      while (end < n && IsWordChar(code[end])) ++end;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      // Takes in a sign only after an exponent letter, so 1e+5 is one token and 1+5 is three.
      while (end < n &&
             (IsWordChar(code[end]) || code[end] == '.' || code[end] == '\'' ||
              ((code[end] == '+' || code[end] == '-') &&
               std::string_view("eEpP").find(code[end - 1]) != std::string_view::npos))) {
        ++end;
      }
    } else if (c == ':' && i + 1 < n && code[i + 1] == ':') {
      end = i + 2;
    } else if (c == '.' && code.compare(i, 3, "...") == 0) {
      end = i + 3;
    } else if (c == '"' || c == '\'') {
      // What the literal held is blanked; a raw string's line breaks still count.
      while (end < n && code[end] != c) {
        if (code[end] == '\n') ++line;
        ++end;
      }
      // The token carries the line on which the literal ends.
      tokens.push_back({std::string(2, c), line});
      i = std::min(end + 1, n);
      continue;
    }
    tokens.push_back({code.substr(i, end - i), line});
    i = end;
  }
  return tokens;
}

bool IsWord(const std::string& text) { return !text.empty() && IsWordStart(text[0]); }

// Tokens as C++ reads them again, a blank only between two words.
std::string Joined(const std::vector<Ttoken>& tokens, std::size_t from, std::size_t to) {
  // The spacing matters to those who compare the result: tokens of "std :: vector < int >" give
  // "std::vector<int>", and "unsigned long" keeps its blank.
  std::string text;
  for (std::size_t k = from; k < to; ++k) {
    const std::string& piece = tokens[k].text;
    if (!text.empty() && IsWordChar(text.back()) && IsWordChar(piece[0])) text += ' ';
    text += piece;
  }
  return text;
}

// The parts of tokens [from, to) between commas outside brackets, each as
// the range of its tokens.
std::vector<std::pair<std::size_t, std::size_t>> CommaParts(const std::vector<Ttoken>& tokens,
                                                            std::size_t from, std::size_t to) {
  // "public Tpair<int, long>, Tother" gives two parts, as the first comma lies inside angle
  // brackets. An empty range gives none, so "template <>" has no parameters.
  std::vector<std::pair<std::size_t, std::size_t>> parts;
  // Angle brackets count only outside the others, where ">" is no comparison.
  int brackets = 0, angles = 0;
  std::size_t start = from;
  for (std::size_t k = from; k < to; ++k) {
    const std::string& t = tokens[k].text;
    if (t == "(" || t == "[" || t == "{") ++brackets;
    if (t == ")" || t == "]" || t == "}") --brackets;
    if (brackets == 0 && t == "<") ++angles;
    if (brackets == 0 && t == ">") --angles;
    if (t == "," && brackets == 0 && angles == 0) {
      parts.emplace_back(start, k);
      start = k + 1;
    }
  }
  if (start < to) parts.emplace_back(start, to);
  return parts;
}

// A class's bases from the tokens between its ":" and its body.
std::vector<std::string> Bases(const std::vector<Ttoken>& tokens, std::size_t from,
                               std::size_t to) {
  std::vector<std::string> bases;
  for (auto [start, end] : CommaParts(tokens, from, to)) {
    // Access words and "virtual" may come in either order, so all leading ones are dropped:
    // "public virtual std::exception" gives "std::exception".
    while (start < end && (tokens[start].text == "public" || tokens[start].text == "protected" ||
                           tokens[start].text == "private" || tokens[start].text == "virtual")) {
      ++start;
    }
    if (start < end) bases.push_back(Joined(tokens, start, end));
  }
  return bases;
}

// A template's parameters without their names and defaults ("typename",
// "std::uint64_t"), to be named afresh.
std::vector<std::string> ParameterKinds(const std::vector<Ttoken>& tokens, std::size_t from,
                                        std::size_t to) {
  std::vector<std::string> kinds;
  for (auto [start, end] : CommaParts(tokens, from, to)) {
    for (std::size_t k = start; k < end; ++k) {
      if (tokens[k].text == "=") {
        end = k;
        break;
      }
    }
    // The last word is a name unless it stands alone or completes a qualified type. "typename T =
    // int" gives "typename" and "std::uint64_t N" gives "std::uint64_t", while an unnamed
    // "std::uint64_t" stays as it is.
    const bool named =
        end - start > 1 && IsWord(tokens[end - 1].text) && tokens[end - 2].text != "::";
    kinds.push_back(Joined(tokens, start, named ? end - 1 : end));
  }
  return kinds;
}

// Each handler takes the index of the token it starts at and returns the index to go on from.
// Handlers for types and aliases stop at the "{" or ";" instead of passing it, because Run has to
// see it to open a scope or end the declaration.
class Tparser {
 public:
  Tparser(std::vector<Ttoken> tokens, const std::vector<TclassMacro>& macros)
      : tokens_(std::move(tokens)), macros_(macros) {}

  // Good for one call, as the result is moved out at the end.
  TscannedFile Run() {
    std::size_t i = 0;
    while (i < tokens_.size()) {
      const std::string& t = tokens_[i].text;
      // Braces come before the depth test: within a class or function body the other tokens are
      // skipped, but its braces must still be counted to find its end.
      if (t == "{" || t == "}" || t == ";") {
        if (t == "{") Open(0, false);
        if (t == "}") Close();
        // A template head lasts until its declaration ends, so the head of a function template
        // does not pass to the next type.
        template_ = false;
        ++i;
      } else if (depth_in_other_ > 0) {
        ++i;
      } else if (t == "namespace") {
        i = Namespace(i);
      } else if (t == "template") {
        i = Template(i);
      } else if (t == "class" || t == "struct" || t == "union" || t == "enum") {
        i = TypeHead(i);
      } else if (t == "using") {
        i = Using(i);
      } else if (t == "typedef") {
        i = Typedef(i);
      } else if (t == "extern" && Is(i + 1, "\"\"") && Is(i + 2, "{")) {
        // Treated as a namespace that adds no name, so types inside the braces still count as
        // declared at namespace scope. The literal's content is blanked, hence the bare quotes.
        Open(0, true);
        i += 3;
      } else {
        i = MacroClass(i);
      }
    }
    return std::move(scanned_);
  }

 private:
  bool Is(std::size_t k, std::string_view text) const {
    return k < tokens_.size() && tokens_[k].text == text;
  }
  bool IsName(std::size_t k) const { return k < tokens_.size() && IsWord(tokens_[k].text); }
  std::size_t Find(std::size_t k, std::string_view text) const {
    while (k < tokens_.size() && tokens_[k].text != text) ++k;
    return k;
  }

  // Past the matching ">" of the "<" at `k`; a ">" inside parentheses is a
  // comparison.
  std::size_t PastAngles(std::size_t k) const {
    // Stops at a ";" or "{" if the brackets do not close before it, so a misread "<" cannot run
    // through the rest of the file.
    int angles = 0, parens = 0;
    for (; k < tokens_.size(); ++k) {
      const std::string& t = tokens_[k].text;
      if (t == "(") ++parens;
      if (t == ")") --parens;
      if (parens == 0 && t == "<") ++angles;
      if (parens == 0 && t == ">" && --angles == 0) return k + 1;
      if (t == ";" || t == "{") return k;
    }
    return k;
  }

  std::string Space() const {
    std::string space;
    for (const std::string& part : parts_) space += (space.empty() ? "" : "::") + part;
    return space;
  }

  void Open(std::size_t parts, bool is_namespace) {
    // Close undoes exactly this: "namespace a::b {" adds two parts under one brace, and its "}"
    // takes both away. parts_ is as long as the sum over the open scopes, so the resize cannot go
    // below zero.
    scopes_.push_back({is_namespace, parts});
    if (!is_namespace) ++depth_in_other_;
  }

  void Close() {
    if (scopes_.empty()) return;
    const Tscope scope = scopes_.back();
    scopes_.pop_back();
    if (!scope.is_namespace) --depth_in_other_;
    parts_.resize(parts_.size() - scope.parts);
  }

  // Must run before the type's own brace is opened, since the space is read from the scopes open
  // now. Clearing template_ keeps the parameters from reaching the next declaration.
  void Declare(TdeclaredType type, std::size_t name_at) {
    type.name = tokens_[name_at].text;
    type.line = tokens_[name_at].line;
    type.space = Space();
    type.is_template = template_;
    if (template_) type.parameters = parameters_;
    template_ = false;
    scanned_.types.push_back(std::move(type));
  }

  std::size_t Namespace(std::size_t i) {
    std::size_t k = i + 1;
    std::vector<std::string> names;
    for (; IsName(k) || Is(k, "::"); ++k) {
      if (IsName(k) && tokens_[k].text != "inline") names.push_back(tokens_[k].text);
    }
    // "namespace fs = std::filesystem;" opens no scope and is skipped up to its ";".
    if (!Is(k, "{")) return Is(k, "=") ? Find(k, ";") : k;
    if (names.empty()) names.emplace_back(kUnnamed);
    parts_.insert(parts_.end(), names.begin(), names.end());
    Open(names.size(), true);
    const std::string space = Space();
    if (std::find(scanned_.spaces.begin(), scanned_.spaces.end(), space) == scanned_.spaces.end()) {
      scanned_.spaces.push_back(space);
    }
    return k + 1;
  }

  std::size_t Template(std::size_t i) {
    // An explicit instantiation declares nothing new.
    if (!Is(i + 1, "<")) return Find(i, ";");
    // Jumping past the list also keeps "class T" inside it from being read as a type's head. past
    // - 1 is the closing ">", left out of the parameters.
    const std::size_t past = PastAngles(i + 1);
    template_ = true;
    parameters_ = ParameterKinds(tokens_, i + 2, past - 1);
    return past;
  }

  std::size_t TypeHead(std::size_t i) {
    TdeclaredType type;
    std::size_t k = i + 1;
    if (tokens_[i].text == "enum") {
      type.kind = TtypeKind::kEnum;
      if (Is(k, "class") || Is(k, "struct")) ++k;
    }
    // Attributes and alignment between the key and the name.
    while (Is(k, "[") || Is(k, "alignas") || Is(k, "__attribute__")) {
      if (Is(k, "[")) {
        // In "[[nodiscard]]" the first "]" is found and both are passed.
        k = Find(k, "]") + 2;
      } else {
        int parens = 0;
        for (++k; k < tokens_.size(); ++k) {
          if (Is(k, "(")) ++parens;
          if (Is(k, ")") && --parens == 0) break;
        }
        ++k;
      }
    }
    // An unnamed class, a name qualified by another scope or a template's
    // version for given arguments ("struct Tbox<T*>") declares no name here.
    if (!IsName(k) || Is(k + 1, "::") || Is(k + 1, "<")) {
      template_ = false;
      return k;
    }
    const std::size_t name_at = k++;
    if (Is(k, "final")) ++k;
    if (Is(k, ";")) {
      Declare(std::move(type), name_at);
      return k;
    }
    if (Is(k, ":")) {
      std::size_t body = k + 1;
      while (body < tokens_.size() && !Is(body, "{") && !Is(body, ";")) ++body;
      // After an enum's name the ":" brings the underlying type, which is skipped and not kept as
      // a base.
      if (type.kind == TtypeKind::kClass) type.bases = Bases(tokens_, k + 1, body);
      k = body;
    }
    if (!Is(k, "{") && !Is(k, ";")) {
      // The key names a type in another declaration ("struct stat* s").
      template_ = false;
      return k;
    }
    // An enum with an underlying type may still end in ";", which makes it a declaration only.
    type.definition = Is(k, "{");
    Declare(std::move(type), name_at);
    return k;
  }

  std::size_t Using(std::size_t i) {
    // Lets through only "using Name = ..."; "using std::string;" and "using namespace" bring in
    // names declared elsewhere.
    if (!IsName(i + 1) || !Is(i + 2, "=") || Is(i + 1, "namespace")) {
      template_ = false;
      return Find(i, ";");
    }
    const std::size_t end = Find(i + 3, ";");
    TdeclaredType type;
    type.kind = TtypeKind::kAlias;
    type.definition = true;
    type.aliased = Joined(tokens_, i + 3, end);
    Declare(std::move(type), i + 1);
    return end;
  }

  std::size_t Typedef(std::size_t i) {
    std::size_t end = i + 1;
    while (end < tokens_.size() && !Is(end, ";") && !Is(end, "{")) ++end;
    // A typedef with a class body declares through the class.
    if (!Is(end, ";")) return i + 1;
    std::size_t name_at = end;
    // Looks for a pointer or reference to a function or array first: in "typedef int
    // (*Tcall)(int);" the name follows "(*", and the aliased text becomes "int(*)(int)".
    for (std::size_t k = i + 1; k + 2 < end; ++k) {
      if (Is(k, "(") && (Is(k + 1, "*") || Is(k + 1, "&")) && IsName(k + 2)) {
        name_at = k + 2;
        break;
      }
    }
    if (name_at == end) {
      // Otherwise the last word before a "[" is the name: "typedef unsigned char Tkey[16];"
      // declares Tkey for "unsigned char[16]".
      for (std::size_t k = i + 1; k < end && !Is(k, "["); ++k) {
        if (IsName(k)) name_at = k;
      }
    }
    if (name_at == end) return end;
    TdeclaredType type;
    type.kind = TtypeKind::kAlias;
    type.definition = true;
    type.aliased = Joined(tokens_, i + 1, name_at) + Joined(tokens_, name_at + 1, end);
    Declare(std::move(type), name_at);
    return end;
  }

  std::size_t MacroClass(std::size_t i) {
    // With "MAKE_FATAL(EZeroDivide)" and a collected macro of that name, declares EZeroDivide with
    // the macro's bases and goes on past the ")". Whatever else gets here is passed one token at a
    // time.
    if (Is(i + 1, "(") && IsName(i + 2) && Is(i + 3, ")")) {
      for (const TclassMacro& macro : macros_) {
        if (macro.name != tokens_[i].text) continue;
        TdeclaredType type;
        type.definition = true;
        type.bases = macro.bases;
        Declare(std::move(type), i + 2);
        return i + 4;
      }
    }
    return i + 1;
  }

  struct Tscope {
    bool is_namespace;
    std::size_t parts;  // how many names it added to the namespace's
  };

  std::vector<Ttoken> tokens_;
  // A reference, so the caller's list must outlive the parser.
  const std::vector<TclassMacro>& macros_;
  std::vector<Tscope> scopes_;
  std::vector<std::string> parts_;
  int depth_in_other_ = 0;  // braces open that are not a namespace's
  bool template_ = false;   // the declaration under way follows "template <...>"
  // Holds the last template head read and is valid only while template_ is set.
  std::vector<std::string> parameters_;
  TscannedFile scanned_;
};

}  // namespace

std::vector<TclassMacro> ClassMacros(std::string_view text) {
  std::vector<TclassMacro> macros;
  for (const std::string& directive : Prepare(text).directives) {
    const std::vector<Ttoken> tokens = Tokens(directive);
    const auto is = [&tokens](std::size_t k, std::string_view piece) {
      return k < tokens.size() && tokens[k].text == piece;
    };
    // Only macros with exactly one parameter qualify, the form MacroClass looks for in the code.
    if (!is(0, "#") || !is(1, "define") || tokens.size() < 6 || !is(3, "(") || !is(5, ")")) {
      continue;
    }
    const std::string& parameter = tokens[4].text;
    // For "#define MAKE_FATAL(Name) class Name : public EFatal {}" the key is token 6, the ":"
    // token 8 and the "{" token 11; tokens 9 and 10 give the base "EFatal". The first class named
    // by the parameter settles it.
    for (std::size_t k = 6; k + 1 < tokens.size(); ++k) {
      if ((is(k, "class") || is(k, "struct")) && is(k + 1, parameter)) {
        TclassMacro macro{tokens[2].text, {}};
        if (is(k + 2, ":")) {
          std::size_t body = k + 3;
          while (body < tokens.size() && !is(body, "{")) ++body;
          macro.bases = Bases(tokens, k + 3, body);
        }
        macros.push_back(std::move(macro));
        break;
      }
    }
  }
  return macros;
}

// A macro missing from macros is no error: its uses are passed over and the classes they define do
// not appear in the result.
TscannedFile ScanTypes(std::string_view text, const std::vector<TclassMacro>& macros) {
  return Tparser(Tokens(Prepare(text).code), macros).Run();
}

}  // namespace merantok::names
