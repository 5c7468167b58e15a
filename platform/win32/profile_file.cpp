#include "platform/detail/profile_store.h"

#include "platform/detail/profile_text.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_handle.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace zvu::platform {

using win32::UniqueHandle;

namespace {

ProfileFlush profileFlush = nullptr;

// A crash after the rename must not leave an empty or partly written file in its place.
bool flushToDisk(HANDLE file) {
    if (profileFlush != nullptr)
        return profileFlush(win32::toDescriptor(file));
    return ::FlushFileBuffers(file) != 0;
}

// Readers let writers rename over the file while they hold it open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Another program (an editor, a virus scanner) may hold the file for a moment without
// sharing it: renaming over it then fails, so a write tries again for about a second.
constexpr int kReplaceAttempts = 20;
constexpr DWORD kReplacePauseMs = 50;

UniqueHandle openFile(const std::filesystem::path& path, DWORD access, DWORD share,
                      DWORD disposition) {
    return UniqueHandle(::CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool readAll(HANDLE file, std::string& content) {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        content.append(buffer, got);
    }
}

bool writeAll(HANDLE file, std::string_view data) {
    while (!data.empty()) {
        DWORD put = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        if (!::WriteFile(file, data.data(), size, &put, nullptr))
            return false;
        if (put == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        data.remove_prefix(put);
    }
    return true;
}

bool makeDirectories(const std::filesystem::path& dir, SystemError& error) {
    const DWORD attributes = ::GetFileAttributesW(dir.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return true;
        error = SystemError{ERROR_DIRECTORY, "mkdir " + dir.string()};
        return false;
    }
    const std::filesystem::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir && !makeDirectories(parent, error))
        return false;
    // Another writer may have made it a moment ago.
    if (::CreateDirectoryW(dir.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    error = win32::lastError("mkdir " + dir.string());
    return false;
}

// Temporary copies are made and renamed only under the writers' lock, so one found while
// holding it was left by a writer that died mid-write.
void removeLeftoverCopies(const std::filesystem::path& target) {
    std::filesystem::path pattern = target;
    pattern += L".tmp.*";
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        ::DeleteFileW((target.parent_path() / found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

bool replaceWithRetry(const std::filesystem::path& temp, const std::filesystem::path& target) {
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(temp.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD code = ::GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) ||
            attempt + 1 == kReplaceAttempts)
            return false;
        ::Sleep(kReplacePauseMs);
    }
}

// Writes content to a new file beside target, flushes it and renames it over target.
bool replaceAtomically(const std::filesystem::path& target, const std::string& content,
                       SystemError& error) {
    removeLeftoverCopies(target);
    std::filesystem::path temp;
    UniqueHandle file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temp = target;
        temp +=
            L".tmp." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(attempt);
        file = openFile(temp, GENERIC_WRITE, 0, CREATE_NEW);
        if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (!file.valid()) {
        error = win32::lastError("create " + temp.string());
        return false;
    }
    auto fail = [&](const std::string& step) {
        error = win32::lastError(step + " " + temp.string());
        file.reset();
        ::DeleteFileW(temp.c_str());
        return false;
    };
    if (!writeAll(file.get(), content))
        return fail("write");
    if (!flushToDisk(file.get()))
        return fail("flush");
    if (!file.close())
        return fail("close");
    if (!replaceWithRetry(temp, target))
        return fail("rename");
    return true;
}

// Holds an exclusive lock on the whole lock file for as long as it lives.
class WriterLock {
public:
    explicit WriterLock(UniqueHandle file) : m_file(std::move(file)) {}
    ~WriterLock() {
        if (m_locked) {
            OVERLAPPED whole{};
            ::UnlockFileEx(m_file.get(), 0, MAXDWORD, MAXDWORD, &whole);
        }
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    bool lock() {
        OVERLAPPED whole{};
        m_locked =
            ::LockFileEx(m_file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
        return m_locked;
    }

private:
    UniqueHandle m_file;
    bool m_locked = false;
};

// How long a writer waits for the lock file of the writer before it to go: Windows refuses
// opening a file that is to go once its last handle closes, which another writer still
// holds for its read-modify-write of a few milliseconds.
constexpr int kPendingAttempts = 500;
constexpr DWORD kPendingPauseMs = 20;

// The lock file beside the file, opened by every writer so that it goes with the last
// writer's handle (also when that writer is killed): nothing stays in the folder once the
// writers are done. A file left by an earlier version goes the same way.
UniqueHandle openLockFile(const std::filesystem::path& lockPath) {
    for (int attempt = 0;; ++attempt) {
        UniqueHandle file(::CreateFileW(
            lockPath.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (file.valid() || ::GetLastError() != ERROR_ACCESS_DENIED ||
            attempt + 1 == kPendingAttempts)
            return file;
        // Refused: either the file is on its way out (it is still there), or the folder is
        // closed to us (nothing there to wait for).
        if (::GetFileAttributesW(lockPath.c_str()) == INVALID_FILE_ATTRIBUTES &&
            ::GetLastError() == ERROR_FILE_NOT_FOUND) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return file;
        }
        ::Sleep(kPendingPauseMs);
    }
}

} // namespace

void setProfileFlushForTest(ProfileFlush flush) {
    profileFlush = flush;
}

std::optional<std::string> readProfileContent(const std::filesystem::path& path) {
    const UniqueHandle file = openFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
    std::string content;
    if (!file.valid() || !readAll(file.get(), content))
        return std::nullopt;
    return content;
}

bool storeProfileValue(const std::filesystem::path& path, std::string_view section,
                       std::string_view key, std::string_view value, SystemError& error) {
    if (const std::filesystem::path dir = path.parent_path();
        !dir.empty() && !makeDirectories(dir, error))
        return false;

    std::filesystem::path lockPath = path;
    lockPath += L".lock";
    UniqueHandle lockFile = openLockFile(lockPath);
    if (!lockFile.valid()) {
        error = win32::lastError("open " + lockPath.string());
        return false;
    }
    WriterLock lock(std::move(lockFile));
    if (!lock.lock()) {
        error = win32::lastError("lock " + lockPath.string());
        return false;
    }

    std::string old;
    bool exists = false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = SystemError{ERROR_ACCESS_DENIED, "open " + path.string()};
        return false;
    }
    // A read-only file stays as it is: the rename would replace it (Wine) or fail on it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        error = SystemError{ERROR_ACCESS_DENIED, "write " + path.string()};
        return false;
    }
    if (const UniqueHandle file = openFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
        file.valid()) {
        if (!readAll(file.get(), old)) {
            error = win32::lastError("read " + path.string());
            return false;
        }
        exists = true;
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
        error = win32::lastError("open " + path.string());
        return false;
    }

    const std::string updated = profile_text::storeValue(old, section, key, value);
    if (exists && updated == old)
        return true;
    return replaceAtomically(path, updated, error);
}

} // namespace zvu::platform
