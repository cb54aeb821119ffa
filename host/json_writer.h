// JSON text as the tools write it: objects, arrays, strings, and numbers
// given as their digits, on one line without blanks, the commas put in by
// the writer rather than by each document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace merantok {

// `text` as a JSON string, quotes included, appended to `out`; bytes that
// are no UTF-8 become U+FFFD.
void JsonString(std::string& out, std::string_view text);

// Writes into a string the caller owns; each Key is followed by exactly one
// value. A member without its Key, or a close that does not match its open,
// is a caller's fault the asserts catch.
class TjsonWriter {
 public:
  explicit TjsonWriter(std::string& out) : out_(out) {}

  TjsonWriter& BeginObject() { return Open('{', true); }
  TjsonWriter& EndObject() { return Close('}', true); }
  TjsonWriter& BeginArray() { return Open('[', false); }
  TjsonWriter& EndArray() { return Close(']', false); }
  // The name of the open object's next member.
  TjsonWriter& Key(std::string_view name);
  TjsonWriter& String(std::string_view text);
  // A number's text, written as it is: the caller's digits are the value.
  TjsonWriter& Number(std::string_view text);
  TjsonWriter& Bool(bool value);
  TjsonWriter& Null();

 private:
  // The nesting the bit masks below can follow; the tools' documents are
  // four levels deep.
  static constexpr int kMaxDepth = 64;

  TjsonWriter& Open(char bracket, bool object);
  TjsonWriter& Close(char bracket, bool object);
  // The comma before a member or an element that has one before it.
  void Separate();
  void BeforeValue();
  bool InObject() const;

  std::string& out_;
  int depth_ = 0;
  std::uint64_t objects_ = 0;  // bit d - 1: level d is an object
  std::uint64_t written_ = 0;  // bit d - 1: level d holds a member already
  bool after_key_ = false;
};

}  // namespace merantok
