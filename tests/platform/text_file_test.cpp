// Covers: platform/posix/text_file.cpp, platform/text_lines.cpp
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zvu::platform {
namespace {

using test::readFile;
using test::TempConfig;
using Lines = std::vector<std::string>;

// Taken from the reader itself, so the cases at the chunk edges still hit the edge if its size
// changes.
constexpr std::size_t kChunk = TextLineReader::kChunkSize;

// Collects lines until readLine returns false, then asks once more: the end must be lasting, and
// the line must come back empty instead of keeping the last text.
Lines readLines(const std::string& path) {
    TextLineReader reader(path);
    Lines lines;
    std::string line;
    while (reader.readLine(line))
        lines.push_back(line);
    // The data end stays the end.
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_EQ(line, "");
    return lines;
}

// Lines for a failure message: long lines shortened so a mismatch stays readable.
std::string describe(const Lines& lines) {
    // Shows the first 16 bytes of each line. A line of 20 bytes gets "..." and "(20 bytes)"
    // appended, and bytes outside printable ASCII appear as \x and two hex digits.
    std::string text = "{";
    for (const std::string& line : lines) {
        text += " \"";
        for (const char c : line.substr(0, 16)) {
            // As a plain char, 0xFF may be negative; it would then fail the range check for the
            // wrong reason and print with sign-extended digits.
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7f && c != '\\' && c != '"') {
                text += c;
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                text += escaped;
            }
        }
        text += line.size() > 16 ? "...\" (" + std::to_string(line.size()) + " bytes)" : "\"";
    }
    return text + " }";
}

// The IoError code thrown by action, or -1 when nothing was thrown; the message must match.
int ioErrorCodeOf(const std::function<void()>& action) {
    // Only IoError is caught, so an exception of another type reaches googletest and fails the
    // test. The -1 matches no code in the tables.
    try {
        action();
    } catch (const IoError& error) {
        EXPECT_EQ(error.what(), ioErrorMessage(error.code()));
        return error.code();
    }
    return -1;
}

// Runs action in a child process and returns its exit code (128 + signal when killed).
int exitCodeInChild(const std::function<int()>& action) {
    // A child is used because lowered limits, a changed user and ignored signals would stay with
    // the test process. It leaves by _exit, which skips exit handlers and does not flush output
    // buffers copied from the parent.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(action());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137. Such values lie above the codes the actions return, so
    // a crash cannot pass for a result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(TextLineReader, SplitsBytesIntoLines) {
    const std::string chunkLine(kChunk - 1, 'a'); // with its CR, exactly one chunk
    // Spans three chunks, so the line has to be put together over more than one refill.
    const std::string longLine(2 * kChunk + 7, 'x');
    const struct {
        const char* what;
        // A std::string, so that cases with NUL bytes can give their length. The literals are
        // split after \x1a because a hex escape would swallow a following letter such as B as a
        // further digit.
        std::string bytes;
        // CR ends a line, and an LF straight after it belongs to that end; any other LF is an
        // ordinary byte. Ctrl-Z ends the data wherever it stands. So "A\r\r\n" gives "A" and an
        // empty line, the second CR taking the LF with it. An unfinished last line counts if it
        // has at least one byte.
        Lines lines;
    } cases[] = {
        {"empty file", "", {}},
        {"CR LF ends", "A\r\nB\r\n", {"A", "B"}},
        {"last line without end", "A\r\nB", {"A", "B"}},
        {"lone CR", "A\rB\r", {"A", "B"}},
        {"LF only is one line", "A\nB\n", {"A\nB\n"}},
        {"LF before CR is a byte", "A\n\rB", {"A\n", "B"}},
        {"CR LF then Ctrl-Z", "A\r\nB\r\n\x1a", {"A", "B"}},
        {"Ctrl-Z inside a line",
         "A\r\nB\x1a"
         "C\r\nD\r\n",
         {"A", "B"}},
        {"Ctrl-Z at line start",
         "A\r\n\x1a"
         "B\r\n",
         {"A"}},
        {"Ctrl-Z first byte",
         "\x1a"
         "A\r\n",
         {}},
        {"Ctrl-Z after lone CR", "A\r\x1a\n", {"A"}},
        {"empty lines", "\r\n\r\nA\r\r\n\r", {"", "", "A", "", ""}},
        {"CR CR", "A\r\r", {"A", ""}},
        {"LF CR LF", "\n\r\n", {"\n"}},
        {"NUL and 0xFF pass",
         std::string("\0\xff\r\n\xff\0", 6),
         {std::string("\0\xff", 2), std::string("\xff\0", 2)}},
        {"CR at chunk end, LF next chunk", chunkLine + "\r\nB\r\n", {chunkLine, "B"}},
        {"CR at chunk end, CR next chunk", chunkLine + "\r\rB", {chunkLine, "", "B"}},
        {"CR at chunk end, Ctrl-Z next chunk",
         chunkLine + "\r\x1a"
                     "B",
         {chunkLine}},
        {"line of exactly one chunk",
         std::string(kChunk, 'b') + "\r\nC",
         {std::string(kChunk, 'b'), "C"}},
        {"line longer than a chunk", longLine + "\r\nY", {longLine, "Y"}},
        {"Ctrl-Z in a later chunk of a long line",
         longLine + "\x1a"
                    "Z\r\n",
         {longLine}},
        {"long line without end", "A\r\n" + longLine, {"A", longLine}},
    };
    const TempConfig dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir.writeFile("in.txt", c.bytes);
        const Lines lines = readLines(path);
        EXPECT_TRUE(lines == c.lines)
            << "read " << describe(lines) << "\nwant " << describe(c.lines);
    }
}

