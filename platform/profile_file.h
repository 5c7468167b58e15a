#pragma once

#include "platform/system_error.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::platform {

// Sections and keys of an INI text file, read and written by the rules of the Windows
// profile service (line ends, trimming, case-insensitive names, first match wins, quotes
// removed on read, in-place replacement on write). No cache: every call reaches the file.
//
// Writes keep every line they do not change byte for byte, leave the file alone when
// nothing changes, and replace it atomically (a reader sees the old or the new file, never
// a mix) while holding the writers' lock, so two programs writing at once never lose each
// other's keys. The lock leaves no file behind: an flock on the file's directory (the file
// itself where that cannot be locked), and on Windows a lock file that goes with the last
// writer's handle. A file the writer may change in a directory it may not
// (a shared file reached through a link) is rewritten in place instead, still locked. A
// file made read-only (no write permission for its owner, by its mode and not by who asks;
// the read-only attribute on Windows) is refused and left as it is.
class ProfileFile {
public:
    explicit ProfileFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The key's value cut to bufferSize - 1 bytes; the default (trailing spaces removed,
    // also cut) when the file, the section or the key is absent.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue, std::size_t bufferSize = 1024) const;

    // The keys of the section in the file's order and spelling, duplicates included.
    std::vector<std::string> readKeys(std::string_view section) const;

    // Stores the value, creating directory, file, section and key as needed. Replaces the
    // file atomically under the writers' lock. Returns false (and fills error) on failure,
    // or when section, key or value holds CR, LF or NUL.
    bool writeString(std::string_view section, std::string_view key, std::string_view value,
                     SystemError* error = nullptr) const;

private:
    std::filesystem::path m_path;
};

} // namespace zvu::platform
