#pragma once

namespace zvupdate {

// What the program does, for --help: the sentences each platform's entry ends its own way.
inline constexpr const char kAbout[] =
    "Makes one pass and ends by itself: uploads the newest element file of the\n"
    "element directory and the frequency file to the Zenivox box over the serial\n"
    "line, sets the box's clock to UTC and saves its log as ZVU.LOG in the element\n"
    "directory, as the settings say (edit them with zvuconf).";

} // namespace zvupdate
