#include "platform/detail/profile_store.h"

#include "platform/detail/profile_text.h"
#include "platform/posix/posix_io.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zvu::platform {

namespace {

ProfileFlush profileFlush = nullptr;

// A crash after the rename must not leave an empty or partly written file in its place.
bool flushToDisk(int fd) {
    if (profileFlush != nullptr)
        return profileFlush(fd);
    return retryOnInterrupt([&] { return ::fsync(fd); }) == 0;
}

Descriptor openFile(const std::filesystem::path& path, int flags, mode_t mode = 0) {
    return openDescriptor(path.c_str(), flags, mode);
}

bool readAll(int fd, std::string& content) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = retryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool makeDirectories(const std::filesystem::path& dir, SystemError& error) {
    struct stat info {};
    if (retryOnInterrupt([&] { return ::stat(dir.c_str(), &info); }) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        error = SystemError{ENOTDIR, "mkdir " + dir.string()};
        return false;
    }
    if (errno != ENOENT) {
        error = SystemError::fromErrno("stat " + dir.string());
        return false;
    }
    const std::filesystem::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir && !makeDirectories(parent, error))
        return false;
    if (retryOnInterrupt([&] { return ::mkdir(dir.c_str(), 0777); }) == 0)
        return true;
    // Another writer may have made it a moment ago.
    if (errno == EEXIST && ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    error = SystemError::fromErrno("mkdir " + dir.string());
    return false;
}

// The file a write replaces: a symbolic link's target, so the link survives the rename.
std::filesystem::path replacedFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    std::error_code ignored;
    std::filesystem::path target = std::filesystem::weakly_canonical(path, ignored);
    return target.empty() ? path : target;
}

// Temporary copies are made and renamed only under the writers' lock, so one found while
// holding it was left by a writer that died mid-write; without this they pile up.
void removeLeftoverCopies(const std::filesystem::path& target) {
    const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    const std::string prefix = target.filename().string() + ".tmp.";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(dir, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix))
            ::unlink(entry->path().c_str());
    }
}

// Overwrites target's bytes where they are: not atomic (a reader at that moment, or a crash,
// can see a mix), so only for when no copy can be made beside it. The writers' lock still
// keeps other writers out.
bool rewriteInPlace(const std::filesystem::path& target, const std::string& content, off_t oldSize,
                    SystemError& error) {
    Descriptor file = openFile(target, O_WRONLY | O_CLOEXEC);
    if (!file.valid()) {
        error = SystemError::fromErrno("open " + target.string());
        return false;
    }
    const auto size = static_cast<off_t>(content.size());
    // Room first, so a full disk fails the write before any old byte is overwritten. A file
    // system that cannot reserve space says so, and then the write itself has to tell.
    if (size > oldSize && retryOnInterrupt([&] {
                              return ::fallocate(file.get(), 0, oldSize, size - oldSize);
                          }) != 0 &&
        errno != EOPNOTSUPP) {
        error = SystemError::fromErrno("write " + target.string());
        return false;
    }
    auto fail = [&](const std::string& step) {
        error = SystemError::fromErrno(step + " " + target.string());
        return false;
    };
    if (!writeAll(file.get(), content))
        return fail("write");
    if (retryOnInterrupt([&] { return ::ftruncate(file.get(), size); }) != 0)
        return fail("truncate");
    if (!flushToDisk(file.get()))
        return fail("fsync");
    if (!file.close())
        return fail("close");
    return true;
}

