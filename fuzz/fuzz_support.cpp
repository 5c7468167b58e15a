/*
 * Gives fuzz targets a scratch directory named after the process id, whole-file I/O and a splitter
 * that cuts one input into fields. The directory is made on first use, after those of ended runs
 * are removed, and its path is then kept for the life of the process. A broken check, or a
 * directory that cannot be made, aborts.
 */
#include "fuzz/fuzz_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace zvu::fuzz {

void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

namespace {

constexpr std::string_view kScratchPrefix = "zvu-fuzz-";

// libFuzzer ends without running exit handlers, so each run clears the directories of
// runs that are gone instead of its own.
void removeDirectoriesOfEndedRuns(const std::filesystem::path& base) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(base, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(kScratchPrefix))
            continue;
        // Nine digits at most keep the number below 2^31, so neither stol nor pid_t can overflow;
        // other names are left alone.
        const std::string digits = name.substr(kScratchPrefix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 sends nothing and only tests for the process. Only ESRCH proves it gone: EPERM
        // means it runs under another user.
        if (::kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(entry->path(), ignored);
        }
    }
}

} // namespace

const std::filesystem::path& scratchDirectory() {
    static const std::filesystem::path dir = [] {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        removeDirectoriesOfEndedRuns(base);
        std::filesystem::path made =
            base / (std::string(kScratchPrefix) + std::to_string(::getpid()));
        // An ended run may have had this same process id; the sweep above spares its directory
        // because the id is now alive, and create_directory returns false for one that exists.
        std::filesystem::remove_all(made, error);
        if (!std::filesystem::create_directory(made, error)) {
            std::fprintf(stderr, "cannot make %s\n", made.c_str());
            std::abort();
        }
        return made;
    }();
    return dir;
}

// The directory itself stays, since scratchDirectory() will not make it again.
void clearScratchDirectory() {
    for (const auto& entry : std::filesystem::directory_iterator(scratchDirectory()))
        std::filesystem::remove_all(entry.path());
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ZVU_FUZZ_CHECK(out.good());
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    ZVU_FUZZ_CHECK(in.good());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With count 2, "a\x01b\x01c" gives "a" and "b\x01c"; with count 3, "a" gives "a" and two empty
// fields.
std::vector<std::string> splitFields(const std::uint8_t* data, std::size_t size, std::size_t count,
                                     char separator) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (fields.size() + 1 < count) {
        const std::size_t stop = input.find(separator, pos);
        if (stop == std::string_view::npos)
            break;
        fields.emplace_back(input.substr(pos, stop - pos));
        pos = stop + 1;
    }
    // After a separator at the very end pos equals the size, and the last field is empty.
    fields.emplace_back(pos <= input.size() ? input.substr(pos) : std::string_view());
    fields.resize(count);
    return fields;
}

} // namespace zvu::fuzz
