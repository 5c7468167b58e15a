#pragma once

#include "vcl/VclTypes.h"

namespace zvupdate {

// The updater's windows' font: "MS Sans Serif" 8 pt, 11 pixels high at 96 dpi.
inline const zvu::vcl::TFont kDesignFont{{"MS Sans Serif"}, 11, false};

// The picture of the main and the time window.
inline constexpr const char* kUpdaterIcon = "zvupdate";

} // namespace zvupdate
