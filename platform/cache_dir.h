#pragma once

#include <filesystem>

namespace zvu::platform {

// Where zvu keeps what it may lose without harm (the fetched element sources):
// $XDG_CACHE_HOME/zvu, or $HOME/.cache/zvu when XDG_CACHE_HOME is unset, empty or not an
// absolute path; on Windows %LOCALAPPDATA%\zvu\cache. Not created here: writers create it
// when they first need it.
std::filesystem::path cacheDirectory();

} // namespace zvu::platform
