// The checks of the tree's type names, for the build and the tests to run:
//
//   names_check probe <tree> <output> <header>...
//     writes the translation unit that names every type of the headers (paths
//     from the tree's root) at once, when it differs from the output's text;
//   names_check scan <tree> <source>...
//     writes each name given to two types and each exception named against
//     the convention; status 1 when there is one.
//
// Status 2 for a wrong command line or a file that cannot be read.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/names/type_rules.h"
#include "tests/names/type_scan.h"

namespace {

using namespace merantok::names;

bool ReadAll(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return !in.bad();
}

// Every file scanned with the class-declaring macros any of them defines.
bool ScanAll(const std::string& tree, const std::vector<std::string>& paths,
             std::vector<TscannedSource>& sources) {
  std::vector<std::string> texts;
  std::vector<TclassMacro> macros;
  for (const std::string& path : paths) {
    std::string text;
    if (!ReadAll(tree + "/" + path, text)) {
      std::cerr << "names_check: cannot read " << tree << "/" << path << "\n";
      return false;
    }
    for (TclassMacro& macro : ClassMacros(text)) macros.push_back(std::move(macro));
    texts.push_back(std::move(text));
  }
  for (std::size_t k = 0; k < paths.size(); ++k) {
    sources.push_back({paths[k], ScanTypes(texts[k], macros)});
  }
  return true;
}

int Probe(const std::string& tree, const std::string& output,
          const std::vector<std::string>& headers) {
  std::vector<TscannedSource> sources;
  if (!ScanAll(tree, headers, sources)) return 2;
  const std::string text = NameProbe(sources);
  // Unchanged, the output keeps its time and the test is not compiled again.
  std::string old;
  if (ReadAll(output, old) && old == text) return 0;
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "names_check: cannot write " << output << "\n";
    return 2;
  }
  return 0;
}

int Scan(const std::string& tree, const std::vector<std::string>& paths) {
  std::vector<TscannedSource> sources;
  if (!ScanAll(tree, paths, sources)) return 2;
  std::vector<std::string> faults = DuplicateTypeNames(sources);
  for (std::string& fault : ExceptionNameFaults(sources)) faults.push_back(std::move(fault));
  std::size_t types = 0;
  for (const TscannedSource& source : sources) types += source.scan.types.size();
  for (const std::string& fault : faults) std::cout << fault << "\n";
  std::cout << types << " type declarations in " << sources.size() << " files, " << faults.size()
            << (faults.size() == 1 ? " fault\n" : " faults\n");
  return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "probe") {
    return Probe(args[1], args[2], {args.begin() + 3, args.end()});
  }
  if (args.size() >= 2 && args[0] == "scan") {
    return Scan(args[1], {args.begin() + 2, args.end()});
  }
  std::cerr << "usage: names_check probe <tree> <output> <header>...\n"
               "       names_check scan <tree> <source>...\n";
  return 2;
}
