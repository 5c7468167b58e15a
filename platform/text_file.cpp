/*
 * Reads and writes text files through a chunk buffer on plain descriptors. The reader scans the
 * bytes between m_begin and m_end and fetches the next chunk once they are used up, so a line may
 * span chunks. The writer gathers lines in m_pending and hands them to the system when a chunk's
 * worth has built up or on closing.
 */
#include "text_file.h"

#include "file_names.h"
#include "io_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace zvu::platform {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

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
    // Kept apart from errno, which the close below may change. The descriptor is closed by hand
    // because the destructor does not run when the constructor throws.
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

TextLineReader::~TextLineReader() {
    close();
}

void TextLineReader::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_done = true;
}

// Overwrites the buffer from its start, so it may be called only when m_begin has reached m_end.
bool TextLineReader::fill() {
    if (m_eof || m_fd < 0)
        return false;
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer.data(), m_buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throwErrno(m_path);
    m_begin = 0;
    m_end = static_cast<std::size_t>(got);
    m_eof = got == 0;
    return got > 0;
}

bool TextLineReader::readLine(std::string& line) {
    line.clear();
    if (m_done)
        return false;
    // The LF is looked for on the next call, so a line is returned at its CR without waiting for
    // more data.
    if (m_skipLf) {
        // The LF after a CR may be the first byte of the next chunk.
        if (m_begin == m_end)
            fill();
        if (m_begin < m_end && m_buffer[m_begin] == kLf)
            ++m_begin;
        m_skipLf = false;
    }
    // Tells an unended last line from no line at all: "a\rb" gives "a", "b", then false, while
    // "a\r" gives "a", then false.
    bool any = false;
    for (;;) {
        if (m_begin == m_end && !fill()) {
            m_done = true;
            return any;
        }
        const auto first = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_begin);
        const auto last = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_end);
        const auto stop = std::find_if(first, last, [](char c) { return c == kCr || c == kCtrlZ; });
        // By pointer and count: the iterator form builds a temporary copy of every line.
        line.append(&*first, static_cast<std::size_t>(stop - first));
        any = any || stop != first;
        if (stop == last) {
            m_begin = m_end;
            continue;
        }
        m_begin = static_cast<std::size_t>(stop - m_buffer.begin()) + 1;
        // Text before the Ctrl-Z still counts as a line; what follows it is never returned.
        if (*stop == kCtrlZ) {
            m_done = true;
            return any;
        }
        m_skipLf = true;
        return true;
    }
}

TextLineWriter::TextLineWriter(const std::string& name) : m_path(resolveNameForCreate(name)) {
    do {
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throwErrno(m_path);
}

TextLineWriter::~TextLineWriter() {
    try {
        close();
    } catch (...) {
        // Nothing can be reported from here; callers who care call close() themselves.
    }
}

void TextLineWriter::writeLine(std::string_view line) {
    m_pending.append(line);
    m_pending.append("\r\n");
    if (m_pending.size() >= TextLineReader::kChunkSize)
        flush();
}

void TextLineWriter::flush() {
    std::size_t done = 0;
    while (done < m_pending.size()) {
        const ssize_t put = ::write(m_fd, m_pending.data() + done, m_pending.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            const int code = ioErrorCodeFromErrno(errno);
            // Drops what was written, so a later flush resumes at the first unwritten byte: with
            // 60 of 100 bytes done, 40 stay.
            m_pending.erase(0, done);
            throw IoError(code, m_path);
        }
        // Treated as a failure, since retrying without progress could loop forever.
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
        // Marks the writer closed before rethrowing, so the destructor neither retries the flush
        // nor closes the descriptor again.
        m_fd = -1;
        m_pending.clear();
        ::close(fd);
        throw;
    }
    m_fd = -1;
    // Linux releases the descriptor even when close is interrupted, so EINTR is no failure and
    // close is not repeated.
    if (::close(fd) != 0 && errno != EINTR)
        throwErrno(m_path);
}

void saveTextFile(const std::string& name, const std::vector<std::string>& lines) {
    std::optional<TextLineWriter> writer;
    try {
        // Only opening is inside the try, so later write failures keep their IoError.
        writer.emplace(name);
    } catch (const IoError&) {
        throw FileCreateError(name);
    }
    for (const std::string& line : lines)
        writer->writeLine(line);
    // Called explicitly because the destructor would swallow a failure of the last flush.
    writer->close();
}

} // namespace zvu::platform
