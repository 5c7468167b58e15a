/*
 * Finds the folder for cached files: LOCALAPPDATA if set, else the shell's local application data
 * folder, else the current directory, with zvu\cache added; nothing here creates it.
 */
#include "cache_dir.h"

#include <shlobj.h>
#include <windows.h>

#include <optional>
#include <string>

namespace zvu::platform {

namespace {

std::optional<std::filesystem::path> localAppData() {
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", value, MAX_PATH * 2);
    // Zero means unset or empty. A value that does not fit returns the size it needs, at least
    // MAX_PATH * 2, and also falls through to the shell's answer.
    if (length != 0 && length < MAX_PATH * 2)
        return std::filesystem::path(std::wstring(value, length));
    wchar_t folder[MAX_PATH] = {};
    if (SUCCEEDED(
            ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::filesystem::path(folder);
    return std::nullopt;
}

} // namespace

// The per-user, non-roaming folder: a cache has no business travelling with the profile.
std::filesystem::path cacheDirectory() {
    const std::optional<std::filesystem::path> base = localAppData();
    return (base ? *base : std::filesystem::path(L".")) / L"zvu" / L"cache";
}

} // namespace zvu::platform
