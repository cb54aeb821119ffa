// A test's own directory, made fresh under the system's temporary one and
// removed with everything in it when the test is done with it, whatever the
// test left there.
#pragma once

#include <filesystem>
#include <string>

namespace merantok::process {

class TrunDirectory {
 public:
  // Named `prefix`-XXXXXX under TMPDIR (MakeRunDirectory).
  explicit TrunDirectory(const std::string& prefix = "merantok-test");
  ~TrunDirectory();
  TrunDirectory(const TrunDirectory&) = delete;
  TrunDirectory& operator=(const TrunDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes the file `name` in it; its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The whole file `name` in it, or "" when it cannot be read.
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace merantok::process
