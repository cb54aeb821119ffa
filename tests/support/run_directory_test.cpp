/*
 * Points TMPDIR at one run directory, makes a second inside it, and checks the second's path, file
 * helpers and removal.
 */
#include "tests/support/run_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace merantok::process {
namespace {

namespace fs = std::filesystem;

TEST(RunDirectory, UnderTmpdirWithItsFilesAndGoneWithEverythingInIt) {
  // Made before TMPDIR changes, so it lies in the caller's temporary directory, and it outlives
  // the inner one.
  const TrunDirectory outer("merantok-run-directory");
  // Only EXPECTs until the caller's TMPDIR is back, for whatever runs next.
  const char* caller = std::getenv("TMPDIR");
  // Copied because the setenv below may invalidate the pointer getenv returned.
  const std::optional<std::string> saved =
      caller ? std::optional<std::string>(caller) : std::nullopt;
  ::setenv("TMPDIR", outer.Path().c_str(), 1);
  fs::path made;
  {
    const TrunDirectory dir("merantok-inner");
    made = dir.Path();
    EXPECT_EQ(made.parent_path(), outer.Path());
    EXPECT_TRUE(made.filename().string().starts_with("merantok-inner-")) << made;
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(dir.Write("rset.in", "P250\r\n"), (made / "rset.in").string());
    EXPECT_EQ(dir.Read("rset.in"), "P250\r\n");
    EXPECT_EQ(dir.Read("missing.in"), "");
    // A subdirectory with a file in it, so that removal has to recurse.
    fs::create_directory(made / "drawer");
    dir.Write("drawer/old.in", "1000\r\n");
    // A test may take the directory's permissions away.
    fs::permissions(made, fs::perms::owner_read | fs::perms::owner_exec);
  }
  // The inner scope has closed, so the destructor has run.
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(fs::is_empty(outer.Path()));
  if (saved) {
    ::setenv("TMPDIR", saved->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace merantok::process
