#pragma once

#include <cstdint>
#include <string>

namespace zvupdate {

// What the updater tells a new user where its fixed log and box texts leave them guessing:
// one function per failure, each line on standard error in unattended runs only.

// At start-up, when there is no settings file yet.
void hintMissingSettingsFile();
// After the "Freq.dat" box: what is wrong with the element directory, when the settings
// file names one (without a settings file, the start-up hint suffices).
void hintMissingFrequencyFile(const std::string& elementPath);
// After "Error opening COM<n>": where the port leads, and whether the user may use it.
void hintPortNotOpened(std::int32_t port);
// Just after the last uploaded file could not be recorded, while the system's reason is
// still the failure's: where the settings file is and why it failed. Given to the error
// box, which prints it after itself.
std::string settingsNotWrittenHint();

} // namespace zvupdate
