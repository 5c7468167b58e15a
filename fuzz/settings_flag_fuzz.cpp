// Flags through the settings file: a stored text reads as a flag by the integer rules (with
// "0x" taken as '$'), the reader's default standing for a text that is no integer; a
// written flag reads back as itself and is stored as "1" or "0".
#include "fuzz/fuzz_support.h"
#include "settings/SettingsFile.h"
#include "settings/integer_text.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using zvu::settings::SettingsFile;

constexpr const char* kSection = "Options";
constexpr const char* kKey = "Kepler";

bool expectedFlag(std::string text, bool defaultValue) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    const std::optional<std::int32_t> value = zvu::settings::textToInteger(text);
    return value ? *value != 0 : defaultValue;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("XDG_CONFIG_HOME", zvu::fuzz::scratchDirectory().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return 0; // refused by every write; the profile target covers that
    const SettingsFile settings("ZVU.INI");

    settings.WriteText(kSection, kKey, text);
    const std::string stored = settings.ReadText(kSection, kKey, "");
    ZVU_FUZZ_CHECK(settings.ReadFlag(kSection, kKey, false) == expectedFlag(stored, false));
    ZVU_FUZZ_CHECK(settings.ReadFlag(kSection, kKey, true) == expectedFlag(stored, true));

    const bool flag = size % 2 == 1;
    settings.WriteFlag(kSection, kKey, flag);
    ZVU_FUZZ_CHECK(settings.ReadText(kSection, kKey, "") == (flag ? "1" : "0"));
    ZVU_FUZZ_CHECK(settings.ReadFlag(kSection, kKey, !flag) == flag);
    return 0;
}
