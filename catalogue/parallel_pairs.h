// Every parallel connection of two catalogue resistors.
#pragma once

#include "catalogue/element_table.h"

namespace merantok {

// Empties the target, then appends the pair of source cells i and j for
// every i and every j from i on, in that order. "too much elements/cells"
// when the pairs pass the target's capacity.
void DeriveParallels(const Txset& source, Txset& target);

}  // namespace merantok
