/*
 * Runs the program with the fast search as its engine.
 */
#include "app/program_main.h"
#include "resolver/fast_search.h"

int main(int argc, char** argv) {
  return merantok::ProgramMain(argc, argv, merantok::SearchDividersFast);
}
