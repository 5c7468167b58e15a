/*
 * Reads and writes keyed values in a sectioned text file. Each read fetches the content again
 * through readProfileContent() and leaves the parsing to profile_text, while a write is checked
 * here first and then goes to storeProfileValue().
 */
#include "platform/profile_file.h"

#include "platform/detail/profile_store.h"
#include "platform/detail/profile_text.h"

namespace zvu::platform {

ProfileFile::ProfileFile(std::filesystem::path path) : m_path(std::move(path)) {}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize) const {
    return profile_text::readValue(readProfileContent(m_path), section, key, defaultValue,
                                   bufferSize);
}

std::vector<std::string> ProfileFile::readKeys(std::string_view section) const {
    return profile_text::keyNames(readProfileContent(m_path), section);
}

bool ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value, SystemError* error) const {
    SystemError failure;
    using profile_text::holdsLineBreakOrNul;
    // A line break would start a line of its own in the file; a NUL would cut it.
    const bool refused =
        holdsLineBreakOrNul(section) || holdsLineBreakOrNul(key) || holdsLineBreakOrNul(value);
    if (refused)
        failure = SystemError::invalidArgument("write " + m_path.string());
    // Refused text never reaches the store, so the file is not touched and failure keeps the
    // invalid-argument error set above.
    const bool stored = !refused && storeProfileValue(m_path, section, key, value, failure);
    // The caller may pass null for error; on success it is left as it was.
    if (!stored && error != nullptr)
        *error = failure;
    return stored;
}

} // namespace zvu::platform
