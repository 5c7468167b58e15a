#pragma once

#include <string>
#include <string_view>

namespace zvu::fetch {

// Text as zvufetch prints it: every byte outside printable ASCII as \xHH ("\x1b"), so a
// name, a URL or a server's words cannot move the cursor, clear or retitle a terminal, or
// garble a mail; printable text passes unchanged.
std::string printableText(std::string_view text);

} // namespace zvu::fetch
