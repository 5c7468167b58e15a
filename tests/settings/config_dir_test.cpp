// Covers: platform/posix/config_dir.cpp (the config and cache directories)
// Where the bare name "ZVU.INI" and the fetcher's cache lead, by the XDG rules.
#include "platform/config_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zvu::platform {
namespace {

// Sets or unsets one variable for the guard's life.
class ScopedVariable {
public:
    // The old value is copied into m_saved before set runs, because setenv may invalidate the
    // pointer getenv returned. The name is kept as a pointer and must outlive the guard; the tests
    // pass literals.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_saved = old;
        set(value);
    }
    // An empty m_saved means the variable was not set before, so it is unset again and not left as
    // an empty string.
    ~ScopedVariable() { set(m_saved); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    const char* m_name;
    std::optional<std::string> m_saved;
};

TEST(ConfigDirectory, XdgConfigHomeCountsOnlyAsAnAbsolutePath) {
    // HOME is fixed so that the fallback path does not depend on who runs the test.
    const ScopedVariable home("HOME", "/home/ann");
    const struct {
        const char* name;
        std::optional<std::string> xdg;
        std::string expected;
    } cases[] = {
        {"unset", std::nullopt, "/home/ann/.config/zvu/ZVU.INI"},
        {"empty", "", "/home/ann/.config/zvu/ZVU.INI"},
        {"absolute", "/srv/conf", "/srv/conf/zvu/ZVU.INI"},
        // Relative ones would name another file in every working directory.
        {"relative", "conf", "/home/ann/.config/zvu/ZVU.INI"},
        {"dot-relative", "./conf", "/home/ann/.config/zvu/ZVU.INI"},
        {"home-like but unexpanded", "~/conf", "/home/ann/.config/zvu/ZVU.INI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The guard ends with each round, so a case starts from the original environment and not
        // from the previous case's value.
        const ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(resolveProfilePath("ZVU.INI").string(), c.expected);
    }
}

// The same rule as for the config directory, but the result is a directory without a file name: an
// absolute value just gains /zvu, while the relative "cache" falls back to .cache under HOME.
TEST(CacheDirectory, XdgCacheHomeCountsOnlyAsAnAbsolutePath) {
    const ScopedVariable home("HOME", "/home/ann");
    const struct {
        std::optional<std::string> xdg;
        const char* expected;
    } cases[] = {
        {std::nullopt, "/home/ann/.cache/zvu"},
        {"", "/home/ann/.cache/zvu"},
        {"cache", "/home/ann/.cache/zvu"},
        {"/var/cache/ann", "/var/cache/ann/zvu"},
    };
    for (const auto& c : cases) {
        const ScopedVariable xdg("XDG_CACHE_HOME", c.xdg);
        EXPECT_EQ(cacheDirectory().string(), c.expected) << c.xdg.value_or("unset");
    }
}

} // namespace
} // namespace zvu::platform
