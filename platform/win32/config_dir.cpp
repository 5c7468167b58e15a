#include "platform/config_dir.h"

#include <shlobj.h>
#include <windows.h>

#include <optional>
#include <string>
#include <system_error>

namespace zvu::platform {

namespace {

void (*takeOverPause)() = nullptr;

std::optional<std::filesystem::path> environmentPath(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    if (length == 0 || length >= MAX_PATH * 2)
        return std::nullopt;
    return std::filesystem::path(std::wstring(value, length));
}

std::optional<std::filesystem::path> knownFolder(int folder) {
    wchar_t value[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, value)))
        return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> windowsDirectory() {
    wchar_t value[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(value, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    return std::filesystem::path(std::wstring(value, length));
}

bool isFile(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Where an earlier installation kept the file: the per-user copy that the system made when
// the program wrote into the Windows directory unelevated, else the Windows directory itself.
std::optional<std::filesystem::path> earlierSettings(const std::filesystem::path& bareName) {
    const std::optional<std::filesystem::path> windows = windowsDirectory();
    if (windows) {
        std::optional<std::filesystem::path> local = environmentPath(L"LOCALAPPDATA");
        if (!local)
            local = knownFolder(CSIDL_LOCAL_APPDATA);
        if (local) {
            const std::filesystem::path virtualStore =
                *local / L"VirtualStore" / windows->relative_path() / bareName;
            if (isFile(virtualStore))
                return virtualStore;
        }
        if (const std::filesystem::path old = *windows / bareName; isFile(old))
            return old;
    }
    return std::nullopt;
}

// Copies the earlier file byte for byte and leaves it in place. The copy is made beside the
// target and moved there only if the target is still missing, so the other program doing the
// same at the same moment keeps whichever came first. A failure leaves no file: the read then
// gives the defaults, as it would have.
void takeOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::create_directories(to.parent_path(), error);
    std::filesystem::path temp = to;
    temp += L".tmp." + std::to_wstring(::GetCurrentProcessId());
    if (takeOverPause != nullptr)
        takeOverPause();
    if (!::CopyFileW(from.c_str(), temp.c_str(), FALSE))
        return;
    // The old file may have been read-only; the settings program must be able to save.
    const DWORD attributes = ::GetFileAttributesW(temp.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(temp.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    if (!::MoveFileExW(temp.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        ::DeleteFileW(temp.c_str());
}

} // namespace

void setTakeOverPauseForTest(void (*pause)()) {
    takeOverPause = pause;
}

// %APPDATA%\zvu: a standard user can write it, unlike the Windows directory.
std::filesystem::path configDirectory() {
    std::optional<std::filesystem::path> base = environmentPath(L"APPDATA");
    if (!base)
        base = knownFolder(CSIDL_APPDATA);
    return (base ? *base : std::filesystem::path(L".")) / L"zvu";
}

std::filesystem::path cacheDirectory() {
    std::optional<std::filesystem::path> base = environmentPath(L"LOCALAPPDATA");
    if (!base)
        base = knownFolder(CSIDL_LOCAL_APPDATA);
    return (base ? *base : std::filesystem::path(L".")) / L"zvu" / L"cache";
}

std::filesystem::path resolveProfilePath(std::string_view bareName) {
    const std::filesystem::path name{std::string(bareName)};
    const std::filesystem::path path = configDirectory() / name;
    const bool missing =
        ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
        (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND);
    if (missing) {
        if (const auto earlier = earlierSettings(name))
            takeOver(*earlier, path);
    }
    return path;
}

} // namespace zvu::platform
