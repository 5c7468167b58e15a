#include "fetch/file_bytes.h"

#include <fstream>
#include <system_error>

namespace zvu::fetch {

std::optional<std::string> readFileBytes(const std::filesystem::path& path, std::uintmax_t limit,
                                         std::string storage) {
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!in || error || size > limit)
        return std::nullopt;
    // Resized, not cleared: what storage held is read over, and only a longer file's extra
    // bytes are filled first.
    std::string bytes = std::move(storage);
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that changed size meanwhile reads short or long: neither is the file.
    if (static_cast<std::uintmax_t>(in.gcount()) != size ||
        in.peek() != std::ifstream::traits_type::eof())
        return std::nullopt;
    return bytes;
}

} // namespace zvu::fetch
