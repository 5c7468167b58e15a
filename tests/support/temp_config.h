#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zvu::test {

// A temporary directory for one test; XDG_CONFIG_HOME points into it while the object
// lives, so ZVU.INI and ports/ resolve to <root>/config/zvu. Removed on destruction.
class TempConfig {
public:
    TempConfig();
    ~TempConfig();
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path configDir() const { return m_root / "config" / "zvu"; }
    std::filesystem::path iniPath() const { return configDir() / "ZVU.INI"; }
    std::filesystem::path portsDir() const { return configDir() / "ports"; }

    // Writes bytes to a file below root (parents created) and returns its path.
    std::filesystem::path writeFile(const std::filesystem::path& relative,
                                    const std::string& bytes) const;
    void writeIni(const std::string& bytes) const;

private:
    std::filesystem::path m_root;
    std::optional<std::string> m_savedXdg;
};

std::string readFile(const std::filesystem::path& path);

} // namespace zvu::test
