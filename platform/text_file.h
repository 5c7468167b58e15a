#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::platform {

// Reads text lines: a line ends at CR, with an optional LF right after it; a LF elsewhere
// is an ordinary byte; the data end at the end of the file or at the first Ctrl-Z. Lines
// have no length limit; memory is bounded by the longest line. Failures throw IoError.
class TextLineReader {
public:
    // Opens name for reading (an entry differing only in ASCII case is found too).
    explicit TextLineReader(const std::string& name);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // The next line without its line end; false at the data end.
    bool readLine(std::string& line);
    void close();

private:
    bool fill();

    int m_fd = -1;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
};

// Writes text lines, each followed by CR LF, bytes unchanged. Creates the file or replaces
// it (an existing entry differing only in ASCII case is replaced). Failures throw IoError.
class TextLineWriter {
public:
    explicit TextLineWriter(const std::string& name);
    ~TextLineWriter();
    TextLineWriter(const TextLineWriter&) = delete;
    TextLineWriter& operator=(const TextLineWriter&) = delete;

    void writeLine(std::string_view line);
    // Flushes and closes; a failure to do so throws.
    void close();

private:
    void flush();

    int m_fd = -1;
    std::string m_pending;
};

} // namespace zvu::platform
