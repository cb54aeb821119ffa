// What ReplaceFile asks of each platform: which file a path stands for,
// where the new file goes, and how it takes the old one's place.
#pragma once

#include <string>

namespace merantok::os {

// The file replaced for `target`: on POSIX systems the one a symbolic link
// names, so that the link stays.
std::string ReplacedFile(const std::string& target);
// `file`'s name with a "." before it, in its directory.
std::string HiddenBeside(const std::string& file);
// Whether a result code of CreateNewForWriting says the name is taken.
bool NameTaken(int result_code);
void RemoveFile(const char* name);
// `from` with `to`'s permissions, moved over `to`; false with the system's
// words for why not.
bool MoveOver(const char* from, const char* to, std::string& reason);

}  // namespace merantok::os
