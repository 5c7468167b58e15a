#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the fuzz targets: a scratch directory, whole-file I/O and a check that
// turns a broken property into a crash libFuzzer reports with its input.
namespace zvu::fuzz {

// Prints what failed and aborts, so libFuzzer saves the input as a crash.
[[noreturn]] void fail(const char* file, int line, const char* what);

#define ZVU_FUZZ_CHECK(condition)                                                                  \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::zvu::fuzz::fail(__FILE__, __LINE__, #condition);                                     \
    } while (false)

// A directory of this process's own ("zvu-fuzz-<pid>"), made once and reused by every
// input. It lies on /dev/shm when that exists, so the writers' fsync costs nothing.
const std::filesystem::path& scratchDirectory();

// Removes everything in the scratch directory.
void clearScratchDirectory();

void writeBytes(const std::filesystem::path& path, std::string_view bytes);
std::string readBytes(const std::filesystem::path& path);

// The input cut at each separator byte into count fields: the count-th takes the rest,
// separators included; fields beyond the input's end are empty.
std::vector<std::string> splitFields(const std::uint8_t* data, std::size_t size, std::size_t count,
                                     char separator = '\x01');

} // namespace zvu::fuzz
