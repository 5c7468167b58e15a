#include "temp_config.h"

#include <windows.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace zvu::test {

namespace {

std::optional<std::string> environment(const char* name) {
    char value[32768];
    const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
    if (length == 0 || length >= sizeof value)
        return std::nullopt;
    return std::string(value, length);
}

void setEnvironment(const char* name, const std::optional<std::string>& value) {
    // Both the process environment and the C runtime's copy.
    ::SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
    _putenv_s(name, value ? value->c_str() : "");
}

} // namespace

// On Windows the settings live under %APPDATA%: it points at <root>/config, so the layout
// below root is the same as on Linux.
TempConfig::TempConfig() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_root.empty(); ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("zvu-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            m_root = candidate;
    }
    if (m_root.empty())
        throw std::runtime_error("cannot make a temporary directory");
    m_savedXdg = environment("APPDATA");
    setEnvironment("APPDATA", (m_root / "config").string());
}

TempConfig::~TempConfig() {
    setEnvironment("APPDATA", m_savedXdg);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::filesystem::path TempConfig::writeFile(const std::filesystem::path& relative,
                                            const std::string& bytes) const {
    const std::filesystem::path path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

void TempConfig::writeIni(const std::string& bytes) const {
    writeFile(std::filesystem::relative(iniPath(), m_root), bytes);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace zvu::test
