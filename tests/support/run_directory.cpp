/*
 * Ties a directory's life to an object: the constructor makes it and keeps its path, the
 * destructor removes it, and both file helpers resolve names against that path.
 */
#include "tests/support/run_directory.h"

#include "tests/support/process.h"

namespace merantok::process {

TrunDirectory::TrunDirectory(const std::string& prefix) : path_(MakeRunDirectory(prefix)) {}

TrunDirectory::~TrunDirectory() { RemoveRunDirectory(path_.string()); }

std::string TrunDirectory::Write(const std::string& name, const std::string& bytes) const {
  const std::string file = (path_ / name).string();
  WriteFile(file, bytes);
  return file;
}

std::string TrunDirectory::Read(const std::string& name) const {
  return ReadFile((path_ / name).string());
}

}  // namespace merantok::process
