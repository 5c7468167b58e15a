/*
 * Reads and writes text files through Win32 handles kept as descriptors, where -1 means closed.
 * The reader refills one fixed buffer chunk by chunk; the writer collects text in m_pending until
 * a flush. Failures are thrown as IoError with the file's path.
 */
#include "platform/text_file.h"

#include "platform/file_names.h"
#include "platform/io_error.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_handle.h"

#include <windows.h>

#include <algorithm>

namespace zvu::platform {

using win32::toDescriptor;
using win32::toHandle;

namespace {

[[noreturn]] void throwLastError(const std::string& path) {
    throw IoError(win32::lastIoErrorCode(), path);
}

} // namespace

// A directory cannot be opened this way: the system refuses it as access denied.
TextLineReader::TextLineReader(const std::string& name) : m_path(resolveExistingName(name)) {
    const HANDLE file =
        ::CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throwLastError(m_path);
    m_fd = toDescriptor(file);
    m_buffer.resize(kChunkSize);
}

void TextLineReader::close() {
    if (m_fd >= 0)
        ::CloseHandle(toHandle(m_fd));
    m_fd = -1;
    m_done = true;
}

// Overwrites the whole buffer, so its earlier bytes must be used up first. False means the end of
// the file or a closed reader; a failed read throws.
bool TextLineReader::fill() {
    if (m_eof || m_fd < 0)
        return false;
    DWORD got = 0;
    if (!::ReadFile(toHandle(m_fd), m_buffer.data(), static_cast<DWORD>(m_buffer.size()), &got,
                    nullptr))
        throwLastError(m_path);
    m_begin = 0;
    m_end = got;
    m_eof = got == 0;
    return got > 0;
}

TextLineWriter::TextLineWriter(const std::string& name) : m_path(resolveNameForCreate(name)) {
    // An existing file is emptied at once; others may read it meanwhile but not write.
    const HANDLE file = ::CreateFileA(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throwLastError(m_path);
    m_fd = toDescriptor(file);
}

void TextLineWriter::flush() {
    std::size_t done = 0;
    while (done < m_pending.size()) {
        // WriteFile counts in a DWORD, so 3 GiB pending goes out as three writes of 1 GiB.
        const DWORD size =
            static_cast<DWORD>(std::min<std::size_t>(m_pending.size() - done, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(toHandle(m_fd), m_pending.data() + done, size, &put, nullptr)) {
            const int code = win32::lastIoErrorCode();
            // Keeps only what is unwritten: after 4 of 10 bytes, the last 6 remain for another
            // flush.
            m_pending.erase(0, done);
            throw IoError(code, m_path);
        }
        // A write that succeeds with 0 bytes would loop forever; it is reported as 101, like a
        // full disk.
        if (put == 0) {
            m_pending.erase(0, done);
            throw IoError(101, m_path);
        }
        done += put;
    }
    m_pending.clear();
}

void TextLineWriter::close() {
    if (m_fd < 0)
        return;
    // Closes the handle even when flush throws; m_fd must stay set until then, as flush writes
    // through it.
    win32::UniqueHandle file(toHandle(m_fd));
    try {
        flush();
    } catch (...) {
        m_fd = -1;
        m_pending.clear();
        throw;
    }
    m_fd = -1;
    // Closed by hand because a destructor could not report the failure.
    if (!file.close())
        throwLastError(m_path);
}

} // namespace zvu::platform
