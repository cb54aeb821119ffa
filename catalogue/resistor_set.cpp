/*
 * Reads a resistor set line by line into the main table and the limits. ReadResistorSet fetches a
 * line, KindOfLine picks its branch from the first character, and the two parsers turn the text
 * into an integer resistance or an extended number. The parsers report bad text by returning false
 * and leave the output value unwritten; the reading code turns that into a convert error that
 * quotes the line. One string serves for all lines, so a line's text is good only until the next
 * one is read.
 */
#include "catalogue/resistor_set.h"

#include <limits>
#include <string>

#include "host/decimal_text.h"
#include "host/errors.h"

namespace merantok {

namespace {

constexpr int kCR = '\r';
constexpr int kLF = '\n';
// Sixteen hex digits fill 64 bits; one more would push the top digit out of the magnitude.
constexpr int kMaxHexDigits = 16;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the space character counts as blank, so a tab stops the scan and makes the line invalid.
std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  return pos;
}

// A catalogue line ends at CR only (an LF right after it belongs to the line
// end); an LF alone is an ordinary character.
void ReadLine(InStream& rset, std::string& line) {
  line.clear();
  for (;;) {
    const int c = rset.Get();
    // A last line without CR is still handed on with whatever was collected.
    if (c == InStream::kEnd) return;
    if (c == kCR) {
      if (rset.Peek() == kLF) rset.Get();
      return;
    }
    // Characters past the buffer size are read but dropped, so the next call starts at the next
    // line and not in the middle of this one.
    if (line.size() < kLineBufferSize) line += static_cast<char>(c);
  }
}

Ext ReadLimitLine(const std::string& line, char decimal_separator) {
  Ext value = 0;
  if (!ParseLimitLine(line, decimal_separator, value)) {
    // The text is quoted as it was parsed, with 0 in place of the letter: "P12x" is reported as
    // '012x'. The line must hold at least its letter.
    ThrowConvertError("'0" + line.substr(1) + "' is not a valid floating point value");
  }
  return value;
}

}  // namespace

// Takes its own copy because the first character is overwritten; the line must not be empty.
// "P250" becomes "0250" and gives 250, a bare "P" gives 0, and "P-5" becomes "0-5" and fails.
bool ParseLimitLine(std::string line, char decimal_separator, Ext& value) {
  line[0] = '0';
  return ParseCatalogueDecimal(line, decimal_separator, value);
}

TlineKind KindOfLine(std::string_view line) {
  if (line.empty()) return TlineKind::kBlank;
  switch (line[0]) {
    case ';':
      return TlineKind::kComment;
    case '#':
      return TlineKind::kRemark;
    case 'P':
      return TlineKind::kPower;
    case 'T':
      return TlineKind::kTolerance;
    default:
      // A lower-case "p250" or a "P" after a blank also ends up here and then fails as an integer.
      return TlineKind::kValue;
  }
}

bool ParseResistorInteger(std::string_view line, std::int64_t& value) {
  std::size_t pos = SkipBlanks(line, 0);
  bool negative = false;
  if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
    negative = line[pos] == '-';
    ++pos;
  }
  std::uint64_t magnitude = 0;
  const bool hex =
      line.substr(pos, 1) == "$" || line.substr(pos, 2) == "0x" || line.substr(pos, 2) == "0X";
  if (hex) {
    pos += line[pos] == '$' ? 1 : 2;
    const std::size_t start = pos;
    int significant = 0;
    for (; pos < line.size(); ++pos) {
      const int digit = HexDigit(line[pos]);
      if (digit < 0) return false;
      // Leading zeros do not count towards the sixteen digits, so a long run of them is accepted.
      if (significant > 0 || digit != 0) ++significant;
      if (significant > kMaxHexDigits) return false;
      magnitude = magnitude << 4 | static_cast<std::uint64_t>(digit);
    }
    if (pos == start) return false;
  } else {
    const std::string_view digits = TakeDigits(line, pos);
    if (digits.empty() || pos != line.size()) return false;
    // The negative range reaches one further: 2^63 against 2^63 - 1.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (char c : digits) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      // Tested before multiplying, so the magnitude cannot pass the limit. For 9223372036854775808
      // the last digit 8 allows at most 922337203685477579 before it, and the magnitude is already
      // 922337203685477580.
      if (magnitude > (limit - digit) / 10) return false;
      magnitude = magnitude * 10 + digit;
    }
  }
  // Two's complement wrap: a 16-digit hex value may stand for a negative one.
  value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

bool ParseCatalogueDecimal(std::string_view line, char decimal_separator, Ext& value) {
  TdecimalParts number;
  std::size_t pos = SkipBlanks(line, 0);
  number.integer_digits = TakeDigits(line, pos);
  if (pos < line.size() && line[pos] == decimal_separator) {
    ++pos;
    number.fraction_digits = TakeDigits(line, pos);
  }
  if (number.integer_digits.empty() && number.fraction_digits.empty()) return false;
  if (pos < line.size() && (line[pos] == 'E' || line[pos] == 'e')) {
    ++pos;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
      number.exponent_negative = line[pos] == '-';
      ++pos;
    }
    // The exponent digits may be missing: "01e" and "01e+" both read as 1.
    number.exponent_digits = TakeDigits(line, pos);
  }
  if (SkipBlanks(line, pos) != line.size()) return false;
  value = ToExtended(number);
  return true;
}

void ReadResistorSet(InStream& rset, Txset& MainTable, Tlimits& limits, char decimal_separator,
                     Console& console, const Tremarks& remarks) {
  std::string line;
  line.reserve(kLineBufferSize);
  // Comments and blank lines count towards the limit too, and reading stops there even when the
  // file goes on.
  for (std::int32_t lines = 0; lines < kMaxResistorSetLines && !rset.AtEnd(); ++lines) {
    ReadLine(rset, line);
    switch (KindOfLine(line)) {
      case TlineKind::kComment:
      case TlineKind::kBlank:
        break;
      case TlineKind::kRemark:
        remarks(line);
        console.Write(">");
        console.Line(line);
        break;
      case TlineKind::kPower:
        // The quotient is formed in extended precision and rounded once by Store; P250 gives 0.25.
        limits.Pmax = Store(Quot(ReadLimitLine(line, decimal_separator), 1000));
        break;
      case TlineKind::kTolerance:
        limits.TolPercent = Store(ReadLimitLine(line, decimal_separator));
        break;
      case TlineKind::kValue: {
        std::int64_t value = 0;
        if (!ParseResistorInteger(line, value)) {
          ThrowConvertError("'" + line + "' is not a valid integer value");
        }
        // Only the low 32 bits are kept: 4294967396 is 2^32 + 100 and is stored as 100.
        AddSingle(MainTable, static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        // The echo shows the line as typed, not the stored value, and comes after parsing, so a
        // bad line is not echoed.
        console.Out().Write(line);
        console.Write(",");
      }
    }
  }
  rset.Close();
  console.Line("");
}

}  // namespace merantok
