// Covers: fetch/element_file.cpp, platform/posix/file_replace.cpp
// The element file as written into a real temporary element directory: its bytes, the
// "up to date" rule, the atomic replacement and the pruning to Keep files.
#include "fetch/element_file.h"
#include "platform/file_replace.h"
#include "tests/fetch/element_fixtures.h"
#include "tests/support/forked_run.h"
#include "tests/support/temp_config.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;
using fetch::ElementFileWriter;

// Names come back sorted in a set, so comparisons do not depend on the iterator's order, which is
// unspecified. Hidden files and subdirectories are listed too, so a forgotten temporary file shows
// up as an extra entry.
std::set<std::string> entriesOf(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// Gives each test its own element directory and a writer for it. The members initialise in the
// order they are declared, and each one builds on the one before (config, dir, prefix, writer), so
// they must not be reordered.
class ElementFile : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }

    // A file with a modification time some hours before now.
    void writeAged(const std::string& name, const std::string& bytes, int hoursAgo) {
        // The path is relative to the temporary root and has to name the same file as dir / name,
        // whose time is set next.
        config.writeFile("keps/" + name, bytes);
        fs::last_write_time(dir / name,
                            fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    }

    TempConfig config;
    fs::path dir = config.root() / "keps";
    // The writer is given the directory as a prefix for file names, so the trailing separator is
    // required; checkWritable reports a path that lacks it.
    std::string prefix = dir.string() + "/";
    ElementFileWriter writer{prefix};
};

TEST_F(ElementFile, TextIsNameAndLinesWithCrLf) {
    // The input has blanks after the name and bare LF line ends. The text must have neither: the
    // name is trimmed and all three lines end in CR LF.
    const auto sets = parseAtFixtureTime("AO-07   \n" + line1() + "\n" + line2() + "\n").sets;
    EXPECT_EQ(fetch::elementFileText(sets), "AO-07\r\n" + line1() + "\r\n" + line2() + "\r\n");
    EXPECT_EQ(fetch::elementFileName(1), "orbs001n.ele");
    EXPECT_EQ(fetch::elementFileName(366), "orbs366n.ele");
}

// A run tells an unchanged file without making its text: only the very bytes count.
TEST_F(ElementFile, TheTextIsToldByItsBytesOnly) {
    const auto sets = parseAtFixtureTime(setText("AO-07") + setText("UO-11", "14781")).sets;
    const std::string text = fetch::elementFileText(sets);
    EXPECT_TRUE(fetch::isElementFileText(text, sets));
    // No sets give an empty text, so an empty file matches an empty list. The loop below checks
    // that it does not match a list with sets in it.
    EXPECT_TRUE(fetch::isElementFileText("", {}));
    std::string lastByte = text;
    lastByte.back() = '\r';
    // In turn: a blank line too many, the last byte missing, the last byte changed at the same
    // length, the first CR missing ("AO-07\r\n" is 7 bytes, hence substr(7)), and nothing at all.
    for (const std::string& other : {text + "\r\n", text.substr(0, text.size() - 1), lastByte,
                                     "AO-07\n" + text.substr(7), std::string()}) {
        SCOPED_TRACE(other.size());
        EXPECT_FALSE(fetch::isElementFileText(other, sets));
    }
}

