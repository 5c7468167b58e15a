#pragma once

#include <string>

namespace zvu::platform {

// File names as Windows matches them: when name does not exist as spelled, the entry of its
// directory whose name matches without regard to ASCII case stands for it.

// The name to open an existing file by: name itself, or the matching entry, or name.
std::string resolveExistingName(const std::string& name);

// The name to create a file by: an existing entry matching without regard to case, or name.
std::string resolveNameForCreate(const std::string& name);

// True when name (or an entry matching it without regard to case) is a file, not a directory.
bool fileExists(const std::string& name);

} // namespace zvu::platform