// Writes content to a new file beside target and renames it over target.
bool replaceAtomically(const std::filesystem::path& target, const std::string& content,
                       const struct stat* existing, SystemError& error) {
    removeLeftoverCopies(target);
    const std::filesystem::path dir = target.parent_path();
    const mode_t mode = existing != nullptr ? (existing->st_mode & 07777) : 0666;
    std::filesystem::path temp;
    Descriptor file;
    // The writer's lock keeps other writers out; the counter steps over a crashed run's leftover.
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temp = dir / (target.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                      std::to_string(attempt));
        file = openFile(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (!file.valid() && errno != EEXIST)
            break;
    }
    if (!file.valid()) {
        const int reason = errno;
        // A directory closed to us holding a file open to us (a shared settings file reached
        // through a link): Windows writes such a file, so it is rewritten where it is.
        if (existing != nullptr && (reason == EACCES || reason == EPERM))
            return rewriteInPlace(target, content, existing->st_size, error);
        error = SystemError{reason, "create " + temp.string()};
        return false;
    }
    auto fail = [&](const std::string& step) {
        error = SystemError::fromErrno(step + " " + temp.string());
        ::unlink(temp.c_str());
        return false;
    };
    if (existing != nullptr) {
        // The umask may have cut the mode at open. Owner and group only root can keep; a
        // user's own file keeps them anyway.
        if (::fchown(file.get(), existing->st_uid, existing->st_gid) != 0) {
            // Not ours to give away: the copy stays with its writer.
        }
        if (retryOnInterrupt([&] { return ::fchmod(file.get(), mode); }) != 0)
            return fail("chmod");
    }
    if (!writeAll(file.get(), content))
        return fail("write");
    if (!flushToDisk(file.get()))
        return fail("fsync");
    if (!file.close())
        return fail("close");
    if (retryOnInterrupt([&] { return ::rename(temp.c_str(), target.c_str()); }) != 0)
        return fail("rename");
    // Makes the rename itself durable; the data is safe either way.
    if (const Descriptor directory =
            openFile(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        directory.valid())
        retryOnInterrupt([&] { return ::fsync(directory.get()); });
    return true;
}

bool mayNotCreate(int reason) {
    return reason == EACCES || reason == EPERM || reason == EROFS;
}

bool lockExclusively(int fd) {
    return retryOnInterrupt([&] { return ::flock(fd, LOCK_EX); }) == 0;
}

// A file system that cannot lock a directory (NFS locks only files opened for writing).
bool cannotLockThat(int reason) {
    return reason == EBADF || reason == EINVAL || reason == ENOLCK || reason == EOPNOTSUPP;
}

// Where the directory cannot be locked, the file itself is, made empty if it is missing. A
// writer's rename gives the path a new file, which a lock on the old one does not hold: the
// lock counts only once the path still names the file that was locked.
Descriptor lockTheFileItself(const std::filesystem::path& target, SystemError& error) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        Descriptor file = openFile(target, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (!file.valid() && mayNotCreate(errno)) {
            const int refused = errno;
            file = openFile(target, O_RDONLY | O_CLOEXEC); // flock needs no write access
            if (!file.valid() && errno == ENOENT)
                errno = refused; // no file, and none may be made: the directory stops us
        }
        if (!file.valid()) {
            error = SystemError::fromErrno("open " + target.string());
            return {};
        }
        if (!lockExclusively(file.get())) {
            error = SystemError::fromErrno("lock " + target.string());
            return {};
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(file.get(), &locked) == 0 && ::stat(target.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            return file;
    }
    error = SystemError{EAGAIN, "lock " + target.string()};
    return {};
}

// The writers' lock for a read-modify-write of target: an flock on the directory that holds
// it. The directory stays while the file is replaced by rename, and locking it leaves no
// file behind. Its owner may be another user (a shared file): flock needs only a descriptor.
Descriptor lockWriters(const std::filesystem::path& target, SystemError& error) {
    const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    Descriptor directory = openFile(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory.valid()) {
        if (lockExclusively(directory.get()))
            return directory;
        if (!cannotLockThat(errno)) {
            error = SystemError::fromErrno("lock " + dir.string());
            return {};
        }
    } else if (errno != EACCES && errno != EPERM) {
        error = SystemError::fromErrno("open " + dir.string());
        return {};
    }
    return lockTheFileItself(target, error);
}

// Earlier versions locked an empty "<file>.lock" beside the file and left it there for good.
void removeFormerLockFile(const std::filesystem::path& path) {
    std::filesystem::path former = path;
    former += ".lock";
    ::unlink(former.c_str());
}

} // namespace

void setProfileFlushForTest(ProfileFlush flush) {
    profileFlush = flush;
}

std::optional<std::string> readProfileContent(const std::filesystem::path& path) {
    const Descriptor file = openFile(path, O_RDONLY | O_CLOEXEC);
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

    const std::filesystem::path target = replacedFile(path);
    const Descriptor lock = lockWriters(target, error);
    if (!lock.valid())
        return false;
    removeFormerLockFile(path);

    std::string old;
    struct stat info {};
    bool exists = false;
    if (Descriptor file = openFile(target, O_RDONLY | O_CLOEXEC); file.valid()) {
        if (::fstat(file.get(), &info) != 0) {
            error = SystemError::fromErrno("stat " + target.string());
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            error = SystemError{S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "open " + target.string()};
            return false;
        }
        if (!readAll(file.get(), old)) {
            error = SystemError::fromErrno("read " + target.string());
            return false;
        }
        exists = true;
    } else if (errno != ENOENT) {
        error = SystemError::fromErrno("open " + target.string());
        return false;
    }

    // A file its owner made read-only stays as it is, for root too, who may write anything:
    // the rename would replace it regardless of its mode.
    if (exists && (info.st_mode & S_IWUSR) == 0) {
        error = SystemError{EACCES, "write " + target.string()};
        return false;
    }

    const std::string updated = profile_text::storeValue(old, section, key, value);
    if (exists && updated == old)
        return true;
    return replaceAtomically(target, updated, exists ? &info : nullptr, error);
}

} // namespace zvu::platform