// A file of the same sets gives its names without being read set by set: exactly when the
// reader would read it as those sets under those names, which the reader itself says here.
TEST_F(ElementFile, AFileOfTheSameSetsGivesTheNamesReadingItWould) {
    // The names here matter little: the files below may carry other names for the same three sets,
    // and it is the file's names that are expected back.
    const auto sets =
        parseAtFixtureTime(setText("OSCAR 7") + setText("UO-11", "14781") + setText("X", "43017"))
            .sets;
    // Each pair of element lines in the file's own CR LF form, so that a case below varies the
    // names, the order or the line ends and leaves the rest alone.
    const std::string l1 = line1() + "\r\n" + line2() + "\r\n";
    const std::string l2 = line1("14781") + "\r\n" + line2("14781") + "\r\n";
    const std::string l3 = line1("43017") + "\r\n" + line2("43017") + "\r\n";
    using Names = std::vector<std::string_view>;
    struct Case {
        std::string file;
        std::optional<Names> names;
    };
    // An empty optional means that the file has to be read set by set. Where names are given, the
    // loop below also has the reader read the file and compares the two.
    const Case cases[] = {
        {fetch::elementFileText(sets), Names{"OSCAR 7", "UO-11", "X"}},
        {"AO-07\r\n" + l1 + "UO-11 (OSCAR 11)\r\n" + l2 + "0\r\n" + l3,
         Names{"AO-07", "UO-11 (OSCAR 11)", "0"}},
        {"A\r\n" + l1 + std::string(24, 'N') + "\r\n" + l2 + "X\r\n" + l3,
         Names{"A", std::string_view("NNNNNNNNNNNNNNNNNNNNNNNN"), "X"}},
        // A mark that reading keeps, as without it the name would read as an element line.
        {"0 1 X\r\n" + l1 + "UO-11\r\n" + l2 + "X\r\n" + l3, Names{"0 1 X", "UO-11", "X"}},
        // Read back, these names change (blanks, a cut, the three-line mark) or drop their set.
        {"AO-07 \r\n" + l1 + "UO-11\r\n" + l2 + "X\r\n" + l3, std::nullopt},
        {" AO-07\r\n" + l1 + "UO-11\r\n" + l2 + "X\r\n" + l3, std::nullopt},
        {std::string(25, 'N') + "\r\n" + l1 + "UO-11\r\n" + l2 + "X\r\n" + l3, std::nullopt},
        {"0 AO-07\r\n" + l1 + "UO-11\r\n" + l2 + "X\r\n" + l3, std::nullopt},
        {"2 AO-07\r\n" + l1 + "UO-11\r\n" + l2 + "X\r\n" + l3, std::nullopt},
        {"AO\x01\r\n" + l1 + "UO-11\r\n" + l2 + "X\r\n" + l3, std::nullopt},
        {"\r\n" + l1 + "UO-11\r\n" + l2 + "X\r\n" + l3, std::nullopt},
        // Not the same sets, or not in the same bytes.
        {"AO-07\r\n" + l1 + "UO-11\r\n" + l2, std::nullopt},
        {"AO-07\r\n" + l1 + "X\r\n" + l3 + "UO-11\r\n" + l2, std::nullopt},
        {"AO-07\r\n" + l1 + "UO-11\r\n" + l2 + "X\r\n" + l3 + "\r\n", std::nullopt},
        {"\xEF\xBB\xBF" + fetch::elementFileText(sets), std::nullopt},
        {"AO-07\n" + line1() + "\n" + line2() + "\nUO-11\n" + line1("14781") + "\n" +
             line2("14781") + "\nX\n" + line1("43017") + "\n" + line2("43017") + "\n",
         std::nullopt},
        {"AO-07\r\n" + line1("07530", "26352.50000000") + "\r\n" + line2() + "\r\nUO-11\r\n" + l2 +
             "X\r\n" + l3,
         std::nullopt},
    };
    for (const Case& test : cases) {
        // The label is the file's first line. In the case with bare LF ends there is no CR, so
        // find gives npos and the whole text becomes the label.
        SCOPED_TRACE(test.file.substr(0, test.file.find('\r')));
        const std::optional<Names> names = fetch::namesOfSameSets(test.file, sets);
        EXPECT_EQ(names, test.names);
        if (!names)
            continue;
        // The cross-check: the shortcut's answer counts only if a full read gives the same names
        // and the same lines. Notes must be empty as well, since a name that was cut while reading
        // leaves one.
        const fetch::ParsedSets read = parseAtFixtureTime(test.file);
        // Fatal, because the loop below indexes read.sets by the size of sets.
        ASSERT_EQ(read.sets.size(), sets.size()) << "the reader reads every set";
        EXPECT_TRUE(read.dropped.empty() && read.notes.empty());
        for (std::size_t i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(read.sets[i].name, (*names)[i]);
            EXPECT_EQ(read.sets[i].line1, sets[i].line1);
            EXPECT_EQ(read.sets[i].line2, sets[i].line2);
        }
    }

    // The chosen sets only, in their order.
    const auto chosen = [](const fetch::ElementSet& set) { return set.catalogue != "14781"; };
    // With a filter the file must hold just the sets it lets through, here without 14781. The
    // names are views that own no bytes, so the call stays inside the comparison: the temporary
    // text lives until the statement ends.
    EXPECT_EQ(fetch::namesOfSameSets("AO-07\r\n" + l1 + "X\r\n" + l3, sets, chosen),
              (Names{"AO-07", "X"}));
    // The full file also holds the set the filter leaves out, so it is not a file of the chosen
    // sets.
    EXPECT_EQ(fetch::namesOfSameSets(fetch::elementFileText(sets), sets, chosen), std::nullopt);
    // Nothing chosen and an empty file do match: the result is an empty list of names, which is
    // different from no result.
    EXPECT_EQ(fetch::namesOfSameSets("", sets, [](const fetch::ElementSet&) { return false; }),
              Names{});
}

