#pragma once

#include <string>
#include <vector>

namespace zvu::platform {

// File names as Windows matches them: when name does not exist as spelled, the entry of its
// directory whose name matches without regard to ASCII case stands for it. The directory is
// the text up to the last '/' (the current directory when there is none) and is taken as
// spelled; only the last component is matched. Among several matching entries the first in
// byte order wins, so the choice is the same on every file system. Windows matches names so
// by itself and splits them at either slash.

// The name to open an existing file by: name itself, or the matching entry, or name.
std::string resolveExistingName(const std::string& name);

// The name to create a file by: an existing entry matching without regard to case, or name.
std::string resolveNameForCreate(const std::string& name);

// True when name (or an entry matching it without regard to case) is a regular file,
// following symbolic links; a directory does not count.
bool fileExists(const std::string& name);

// The separator the system writes between directories ('/', or '\' on Windows).
char directorySeparator();

// Whether path ends with a directory separator, so that file names can be appended to it
// (Windows takes '/' as well as its own).
inline bool endsWithDirectorySeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == directorySeparator());
}

// A name split at its last '/'.
struct NameParts {
    std::string directory; // the directory to list: "." when there is no '/', "/" for "/x"
    std::string prefix;    // the text up to and including the last '/', empty when none
    std::string base;      // the text after the last '/'
};
NameParts splitName(const std::string& name);

// ASCII letters compared without regard to case, every other byte exactly.
// The names in directory, "." and ".." left out, in the order the system lists them; none
// when it cannot be listed.
std::vector<std::string> directoryEntryNames(const std::string& directory);

} // namespace zvu::platform
