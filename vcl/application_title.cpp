#include "vcl/application.h"

#include <cctype>
#include <filesystem>

namespace zvu::vcl {

namespace {
// Windows paths may use either slash; elsewhere only '/' separates directories.
constexpr std::string_view kDirectorySeparators =
    std::filesystem::path::preferred_separator == '/' ? "/" : "/\\";
} // namespace

std::string defaultApplicationTitle(std::string_view programPath) {
    if (const auto slash = programPath.find_last_of(kDirectorySeparators);
        slash != std::string_view::npos)
        programPath.remove_prefix(slash + 1);
    if (const auto dot = programPath.find('.'); dot != std::string_view::npos)
        programPath = programPath.substr(0, dot);
    std::string title(programPath);
    for (char& c : title)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Program files on the original platform were spelled in capitals ("ZVUCONF.EXE"), which
    // gave "Zvuconf"; ours are lower case, so the first letter is raised to keep that title.
    if (!title.empty())
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

} // namespace zvu::vcl
