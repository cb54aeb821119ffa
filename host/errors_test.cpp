/*
 * Pins the exact wording of fatal messages, the mapping of code addresses to shown ones, and the
 * limits at which float division and storing raise a fault. Text is compared to the last byte,
 * line ends included, so a change of format in FatalText or InOutMessage fails here.
 */
#include "host/errors.h"

#include <gtest/gtest.h>

#include <regex>

#include "host/float_ops.h"
#include "host/os_file.h"

namespace merantok {
namespace {

// The error comes from a real helper, so its address varies between builds and only its shape of
// eight uppercase hex digits is checked.
TEST(FatalText, NamesClassModuleAddressAndEndsTheMessage) {
  try {
    ThrowZeroDivide();
  } catch (const EFatal& error) {
    const std::string text = FatalText(error, "merantok");
    EXPECT_TRUE(std::regex_match(
        text, std::regex("Exception EZeroDivide in module merantok at [0-9A-F]{8}\\.\n"
                         "Floating point division by zero\\.\r\n")))
        << text;
  }
}

TEST(FatalText, MessageGetsOneFinalPointOnlyWhenNeeded) {
  const EConvertError ends("'1.' is not a valid integer value.", 0x1234);
  EXPECT_EQ(FatalText(ends, "m"),
            "Exception EConvertError in module m at 00001234.\n"
            "'1.' is not a valid integer value.\r\n");
  // With no message the second line holds just CR LF, and the upper half of a 64-bit location is
  // dropped.
  const EOverflow empty("", 0xFFFFFFFFABCDEF01u);
  EXPECT_EQ(FatalText(empty, "m"), "Exception EOverflow in module m at ABCDEF01.\n\r\n");
}

TEST(ShownAddress, CodeOfTheProgramCountsFromTheFixedBase) {
  // A place in this program's code lands inside the program file's extent
  // above the base, wherever the loader put it.
  const auto code = reinterpret_cast<std::uintptr_t>(&InOutMessage);
  const std::uintptr_t shown = os::ShownAddress(code);
  EXPECT_GE(shown, os::kShownModuleBase);
  EXPECT_LT(shown, os::kShownModuleBase + 0x10000000u);
  // One offset applies to both addresses, so distances within the code are kept.
  EXPECT_EQ(os::ShownAddress(code + 16) - shown, 16u);
  // Locations in no module are shown as they stand.
  EXPECT_EQ(os::ShownAddress(0), 0u);
  EXPECT_EQ(os::ShownAddress(0x10), 0x10u);
}

TEST(InOutMessage, KnownCodesAndTheRest) {
  EXPECT_EQ(InOutMessage(2), "File not found");
  EXPECT_EQ(InOutMessage(3), "Invalid filename");
  EXPECT_EQ(InOutMessage(4), "Too many open files");
  EXPECT_EQ(InOutMessage(5), "File access denied");
  EXPECT_EQ(InOutMessage(100), "Read beyond end of file");
  EXPECT_EQ(InOutMessage(101), "Disk full");
  EXPECT_EQ(InOutMessage(106), "Invalid numeric input");
  // 21 has no case of its own and takes the default text with the number.
  EXPECT_EQ(InOutMessage(21), "I/O error 21");
}

TEST(FloatOps, FaultsAreDetectedExplicitly) {
  EXPECT_THROW(Quot(1, 0), EZeroDivide);
  EXPECT_THROW(Quot(-1, 0), EZeroDivide);
  // A zero dividend is tested before the division fault is thrown, which separates this from 1 /
  // 0.
  EXPECT_THROW(Quot(0, 0), EInvalidOp);
  EXPECT_THROW(Store(3.5e38), EOverflow);
  EXPECT_THROW(Store(-1e39), EOverflow);
  // The largest value that still rounds to FLT_MAX stores; underflow is silent.
  EXPECT_EQ(Store(3.40282356e38), 3.4028235e38f);
  // The smallest float above 0 is about 1.4e-45: 1e-46 is under half of it and rounds to 0, while
  // 1e-45 is over half and rounds up.
  EXPECT_EQ(Store(1e-46), 0.0f);
  EXPECT_EQ(Store(1e-45), 1.4e-45f);
}

}  // namespace
}  // namespace merantok
