// The preferred-number series of resistor values: each decade's values as
// two or three significant digits, exactly as the standard tables give them.
#pragma once

#include <span>
#include <string_view>

namespace merantok::maker {

struct Eseries {
  std::string_view name;  // "E24"
  int digits;             // significant digits of each table value: 2 or 3
  // One decade, ascending: 10..91 for two digits, 100..988 for three.
  std::span<const int> decade;
  // The tolerance the series is designated for, in thousandths of a percent.
  long long tolerance_milli;
};

std::span<const Eseries> AllSeries();

// The series of that name, "E24" or "e24"; nullptr when there is none.
const Eseries* FindSeries(std::string_view name);

}  // namespace merantok::maker
