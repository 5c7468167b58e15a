/*
 * Replaces a file's content in one step: the bytes go to a new temporary file beside the target,
 * are flushed and closed, and a rename then puts that file in place. Until the rename the target
 * is untouched, and each earlier failure removes the temporary file and reports through error.
 * canCreateFileIn tries the same kind of creation without writing anything.
 */
#include "platform/file_replace.h"

#include "platform/posix/posix_io.h"
#include "platform/system_error.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zvu::platform {

namespace {

// Null means a real fsync. The pointer is shared by all replacements without a lock, so set it
// while none is running.
ReplaceFlush replaceFlush = nullptr;

// A crash after the rename must not leave an empty or partly written file in its place.
bool flushToDisk(int fd) {
    if (replaceFlush != nullptr)
        return replaceFlush(fd);
    return platform::retryOnInterrupt([&] { return ::fsync(fd); }) == 0;
}

// The temporary file shares the target's directory because rename cannot cross file systems. The
// process id and the counter keep names apart between processes and threads.
std::filesystem::path temporaryBeside(const std::filesystem::path& directory) {
    static std::atomic<unsigned> counter{0};
    return directory /
           (".zvufetch-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp");
}

// Reads errno, so it must run before another call can change it.
std::string failure(const std::string& what, const std::filesystem::path& path) {
    return platform::SystemError::fromErrno(what + " " + path.string()).message();
}

} // namespace

std::filesystem::path nativePath(const std::string& name) {
    return std::filesystem::path(name);
}

bool replaceFile(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    // A bare "a.txt" has an empty parent path, which could not be opened for the directory flush
    // below.
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::filesystem::path temp = temporaryBeside(directory);
    platform::Descriptor file =
        platform::openDescriptor(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (!file) {
        error = failure("create", temp);
        return false;
    }
    const auto fail = [&](const std::string& what, const std::filesystem::path& path) {
        // The message comes first, since closing and unlinking may overwrite errno.
        error = failure(what, path);
        file.reset();
        ::unlink(temp.c_str());
        return false;
    };
    if (!platform::writeAll(file.get(), bytes))
        return fail("write", temp);
    if (!flushToDisk(file.get()))
        return fail("fsync", temp);
    // Some file systems report a failed write only on close, so this is checked before the old
    // file is given up.
    if (!file.close())
        return fail("close", temp);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail("rename to", target);
    // The rename itself reaches the disk with the directory.
    platform::Descriptor dir =
        platform::openDescriptor(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The result is ignored: the target is already replaced, so a failure here no longer means the
    // old content is in place.
    if (dir)
        platform::retryOnInterrupt([&] { return ::fsync(dir.get()); });
    return true;
}

void setReplaceFlushForTest(ReplaceFlush flush) {
    replaceFlush = flush;
}

// Creating a real file also catches what permission bits do not show, such as a read-only file
// system.
bool canCreateFileIn(const std::filesystem::path& directory, std::string& error) {
    const std::filesystem::path probe = temporaryBeside(directory);
    platform::Descriptor file =
        platform::openDescriptor(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (!file) {
        error = failure("create a file in", directory);
        return false;
    }
    file.reset();
    ::unlink(probe.c_str());
    return true;
}

} // namespace zvu::platform
