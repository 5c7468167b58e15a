#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zvu::fetch {

// The public source (celestrak.org or celestrak.com, gp.php) renders no satellite numbered
// above 99,999 in its two-line output, FORMAT=tle or FORMAT=3le (any letter case): those are
// published as orbit mean-elements messages only. For a URL asking it so, the same URL with
// FORMAT=csv; nothing for any other URL.
std::optional<std::string> csvQueryInstead(std::string_view url);

} // namespace zvu::fetch
