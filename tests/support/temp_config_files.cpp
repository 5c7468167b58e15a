/*
 * Puts exact bytes into files below the temporary root and reads whole files back as strings.
 */
#include "tests/support/temp_config.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zvu::test {

std::filesystem::path TempConfig::writeFile(const std::filesystem::path& relative,
                                            const std::string& bytes) const {
    const std::filesystem::path path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps CR LF as given; trunc drops an earlier file's content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

void TempConfig::writeIni(const std::string& bytes) const {
    // writeFile joins its argument to m_root, so the root is taken off first, leaving
    // config/zvu/ZVU.INI.
    writeFile(std::filesystem::relative(iniPath(), m_root), bytes);
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened yields an empty string, just like an empty one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace zvu::test
