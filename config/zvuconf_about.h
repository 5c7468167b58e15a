#pragma once

namespace zvuconf {

// What the program does, for --help: the sentences each platform's entry ends its own way.
inline constexpr const char kAbout[] =
    "Shows the settings of the Zenivox Updater (zvupdate) in a dialog and saves them\n"
    "as typed when Save is pressed.";

} // namespace zvuconf
