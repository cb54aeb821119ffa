#include "app/program_main.h"
#include "resolver/fast_search.h"

int main(int /*argc*/, char** argv) {
  return merantok::ProgramMain(argv[0], merantok::SearchDividersFast);
}
