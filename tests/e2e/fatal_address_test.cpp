// The code address of "Exception ..." messages: the same on every run of the
// same program file wherever the loader places it, different for different
// faults, and one that the program file's own symbols explain.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/fixtures.h"
#include "tests/e2e/harness.h"

namespace merantok::e2e {
namespace {

constexpr unsigned long kShownBase = 0x00400000;

struct Tfault {
  std::string name;
  std::string rset;
  std::string input;
};

const std::vector<Tfault> kFaults = {
    {"EConvertError", "1000\r\n4k7\r\n", ""},
    {"EInOutError", kFiveSingles, Answers("n", {"12,5"})},
    {"EZeroDivide", "1000\r\n-1000\r\nP250\r\nT1\r\n", "y\r\n"},
    {"EInvalidOp", "0\r\n1000\r\nP250\r\nT1\r\n",
     Answers("n", {"12", "5", "5", "100", "10", "0.1"})},
    {"EOverflow", kFiveSingles, Answers("n", {"1e39"})},
};

// The address of the message in a console text, or -1 when there is none.
long AddressIn(const std::string& console) {
  static const std::regex address("Exception [A-Za-z]+ in module [^ ]+ at ([0-9A-F]{8})\\.\n");
  std::smatch found;
  if (!std::regex_search(console, found, address)) return -1;
  return std::stol(found[1].str(), nullptr, 16);
}

// The function addr2line names for an address of the program file: with
// inlining, the outermost one, the function the code belongs to. "" when the
// tool is not there.
std::string FunctionAt(const std::string& program, unsigned long address) {
  if (std::system("command -v addr2line >/dev/null 2>&1") != 0) return "";
  char command[4096];
  std::snprintf(command, sizeof command, "LC_ALL=C addr2line -C -f -i -e '%s' 0x%lx",
                program.c_str(), address);
  FILE* pipe = ::popen(command, "r");
  if (pipe == nullptr) return "";
  // Function and source line alternate, innermost first.
  std::string function;
  char line[4096] = {};
  for (bool is_function = true; std::fgets(line, sizeof line, pipe) != nullptr;
       is_function = !is_function) {
    if (is_function) function = line;
  }
  ::pclose(pipe);
  return function;
}

TEST(FatalAddress, SameOnEveryRunAndDistinctPerFault) {
  std::vector<std::string> programs = {ProgramPath()};
  if (!UnderWindowsLoader()) programs.push_back(ReferencePath());
  for (const std::string& program : programs) {
    std::set<long> addresses;
    for (const Tfault& fault : kFaults) {
      SCOPED_TRACE(program + ": " + fault.name);
      const Scenario scenario{.rset = fault.rset, .input = fault.input};
      const Outcome first = RunProgram(scenario, program);
      const Outcome second = RunProgram(scenario, program);
      EXPECT_EQ(first.status, 1);
      EXPECT_NE(first.console.find("Exception " + fault.name + " in module "), std::string::npos)
          << first.console;
      // The whole message, address included, byte for byte.
      EXPECT_EQ(first.console, second.console);
      const long address = AddressIn(first.console);
      EXPECT_GE(address, static_cast<long>(kShownBase)) << first.console;
      addresses.insert(address);
      // The host's addr2line reads only the host's own code (on 32-bit ARM
      // it names Thumb mapping symbols instead of functions).
      if (UnderWindowsLoader() || UnderEmulator()) continue;
      // Back to the program file's own address: a place in the program's code.
      const std::string function = FunctionAt(program, address - kShownBase);
      if (!function.empty()) {
        EXPECT_TRUE(function.starts_with("merantok::")) << function;
      }
    }
    EXPECT_EQ(addresses.size(), kFaults.size()) << program;
  }
}

}  // namespace
}  // namespace merantok::e2e
