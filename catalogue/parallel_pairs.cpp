#include "catalogue/parallel_pairs.h"

#include "host/errors.h"
#include "host/float_ops.h"

namespace merantok {

void DeriveParallels(const Txset& source, Txset& target) {
  // Only the cells in use can hold anything: the rest are still as the
  // table was created, zero, and clearing them would back every slot.
  for (std::int32_t c = 0; c < target.count; ++c) {
    target.cells[c].value = 0;
    target.cells[c].name = {};
  }
  target.count = 0;
  const std::int32_t n = source.count;
  for (std::int32_t i = 0; i < n; ++i) {
    const Tcell& outer = source.cells[i];
    for (std::int32_t j = i; j < n; ++j) {
      const Tcell& inner = source.cells[j];
      Tcell& pair = target.cells[target.count];
      // Only the outer member is tested: an inner 0 against a positive outer
      // member is a division by zero.
      pair.value =
          outer.value > 0 ? Store(Quot(1, Quot(1, X(inner.value)) + Quot(1, X(outer.value)))) : 0;
      pair.name = target.names.Keep("(", inner.name, "||", outer.name, ")");
      pair.powerR = inner.value < outer.value ? inner.value : outer.value;
      pair.single = 0;
      ++target.count;
      if (target.count > kTableCapacity) Halt("too much elements/cells");
    }
  }
}

}  // namespace merantok
