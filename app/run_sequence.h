// The whole run: report, catalogue, paralleling, dialogue, search, summary.
#pragma once

#include <cstdint>
#include <memory>

#include "catalogue/element_table.h"
#include "host/console.h"
#include "host/in_stream.h"
#include "host/out_stream.h"
#include "resolver/divider.h"

namespace merantok {

// A divider search: writes the console and report text of every combination
// and returns how many were accepted.
using SearchEngine = std::int64_t (*)(const Txset& MainTable, const Tsearch& search,
                                      Console& console, OutStream& report);

// Runs the program in the working directory; returns the exit status of a
// run that reaches its summary. Fatal ends leave by exception.
int RunSequence(Console& console, char decimal_separator, SearchEngine search_engine);

// A run's two tables, held by a caller that runs the sequence many times in
// one process: each run creates the ones still missing and empties the
// others, so no run pays for a fresh table.
struct TrunTables {
  std::unique_ptr<Txset> MainTable;
  std::unique_ptr<Txset> PairTable;
};
int RunSequence(Console& console, char decimal_separator, SearchEngine search_engine,
                TrunTables& tables);

// The same run on streams of the caller's in place of the working
// directory's files: `rset` is read as rset.in, and released once read;
// `report` is written as rcon.txt. The Python package runs the program so, in
// memory.
int RunSequence(Console& console, std::unique_ptr<InStream> rset, OutStream& report,
                char decimal_separator, SearchEngine search_engine, TrunTables& tables);

}  // namespace merantok
