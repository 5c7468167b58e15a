/*
 * Opens, reads and writes text files through raw descriptors and reports failures as IoError. The
 * reader's fill() loads one chunk at a time into m_buffer and marks it with m_begin and m_end; the
 * writer's flush() empties m_pending into the file. Calls interrupted by a signal are retried,
 * except close().
 */
#include "platform/text_file.h"

#include "platform/file_names.h"
#include "platform/io_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace zvu::platform {

namespace {

[[noreturn]] void throwErrno(const std::string& path) {
    throw IoError(ioErrorCodeFromErrno(errno), path);
}

} // namespace

TextLineReader::TextLineReader(const std::string& name) : m_path(resolveExistingName(name)) {
    do {
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throwErrno(m_path);
    // Linux opens a directory read-only without complaint; it is no text file.
    struct stat st {};
    // Kept apart from errno because the close() below may change it. That close is needed here: a
    // constructor that throws never gets its destructor run.
    int failure = 0;
    if (::fstat(m_fd, &st) != 0)
        failure = errno;
    else if (S_ISDIR(st.st_mode))
        failure = EISDIR;
    if (failure != 0) {
        ::close(m_fd);
        m_fd = -1;
        throw IoError(ioErrorCodeFromErrno(failure), m_path);
    }
    m_buffer.resize(kChunkSize);
}

void TextLineReader::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_done = true;
}

bool TextLineReader::fill() {
    if (m_eof || m_fd < 0)
        return false;
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer.data(), m_buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throwErrno(m_path);
    // The new chunk overwrites the old one from the start, so unread bytes must be taken out
    // before fill() is called.
    m_begin = 0;
    m_end = static_cast<std::size_t>(got);
    m_eof = got == 0;
    return got > 0;
}

TextLineWriter::TextLineWriter(const std::string& name) : m_path(resolveNameForCreate(name)) {
    do {
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throwErrno(m_path);
}

void TextLineWriter::flush() {
    std::size_t done = 0;
    while (done < m_pending.size()) {
        const ssize_t put = ::write(m_fd, m_pending.data() + done, m_pending.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            const int code = ioErrorCodeFromErrno(errno);
            // Drops what was already written so a later flush() does not repeat it: 4 of 10 bytes
            // written leaves 6 pending.
            m_pending.erase(0, done);
            throw IoError(code, m_path);
        }
        if (put == 0) {
            m_pending.erase(0, done);
            throw IoError(101, m_path);
        }
        done += static_cast<std::size_t>(put);
    }
    m_pending.clear();
}

void TextLineWriter::close() {
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    try {
        flush();
    } catch (...) {
        // The writer counts as closed even after a failed flush, so a second close() returns at
        // once.
        m_fd = -1;
        m_pending.clear();
        ::close(fd);
        throw;
    }
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throwErrno(m_path);
}

} // namespace zvu::platform
