// Replacing a file: what is left beside it, and the target, at each way the
// replacement can end.
#include "host/os_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/errors.h"
#include "tests/support/process.h"

namespace merantok::os {
namespace {

namespace fs = std::filesystem;

// The constructor obtains a directory and the destructor removes it, so a test that fails halfway
// leaves nothing behind. The tests compare Names() with complete lists, so a new file that
// ReplaceFile did not remove makes them fail.
class ReplaceFileTest : public ::testing::Test {
 protected:
  ReplaceFileTest() : dir_(process::MakeRunDirectory("merantok-replace")) {}
  ~ReplaceFileTest() override { process::RemoveRunDirectory(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // The iterator leaves out "." and ".." but gives other names that begin with a dot, so the
    // hidden ".fixing-" files show up here.
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order. Sorted, the names with a leading dot come
    // before those that begin with a letter.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

// A writer of `text`; true: the file is to be kept.
auto Writing(const std::string& text) {
  // The text is copied into the writer, which therefore does not depend on how long the argument
  // lives. A failed Write turns into false, which ReplaceFile reports as kGivenUp.
  return [text](Handle handle) { return Write(handle, text.data(), text.size()) == 0; };
}

TEST_F(ReplaceFileTest, TheNewFileTakesTheTargetsNameAndPermissions) {
  const std::string target = Path("rset.in");
  process::WriteFile(target, "old\r\n");
  // Under a umask of 022 a file created with 0666 gets 0644, so 0640 afterwards shows that the
  // mode came from the old file.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const Treplacement replaced = ReplaceFile(target, Writing("new\r\n"));
  EXPECT_EQ(replaced.step, TreplaceStep::kReplaced);
  // The result still holds the name the new file was written under, although by now the file has
  // been renamed.
  EXPECT_EQ(replaced.temporary, Path(".rset.in.fixing-0"));
  EXPECT_EQ(process::ReadFile(target), "new\r\n");
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"rset.in"});
}

TEST_F(ReplaceFileTest, AWriterThatGivesUpOrThrowsLeavesTheTargetAsItWas) {
  const std::string target = Path("rset.in");
  process::WriteFile(target, "old\r\n");
  // Some bytes reach the new file first, so there is a partly written file to remove.
  const Treplacement given_up = ReplaceFile(target, [](Handle handle) {
    Write(handle, "half", 4);
    return false;
  });
  EXPECT_EQ(given_up.step, TreplaceStep::kGivenUp);
  EXPECT_EQ(process::ReadFile(target), "old\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"rset.in"});
  // The exception passes through ReplaceFile after its cleanup, so no result comes back and only
  // the folder can be checked.
  EXPECT_THROW(ReplaceFile(target,
                           [](Handle handle) -> bool {
                             Write(handle, "half", 4);
                             throw std::runtime_error("the disk is full");
                           }),
               std::runtime_error);
  EXPECT_EQ(process::ReadFile(target), "old\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"rset.in"});
}

TEST_F(ReplaceFileTest, ALeftOverOfAStoppedRunIsPassedByAndKept) {
  const std::string target = Path("rset.in");
  process::WriteFile(Path(".rset.in.fixing-0"), "left over");
  const Treplacement replaced = ReplaceFile(target, Writing("new\r\n"));
  EXPECT_EQ(replaced.step, TreplaceStep::kReplaced);
  // Creating number 0 fails because the name exists, which is the one failure that makes
  // ReplaceFile try the next number.
  EXPECT_EQ(replaced.temporary, Path(".rset.in.fixing-1"));
  EXPECT_EQ(process::ReadFile(target), "new\r\n");
  EXPECT_EQ(process::ReadFile(Path(".rset.in.fixing-0")), "left over");
  EXPECT_EQ(Names(), (std::vector<std::string>{".rset.in.fixing-0", "rset.in"}));
}

TEST_F(ReplaceFileTest, ATargetThatCannotBeMadeOrReplacedSaysWhy) {
  // No folder to make the new file in: nothing is written.
  bool asked = false;
  const Treplacement nowhere =
      ReplaceFile(Path("no/rset.in"), [&](Handle) { return asked = true; });
  EXPECT_EQ(nowhere.step, TreplaceStep::kNotCreated);
  EXPECT_EQ(nowhere.code, kFileNotFound);
  // A missing folder is no taken name, so the search ends at number 0 and does not go through all
  // hundred.
  EXPECT_EQ(nowhere.temporary, Path("no/.rset.in.fixing-0"));
  EXPECT_FALSE(asked);
  // A folder in the target's place: written, but it cannot take its name.
  fs::create_directory(Path("folder"));
  const Treplacement folder = ReplaceFile(Path("folder"), Writing("new\r\n"));
  EXPECT_EQ(folder.step, TreplaceStep::kNotMoved);
  // Writing and closing succeed here; the words come from the rename that fails afterwards.
  EXPECT_EQ(folder.reason, "Is a directory");
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
}

TEST_F(ReplaceFileTest, ALinkStaysAndTheFileItNamesIsReplaced) {
  fs::create_directory(Path("drawer"));
  process::WriteFile(Path("drawer/rset.in"), "old\r\n");
  // The link's text is relative, so it is resolved from the folder that holds the link and not
  // from the working directory.
  fs::create_symlink("drawer/rset.in", Path("rset.in"));
  // A link to a link: the file at the end of the chain.
  fs::create_symlink("rset.in", Path("again.in"));
  const Treplacement replaced = ReplaceFile(Path("again.in"), Writing("new\r\n"));
  EXPECT_EQ(replaced.step, TreplaceStep::kReplaced);
  // The expected path is made canonical as well, since the test directory may itself be reached
  // through a link.
  EXPECT_EQ(replaced.target, fs::weakly_canonical(Path("drawer/rset.in")).string());
  EXPECT_TRUE(fs::is_symlink(Path("again.in")) && fs::is_symlink(Path("rset.in")));
  EXPECT_EQ(process::ReadFile(Path("drawer/rset.in")), "new\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"again.in", "drawer", "rset.in"}));
}

}  // namespace
}  // namespace merantok::os