TEST(TextLineReader, OpenFailuresGiveTheirCodes) {
    const TempConfig dir;
    const auto file = dir.writeFile("file.txt", "A\r\n");
    std::filesystem::create_directory(dir.root() / "sub");
    const struct {
        const char* what;
        std::string name;
        int code;
    } cases[] = {
        {"missing file", (dir.root() / "missing.txt").string(), 2},
        {"directory", (dir.root() / "sub").string(), 5},
        {"name under a regular file", file.string() + "/x", 3},
        {"name too long", (dir.root() / std::string(300, 'n')).string(), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The lambda does no more than construct the reader, so the error has to come from the
        // constructor, for a directory too. The 300-character name exceeds the usual limit of 255
        // for one path component.
        EXPECT_EQ(ioErrorCodeOf([&] { TextLineReader reader(c.name); }), c.code);
    }
}

TEST(TextLineReader, UnreadableFileIsAccessDenied) {
    const TempConfig dir;
    const auto file = dir.writeFile("secret.txt", "A\r\n");
    ::chmod(file.c_str(), 0600);
    const int code = exitCodeInChild([&] {
        // The group is changed first, because a process that has given up root may no longer
        // change it. 99 marks a failed switch and is none of the codes expected here.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 99;
        try {
            TextLineReader reader(file.string());
        } catch (const IoError& error) {
            return error.code();
        }
        return 0;
    });
    EXPECT_EQ(code, 5);
}

TEST(TextLineWriter, WritesEachLineWithCrLf) {
    const TempConfig dir;
    const auto path = (dir.root() / "out.txt").string();
    // Longer than the new content, so that bytes left over from the old file would show.
    dir.writeFile("out.txt", "old content that is longer than the new one\r\n");
    TextLineWriter writer(path);
    writer.writeLine("A");
    writer.writeLine("");
    writer.writeLine(std::string("\n\0\xff", 3));
    writer.close();
    // The length is given because of the NUL: 3 bytes for "A", 2 for the empty line and 5 for the
    // last one. LF, NUL and 0xFF inside a line are written as they are.
    EXPECT_EQ(readFile(path), std::string("A\r\n\r\n\n\0\xff\r\n", 10));
}

TEST(TextLineWriter, NoLinesGivesAnEmptyFile) {
    const TempConfig dir;
    const auto path = (dir.root() / "out.txt").string();
    // Creating the writer is enough to empty an existing file; no line has to be written.
    dir.writeFile("out.txt", "old\r\n");
    { TextLineWriter writer(path); }
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(readFile(path), "");
}

TEST(TextLineWriter, DestructorWritesWhatIsBuffered) {
    const TempConfig dir;
    const auto path = (dir.root() / "out.txt").string();
    {
        TextLineWriter writer(path);
        // No close() follows, so the line reaches the file through the destructor at the end of
        // the block.
        writer.writeLine("A");
    }
    EXPECT_EQ(readFile(path), "A\r\n");
}

TEST(TextLineWriter, CopyNormalisesLineEnds) {
    const TempConfig dir;
    const struct {
        const char* what;
        std::string source;
        std::string copy;
    } cases[] = {
        {"canonical stays byte for byte", "A\r\n\r\nB\r\n", "A\r\n\r\nB\r\n"},
        {"empty stays empty", "", ""},
        {"lone CR, LF only, Ctrl-Z",
         "A\rB\r\nC\n\nD\x1a"
         "E\r\n",
         "A\r\nB\r\nC\n\nD\r\n"},
        {"last line gets its end", "A\r\nB", "A\r\nB\r\n"},
        {"long lines", std::string(kChunk + 3, 'x') + "\r" + std::string(kChunk, 'y'),
         std::string(kChunk + 3, 'x') + "\r\n" + std::string(kChunk, 'y') + "\r\n"},
    };
    // The copy shows the reader's rules in the writer's form. In the third case the reader yields
    // "A", "B" and "C\n\nD" and stops at Ctrl-Z, so the E is lost and each of the three lines gets
    // a CR LF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto source = dir.writeFile("orbs123n.ele", c.source);
        const auto copy = (dir.root() / "ZVU.ele").string();
        TextLineReader reader(source);
        TextLineWriter writer(copy);
        std::string line;
        while (reader.readLine(line))
            writer.writeLine(line);
        reader.close();
        // Must come before the file is read back, since the writer may still hold lines in its
        // buffer.
        writer.close();
        EXPECT_EQ(readFile(copy), c.copy);
    }
}

