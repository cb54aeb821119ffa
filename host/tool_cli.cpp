/*
 * Turns a tool's option table into parsed arguments and aligned help text, and reports usage and
 * write failures with their exit statuses. Parse resolves each option word through Find and stores
 * a pointer to the table entry, so Has and Value match an option even when it was given by its
 * alias. The results hold pointers and views, so the table and the argument text must outlive
 * them. Print hands a fatal write error to WriteFailed, which words it through Complain.
 */
#include "host/tool_cli.h"

#include <algorithm>
#include <cstdio>

#include "host/os_file.h"
#include "host/out_stream.h"
#include "host/version.h"

namespace merantok::cli {

namespace {

const Toption* Find(std::span<const Toption> table, std::string_view name) {
  for (const Toption& option : table) {
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  return nullptr;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

// Lines of `text` after the first, each indented to `column`.
std::string Indented(std::string_view text, std::size_t column) {
  // The first line is returned too, unindented, because the caller's head already fills that
  // column; empty text still yields one line end.
  std::string lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    if (start > 0) lines += std::string(column, ' ');
    // On the last line end is npos, and substr cuts the oversized count to what remains.
    lines += text.substr(start, end - start);
    lines += '\n';
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

// Compares table names only, so asking for an alias finds nothing.
bool Targuments::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(),
                     [name](const Tgiven& given) { return given.option->name == name; });
}

// An absent option gives nullopt, while a switch that was given gives an empty view.
std::optional<std::string_view> Targuments::Value(std::string_view name) const {
  for (const Tgiven& given : options) {
    if (given.option->name == name) return given.value;
  }
  return std::nullopt;
}

Targuments Parse(std::span<const Toption> table, std::span<const std::string_view> args) {
  Targuments parsed;
  bool only_operands = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (only_operands || arg == "-" || !arg.starts_with("-")) {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_operands = true;
      continue;
    }
    if (arg == "-h" && Find(table, "--help")) arg = "--help";
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Only the first '=' splits: "--output=a=b" has the value "a=b".
    if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    const Toption* option = Find(table, name);
    if (!option) throw EUsage("unknown option " + Quoted(name));
    const std::string_view spelled = name;
    // From here the table's name stands for any alias, so "-o a --output b" counts as a repeat;
    // spelled keeps what was typed for the message.
    name = option->name;
    if (parsed.Has(name)) throw EUsage(std::string(spelled) + " given twice");
    if (option->value.empty()) {
      if (value) throw EUsage(std::string(name) + " takes no value");
      // Gives a switch an engaged value, which the dereference at the push below relies on.
      value = std::string_view();
    } else if (!value) {
      if (i + 1 == args.size()) throw EUsage(std::string(name) + " needs a value");
      // "--top --tabel": a word that looks like a long option is no value
      // (negative numbers have one dash; "--output=--odd" still takes it).
      const std::string_view next = args[i + 1];
      // The size test lets a bare "--" through as a value.
      if (next.starts_with("--") && next.size() > 2) {
        const std::string_view next_name = next.substr(0, next.find('='));
        if (!Find(table, next_name)) throw EUsage("unknown option " + Quoted(next_name));
        throw EUsage(std::string(name) + " needs a value, not the option " + Quoted(next));
      }
      // Advancing i consumes the word, so the loop does not read it again as an operand.
      value = args[++i];
    }
    parsed.options.push_back({option, *value, spelled});
  }
  return parsed;
}

std::string OptionLines(std::span<const Toption> table) {
  std::size_t width = 0;
  for (const Toption& option : table) {
    // The 2 is for ", " and the 1 below for the space before the placeholder: "-o, --output FILE"
    // is 4 + 8 + 5 = 17 wide, so its meaning starts at column 21.
    const std::size_t alias = option.alias.empty() ? 0 : option.alias.size() + 2;
    const std::size_t value = option.value.empty() ? 0 : option.value.size() + 1;
    width = std::max(width, alias + option.name.size() + value);
  }
  const std::size_t column = 2 + width + 2;
  std::string lines;
  for (const Toption& option : table) {
    // A short form goes before the name, another long name after it.
    const bool short_alias = !option.alias.empty() && !option.alias.starts_with("--");
    std::string head = "  ";
    if (short_alias) {
      head += option.alias;
      head += ", ";
    }
    head += option.name;
    if (!option.alias.empty() && !short_alias) {
      head += ", ";
      head += option.alias;
    }
    if (!option.value.empty()) {
      head += ' ';
      head += option.value;
    }
    // Only ever pads, since column exceeds the widest head by the gap of two.
    head.resize(column, ' ');
    std::string meaning(option.meaning);
    if (!option.fallback.empty()) {
      meaning += " (default ";
      meaning += option.fallback;
      meaning += ')';
    }
    lines += head + Indented(meaning, column);
  }
  return lines;
}

std::string StatusLines(std::span<const Tstatus> statuses) {
  std::string lines = "Exit status:\n";
  for (const Tstatus& status : statuses) {
    std::string head = "  ";
    head += std::to_string(status.code);
    head += "  ";
    lines += head + Indented(status.meaning, head.size());
  }
  return lines;
}

std::string CantRead(std::string_view name, int code) {
  std::string message = "can't read ";
  message += name;
  message += ": ";
  // The copy supplies the terminating null that a string_view does not promise.
  message += os::IsDirectory(std::string(name).c_str())
                 ? std::string("it is a directory, not a file")
                 : InOutMessage(code);
  return message;
}

void Ttool::Complain(std::string_view message) const {
  const std::string line = std::string(name_) + ": " + std::string(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

int Ttool::Usage(std::string_view message) const {
  Complain(message);
  std::string hint = "Try '";
  hint += name_;
  hint += " --help'.\n";
  std::fputs(hint.c_str(), stderr);
  return kBadArguments;
}

std::string Ttool::VersionText() const { return std::string(name_) + " " + kVersion + "\n"; }

int Ttool::Print(std::string_view text) const {
  try {
    OutStream out(os::StdOut(), false);
    out.Write(text);
    // Flushing inside the try lets a failure of the buffered write reach the handler below.
    out.Flush();
  } catch (const EFatal& error) {
    return WriteFailed("the output", error);
  }
  return 0;
}

int Ttool::WriteFailed(std::string_view what, const EFatal& error) const {
  // Null for a fatal error of another kind, which then goes straight to the message.
  const auto* io = dynamic_cast<const EInOutError*>(&error);
  if (io && os::IsBrokenPipe(io->Code())) os::EndForBrokenPipe();
  std::string message = "can't write ";
  message += what;
  message += ": ";
  message += error.Message();
  Complain(message);
  return kWriteFailed;
}

}  // namespace merantok::cli
