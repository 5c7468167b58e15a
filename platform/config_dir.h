#pragma once

#include <filesystem>
#include <string_view>

namespace zvu::platform {

// $XDG_CONFIG_HOME/zvu, or $HOME/.config/zvu when XDG_CONFIG_HOME is unset, empty or not
// an absolute path; on Windows %APPDATA%\zvu. Not created here: writers create it when they
// first need it.
std::filesystem::path configDirectory();

// Where zvu keeps what it may lose without harm (the fetched element sources):
// $XDG_CACHE_HOME/zvu, or $HOME/.cache/zvu when XDG_CACHE_HOME is unset, empty or not an
// absolute path; on Windows %LOCALAPPDATA%\zvu\cache (not roaming: a cache has no business
// travelling with the profile). Not created here either.
std::filesystem::path cacheDirectory();

// Where a bare profile name such as "ZVU.INI" lives: inside configDirectory(). On Windows,
// while it is missing there, an earlier installation's file (the virtual store's copy, else
// the Windows directory's) is first copied in byte for byte.
std::filesystem::path resolveProfilePath(std::string_view bareName);

#ifdef _WIN32
// For tests: runs in the take-over once it has found the file missing, before its copy, so a
// test can save the file meanwhile. Null, the default, runs nothing.
void setTakeOverPauseForTest(void (*pause)());
#endif

} // namespace zvu::platform
