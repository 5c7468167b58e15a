#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace zvu::fuzz {

void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

const std::filesystem::path& scratchDirectory() {
    static const std::filesystem::path dir = [] {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "zvu-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        const std::filesystem::path made = pattern;
        // Left behind by a crash only; a normal exit cleans up.
        std::atexit([] { std::filesystem::remove_all(scratchDirectory()); });
        return made;
    }();
    return dir;
}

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
    fields.emplace_back(pos <= input.size() ? input.substr(pos) : std::string_view());
    fields.resize(count);
    return fields;
}

} // namespace zvu::fuzz
