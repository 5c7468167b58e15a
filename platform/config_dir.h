#pragma once

#include <filesystem>
#include <string_view>

namespace zvu::platform {

// $XDG_CONFIG_HOME/zvu, or $HOME/.config/zvu when XDG_CONFIG_HOME is unset, empty or not
// an absolute path.
// Not created here: writers create it when they first need it.
std::filesystem::path configDirectory();

// Where a bare profile name such as "ZVU.INI" lives: inside configDirectory().
std::filesystem::path resolveProfilePath(std::string_view bareName);

} // namespace zvu::platform
