/*
 * Splits a typed number into signs and digit runs in one left-to-right pass, and converts them
 * only once the whole token has proved valid.
 */
#include "host/decimal_text.h"

namespace merantok {

std::string_view TakeDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  return text.substr(start, pos - start);
}

bool ParseConsoleNumber(std::string_view token, Ext& value) {
  TdecimalParts number;
  std::size_t pos = 0;
  if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) {
    number.negative = token[pos] == '-';
    ++pos;
  }
  number.integer_digits = TakeDigits(token, pos);
  if (pos < token.size() && token[pos] == '.') {
    ++pos;
    number.fraction_digits = TakeDigits(token, pos);
  }
  if (pos < token.size() && (token[pos] == 'E' || token[pos] == 'e')) {
    ++pos;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) {
      number.exponent_negative = token[pos] == '-';
      ++pos;
    }
    number.exponent_digits = TakeDigits(token, pos);
    // "5e+" stops here, whereas "E5" passes with no digits before the mark and gives 0.
    if (number.exponent_digits.empty()) return false;
  }
  // Leftover text, such as the second point of "1.2.3", rejects the token and leaves value
  // untouched.
  if (pos != token.size()) return false;
  value = ToExtended(number);
  return true;
}

}  // namespace merantok
