/*
 * Runs the program with SearchDividersFast as its engine, returning ProgramMain's status.
 */
#include "resolver/fast_search.h"
#include "tools/merantok/program_main.h"

int main(int argc, char** argv) {
  return merantok::ProgramMain(argc, argv, merantok::SearchDividersFast);
}
