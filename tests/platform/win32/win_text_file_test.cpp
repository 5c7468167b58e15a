// Covers: platform/win32/text_file.cpp, platform/win32/io_error.cpp, platform/text_lines.cpp
// Text files on Win32: the line rules on real files, and the numbered errors the system's
// codes become.
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "platform/win32/win32_error.h"
#include "tests/support/line_rules.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zvu::platform {
namespace {

using test::TempConfig;
using Lines = std::vector<std::string>;

// An open failure leaves here as the exception the reader's constructor throws, which the failure
// test relies on when it builds readers directly. An empty file gives an empty vector, not one
// empty line.
Lines readLines(const std::string& name) {
    TextLineReader reader(name);
    Lines lines;
    for (std::string line; reader.readLine(line);)
        lines.push_back(line);
    return lines;
}

// Gives 0 when the step throws nothing, so an open that unexpectedly succeeds can't match any of
// the nonzero codes expected below. Only IoError is caught; another exception type escapes and
// fails the test.
int ioCodeOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const IoError& error) {
        return error.code();
    }
    return 0;
}

TEST(WinTextFile, SystemCodesBecomeTheNumberedErrors) {
    // The mapping is not one to one: both disk-full codes of the system become 101, so nothing can
    // turn 101 back into a single system code.
    const struct {
        unsigned long system;
        int code;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, 2},     {ERROR_PATH_NOT_FOUND, 3}, {ERROR_TOO_MANY_OPEN_FILES, 4},
        {ERROR_ACCESS_DENIED, 5},      {ERROR_DISK_FULL, 101},    {ERROR_HANDLE_DISK_FULL, 101},
        {ERROR_SHARING_VIOLATION, 32}, {ERROR_INVALID_NAME, 123},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(win32::ioErrorCode(c.system), c.code);
    }
    EXPECT_EQ(ioErrorMessage(win32::ioErrorCode(ERROR_DISK_FULL)), "Disk full");
}

TEST(WinTextFile, ReadsByTheLineRules) {
    TempConfig dir;
    // CR LF and a lone CR end a line, a lone LF stays inside it, and Ctrl-Z ends the text. The
    // literals are split after \x1a because a hex escape would take a following "c" or "a" as
    // another digit.
    const struct {
        const char* bytes;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\nb\x1a"
         "c\r\n",
         {"a", "b"}},
        {"\x1a"
         "a",
         {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto path = dir.writeFile("lines.txt", c.bytes);
        EXPECT_EQ(readLines(path.string()), c.lines);
    }
}

// Through the system's reads and writes in chunks: a CR LF split across two chunks, a lone
// CR at a chunk's end, long lines and a Ctrl-Z far in.
TEST(WinTextFile, CopyAcrossChunkBoundariesKeepsTheLineRules) {
    TempConfig dir;
    const std::size_t chunk = TextLineReader::kChunkSize;
    // The CR is the last byte of chunk one and its LF the first of chunk two, so the pair must
    // still count as one line end. The lone CR closes chunk two, the lone LF stays in the third
    // line, and the Ctrl-Z drops itself and the 49 bytes behind it.
    std::string source(3 * chunk + 100, 'a');
    source[chunk - 1] = '\r';
    source[chunk] = '\n';
    source[2 * chunk - 1] = '\r';
    source[2 * chunk + 7] = '\n';
    source[3 * chunk + 50] = '\x1a';
    const auto from = dir.writeFile("orbs123n.ele", source);
    const std::string to = (dir.root() / "ZVU.ele").string();
    {
        // The inner block ends both objects before the copy is read back.
        TextLineReader reader(from.string());
        TextLineWriter writer(to);
        for (std::string line; reader.readLine(line);)
            writer.writeLine(line);
        writer.close();
    }
    EXPECT_EQ(test::readFile(to), test::rewrittenByTheLineRules(source));
}

TEST(WinTextFile, WritesCrLfAndOpensAndReplacesWithoutRegardToCase) {
    TempConfig dir;
    saveTextFile((dir.root() / "ZVU.LOG").string(), {"first", "", "last"});
    EXPECT_EQ(test::readFile(dir.root() / "ZVU.LOG"), "first\r\n\r\nlast\r\n");
    EXPECT_EQ(readLines((dir.root() / "zvu.log").string()), (Lines{"first", "", "last"}));
    // A second save by another spelling replaces the file and keeps its name.
    saveTextFile((dir.root() / "Zvu.Log").string(), {"again"});
    // Listing the directory shows what reading by name can't: a lookup without regard to case
    // would succeed whichever spelling the file carries.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.root()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"ZVU.LOG"});
    EXPECT_EQ(test::readFile(dir.root() / "ZVU.LOG"), "again\r\n");
}

TEST(WinTextFile, FailuresCarryTheNumberedCodes) {
    TempConfig dir;
    std::filesystem::create_directory(dir.root() / "folder");
    const std::string root = dir.root().string();
    // A missing last name gives 2, a missing directory on the way gives 3, and a directory opened
    // as a file gives 5.
    EXPECT_EQ(ioCodeOf([&] { TextLineReader reader(root + "\\missing.txt"); }), 2);
    EXPECT_EQ(ioCodeOf([&] { TextLineReader reader(root + "\\nowhere\\x.txt"); }), 3);
    EXPECT_EQ(ioCodeOf([&] { TextLineReader reader(root + "\\folder"); }), 5);
    EXPECT_EQ(ioCodeOf([&] { TextLineWriter writer(root + "\\nowhere\\x.txt"); }), 3);
    EXPECT_EQ(ioCodeOf([&] { TextLineWriter writer(root + "\\folder"); }), 5);
    EXPECT_THROW(saveTextFile(root + "\\nowhere\\ZVU.LOG", {"x"}), FileCreateError);
}

} // namespace
} // namespace zvu::platform
