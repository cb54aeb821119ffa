#include "host/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace merantok {
namespace {

// What every byte class becomes: escapes for what JSON forbids raw, UTF-8
// kept whole, and U+FFFD for each byte that starts no well-formed sequence
// (overlong forms, surrogates, beyond U+10FFFF, cut short, stray
// continuations), the bytes after it read afresh.
TEST(JsonWriter, StringsEscapeWhatJsonForbidsAndReplaceWhatIsNoUtf8) {
  const struct {
    std::string text, json;
  } cases[] = {
      {"", R"j("")j"},
      {"4k7 (220||100)", R"j("4k7 (220||100)")j"},
      {"say \"hi\" \\ /", R"j("say \"hi\" \\ /")j"},
      {std::string("\0\x01\t\n\r\x1f\x7f", 7), R"j("\u0000\u0001\u0009\u000a\u000d\u001f\u007f")j"},
      {"\xc2\xa0 \xce\xa9 \xe2\x82\xac \xf0\x9f\x94\x8c \xf4\x8f\xbf\xbf",
       "\"\xc2\xa0 \xce\xa9 \xe2\x82\xac \xf0\x9f\x94\x8c \xf4\x8f\xbf\xbf\""},
      {"\xc0\x80", R"j("\ufffd\ufffd")j"},                      // overlong NUL
      {"\xe0\x9f\xbf", R"j("\ufffd\ufffd\ufffd")j"},            // overlong three bytes
      {"\xed\xa0\x80", R"j("\ufffd\ufffd\ufffd")j"},            // a surrogate
      {"\xf4\x90\x80\x80", R"j("\ufffd\ufffd\ufffd\ufffd")j"},  // beyond U+10FFFF
      {"\xf5\xff", R"j("\ufffd\ufffd")j"},
      {"\xe2\x82", R"j("\ufffd\ufffd")j"},    // cut short at the end
      {"\xe2\x82x", R"j("\ufffd\ufffdx")j"},  // cut short by a plain byte
      {"\x80\xbf\xce\xa9", "\"\\ufffd\\ufffd\xce\xa9\""},
  };
  for (const auto& c : cases) {
    std::string out = "[";
    JsonString(out, c.text);
    EXPECT_EQ(out, "[" + c.json) << c.json;
  }
}

// The commas stand between the members and elements of each level, never
// after a key, before the first, or after the last; a closed level leaves
// its parent's count going on.
TEST(JsonWriter, CommasSeparateTheMembersOfEachLevel) {
  std::string out;
  TjsonWriter json(out);
  json.BeginObject();
  json.Key("empty_object").BeginObject().EndObject();
  json.Key("empty_array").BeginArray().EndArray();
  json.Key("a").BeginArray();
  json.Number("1").String("two").Null().Bool(true).Bool(false);
  json.BeginObject().Key("x").Number("-0.5").Key("y").BeginArray().Number("2").EndArray();
  json.EndObject();
  json.BeginArray().BeginArray().EndArray().BeginObject().EndObject().EndArray();
  json.EndArray();
  json.Key("last\"name").Number("1e3");
  json.EndObject();
  EXPECT_EQ(out, R"j({"empty_object":{},"empty_array":[],"a":[1,"two",null,true,false,)j"
                 R"j({"x":-0.5,"y":[2]},[[],{}]],"last\"name":1e3})j");
}

// The writer appends to what the caller holds, and one writer a line gives
// JSON lines.
TEST(JsonWriter, AppendsToTheCallersText) {
  std::string out = "prefix ";
  for (const char* name : {"a", "b"}) {
    TjsonWriter json(out);
    json.BeginObject().Key(name).String(name).EndObject();
    out += '\n';
  }
  EXPECT_EQ(out, "prefix {\"a\":\"a\"}\n{\"b\":\"b\"}\n");
}

}  // namespace
}  // namespace merantok
