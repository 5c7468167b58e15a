#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace zvu::settings {

// A write the profile file refused: "Unable to write to <file name>".
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const std::string& fileName);
};

// The settings file object of both programs. Made for a bare name ("ZVU.INI"), which
// resolves inside the config directory; it keeps only the name, and every read and write
// reaches the file itself.
class SettingsFile {
public:
    explicit SettingsFile(std::string fileName);

    // The value cut to 1023 bytes, or the default when the file, section or key is absent.
    std::string ReadText(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
    // The section's keys in the file's order and spelling; none when it is absent.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // Throws SettingsWriteError when the write fails.
    void WriteText(const std::string& section, const std::string& key,
                   const std::string& value) const;
    bool ReadFlag(const std::string& section, const std::string& key, bool defaultValue) const;
    void WriteFlag(const std::string& section, const std::string& key, bool value) const;

private:
    std::string m_fileName;
};

} // namespace zvu::settings
