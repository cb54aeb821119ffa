/*
 * Drives Console's two readers over in-memory text. Each test builds a Dialogue and reads from it
 * in sequence; every read also consumes the rest of its line, so the order of the expectations
 * matters.
 */
#include "host/console.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/errors.h"

namespace merantok {
namespace {

struct Dialogue {
  explicit Dialogue(std::string typed_text)
      : typed(std::move(typed_text)), in(typed), console(in, out) {}
  // Members initialise in declaration order: in is built from typed, and console keeps references
  // to in and out.
  std::string typed;
  InStream in;
  OutStream out;
  Console console;
};

TEST(Console, AnswerLinesEndAtCrLfCrOrLf) {
  Dialogue d("yes\r\nno\rmaybe\nlast");
  EXPECT_EQ(d.console.ReadAnswerLine(), "yes");
  EXPECT_EQ(d.console.ReadAnswerLine(), "no");
  EXPECT_EQ(d.console.ReadAnswerLine(), "maybe");
  EXPECT_EQ(d.console.ReadAnswerLine(), "last");
  EXPECT_EQ(d.console.ReadAnswerLine(), "");
}

TEST(Console, AnswerLineKeepsTwoHundredCharacters) {
  // The 50 characters past the limit are dropped with their line end, so the next read starts at
  // "next".
  Dialogue d(std::string(250, 'a') + "\r\nnext\r\n");
  EXPECT_EQ(d.console.ReadAnswerLine(), std::string(200, 'a'));
  EXPECT_EQ(d.console.ReadAnswerLine(), "next");
}

TEST(Console, NumbersSkipControlCharactersAndTheRestOfTheLine) {
  Dialogue d(" \t\r\n\r\n12 volts, please\r\n\x01\x02-2.5e1x\r\n.5\n");
  EXPECT_EQ(d.console.ReadNumber(), 12);
  // The rest of the line is skipped before the token is parsed, so after the throw the next read
  // starts at ".5".
  EXPECT_THROW(d.console.ReadNumber(), EInOutError);  // "-2.5e1x" is one token
  EXPECT_EQ(d.console.ReadNumber(), 0.5);
  EXPECT_EQ(d.console.ReadNumber(), 0);  // end of input
  EXPECT_EQ(d.console.ReadNumber(), 0);
}

// The literal is split because \x1a8 would be one hex escape.
TEST(Console, EndMarkEndsTheInput) {
  Dialogue d(
      "7\r\n\x1a"
      "8\r\n");
  EXPECT_EQ(d.console.ReadNumber(), 7);
  EXPECT_EQ(d.console.ReadNumber(), 0);
}

TEST(Console, AViewOfNothingIsAtOnceTheEndOfInput) {
  // A default view holds no pointer: the sanitized build stops on memchr
  // given one.
  InStream in{std::string_view{}};
  OutStream out;
  Console console(in, out);
  EXPECT_EQ(console.ReadAnswerLine(), "");
  EXPECT_EQ(console.ReadNumber(), 0);
}

TEST(Console, InvalidNumberIsResultCode106) {
  // The point is "." in any locale, so the comma makes the whole token invalid.
  Dialogue d("12,5\r\n");
  try {
    d.console.ReadNumber();
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), 106);
    EXPECT_EQ(error.Message(), "Invalid numeric input");
  }
}

}  // namespace
}  // namespace merantok
