// The resistor set file: resistor values, the power limit, the tolerance and
// remarks, one per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "catalogue/design.h"
#include "catalogue/element_table.h"
#include "host/console.h"
#include "host/float_ops.h"
#include "host/in_stream.h"

namespace merantok {

inline constexpr std::int32_t kMaxResistorSetLines = 490700;
// A line adds at most one single, so the line limit is what keeps AddSingle
// within the table's capacity.
static_assert(kMaxResistorSetLines <= kTableCapacity);
// A catalogue line goes into the same LineBuffer as a console answer; the
// rest of a longer line is skipped.
inline constexpr std::size_t kLineBufferSize = Console::kLineBufferSize;

// What a line is, decided by its first character alone (case-sensitive).
enum class TlineKind { kComment, kBlank, kRemark, kPower, kTolerance, kValue };
TlineKind KindOfLine(std::string_view line);

// Takes each remark line, its "#" included, for the report.
using Tremarks = std::function<void(std::string_view remark)>;

// Reads every line of the file into MainTable and the limits, handing remarks
// to `remarks` and echoing them and the values to the console, then closes
// the file and ends the console line of echoed values.
void ReadResistorSet(InStream& rset, Txset& MainTable, Tlimits& limits, char decimal_separator,
                     Console& console, const Tremarks& remarks);

// A resistor line: blanks, [+-], decimal digits or "$"/"0x"/"0X" and hex
// digits, nothing after; within the signed 64-bit range.
bool ParseResistorInteger(std::string_view line, std::int64_t& value);

// A "P" or "T" line after its letter became "0": blanks, digits, optionally
// the separator and digits, optionally E/e, a sign and digits, blanks.
bool ParseCatalogueDecimal(std::string_view line, char decimal_separator, Ext& value);

// A whole "P" or "T" line's number: the letter read as "0", the rest as
// above. False where the program stops on the line.
bool ParseLimitLine(std::string line, char decimal_separator, Ext& value);

}  // namespace merantok
