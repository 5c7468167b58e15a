#include "tests/support/temp_config.h"

#include <windows.h>

#include <random>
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

} // namespace zvu::test
