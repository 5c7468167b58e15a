// Covers: platform/win32/file_replace.cpp
// The atomic replacement of the element file and the cache on Win32: the new bytes flushed
// before the rename, and no temporary file left behind by a write that fails.
#include "platform/file_replace.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace zvu::platform {
namespace {

using test::readFile;
using test::TempConfig;
namespace fs = std::filesystem;

std::vector<std::string> entriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> fileAtFlush;
fs::path flushedFile;

// No black-box test can see a flush that is left out, so the flush is watched.
TEST(WinFileReplace, TheNewFileIsFlushedBeforeTheRenameAndAFailedFlushLeavesTheOld) {
    TempConfig dir;
    flushedFile = dir.writeFile("orbs359n.ele", "old\r\n");
    fileAtFlush.clear();
    setReplaceFlushForTest([](int) {
        fileAtFlush.push_back(readFile(flushedFile));
        return true;
    });
    std::string error;
    const bool written = replaceFile(flushedFile, "new\r\n", error);
    setReplaceFlushForTest([](int) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return false;
    });
    std::string flushError;
    const bool failed = !replaceFile(flushedFile, "newer\r\n", flushError);
    setReplaceFlushForTest(nullptr);

    EXPECT_TRUE(written) << error;
    EXPECT_EQ(fileAtFlush, std::vector<std::string>{"old\r\n"})
        << "one flush, before the new file took the old one's place";
    EXPECT_TRUE(failed);
    EXPECT_EQ(flushError.rfind("flush ", 0), 0u) << flushError;
    EXPECT_EQ(readFile(flushedFile), "new\r\n");
    EXPECT_EQ(entriesOf(dir.root()), std::vector<std::string>{"orbs359n.ele"});
}

TEST(WinFileReplace, AFailedRenameLeavesNoTemporaryFile) {
    TempConfig dir;
    fs::create_directory(dir.root() / "orbs359n.ele");
    dir.writeFile("orbs359n.ele/inside", "x");
    std::string error;
    EXPECT_FALSE(replaceFile(dir.root() / "orbs359n.ele", "new\r\n", error));
    EXPECT_EQ(error.rfind("rename to ", 0), 0u) << error;
    EXPECT_EQ(entriesOf(dir.root()), std::vector<std::string>{"orbs359n.ele"});
    EXPECT_FALSE(replaceFile(dir.root() / "missing" / "orbs359n.ele", "new\r\n", error));
    EXPECT_EQ(entriesOf(dir.root()), std::vector<std::string>{"orbs359n.ele"});
}

} // namespace
} // namespace zvu::platform
