// Catalogues and answers shared by the end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace merantok::e2e {

// Five singles, 250 mW, 1 % tolerance.
inline const std::string kFiveSingles = "1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n";
inline const std::string kFiveEchoes = "1000,2200,3300,4700,10000,";

inline const std::string kCredit = "merantok: done, results in rcon.txt";

inline const std::vector<std::string> kPrompts = {
    "enter input voltage[V]",
    "enter output voltage[V]",
    "enter accuracy [%]",
    "enter Rload [kOhms]",
    "enter internal MAXimum resistance [kOhms]",
    "enter internal MINimum resistance [kOhms]",
};

// The paralleling answer followed by six design values, CR LF ended.
inline std::string Answers(const std::string& paralleling, const std::vector<std::string>& values) {
  std::vector<std::string> lines{paralleling};
  lines.insert(lines.end(), values.begin(), values.end());
  return CrLf(lines);
}

// The console text from the paralleling question to the last prompt shown.
inline std::string Dialogue(int elements, std::size_t prompts_shown, bool deriving = false) {
  std::vector<std::string> lines{"ENABLE PARALLELING? [y/n]"};
  if (deriving) lines.push_back("DERIVING...");
  lines.push_back("NUMBER OF PARALLELs AND SINGLEs:" + std::to_string(elements));
  lines.push_back("TYPE \"0\" value whenever you want to QUIT");
  for (std::size_t p = 0; p < prompts_shown; ++p) lines.push_back(kPrompts[p]);
  return CrLf(lines);
}

inline std::string Summary(long found) {
  std::string text = "SUCCESSFUL CONFIGURATIONS:" + std::to_string(found) + "\r\n";
  if (found == 0) text += "TRY TO ENABLE PARALLELs.\r\n";
  return text;
}

inline std::string Header(const std::string& vin, const std::string& vout,
                          const std::string& load) {
  return CrLf({"MERANTOK RESOLVER (divider resistor picker)",
               "input voltage:" + vin + " output voltage:" + vout, "baseline set from rset.in",
               "LOAD:" + load + " Ohms"});
}

// Why a run under an address-space limit cannot show what it should here, or
// nullptr when it can.
inline const char* AddressLimitsUntestable() {
  if (UnderWindowsLoader()) return "address-space limits do not apply to the Windows build";
  if (UnderEmulator()) return "the emulator needs more address space than the limit leaves";
#ifdef MERANTOK_ADDRESS_SANITIZER
  return "the sanitized program needs more address space than the limit leaves";
#else
  return nullptr;
#endif
}

inline std::string Fatal(const std::string& error_class, const std::string& message) {
  return "Exception " + error_class + " in module " + ModuleName() + " at ADDR.\n" + message +
         "\r\n";
}

}  // namespace merantok::e2e
