// Covers: platform/posix/profile_file.cpp, platform/profile_text.cpp (writing)
#include "platform/detail/profile_store.h"
#include "platform/profile_file.h"
#include "tests/support/forked_run.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zvu::platform {
namespace {

using test::readFile;
using test::TempConfig;

struct WriteCase {
    const char* name;
    std::optional<std::string> before; // nothing: no file yet
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

// An existing entry keeps its line: the spelling, the blanks before the value and the line end
// stay, and the value goes together with any blanks after it. A new key is put after the section's
// last entry, or after the header if there is none, so blank lines and notes stay behind it. New
// lines end in CR LF whatever the file uses: adding b=2 to a file ending in an unended a=1 first
// gives a=1 its CR LF, then appends b=2 and CR LF.
TEST(ProfileWrite, ChangesOnlyTheLinesItMeansTo) {
    const std::vector<WriteCase> cases = {
        {"new file", std::nullopt, "Settings", "Commport", "2", "[Settings]\r\nCommport=2\r\n"},
        {"empty file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"key added to a middle section, before its blank line",
         "[Settings]\r\nCommport=2\r\n\r\n[Options]\r\nKepler=1\r\n\r\n[File]\r\nLastFile=a\r\n",
         "Options", "Time", "0",
         "[Settings]\r\nCommport=2\r\n\r\n[Options]\r\nKepler=1\r\nTime=0\r\n\r\n[File]\r\n"
         "LastFile=a\r\n"},
        {"key added to an empty section, before a note on the next one",
         "[A]\n\n; about B\n[B]\nb=1\n", "A", "k", "v", "[A]\nk=v\r\n\n; about B\n[B]\nb=1\n"},
        {"key added after the last entry, not after a trailing note", "[A]\na=1\n; done\n[B]\n",
         "A", "k", "v", "[A]\na=1\nk=v\r\n; done\n[B]\n"},
        {"key added after an unended last line", "[A]\na=1", "A", "b", "2", "[A]\na=1\r\nb=2\r\n"},
        {"section added after an unended last line", "[A]\na=1", "B", "k", "v",
         "[A]\na=1\r\n[B]\r\nk=v\r\n"},
        {"section added without a blank line, old blank lines kept", "[A]\r\na=1\r\n\r\n", "B", "k",
         "v", "[A]\r\na=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"replaced in place, file's spelling, spacing and line end kept",
         "[OPTIONS]\n  kepler = 0 \nTime=1\n", "Options", "Kepler", "1",
         "[OPTIONS]\n  kepler = 1\nTime=1\n"},
        {"first key of the first section replaced", "[S]\nk=1\nk=2\n[S]\nk=3\n", "S", "K", "9",
         "[S]\nk=9\nk=2\n[S]\nk=3\n"},
        {"key only in a later duplicate section is added to the first", "[S]\na=1\n[S]\nk=3\n", "S",
         "k", "9", "[S]\na=1\nk=9\r\n[S]\nk=3\n"},
        {"leading blanks of names and value removed, the rest kept", std::nullopt, "  Settings ",
         "\tCommport", "  x y ", "[Settings ]\r\nCommport=x y \r\n"},
        {"padded names find the existing key", "[Settings]\r\nCommport=1\r\n", " Settings ",
         " Commport ", "2", "[Settings]\r\nCommport=2\r\n"},
        {"empty value kept as a key", "[S]\r\nk=1\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
        {"empty value written over blanks", "[S]\r\nk =  \r\n", "S", "k", "7", "[S]\r\nk =  7\r\n"},
        {"quoted value replaced", "[S]\r\nk=\"a\"\r\n", "S", "k", "b", "[S]\r\nk=b\r\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "k", "2",
         "\xEF\xBB\xBF[S]\r\nk=2\r\n"},
        {"byte-order mark kept before a new section", "\xEF\xBB\xBF", "S", "k", "2",
         "\xEF\xBB\xBF[S]\r\nk=2\r\n"},
        {"lone CR lines kept", "[S]\rk=1\r[T]\rj=2\r", "S", "n", "3",
         "[S]\rk=1\rn=3\r\n[T]\rj=2\r"},
        {"commented key is not replaced", "[S]\r\n;k=1\r\n", "S", "k", "2",
         "[S]\r\n;k=1\r\nk=2\r\n"},
        {"other bytes pass", "[S]\r\nk=1\r\n", "S", "k", "\xE9\xFF", "[S]\r\nk=\xE9\xFF\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfig config;
        if (c.before)
            config.writeIni(*c.before);
        const ProfileFile profile(config.iniPath());
        SystemError error;
        // Lookup trims names on both sides, while a new line drops just the leading blanks: "
        // Settings " finds an existing [Settings], but where there is none a name with a trailing
        // blank is written as [Settings ].
        EXPECT_TRUE(profile.writeString(c.section, c.key, c.value, &error)) << error.message();
        EXPECT_EQ(readFile(config.iniPath()), c.after);
    }
}

TEST(ProfileWrite, HandWrittenFileKeepsEveryOtherLineByteForByte) {
    // The text mixes LF, CR LF and a lone CR, starts with a byte-order mark and ends without a
    // line end, so a writer that normalised one of these would change bytes the test compares.
    const std::string before = "\xEF\xBB\xBF; written by hand\n"
                               "[Settings]\n"
                               "  Commport =  2   \n"
                               "baudrate=9600\n"
                               "\n"
                               "# options follow\n"
                               "[ options ]  trailing words\n"
                               "Kepler = 1\r"
                               "Time=0\r\n"
                               "[File]\n"
                               "LastFile = \"orbs123n.ele\"\n"
                               "PathKepler=/srv/keps/";
    TempConfig config;
    config.writeIni(before);
    const ProfileFile profile(config.iniPath());
    ASSERT_TRUE(profile.writeString("Settings", "Commport", "5"));
    ASSERT_TRUE(profile.writeString("File", "PathKepler", "/new/"));

    std::string after = before;
    // The 18 characters run from the two leading blanks to the three trailing ones. The blanks
    // before the value stay, and those after it go with the old value.
    after.replace(after.find("  Commport =  2   "), 18, "  Commport =  5");
    after.replace(after.find("PathKepler=/srv/keps/"), 21, "PathKepler=/new/");
    EXPECT_EQ(readFile(config.iniPath()), after);
    // Kepler's line ends in a lone CR. If that did not count as a line end, Time would be part of
    // Kepler's value and the default x would come back.
    EXPECT_EQ(profile.readString("Options", "Time", "x"), "0");
    EXPECT_EQ(profile.readString("File", "LastFile", "x"), "orbs123n.ele");
}

// The word struct is needed because the function stat hides the type of the same name. EXPECT is
// used since ASSERT cannot return from a function with a result. Links are followed, so the target
// is described.
struct stat statOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

TEST(ProfileWrite, WriteThatChangesNothingLeavesTheFileUntouched) {
    TempConfig config;
    const std::string bytes = "[Options]\n Kepler = 1 \nTime=\"0\"\n";
    config.writeIni(bytes);
    // A day in the past, so that a rewrite during the test would show in the time stamp even on a
    // file system with coarse times.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(config.iniPath(), old);
    const struct stat before = statOf(config.iniPath());

    const ProfileFile profile(config.iniPath());
    // The names differ in letter case, but the value is equal once blanks are trimmed, so no line
    // changes: not even the trailing blank after 1 goes, which a real replacement would remove.
    EXPECT_TRUE(profile.writeString("OPTIONS", "kepler", "1"));
    EXPECT_TRUE(profile.writeString("Options", "Time", "\"0\""));

    const struct stat after = statOf(config.iniPath());
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::filesystem::last_write_time(config.iniPath()), old);
    EXPECT_EQ(readFile(config.iniPath()), bytes);
}

TEST(ProfileWrite, LineBreakOrNulIsRefusedAndChangesNothing) {
    const std::string nul(1, '\0');
    const struct {
        const char* name;
        std::string section, key, value;
    } cases[] = {
        {"CR in value", "S", "k", "a\rb"},     {"LF in value", "S", "k", "a\n[X]"},
        {"NUL in value", "S", "k", "a" + nul}, {"LF in key", "S", "k\nj", "1"},
        {"CR in section", "S\r", "k", "1"},    {"NUL in section", nul + "S", "k", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfig config;
        const std::string bytes = "[S]\r\nk=1\r\n";
        config.writeIni(bytes);
        SystemError error;
        // A line break would let a value start lines of its own: the LF before [X] would put a new
        // section header into the file. Even a CR at the end of a section name, which could pass
        // for a blank to trim, is refused.
        EXPECT_FALSE(ProfileFile(config.iniPath()).writeString(c.section, c.key, c.value, &error));
        EXPECT_EQ(error.code, EINVAL);
        EXPECT_EQ(readFile(config.iniPath()), bytes);
    }
}

std::set<std::string> entriesOf(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Nothing but the file stays: no copy, no lock file (an earlier version's empty
// "ZVU.INI.lock" goes too).
TEST(ProfileWrite, KeepsPermissionsAndLeavesNoTemporaryOrLockFiles) {
    TempConfig config;
    config.writeIni("[S]\r\nk=1\r\n");
    config.writeFile(std::filesystem::relative(config.iniPath(), config.root()).string() + ".lock",
                     "");
    ::chmod(config.iniPath().c_str(), 0600);
    const ProfileFile profile(config.iniPath());
    ASSERT_TRUE(profile.writeString("S", "k", "2"));
    ASSERT_TRUE(profile.writeString("T", "k", "3"));

    // The mask drops the file type bits and leaves the permissions. The write puts a new file in
    // place of the old one, so the mode 0600 has to be carried over.
    EXPECT_EQ(statOf(config.iniPath()).st_mode & 07777, 0600u);
    EXPECT_EQ(entriesOf(config.configDir()), (std::set<std::string>{"ZVU.INI"}));
}

// What the flush saw: the copy's bytes (read through its descriptor) and the file's then.
struct SeenFlush {
    std::string copy;
    std::string file;
};
// At namespace scope because the flush functions given to setProfileFlushForTest capture nothing;
// the test clears the list and sets the path before use.
std::vector<SeenFlush> seenFlushes;
std::filesystem::path flushedIni;

// A durable copy: no black-box test can see a flush that is left out, so the flush is watched.
TEST(ProfileWrite, CopyIsFlushedBeforeItReplacesTheFileAndAFailedFlushFailsTheWrite) {
    TempConfig config;
    config.writeIni("[S]\r\nk=1\r\n");
    flushedIni = config.iniPath();
    seenFlushes.clear();
    // This function takes the place of the flush, and true reports success. Opening the
    // descriptor's entry under /proc/self/fd gives a new read position at the start, so the copy
    // is read in full wherever the writer's own position is.
    setProfileFlushForTest([](int fd) {
        seenFlushes.push_back(
            {readFile("/proc/self/fd/" + std::to_string(fd)), readFile(flushedIni)});
        return true;
    });
    const ProfileFile profile(config.iniPath());
    const bool written = profile.writeString("S", "k", "2");
    // The second function fails the way a system call does, through errno, and records nothing, so
    // seenFlushes keeps just the entry of the first write.
    setProfileFlushForTest([](int) {
        errno = EIO;
        return false;
    });
    SystemError error;
    const bool failed = !profile.writeString("S", "k", "3", &error);
    // Taken out before the first check, since a failed ASSERT returns at once and would leave the
    // function installed for later tests.
    setProfileFlushForTest(nullptr);

    EXPECT_TRUE(written);
    ASSERT_EQ(seenFlushes.size(), 1u);
    EXPECT_EQ(seenFlushes[0].copy, "[S]\r\nk=2\r\n");
    // During the flush the copy already holds k=2 and the file still k=1. That shows the order:
    // write the copy, flush it, then rename it.
    EXPECT_EQ(seenFlushes[0].file, "[S]\r\nk=1\r\n") << "flushed only after the rename";
    EXPECT_TRUE(failed);
    EXPECT_EQ(error.code, EIO);
    EXPECT_EQ(error.message().rfind("fsync ", 0), 0u) << error.message();
    EXPECT_EQ(readFile(config.iniPath()), "[S]\r\nk=2\r\n");
    EXPECT_EQ(entriesOf(config.configDir()), (std::set<std::string>{"ZVU.INI"}));
}

TEST(ProfileWrite, NewFileGetsTheUsualModeUnderTheUmask) {
    TempConfig config;
    // The umask belongs to the whole process, so it is restored before the ASSERT, which may
    // return early. With 022 the usual 0666 becomes 0644; a temporary file made by mkstemp would
    // start at 0600 instead.
    const mode_t saved = ::umask(022);
    const bool written = ProfileFile(config.iniPath()).writeString("S", "k", "1");
    ::umask(saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(statOf(config.iniPath()).st_mode & 07777, 0644u);
}

TEST(ProfileWrite, SymbolicLinkSurvivesAndItsTargetIsWritten) {
    TempConfig config;
    const auto target = config.writeFile("elsewhere/real.ini", "[S]\r\nk=1\r\n");
    std::filesystem::create_directories(config.configDir());
    // Renaming a new file onto ZVU.INI would replace the link itself, so the write has to find the
    // link's target first and work there.
    std::filesystem::create_symlink(target, config.iniPath());

    ASSERT_TRUE(ProfileFile(config.iniPath()).writeString("S", "k", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(config.iniPath()));
    EXPECT_EQ(readFile(target), "[S]\r\nk=2\r\n");
}

TEST(ProfileWrite, FailsWhenSomethingStandsInTheWay) {
    TempConfig config;
    std::filesystem::create_directories(config.iniPath());
    SystemError error;
    EXPECT_FALSE(ProfileFile(config.iniPath()).writeString("S", "k", "1", &error));
    EXPECT_EQ(error.code, EISDIR);
    EXPECT_EQ(entriesOf(config.configDir()), (std::set<std::string>{"ZVU.INI"}));
}

// A file its owner made read-only is refused by its mode, for root too (whom the system
// would let write it); a symbolic link is judged by its target.
TEST(ProfileWrite, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* name;
        mode_t mode;
        bool throughLink;
        std::string value; // the stored value is "1"
        bool written;
    };
    // The owner's write bit decides: 0466 lets group and others write and is still refused. The
    // refusal also goes ahead of the comparison of values, so writing 1 over 1 fails here,
    // although on a writable file such a write succeeds without touching it.
    const Case cases[] = {
        {"read-only for all", 0444, false, "2", false},
        {"read-only for its owner alone", 0466, false, "2", false},
        {"read-only, a write that changes nothing", 0444, false, "1", false},
        {"read-only target of a link", 0444, true, "2", false},
        {"writable for its owner alone", 0600, false, "2", true},
    };
    const std::string before = "[S]\r\nk=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfig config;
        std::filesystem::path file = config.iniPath();
        if (c.throughLink) {
            file = config.writeFile("elsewhere/real.ini", before);
            std::filesystem::create_directories(config.configDir());
            std::filesystem::create_symlink(file, config.iniPath());
        } else {
            config.writeIni(before);
        }
        ::chmod(file.c_str(), c.mode);
        const ino_t inode = statOf(file).st_ino;

        SystemError error;
        EXPECT_EQ(ProfileFile(config.iniPath()).writeString("S", "k", c.value, &error), c.written);
        EXPECT_EQ(statOf(file).st_mode & 07777, c.mode);
        if (c.written) {
            EXPECT_EQ(readFile(file), "[S]\r\nk=" + c.value + "\r\n");
            continue;
        }
        EXPECT_EQ(error.code, EACCES);
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(statOf(file).st_ino, inode) << "the file must not be replaced";
        EXPECT_EQ(entriesOf(config.configDir()), (std::set<std::string>{"ZVU.INI"}));
    }
}

// Root writes whatever the modes say, so these run the writer as an ordinary user.
TEST(ProfileWrite, FileOpenToTheWriterInADirectoryClosedToItIsRewrittenInPlace) {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to set up files of two owners";
    // In each row the directory that holds the file belongs to root, so the user can neither
    // create a copy there nor rename one. What is left is to write into the file itself, if its
    // mode allows.
    struct Case {
        const char* name;
        bool throughLink;  // ZVU.INI a link to a file in a shared directory
        bool rootLockFile; // another user's lock file already beside ZVU.INI
        mode_t fileMode;   // root owns the file
        int failure;       // 0: both writes succeed
    };
    const Case cases[] = {
        {"shared file through a link", true, false, 0666, 0},
        {"closed config directory", false, false, 0666, 0},
        {"closed config directory with another user's lock", false, true, 0666, 0},
        {"file closed too", false, false, 0644, EACCES},
    };
    const std::string before = "[S]\r\nk=12345\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfig config;
        const fs::path shared = config.root() / "shared";
        fs::create_directories(shared);
        fs::create_directories(config.configDir());
        const fs::path file = c.throughLink ? shared / "ZVU.INI" : config.iniPath();
        config.writeFile(fs::relative(file, config.root()), before);
        ::chmod(file.c_str(), c.fileMode);
        if (c.throughLink) {
            fs::create_symlink(file, config.iniPath());
            test::handToUnprivileged(config.configDir()); // the user's own config directory
        }
        if (c.rootLockFile)
            config.writeFile(fs::relative(config.iniPath(), config.root()).string() + ".lock", "");
        for (const fs::path& dir : {config.root(), config.root() / "config", config.configDir()})
            ::chmod(dir.c_str(), 0755);
        const struct stat original = statOf(file);

        // Dropping root's rights would affect the rest of the test run, so it happens in a child
        // process. The child works on its own copy of memory; its results come back through the
        // report.
        const test::ForkedResult run = test::runForked(
            [&](test::Report& report) {
                test::becomeUnprivileged();
                // The file goes from 14 bytes to 10 with k=2, then to 20 with the section T.
                // Without the cut, the end of the old text would remain after the first write.
                const ProfileFile profile(config.iniPath());
                SystemError error;
                // Shorter, then longer than the file was: the rewrite must cut and grow it.
                const bool written = profile.writeString("S", "k", "2", &error) &&
                                     profile.writeString("T", "n", "3", &error);
                report["failure"] = written ? "0" : std::to_string(error.code);
                report["message"] = error.message();
            },
            30s);
        ASSERT_TRUE(run.ended);
        ASSERT_EQ(run.report.count("exception"), 0u) << run.report.at("exception");
        EXPECT_EQ(run.report.at("failure"), std::to_string(c.failure)) << run.report.at("message");
        EXPECT_EQ(readFile(file), c.failure == 0 ? "[S]\r\nk=2\r\n[T]\r\nn=3\r\n" : before);
        // The same inode shows that the text was written into the file and that no new file took
        // its place.
        EXPECT_EQ(statOf(file).st_ino, original.st_ino);
        EXPECT_EQ(statOf(file).st_mode, original.st_mode);
        EXPECT_EQ(entriesOf(shared),
                  c.throughLink ? std::set<std::string>{"ZVU.INI"} : std::set<std::string>{});
        EXPECT_EQ(fs::is_symlink(config.iniPath()), c.throughLink);
    }
}

TEST(ProfileWrite, InPlaceRewriteThatCannotGrowTheFileLeavesItAsItWas) {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to close the directory to the writer";
    TempConfig config;
    // These are 10 bytes. The text to write has 73: 7 up to and including k=, 64 for the value and
    // 2 for CR LF.
    const std::string before = "[S]\r\nk=1\r\n";
    config.writeIni(before);
    ::chmod(config.iniPath().c_str(), 0666);
    // The directories stay root's and closed to the writer, so the write must go into the file
    // itself, as in the test before.
    for (const fs::path& dir : {config.root(), config.root() / "config", config.configDir()})
        ::chmod(dir.c_str(), 0755);

    const test::ForkedResult run = test::runForked(
        [&](test::Report& report) {
            test::becomeUnprivileged();
            // A full disk, as far as this file goes: a write past the limit fails (EFBIG).
            std::signal(SIGXFSZ, SIG_IGN);
            // Ignoring SIGXFSZ matters, because by default the signal ends the process before
            // write can return an error. Just the soft limit is lowered, and in the child, so the
            // test process is not affected.
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // That is 18 bytes, above the old size and below the new one. A plain overwrite would
            // get 18 bytes in before failing and leave k= with 11 v's, so the room has to be
            // secured before the old text is touched.
            limit.rlim_cur = before.size() + 8;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            SystemError error;
            const bool written =
                ProfileFile(config.iniPath()).writeString("S", "k", std::string(64, 'v'), &error);
            report["failure"] = written ? "0" : std::to_string(error.code);
        },
        30s);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.report.count("exception"), 0u) << run.report.at("exception");
    EXPECT_EQ(run.report.at("failure"), std::to_string(EFBIG));
    EXPECT_EQ(readFile(config.iniPath()), before) << "the old text must not be overwritten";
}

// Two writers at once never lose each other's keys: under the lock on the directory, and
// under the lock on the file itself where the directory cannot be read (and so not locked),
// while each write renames a new file over the one locked. No lock file stays.
TEST(ProfileWrite, ConcurrentWritersKeepEveryKeyAndLeaveOnlyTheFile) {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        mode_t directoryMode;
    };
    // 0333 gives write and search permission without read: files can be created and renamed in the
    // directory, but it cannot be opened for reading or listed.
    const Case cases[] = {{"readable directory", 0755}, {"unreadable directory", 0333}};
    constexpr int kKeys = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.directoryMode == 0333 && ::getuid() != 0)
            GTEST_SKIP() << "needs root to close the directory to the writers";
        TempConfig config;
        fs::create_directories(config.configDir());
        if (::getuid() == 0)
            test::handToUnprivileged(config.configDir());
        for (const fs::path& dir : {config.root(), config.root() / "config"})
            ::chmod(dir.c_str(), 0755);
        ::chmod(config.configDir().c_str(), c.directoryMode);
        const test::ForkedResult run = test::runForked(
            [&](test::Report& report) {
                if (::getuid() == 0)
                    test::becomeUnprivileged(); // root would read the directory anyway
                // One object serves both threads. They belong to one process, so a lock owned by
                // the process, such as a classic fcntl lock, would not by itself keep them apart.
                const ProfileFile file(config.iniPath());
                std::atomic<int> failures = 0;
                auto writer = [&](const char* section) {
                    // A write builds the whole new text from the one it read. If two overlapped,
                    // the later rename would bring in a text without the other's new key. Two
                    // threads with 40 keys each give this 80 chances to happen.
                    for (int i = 0; i < kKeys; ++i)
                        if (!file.writeString(section, "Key" + std::to_string(i),
                                              std::to_string(i)))
                            ++failures;
                };
                std::thread a(writer, "A");
                std::thread b(writer, "B");
                a.join();
                b.join();
                report["failures"] = std::to_string(failures);
                // Collects the names of keys that are missing or wrong, such as A7. The default
                // "-" equals no number, so an absent key cannot pass for a stored one.
                std::string lost;
                for (const char* section : {"A", "B"})
                    for (int i = 0; i < kKeys; ++i)
                        if (file.readString(section, "Key" + std::to_string(i), "-") !=
                            std::to_string(i))
                            lost += std::string(" ") + section + std::to_string(i);
                report["lost"] = lost;
            },
            60s);
        ::chmod(config.configDir().c_str(), 0755);
        ASSERT_TRUE(run.ended);
        ASSERT_EQ(run.report.count("exception"), 0u) << run.report.at("exception");
        EXPECT_EQ(run.report.at("failures"), "0");
        EXPECT_EQ(run.report.at("lost"), "");
        EXPECT_EQ(entriesOf(config.configDir()), (std::set<std::string>{"ZVU.INI"}));
    }
}

} // namespace
} // namespace zvu::platform
