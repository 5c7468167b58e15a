#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::platform {

// Reads text lines: a line ends at CR, with an optional LF right after it; a LF elsewhere
// is an ordinary byte; the data end at the end of the file or at the first Ctrl-Z. Lines
// have no length limit; memory is bounded by the longest line. Failures throw IoError.
class TextLineReader {
public:
    static constexpr std::size_t kChunkSize = 64 * 1024;

    // Opens name for reading (an entry differing only in ASCII case is found too). A
    // directory fails as "File access denied".
    explicit TextLineReader(const std::string& name);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // The next line without its line end; false at the data end.
    bool readLine(std::string& line);
    void close();

private:
    // Reads the next chunk; false at the end of the file.
    bool fill();

    std::string m_path; // as opened, for the errors
    int m_fd = -1;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_eof = false;    // the file has no more bytes
    bool m_done = false;   // a Ctrl-Z or the end of the file was reached
    bool m_skipLf = false; // the last line ended at CR: a LF next belongs to it
};

// Writes text lines, each followed by CR LF, bytes unchanged. Creates the file or replaces
// it (an existing entry differing only in ASCII case is replaced). Failures throw IoError;
// a write that the disk or the file size limit refuses is "Disk full".
class TextLineWriter {
public:
    explicit TextLineWriter(const std::string& name);
    // Closes, writing what is buffered; a failure here is lost, so call close() first.
    ~TextLineWriter();
    TextLineWriter(const TextLineWriter&) = delete;
    TextLineWriter& operator=(const TextLineWriter&) = delete;

    void writeLine(std::string_view line);
    // Flushes and closes; a failure to do so throws.
    void close();

private:
    void flush();

    std::string m_path; // as opened, for the errors
    int m_fd = -1;
    std::string m_pending;
};

// Writes lines to a new file name (replacing it), each followed by CR LF. A file that cannot
// be created throws FileCreateError with name as given; a failure while writing throws
// IoError.
void saveTextFile(const std::string& name, const std::vector<std::string>& lines);

} // namespace zvu::platform