TEST_F(ElementFile, WritesAndReplacesLeavingNoTemporaryFile) {
    // The last argument is Keep, the number of element files that may stay after the write. At 7
    // nothing is pruned here.
    const auto first = writer.write("orbs359n.ele", "one\r\n", 7);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(readFile(dir / "orbs359n.ele"), "one\r\n");
    const auto second = writer.write("orbs359n.ele", "two\r\n", 7);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(readFile(dir / "orbs359n.ele"), "two\r\n");
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{"orbs359n.ele"});
}

TEST_F(ElementFile, ADirectoryInTheWayFailsAndLeavesNoTemporaryFile) {
    // A file cannot be renamed onto a directory, so the write gets as far as the replacement and
    // fails there. The temporary file must then be removed, and the directory must stay.
    fs::create_directory(dir / "orbs359n.ele");
    const auto written = writer.write("orbs359n.ele", "text\r\n", 7);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find("orbs359n.ele"), std::string::npos) << written.error;
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{"orbs359n.ele"});
    EXPECT_TRUE(fs::is_directory(dir / "orbs359n.ele"));
}

TEST_F(ElementFile, AFullDiskFailsAndLeavesTheOldFileAndNoTemporaryFile) {
    writeAged("orbs358n.ele", "old\r\n", 24);
    // A file size limit stands in for the full disk: the write fails with EFBIG.
    const ForkedResult child = runForked(
        [&](Report& report) {
            // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets
            // the write return an error that the writer can report. The signal setting and the
            // limit are changed in the child only, so other tests keep theirs.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered; the hard one keeps the value just read. The 4096
            // bytes written below pass 100, while the old file's 5 bytes do not.
            limit.rlim_cur = 100;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                throw std::runtime_error("setrlimit");
            const auto written = writer.write("orbs358n.ele", std::string(4096, 'x'), 1);
            report["ok"] = written.ok ? "yes" : "no";
            report["error"] = written.error;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.report.at("ok"), "no");
    EXPECT_NE(child.report.at("error").find("write"), std::string::npos)
        << child.report.at("error");
    // With Keep 1 a successful write would have pruned this file; a failed one must not replace it
    // or remove it.
    EXPECT_EQ(readFile(dir / "orbs358n.ele"), "old\r\n");
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{"orbs358n.ele"});
}

// What each flush saw: the new file's bytes through its descriptor, and the element file's.
struct SeenFlush {
    std::string copy;
    std::string file;
};
// The flush hooks below capture nothing, so what they see and the path they read pass through
// these two variables.
std::vector<SeenFlush> seenFlushes;
fs::path flushedFile;

// No black-box test can see a flush that is left out, so the flush is watched: the new bytes
// reach the disk before the rename, and a flush that fails leaves the old file.
TEST_F(ElementFile, TheNewFileIsFlushedBeforeItTakesTheOldOnesPlace) {
    writeAged("orbs359n.ele", "old\r\n", 1);
    flushedFile = dir / "orbs359n.ele";
    // The vector outlives a single test, so a repeated run in the same process would otherwise
    // count the flushes of the run before.
    seenFlushes.clear();
    platform::setReplaceFlushForTest([](int fd) {
        // Opening /proc/self/fd/<n> reaches the new file without knowing its temporary name, and
        // reads it from the start without moving the writer's own offset. The element file is read
        // at the same moment, which shows whether the rename has happened yet.
        seenFlushes.push_back(
            {readFile("/proc/self/fd/" + std::to_string(fd)), readFile(flushedFile)});
        return true;
    });
    const auto written = writer.write("orbs359n.ele", "new\r\n", 7);
    // The second hook fails as fsync would, with errno set, because the error text checked below
    // is made from it.
    platform::setReplaceFlushForTest([](int) {
        errno = EIO;
        return false;
    });
    const auto failed = writer.write("orbs359n.ele", "newer\r\n", 7);
    // The real flush is put back before any check, since a failed ASSERT leaves the test at once
    // and the failing hook would stay set for later tests.
    platform::setReplaceFlushForTest(nullptr);

    EXPECT_TRUE(written.ok) << written.error;
    ASSERT_EQ(seenFlushes.size(), 1u);
    EXPECT_EQ(seenFlushes[0].copy, "new\r\n");
    EXPECT_EQ(seenFlushes[0].file, "old\r\n") << "flushed only after the rename";
    EXPECT_FALSE(failed.ok);
    // rfind with position 0 finds only a match at the very start, so this checks that the error
    // begins with the name of the call.
    EXPECT_EQ(failed.error.rfind("fsync ", 0), 0u) << failed.error;
    EXPECT_NE(failed.error.find("Input/output error"), std::string::npos) << failed.error;
    EXPECT_EQ(readFile(dir / "orbs359n.ele"), "new\r\n");
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{"orbs359n.ele"});
}

