/*
 * Redirects XDG_CONFIG_HOME into a fresh directory, then puts the variable back before deleting
 * the tree.
 */
#include "tests/support/temp_config.h"

#include <cstdlib>
#include <stdexcept>

namespace zvu::test {

TempConfig::TempConfig() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zvu-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    // No value here means the variable was unset, which the destructor restores with unsetenv.
    if (const char* old = std::getenv("XDG_CONFIG_HOME"))
        m_savedXdg = old;
    setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
}

TempConfig::~TempConfig() {
    if (m_savedXdg)
        setenv("XDG_CONFIG_HOME", m_savedXdg->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

} // namespace zvu::test
