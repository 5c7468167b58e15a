/*
 * Replaces a file's contents by writing a temporary file in the same directory, flushing and
 * closing it, then renaming it over the target. Until that rename the target keeps its old
 * contents, and a failure before it removes the temporary file and fills in the error text. The
 * same naming of temporary files serves a probe that tells whether a directory accepts new files.
 */
#include "platform/file_replace.h"

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_handle.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace zvu::platform {

namespace {

std::filesystem::path temporaryBeside(const std::filesystem::path& directory) {
    // The process id keeps two programs apart, the counter two calls in one process, from any
    // thread. CREATE_NEW then refuses a name left over from an earlier run.
    static std::atomic<unsigned> counter{0};
    return directory / (L".zvufetch-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                        std::to_wstring(counter++) + L".tmp");
}

std::string failure(const std::string& what, const std::filesystem::path& path) {
    return platform::win32::lastError(what + " " + path.string()).message();
}

ReplaceFlush replaceFlush = nullptr;

// A crash after the rename must not leave an empty or partly written file in its place.
bool flushToDisk(HANDLE file) {
    if (replaceFlush != nullptr)
        return replaceFlush(win32::toDescriptor(file));
    return ::FlushFileBuffers(file) != 0;
}

} // namespace

std::filesystem::path nativePath(const std::string& name) {
    // The first call only measures. The length is passed in, so no terminator is counted, and an
    // empty name gives 0 and an empty path.
    const int length =
        ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(),
                          length);
    return std::filesystem::path(wide);
}

bool replaceFile(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    // The rename must stay on one volume, as MoveFileExW is not allowed to copy here. A bare
    // "a.txt" has no parent and uses the current directory.
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");
    const std::filesystem::path temp = temporaryBeside(directory);
    win32::UniqueHandle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        error = failure("create", temp);
        return false;
    }
    // The order matters: the message is built before the clean-up calls can change the last error,
    // and the handle is closed before the delete, which its lack of sharing would otherwise block.
    const auto fail = [&](const std::string& what, const std::filesystem::path& path) {
        error = failure(what, path);
        file.reset();
        ::DeleteFileW(temp.c_str());
        return false;
    };
    while (!bytes.empty()) {
        DWORD written = 0;
        // At most 1 MiB a write; a shorter write only advances by what was written.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!::WriteFile(file.get(), bytes.data(), chunk, &written, nullptr) || written == 0)
            return fail("write", temp);
        bytes.remove_prefix(written);
    }
    if (!flushToDisk(file.get()))
        return fail("flush", temp);
    // Closed before the rename, which an open handle without sharing would make fail.
    if (!file.close())
        return fail("close", temp);
    if (!::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail("rename to", target);
    return true;
}

void setReplaceFlushForTest(ReplaceFlush flush) {
    replaceFlush = flush;
}

bool canCreateFileIn(const std::filesystem::path& directory, std::string& error) {
    const std::filesystem::path probe = temporaryBeside(directory);
    // The system deletes the probe when its handle closes, so no separate delete is needed.
    win32::UniqueHandle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE,
                                           nullptr));
    if (!file.valid()) {
        error = failure("create a file in", directory);
        return false;
    }
    return true;
}

} // namespace zvu::platform
