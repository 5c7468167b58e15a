/*
 * Reaches one settings file through a ProfileFile made anew for each call, so the object holds no
 * contents that could go stale and the path is resolved again each time. Flags travel through the
 * text methods, which gives them the same length cut and the same SettingsWriteError. No order of
 * calls is needed.
 */
#include "settings/SettingsFile.h"

#include "platform/config_dir.h"
#include "platform/profile_file.h"
#include "settings/integer_text.h"

#include <utility>

namespace zvu::settings {

namespace {

// The buffer both programs read into: values come back cut to 1023 bytes.
constexpr std::size_t kReadBufferSize = 1024;

platform::ProfileFile profileFor(const std::string& fileName) {
    return platform::ProfileFile(platform::resolveProfilePath(fileName));
}

} // namespace

SettingsWriteError::SettingsWriteError(const std::string& fileName)
    : std::runtime_error("Unable to write to " + fileName) {}

SettingsFile::SettingsFile(std::string fileName) : m_fileName(std::move(fileName)) {}

std::string SettingsFile::ReadText(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
    return profileFor(m_fileName).readString(section, key, defaultValue, kReadBufferSize);
}

std::vector<std::string> SettingsFile::ReadSection(const std::string& section) const {
    return profileFor(m_fileName).readKeys(section);
}

void SettingsFile::WriteText(const std::string& section, const std::string& key,
                             const std::string& value) const {
    if (!profileFor(m_fileName).writeString(section, key, value))
        throw SettingsWriteError(m_fileName);
}

bool SettingsFile::ReadFlag(const std::string& section, const std::string& key,
                            bool defaultValue) const {
    // The empty default fails the conversion, so an absent key ends like a text that is no
    // integer: defaultValue decides.
    std::string text = ReadText(section, key, "");
    // A C-style hex prefix reads as the '$' of the integer syntax.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    // "0x1F" arrives here as "$1F" and gives 31, hence true; "-1" is true as well, "0" and "$0"
    // are false.
    const std::optional<std::int32_t> value = textToInteger(text);
    return value.value_or(defaultValue ? 1 : 0) != 0;
}

void SettingsFile::WriteFlag(const std::string& section, const std::string& key, bool value) const {
    WriteText(section, key, value ? "1" : "0");
}

} // namespace zvu::settings
