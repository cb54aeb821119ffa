/*
 * Carries one run from the resistor set to the closed report. The RunSequence overloads nest: the
 * first supplies tables that live for one call, the second opens the files, and the last does the
 * work on the streams it is given. There the main table is filled, extended by parallel pairs on
 * request, and handed to the search engine with the typed design values. A missing power limit or
 * a design value of 0 skips the search, yet the run still reaches its summary and status 0.
 */
#include "app/run_sequence.h"

#include <memory>
#include <string>

#include "catalogue/design.h"
#include "catalogue/element_table.h"
#include "catalogue/parallel_pairs.h"
#include "catalogue/resistor_set.h"
#include "host/errors.h"
#include "host/float_ops.h"
#include "host/in_stream.h"
#include "host/os_file.h"
#include "host/out_stream.h"
#include "resolver/number_format.h"
#include "resolver/report.h"

namespace merantok {

namespace {

constexpr const char* kReportName = "rcon.txt";
constexpr const char* kResistorSetName = "rset.in";

// The run-wide values every phase shares.
struct Trun {
  explicit Trun(TrunTables& run_tables) : tables(run_tables) {}

  Tdesign design;
  Tlimits limits;
  // Stays 0 when the search is skipped, and the summary then reports that 0.
  std::int64_t Found = 0;
  TrunTables& tables;
  Txset* MainTable = nullptr;
  // Stays null in a run whose set gives no power limit, as only OfferParalleling sets it.
  Txset* PairTable = nullptr;
};

// A table as created: count 0 and no names; the contents of the cells not in
// use are never read.
Txset& Fresh(std::unique_ptr<Txset>& table) {
  if (!table) {
    table = CreateTable();
  } else {
    table->count = 0;
    table->names.Clear();
  }
  return *table;
}

std::unique_ptr<OutStream> CreateReport() {
  os::Handle handle = os::kNoHandle;
  if (os::CreateForWriting(kReportName, handle) != 0) Halt("can't create ouput file");
  return std::make_unique<OutStream>(handle, true);
}

std::unique_ptr<InStream> OpenResistorSet() {
  os::Handle handle = os::kNoHandle;
  if (os::OpenForReading(kResistorSetName, handle) != 0) Halt("can't read rset");
  return std::make_unique<InStream>(handle, true);
}

// RenderInteger returns the end of what it wrote, so the difference is the length; 24 characters
// hold any 64-bit count, which takes 20 at most with its sign.
void ShowCount(Console& console, const char* label, std::int64_t count) {
  char digits[24];
  console.Out().Write(label);
  console.Line(std::string_view(digits, RenderInteger(digits, count) - digits));
}

// The answer is compared whole, so "YES" or "y " counts as no.
bool WantsParalleling(const std::string& answer) {
  return answer == "y" || answer == "Y" || answer == "yes";
}

void OfferParalleling(Console& console, Trun& run) {
  // Created before the question, whatever the answer: when its memory cannot
  // be had, "Out of memory" ends the run before the question is shown.
  run.PairTable = &Fresh(run.tables.PairTable);
  console.Line("ENABLE PARALLELING? [y/n]");
  if (WantsParalleling(console.ReadAnswerLine())) {
    console.Line("DERIVING...");
    // The pairs gather in a table of their own and join the singles only after the deriving is
    // done.
    DeriveParallels(*run.MainTable, *run.PairTable);
    AppendCells(*run.MainTable, *run.PairTable);
  }
}

// One design value: the number as typed, stored, then converted and stored
// again. Returns false when the result is 0, which ends the dialogue.
bool Ask(Console& console, const char* prompt, Ext scale_up, Ext scale_down, float& value) {
  console.Line(prompt);
  // Rounded to float before scaling: 1 typed for the accuracy becomes 0.01, and 100 typed for
  // Rload becomes 100000 ohms.
  const float typed = Store(console.ReadNumber());
  value = Store(Quot(X(typed) * scale_up, scale_down));
  return value != 0;
}

// The && chain stops at the first 0, so no later question is asked and the fields after it are
// left as they were.
bool AskDesignValues(Console& console, Tdesign& d) {
  return Ask(console, "enter input voltage[V]", 1, 1, d.Vin) &&
         Ask(console, "enter output voltage[V]", 1, 1, d.Vout) &&
         Ask(console, "enter accuracy [%]", 1, 100, d.Accuracy) &&
         Ask(console, "enter Rload [kOhms]", 1000, 1, d.Rload) &&
         Ask(console, "enter internal MAXimum resistance [kOhms]", 1000, 1, d.RiMax) &&
         Ask(console, "enter internal MINimum resistance [kOhms]", 1000, 1, d.RiMin);
}

void Summarize(Console& console, OutStream& report, const Trun& run) {
  WriteSummary(report, run.Found);
  WriteSummary(console.Out(), run.Found);
  console.Show();
}

}  // namespace

// The tables are released when the run returns, after its report is closed.
int RunSequence(Console& console, char decimal_separator, SearchEngine search_engine) {
  TrunTables tables;
  return RunSequence(console, decimal_separator, search_engine, tables);
}

int RunSequence(Console& console, char decimal_separator, SearchEngine search_engine,
                TrunTables& tables) {
  // Created before the resistor set is opened, so a run that halts on an unreadable rset.in has
  // already created rcon.txt.
  std::unique_ptr<OutStream> report = CreateReport();
  return RunSequence(console, OpenResistorSet(), *report, decimal_separator, search_engine, tables);
}

int RunSequence(Console& console, std::unique_ptr<InStream> rset, OutStream& report,
                char decimal_separator, SearchEngine search_engine, TrunTables& tables) {
  Trun run(tables);
  run.MainTable = &Fresh(tables.MainTable);

  console.Line(">");
  console.Line("--- MERANTOK RESOLVER ---");
  console.Line("READING:");
  // Remarks go to the report while the set is being read, which puts them ahead of the report
  // header.
  ReadResistorSet(*rset, *run.MainTable, run.limits, decimal_separator, console,
                  [&report](std::string_view remark) { WriteRemarkLine(report, remark); });
  rset.reset();
  ShowCount(console, "NUMBER OF DEVICES:", run.MainTable->count);

  if (run.limits.Pmax == 0) {
    console.Line("rset.in file does not contain any information about max. power dissipation!");
  } else {
    OfferParalleling(console, run);
    ShowCount(console, "NUMBER OF PARALLELs AND SINGLEs:", run.MainTable->count);
    console.Line("TYPE \"0\" value whenever you want to QUIT");
    // The header waits for all six values, so a run quit in the dialogue has no header in its
    // report.
    if (AskDesignValues(console, run.design)) {
      WriteReportHeader(report, run.design);
      run.Found = search_engine(*run.MainTable, Tsearch{run.design, run.limits}, console, report);
    }
  }

  Summarize(console, report, run);
  // Closed before the last line is shown, so the console announces the results only once the
  // report is complete.
  report.Close();
  console.Line("merantok: done, results in rcon.txt");
  return 0;
}

}  // namespace merantok
