#include "platform/text_file.h"

#include "platform/io_error.h"

#include <algorithm>
#include <optional>

// The line rules, the same on every platform; text_file*.cpp holds the file system's part.
namespace zvu::platform {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

} // namespace

TextLineReader::~TextLineReader() {
    close();
}

bool TextLineReader::readLine(std::string& line) {
    line.clear();
    if (m_done)
        return false;
    if (m_skipLf) {
        // The LF after a CR may be the first byte of the next chunk.
        if (m_begin == m_end)
            fill();
        if (m_begin < m_end && m_buffer[m_begin] == kLf)
            ++m_begin;
        m_skipLf = false;
    }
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
        if (*stop == kCtrlZ) {
            m_done = true;
            return any;
        }
        m_skipLf = true;
        return true;
    }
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

void saveTextFile(const std::string& name, const std::vector<std::string>& lines) {
    std::optional<TextLineWriter> writer;
    try {
        writer.emplace(name);
    } catch (const IoError&) {
        throw FileCreateError(name);
    }
    for (const std::string& line : lines)
        writer->writeLine(line);
    writer->close();
}

} // namespace zvu::platform