TEST_F(ElementFile, UpToDateComparesWithTheNewestFileOnly) {
    EXPECT_FALSE(writer.upToDate("")) << "no element file at all";
    writeAged("orbs357n.ele", "same\r\n", 48);
    writeAged("orbs358n.ele", "newer\r\n", 24);
    EXPECT_EQ(writer.newestFile(), "orbs358n.ele");
    EXPECT_TRUE(writer.upToDate("newer\r\n"));
    // These bytes are in the directory, but in the older file. Counting that as up to date would
    // leave outdated elements as the newest file.
    EXPECT_FALSE(writer.upToDate("same\r\n"));
    EXPECT_FALSE(writer.upToDate("newer\n"));
}

TEST_F(ElementFile, KeepRemovesTheOldestElementFilesAndNothingElse) {
    // Ages run from 50 hours for day 350 down to 45 hours for day 355, so the lower day numbers
    // are the older files.
    for (int day = 350; day < 356; ++day)
        writeAged(fetch::elementFileName(day), "x\r\n", 400 - day);
    // Named older, but written last: age, not name, decides.
    writeAged("orbs001n.ele", "x\r\n", 1);
    // None of these has the form orbs, three digits, n.ele: one has two digits, another the wrong
    // extension. At 500 hours they are older than every element file here, so they would go first
    // if they were counted.
    for (const char* other :
         {"ZVU.ele", "Freq.dat", "ZVU.LOG", "orbs12n.ele", "orbs123n.txt", "notes.txt"})
        writeAged(other, "keep\r\n", 500);
    // A directory with an element file's name, and the oldest entry of all: it must be neither
    // removed nor counted towards Keep.
    fs::create_directory(dir / "orbs349n.ele");
    fs::last_write_time(dir / "orbs349n.ele",
                        fs::file_time_type::clock::now() - std::chrono::hours(600));

    const auto written = writer.write("orbs359n.ele", "new\r\n", 3);
    ASSERT_TRUE(written.ok) << written.error;
    // Seven old element files and the new one make eight; Keep 3 removes five, listed from the
    // oldest on. Left are the new file, orbs001n.ele at 1 hour and orbs355n.ele at 45 hours.
    EXPECT_EQ(written.removed,
              (std::vector<std::string>{"orbs350n.ele", "orbs351n.ele", "orbs352n.ele",
                                        "orbs353n.ele", "orbs354n.ele"}));
    EXPECT_EQ(entriesOf(dir),
              (std::set<std::string>{"orbs349n.ele", "orbs355n.ele", "orbs001n.ele", "orbs359n.ele",
                                     "ZVU.ele", "Freq.dat", "ZVU.LOG", "orbs12n.ele",
                                     "orbs123n.txt", "notes.txt"}))
        << "Keep 3: the two newest old ones and the new one stay";
}

TEST_F(ElementFile, StaleTemporaryFilesOfAKilledRunGo) {
    // Only age tells a leftover from a file that another run is still writing: two hours old goes,
    // just written stays.
    writeAged(".zvufetch-99999-0.tmp", "half", 2);
    writeAged(".zvufetch-99999-1.tmp", "a run writing now", 0);
    ASSERT_TRUE(writer.write("orbs359n.ele", "new\r\n", 7).ok);
    EXPECT_EQ(entriesOf(dir), (std::set<std::string>{".zvufetch-99999-1.tmp", "orbs359n.ele"}));
}

TEST_F(ElementFile, ChecksTheDirectoryBeforeAnyFetch) {
    EXPECT_EQ(writer.checkWritable(), std::nullopt);
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{}) << "the probe file is gone";

    // A directory without a problem gives an empty string here, in which no message is found, so
    // each check below fails if the problem goes unreported.
    const auto problem = [](const std::string& path) {
        return ElementFileWriter(path).checkWritable().value_or("");
    };
    EXPECT_NE(problem(dir.string()).find("lacks its trailing separator"), std::string::npos);
    EXPECT_NE(problem(prefix + "missing/").find("does not exist"), std::string::npos);
    // Even root may create no file there.
    EXPECT_NE(problem("/proc/").find("cannot be written"), std::string::npos);
}

} // namespace
} // namespace zvu::test
