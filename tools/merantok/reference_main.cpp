// The program with the exhaustive search, for holding faster engines against
// it end to end.
#include "resolver/divider_search.h"
#include "tools/merantok/program_main.h"

int main(int argc, char** argv) {
  return merantok::ProgramMain(argc, argv, merantok::SearchDividers);
}