// A missing parent directory gives 2, like a missing file, while a path that runs through a
// regular file gives 3.
TEST(TextLineWriter, OpenFailuresGiveTheirCodes) {
    const TempConfig dir;
    const auto file = dir.writeFile("file.txt", "A\r\n");
    std::filesystem::create_directory(dir.root() / "sub");
    const struct {
        const char* what;
        std::string name;
        int code;
    } cases[] = {
        {"parent missing", (dir.root() / "missing" / "out.txt").string(), 2},
        {"directory in the way", (dir.root() / "sub").string(), 5},
        {"name under a regular file", file.string() + "/out.txt", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ioErrorCodeOf([&] { TextLineWriter writer(c.name); }), c.code);
    }
}

TEST(TextLineWriter, FileSizeLimitIsDiskFull) {
    const TempConfig dir;
    const auto path = (dir.root() / "big.txt").string();
    const int code = exitCodeInChild([&] {
        // By default SIGXFSZ ends a process that writes past its file size limit. Ignored, it lets
        // the write fail with EFBIG, which maps to code 101.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 99;
        try {
            TextLineWriter writer(path);
            // 100 lines of 42 bytes make 4,200 bytes, well over the limit of 1,000. The file is
            // left with 23 whole lines, 966 bytes, and 34 bytes of the next.
            for (int i = 0; i < 100; ++i)
                writer.writeLine(std::string(40, 'k'));
            // Inside the try, because buffered lines may meet the limit no earlier than here.
            writer.close();
        } catch (const IoError& error) {
            // The exit code names the result: 0 is the expected error, 98 another IoError, 97 no
            // error at all, and 99 above a limit that could not be set.
            return error.code() == 101 && std::string(error.what()) == "Disk full" ? 0 : 98;
        }
        return 97;
    });
    EXPECT_EQ(code, 0);
    // What fitted was written before the limit struck.
    EXPECT_EQ(std::filesystem::file_size(path), 1000u);
}

TEST(SaveTextFile, WritesLinesWithCrLf) {
    const TempConfig dir;
    const auto path = (dir.root() / "ZVU.LOG").string();
    dir.writeFile("ZVU.LOG", "previous pass\r\n");
    saveTextFile(path, {"Started", "", "===="});
    EXPECT_EQ(readFile(path), "Started\r\n\r\n====\r\n");
}

TEST(SaveTextFile, CreateFailureNamesTheFileAsGiven) {
    const TempConfig dir;
    std::filesystem::create_directory(dir.root() / "ZVU.LOG");
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"directory in the way", (dir.root() / "ZVU.LOG").string()},
        {"parent missing", (dir.root() / "gone" / "ZVU.LOG").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            saveTextFile(c.name, {"line"});
            // Reached when saveTextFile returns normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const FileCreateError& error) {
            EXPECT_EQ(error.what(), "Cannot create file " + c.name);
        }
    }
}

TEST(SaveTextFile, WriteFailureIsAnIoError) {
    const TempConfig dir;
    const auto path = (dir.root() / "ZVU.LOG").string();
    const int code = exitCodeInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        // The file can still be created under this limit, but the line takes 30 bytes with its CR
        // LF. The failure thus falls in the writing and must arrive as an IoError with code 101;
        // an exception of an unrelated type would give 98.
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 99;
        try {
            saveTextFile(path, {"a line longer than ten bytes"});
        } catch (const IoError& error) {
            return error.code();
        } catch (...) {
            return 98;
        }
        return 97;
    });
    EXPECT_EQ(code, 101);
}

} // namespace
} // namespace zvu::platform
