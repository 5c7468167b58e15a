// Covers: platform/posix/file_names.cpp
#include "platform/file_names.h"
#include "platform/text_file.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace zvu::platform {
namespace {

using test::readFile;
using test::TempConfig;

// The tests work in a directory of their own held by m_dir; at gives the full path of a name
// inside it, so results can be compared as whole strings.
class FileNames : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return (m_dir.root() / name).string(); }
    void file(const std::string& name, const std::string& bytes = "x") const {
        m_dir.writeFile(name, bytes);
    }
    void directory(const std::string& name) const {
        std::filesystem::create_directory(m_dir.root() / name);
    }

    TempConfig m_dir;
};

TEST_F(FileNames, ExistingNameFoundWithoutRegardToCase) {
    file("Freq.dat", "Freq\r\n");
    file("FREQ2.DAT", "FREQ2\r\n");
    EXPECT_EQ(resolveExistingName(at("freq.dat")), at("Freq.dat"));
    EXPECT_EQ(resolveExistingName(at("Freq2.dat")), at("FREQ2.DAT"));
    EXPECT_TRUE(fileExists(at("freq.dat")));
    EXPECT_TRUE(fileExists(at("Freq2.dat")));

    // The reader finds its file by the same lookup. The first line tells Freq.dat from FREQ2.DAT,
    // and its CR LF is dropped.
    TextLineReader reader(at("FREQ.DAT"));
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "Freq");
}

// No file is spelled fReq.dat, so the lowest variant in byte order wins: FREQ.DAT comes before
// Freq.dat because R (0x52) is below r (0x72).
TEST_F(FileNames, ExactNamePreferredThenFirstInByteOrder) {
    file("freq.dat");
    file("Freq.dat");
    file("FREQ.DAT");
    EXPECT_EQ(resolveExistingName(at("freq.dat")), at("freq.dat"));
    EXPECT_EQ(resolveExistingName(at("Freq.dat")), at("Freq.dat"));
    EXPECT_EQ(resolveExistingName(at("fReq.dat")), at("FREQ.DAT"));
}

// 0xC4 and 0xE4 differ by 0x20, just as ASCII capitals and small letters do, yet they stay apart.
// A name one character shorter or longer, even by a trailing space, is no match and comes back as
// it was asked for.
TEST_F(FileNames, OnlyAsciiLettersFoldAndLengthsMustAgree) {
    file("\xc4pfel.dat"); // Latin-1 A umlaut
    file("freq.dat");
    EXPECT_EQ(resolveExistingName(at("\xe4pfel.dat")), at("\xe4pfel.dat"));
    EXPECT_EQ(resolveExistingName(at("freq.da")), at("freq.da"));
    EXPECT_EQ(resolveExistingName(at("freq.dat ")), at("freq.dat "));
    EXPECT_FALSE(fileExists(at("freq.da")));
}

TEST_F(FileNames, MissingNameStaysAsSpelled) {
    EXPECT_EQ(resolveExistingName(at("ZVU.ele")), at("ZVU.ele"));
    EXPECT_EQ(resolveNameForCreate(at("ZVU.ele")), at("ZVU.ele"));
    EXPECT_EQ(resolveExistingName(at("gone/ZVU.ele")), at("gone/ZVU.ele"));
    EXPECT_FALSE(fileExists(at("ZVU.ele")));
}

// Writing under ZVU.LOG lands in the existing zvu.log and replaces its content, so no second file
// appears that differs in case alone.
TEST_F(FileNames, CreateReplacesTheCaseVariant) {
    file("zvu.log", "old pass\r\n");
    EXPECT_EQ(resolveNameForCreate(at("ZVU.LOG")), at("zvu.log"));
    saveTextFile(at("ZVU.LOG"), {"new pass"});
    EXPECT_EQ(readFile(at("zvu.log")), "new pass\r\n");
    EXPECT_FALSE(std::filesystem::exists(at("ZVU.LOG")));
}

TEST_F(FileNames, DirectoryIsNoFile) {
    directory("Freq.dat");
    EXPECT_FALSE(fileExists(at("Freq.dat")));
    EXPECT_FALSE(fileExists(at("freq.dat")));
    EXPECT_FALSE(fileExists(m_dir.root().string()));
}

// A link counts by its target: one to a file passes, one to a missing name or to a directory does
// not.
TEST_F(FileNames, SymbolicLinksAreFollowed) {
    file("target.dat");
    std::filesystem::create_symlink(at("target.dat"), at("Freq.dat"));
    std::filesystem::create_symlink(at("nowhere.dat"), at("dangling.dat"));
    std::filesystem::create_directory_symlink(m_dir.root(), at("loop.dat"));
    EXPECT_TRUE(fileExists(at("freq.dat")));
    EXPECT_FALSE(fileExists(at("dangling.dat")));
    EXPECT_FALSE(fileExists(at("loop.dat")));
}

TEST_F(FileNames, NameWithoutDirectoryIsInTheCurrentOne) {
    file("Freq.dat");
    // The current directory belongs to the whole process, so it is put back at the end. The result
    // has no ./ in front, as the name asked for had none.
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.root());
    EXPECT_EQ(resolveExistingName("freq.dat"), "Freq.dat");
    EXPECT_TRUE(fileExists("FREQ.DAT"));
    EXPECT_FALSE(fileExists("0Freq.dat"));
    std::filesystem::current_path(saved);
}

// prefix and base joined give the name back unchanged. directory is the form that can be listed: a
// dot when none is named, / for the root, otherwise the prefix without its closing slash.
TEST(SplitName, DirectoryPrefixAndBase) {
    const struct {
        std::string name;
        NameParts parts;
    } cases[] = {
        {"Freq.dat", {".", "", "Freq.dat"}},
        {"/Freq.dat", {"/", "/", "Freq.dat"}},
        {"/home/op/keps/Freq.dat", {"/home/op/keps", "/home/op/keps/", "Freq.dat"}},
        {"keps/", {"keps", "keps/", ""}},
        {"", {".", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NameParts parts = splitName(c.name);
        EXPECT_EQ(parts.directory, c.parts.directory);
        EXPECT_EQ(parts.prefix, c.parts.prefix);
        EXPECT_EQ(parts.base, c.parts.base);
    }
}

} // namespace
} // namespace zvu::platform
