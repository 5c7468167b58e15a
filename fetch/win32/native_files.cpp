/*
 * Puts new content in a temporary file beside the target, flushes and closes it, and only then
 * renames it over the target, so a failed write leaves the old file as it was. A directory can be
 * probed by creating a file that vanishes on close. Both return false with a text built from the
 * system's last error.
 */
#include "native_files.h"

#include "win32_error.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace zvu::fetch {

namespace {

// The process id separates processes, the counter the calls within one: process 1234 gets
// .zvufetch-1234-0.tmp, then .zvufetch-1234-1.tmp.
std::filesystem::path temporaryBeside(const std::filesystem::path& directory) {
    static std::atomic<unsigned> counter{0};
    return directory / (L".zvufetch-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                        std::to_wstring(counter++) + L".tmp");
}

std::string failure(const std::string& what, const std::filesystem::path& path) {
    return platform::win32::lastError(what + " " + path.string()).message();
}

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    // A second call finds the handle invalid and returns false, so the destructor may follow an
    // explicit close.
    bool close() {
        const bool closed = valid() && ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

} // namespace

std::filesystem::path nativePath(const std::string& name) {
    // This call only measures; an empty name gives length 0 and so an empty path.
    const int length =
        ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(),
                          length);
    return std::filesystem::path(wide);
}

bool replaceFile(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");
    const std::filesystem::path temp = temporaryBeside(directory);
    Handle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        error = failure("create", temp);
        return false;
    }
    // The message comes first, as closing and deleting can change the last error; the file is
    // unshared, so it must be closed before it can be deleted.
    const auto fail = [&](const std::string& what, const std::filesystem::path& path) {
        error = failure(what, path);
        file.close();
        ::DeleteFileW(temp.c_str());
        return false;
    };
    while (!bytes.empty()) {
        DWORD written = 0;
        // At most 1 MiB a call, so the size fits a DWORD; a short write leaves the rest for the
        // next round.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!::WriteFile(file.get(), bytes.data(), chunk, &written, nullptr) || written == 0)
            return fail("write", temp);
        bytes.remove_prefix(written);
    }
    if (!::FlushFileBuffers(file.get()))
        return fail("flush", temp);
    if (!file.close())
        return fail("close", temp);
    if (!::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail("rename to", target);
    return true;
}

bool canCreateFileIn(const std::filesystem::path& directory, std::string& error) {
    const std::filesystem::path probe = temporaryBeside(directory);
    // The probe is deleted when the destructor of file closes its handle.
    Handle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.valid()) {
        error = failure("create a file in", directory);
        return false;
    }
    return true;
}

} // namespace zvu::fetch
