/*
 * Spells the settings file's name, its three sections and the keys of each, every key listed under
 * the section it belongs to; inline constexpr lets several sources include them without duplicate
 * definitions.
 */
#pragma once

// Section and key names of ZVU.INI, shared by both programs.
namespace zvu::settings {

inline constexpr const char* kFileName = "ZVU.INI";

inline constexpr const char* kSectionSettings = "Settings";
inline constexpr const char* kKeyCommport = "Commport";
inline constexpr const char* kKeyBaudrate = "Baudrate";
inline constexpr const char* kKeyRom = "Rom";

inline constexpr const char* kSectionOptions = "Options";
inline constexpr const char* kKeyKepler = "Kepler";
inline constexpr const char* kKeyTime = "Time";

inline constexpr const char* kSectionFile = "File";
inline constexpr const char* kKeyLastFile = "LastFile";
inline constexpr const char* kKeyPathKepler = "PathKepler";

} // namespace zvu::settings
