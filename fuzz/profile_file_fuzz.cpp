// The profile file reader and writer on arbitrary files, sections, keys and values.
//
// Input: section, key, value, a second section and key, then the file's bytes, the first
// five separated by 0x01. An empty rest means no file at all.
//
// Properties: nothing crashes; a read is never longer than the buffer allows; a write
// refuses CR, LF and NUL and then leaves the file as it was; otherwise it succeeds and leaves
// no temporary file beside it. For a key the rules can find again, the value reads back, a
// different key reads as before, and a repeated write leaves the file untouched (same inode,
// same bytes), and the key is among the section's listed keys.
#include "fuzz/fuzz_support.h"
#include "platform/profile_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zvu::fuzz::readBytes;
using zvu::fuzz::scratchDirectory;
using zvu::fuzz::writeBytes;
using zvu::platform::ProfileFile;

constexpr std::string_view kBlanks = " \t\v\f";
constexpr std::size_t kBuffer = 1024;

std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view trimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool refused(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A key whose line the rules read back as that key: one that looks like a header ("[") or
// holds the '=' the line splits at is another line kind, and a byte-order mark at the very
// start of the file is skipped on read.
bool plainKey(std::string_view key) {
    const std::string_view name = trim(key);
    return !name.starts_with('[') && name.find('=') == std::string_view::npos &&
           !trimLeft(key).starts_with("\xEF\xBB\xBF");
}

// What the read rules make of a stored value: blanks trimmed, one pair of quotes removed.
std::string expectedRead(std::string_view value) {
    std::string_view text = trim(value);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return std::string(text.substr(0, kBuffer - 1));
}

struct FileState {
    bool exists = false;
    ino_t inode = 0;
    std::string bytes;
};

FileState stateOf(const std::filesystem::path& path) {
    FileState state;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        state.exists = true;
        state.inode = info.st_ino;
        state.bytes = readBytes(path);
    }
    return state;
}

bool onlyTheFile(const ProfileFile& profile) {
    for (const auto& entry : std::filesystem::directory_iterator(scratchDirectory())) {
        if (entry.path() != profile.path())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = zvu::fuzz::splitFields(data, size, 6);
    const std::string& section = fields[0];
    const std::string& key = fields[1];
    const std::string& value = fields[2];
    const std::string& otherSection = fields[3];
    const std::string& otherKey = fields[4];
    const std::string& content = fields[5];

    zvu::fuzz::clearScratchDirectory();
    const ProfileFile profile(scratchDirectory() / "ZVU.INI");
    if (!content.empty())
        writeBytes(profile.path(), content);

    const std::string defaultValue = "\x02 default  ";
    const std::string otherBefore = profile.readString(otherSection, otherKey, defaultValue);
    ZVU_FUZZ_CHECK(otherBefore.size() < kBuffer);
    const std::size_t smallBuffer = 1 + static_cast<std::size_t>(size % 8);
    ZVU_FUZZ_CHECK(profile.readString(otherSection, otherKey, defaultValue, smallBuffer) ==
                   otherBefore.substr(0, smallBuffer - 1));
    ZVU_FUZZ_CHECK(profile.readString(otherSection, otherKey, defaultValue, 0).empty());

    const FileState before = stateOf(profile.path());
    zvu::platform::SystemError error;
    const bool written = profile.writeString(section, key, value, &error);
    if (refused(section) || refused(key) || refused(value)) {
        ZVU_FUZZ_CHECK(!written);
        const FileState after = stateOf(profile.path());
        ZVU_FUZZ_CHECK(after.exists == before.exists && after.bytes == before.bytes);
        return 0;
    }
    ZVU_FUZZ_CHECK(written);
    ZVU_FUZZ_CHECK(onlyTheFile(profile));

    if (!plainKey(key))
        return 0;

    ZVU_FUZZ_CHECK(profile.readString(section, key, defaultValue) == expectedRead(value));
    const std::vector<std::string> keys = profile.readKeys(section);
    ZVU_FUZZ_CHECK(std::any_of(keys.begin(), keys.end(), [&](const std::string& listed) {
        return sameName(listed, trim(key));
    }));
    const bool sameKey =
        sameName(trim(section), trim(otherSection)) && sameName(trim(key), trim(otherKey));
    if (!sameKey)
        ZVU_FUZZ_CHECK(profile.readString(otherSection, otherKey, defaultValue) == otherBefore);

    const FileState once = stateOf(profile.path());
    ZVU_FUZZ_CHECK(once.exists);
    ZVU_FUZZ_CHECK(profile.writeString(section, key, value));
    const FileState twice = stateOf(profile.path());
    ZVU_FUZZ_CHECK(twice.inode == once.inode && twice.bytes == once.bytes);
    return 0;
}
