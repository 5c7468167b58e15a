#pragma once

#include "platform/system_error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What ProfileFile needs of each platform's file system: the whole content of a profile
// file, and one locked read-modify-write that stores a value by the profile rules.
namespace zvu::platform {

// The file's bytes; nothing when it is absent or cannot be read.
std::optional<std::string> readProfileContent(const std::filesystem::path& path);

// Stores value under section and key, holding the writers' lock throughout, which leaves no
// file behind once the last writer is done. False, with error filled, when it cannot. Names
// and value hold no CR, LF or NUL.
bool storeProfileValue(const std::filesystem::path& path, std::string_view section,
                       std::string_view key, std::string_view value, SystemError& error);

// For tests: what makes a written copy durable before it takes the file's place (fsync,
// FlushFileBuffers). A replacement sees each call, on the descriptor (on Windows the handle,
// win32_handle.h) of the copy, and says whether it worked; false with errno (the last error)
// set, as the system's call would. Null restores the system's.
using ProfileFlush = bool (*)(int descriptor);
void setProfileFlushForTest(ProfileFlush flush);

} // namespace zvu::platform
