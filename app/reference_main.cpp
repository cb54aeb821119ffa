// The program with the exhaustive search, for holding faster engines against
// it end to end.
#include "app/program_main.h"
#include "resolver/divider_search.h"

int main(int argc, char** argv) {
  return merantok::ProgramMain(argc, argv, merantok::SearchDividers);
}
