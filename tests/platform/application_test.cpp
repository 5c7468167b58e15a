// Covers: vcl/qt/application.cpp, vcl/qt/session.cpp, vcl/qt/command_line.cpp,
// vcl/exit_request.cpp, platform/command_line.cpp
#include "platform/command_line.h"
#include "platform/io_error.h"
#include "tests/support/box_answerer.h"
#include "tests/support/loop_guard.h"
#include "tests/support/temp_config.h"
#include "vcl/application.h"
#include "vcl/detail/command_line_platform.h"
#include "vcl/message_box.h"
#include "vcl/session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zvu::vcl {
namespace {

using test::LoopGuard;

// The title is the last path component cut at its first dot, with a capital first letter and the
// rest in lower case: C:/ZVU/ZVUCONF.EXE gives Zvuconf, and my.prog.bin gives My. A path that is
// empty or ends in a slash has no file name, so its title is empty.
TEST(DefaultApplicationTitle, ComesFromTheProgramFileName) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/bin/zvuconf", "Zvuconf"}, {"zvuconf", "Zvuconf"}, {"C:/ZVU/ZVUCONF.EXE", "Zvuconf"},
        {"./build/my.prog.bin", "My"},   {"/opt/x/", ""},        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(defaultApplicationTitle(c.path), c.title);
    }
}

TEST(ApplicationTitle, LeavesWindowCaptionsAsTheyAre) {
    // Qt adds a display name, once set, to the captions the window system shows.
    setApplicationTitle("Zenivox Updater");
    EXPECT_EQ(applicationTitle(), "Zenivox Updater");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// runGuarded catches what the callable throws and reports it as an error box: the application
// title becomes the caption, and the message gets a closing full stop. The answerer is set up
// first because the box appears during that call; its record is read afterwards.
TEST(StandardErrorBox, ShowsTheEscapedFailureUnderTheTitle) {
    setApplicationTitle("Zenivox Updater");
    test::BoxAnswerer boxes;
    bool afterFailure = false;
    runGuarded([&] {
        throw std::runtime_error("File not found");
        afterFailure = true;
    });
    EXPECT_FALSE(afterFailure);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].caption, "Zenivox Updater");
    EXPECT_EQ(boxes.seen[0].text, "File not found.");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].buttons, std::vector<std::string>{"OK"});
    // A failure shown to a user leaves the program running, whereas in unattended mode it asks for
    // exit with code 1.
    EXPECT_FALSE(requestedExitCode().has_value());
}

TEST(UnattendedBoxes, GoToStandardErrorAndEndTheOperation) {
    // The mode outlives the test body, so it is switched off again before the checks; left on, it
    // would send the boxes of later tests to standard error too.
    setUnattended(true);
    BoxRequest request;
    request.caption = "Warning";
    request.text = "Error opening COM2: ";
    request.buttons = {BoxButton::Abort, BoxButton::Retry};
    testing::internal::CaptureStderr();
    // With nobody to ask, the answer is the one that gives up: Abort where Retry is offered beside
    // it, since retrying could go on for ever, and Ok where that is the sole button.
    const auto answer = showBox(request);
    request.buttons = {BoxButton::Ok};
    const auto plain = showBox(request);
    const std::string err = testing::internal::GetCapturedStderr();
    setUnattended(false);
    EXPECT_EQ(answer, BoxButton::Abort);
    EXPECT_EQ(plain, BoxButton::Ok);
    // A box becomes one line of caption, colon and text; the text's own trailing space is kept,
    // and the buttons leave no trace.
    EXPECT_EQ(err, "Warning: Error opening COM2: \nWarning: Error opening COM2: \n");
}

TEST(UnattendedBoxes, AnIoErrorIsFollowedByAHintNamingItsFile) {
    setApplicationTitle("Zenivox Updater");
    takeExitRequest();
    setUnattended(true);
    testing::internal::CaptureStderr();
    runGuarded([] { throw platform::IoError(5, "/k/ZVU.ele"); });
    runGuarded([] { throw platform::IoError(101); });
    const std::string err = testing::internal::GetCapturedStderr();
    setUnattended(false);
    // Box lines start with the title but hint lines with the program's name, so the expected text
    // needs both. Error 5 carries a file name and gets a hint; 101 has none and gets its message
    // alone.
    const std::string program = QCoreApplication::applicationName().toStdString();
    EXPECT_EQ(err, "Zenivox Updater: File access denied.\n" + program +
                       ": hint: the file was /k/ZVU.ele\nZenivox Updater: Disk full.\n");
    // Two failures leave one request with code 1; taking it also clears it for the tests that
    // follow.
    EXPECT_EQ(takeExitRequest(), 1);
}

TEST(Hints, AreForUnattendedRunsOnly) {
    testing::internal::CaptureStderr();
    printHint("not shown");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A pass can run inside a box that start-up shows, whose own loop dispatches the timer. Its
// quit request comes before the message loop runs.
TEST(ExitRequests, MadeInsideABoxBeforeTheLoopLeaveTheBoxOpenAndEndTheLoopAtOnce) {
    // Starts without a pending request: the first code counts, so an older one would win over the
    // 2 asked for below.
    takeExitRequest();
    bool requested = false;
    bool boxStillOpenAfterRequest = false;
    // Plays the pass: it fires once, 50 ms later, inside the box's own event loop, and asks for
    // exit before runMessageLoop has been entered.
    QTimer pass;
    pass.setSingleShot(true);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        requestExit(2);
        requested = true;
    });
    // Stands in for the user. It repeats every 200 ms, so a tick that finds no box yet, or comes
    // before the request, just returns and a later one does the click.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !requested)
            return;
        // The request must not have ended the box's loop: someone has to answer it.
        boxStillOpenAfterRequest = box->isVisible();
        box->buttons().front()->click();
    });
    pass.start(50);
    answer.start(200);
    BoxRequest box;
    box.caption = "Zenivox Updater";
    box.text = "'COM2' is not a valid integer value.";
    // Blocks until the click; both timers can fire here only because the box runs an event loop.
    showBox(box);
    answer.stop();
    EXPECT_TRUE(requested);
    EXPECT_TRUE(boxStillOpenAfterRequest);

    // The loop must not even start: a guard ends it otherwise.
    const LoopGuard guard;
    EXPECT_EQ(runMessageLoop(), 2);
    EXPECT_FALSE(guard.fired());
    // Returning the code also consumes the request; a leftover one would end the next message loop
    // at once as well.
    EXPECT_FALSE(requestedExitCode().has_value()) << "the request was not used up";
}

// A window that holds back its close (as one may while a pass runs).
class StubbornWindow : public QWidget {
protected:
    // Ignoring the event keeps the window open when it is asked to close, so an exit that depended
    // on closing the windows first would never come.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST(ExitRequests, FirstCodeCountsAndARequestInTheLoopEndsItWhateverTheWindowsSay) {
    takeExitRequest();
    StubbornWindow window;
    window.show();
    // Queued now but run once the loop is turning, so these requests arrive inside it, unlike in
    // the test above.
    QTimer::singleShot(0, [] {
        // The 3 comes first and stays: neither the plain quit, which alone gives 0, nor the later
        // 1 replaces it.
        requestExit(3);
        requestQuit();
        requestExit(1);
    });
    // A loop the request did not end would run on until the guard.
    const LoopGuard guard;
    EXPECT_EQ(runMessageLoop(), 3);
    EXPECT_FALSE(guard.fired());

    // A quit asked for before the loop ends it at once with 0. Getting 0 and not 3 also shows that
    // the earlier request was used up.
    requestQuit();
    EXPECT_EQ(runMessageLoop(), 0);
}

// Builds an argv as main gets it: program name first, null pointer last. The size counts that
// null, so callers pass size() - 1 as argc: with one option the vector holds 3 entries and argc is
// 2. Only pointers are stored, so the strings must outlive the vector; the callers pass literals.
std::vector<const char*> arguments(std::initializer_list<const char*> rest) {
    std::vector<const char*> argv{"zvupdate"};
    argv.insert(argv.end(), rest);
    argv.push_back(nullptr);
    return argv;
}

// zvupdate's command line as its start makes it: --unattended and Qt's options.
platform::ProgramUsage qtUsage() {
    // With wordsAreArguments false, a bare word such as now is refused like an unknown option. The
    // toolkit table lets the parser accept Qt's options and know which of them take a value.
    platform::ProgramUsage usage{.name = "zvupdate",
                                 .description = "Does things.\n",
                                 .options = {{"--unattended", {}, "run alone\n"}},
                                 .notes = platform::settingsNote,
                                 .exitCodes = {{{0}, "done\n"}},
                                 .wordsAreArguments = false,
                                 .toolkit = command_line_platform::toolkit("zvupdate")};
    return usage;
}

// Words are read from left to right and the first that decides wins: --version ahead of --bogus
// answers the version, while --bogus ahead of --help is refused. Qt's options may have one dash or
// two, but ours need both, so -help is not --help.
TEST(CommandLine, KnowsOurOptionsLeavesQtItsOwnAndRefusesTheRest) {
    using Request = platform::CommandLine::Request;
    const struct {
        std::vector<const char*> argv;
        Request request;
        const char* refused;
    } cases[] = {
        {arguments({}), Request::Run, ""},
        {arguments({"--help"}), Request::Help, ""},
        {arguments({"--version"}), Request::Version, ""},
        {arguments({"-platform", "offscreen", "-style", "fusion", "-reverse"}), Request::Run, ""},
        {arguments({"--platform", "xcb", "-style=fusion", "-qwindowgeometry", "300x200"}),
         Request::Run, ""},
        {arguments({"-display", ":0", "-geometry", "+0+0", "-title", "x", "-session", "s"}),
         Request::Run, ""},
        // A value is the option's, whatever it looks like.
        {arguments({"-qwindowtitle", "--help"}), Request::Run, ""},
        {arguments({"-platform"}), Request::Run, ""},
        {arguments({"-h"}), Request::Refuse, "-h"},
        {arguments({"--halp"}), Request::Refuse, "--halp"},
        {arguments({"-help"}), Request::Refuse, "-help"},
        {arguments({"now"}), Request::Refuse, "now"},
        {arguments({"--"}), Request::Refuse, "--"},
        {arguments({""}), Request::Refuse, ""},
        {arguments({"-reverse", "--bogus", "--help"}), Request::Refuse, "--bogus"},
        {arguments({"--version", "--bogus"}), Request::Version, ""},
        {arguments({"--unattended", "--unattended"}), Request::Run, ""},
        {arguments({"--unattended=yes"}), Request::Refuse, "--unattended=yes"},
    };
    for (const auto& c : cases) {
        std::string trace;
        // Skips the closing null, from which no std::string can be made.
        for (const char* argument : c.argv)
            if (argument != nullptr)
                trace += std::string(argument) + " ";
        SCOPED_TRACE(trace);
        const platform::CommandLine line = platform::parseCommandLine(
            static_cast<int>(c.argv.size()) - 1, c.argv.data(), qtUsage());
        EXPECT_EQ(line.request, c.request);
        EXPECT_EQ(line.refusal, c.request == Request::Refuse
                                    ? "unknown option '" + std::string(c.refused) + "'"
                                    : "");
    }
    // Both spellings name one option: --platform offscreen comes first and -platform xcb last, so
    // a lookup under the one-dash name gives xcb.
    const auto argv = arguments(
        {"--platform", "offscreen", "-display", ":7", "--unattended", "-platform", "xcb"});
    const platform::CommandLine line =
        platform::parseCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), qtUsage());
    EXPECT_EQ(line.toolkitValue("-platform"), "xcb") << "the last one, as Qt takes it";
    EXPECT_EQ(line.toolkitValue("-display"), ":7");
    EXPECT_TRUE(line.has("--unattended"));
}

TEST(CommandLine, AnswersWithoutTouchingTheSettingsFile) {
    test::TempConfig config;
    const platform::ProgramUsage usage = qtUsage();
    const struct {
        platform::CommandLine::Request request;
        // Empty means that no answer is due and the program goes on to run.
        std::optional<int> exitCode;
        bool isError;
    } cases[] = {
        {platform::CommandLine::Request::Run, std::nullopt, false},
        {platform::CommandLine::Request::Help, 0, false},
        {platform::CommandLine::Request::Version, 0, false},
        {platform::CommandLine::Request::Refuse, 64, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.request));
        platform::CommandLine line;
        line.request = c.request;
        line.refusal = "unknown option '--bogus'";
        const auto answer = platform::commandLineAnswer(line, usage);
        ASSERT_EQ(answer.has_value(), c.exitCode.has_value());
        if (!answer)
            continue;
        EXPECT_EQ(answer->exitCode, c.exitCode);
        EXPECT_EQ(answer->isError, c.isError);
        const std::string& output = answer->text;
        if (c.request == platform::CommandLine::Request::Help) {
            EXPECT_NE(output.find("Does things."), std::string::npos);
            // The help names the settings file by its path although none exists yet; the last
            // check of the test proves that working out the path did not create the directory.
            EXPECT_NE(output.find("Settings: " + config.iniPath().string() + "\n"),
                      std::string::npos)
                << output;
            EXPECT_NE(output.find("\nExit codes:\n  0  done\n"), std::string::npos);
            EXPECT_NE(output.find("man zvupdate"), std::string::npos);
        }
        if (c.request == platform::CommandLine::Request::Version) {
            // rfind with start 0 can match only at the front, so it tests for a prefix and leaves
            // the version after it open.
            EXPECT_EQ(output.rfind("zvupdate (zvu) ", 0), 0u) << output;
        }
        if (c.request == platform::CommandLine::Request::Refuse) {
            EXPECT_EQ(output, "zvupdate: unknown option '--bogus'\n"
                              "Try 'zvupdate --help' for more information.\n");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(config.configDir()));
}

TEST(CommandLine, HelpIsLaidOutFromTheTable) {
    // The true after --from's text marks it as repeatable, shown by the dots behind its brackets.
    // --a-rather-long-option VALUE has 28 characters, 30 with the indent, so it runs past column
    // 20 and its text moves to the next line.
    platform::ProgramUsage usage{
        .name = "prog",
        .description = "Does things.\n",
        .options = {{"--from", "PLACE", "take from PLACE;\nrepeatable\n", true},
                    {"--a-rather-long-option", "VALUE", "past the column\n"}},
        .notes = [] { return std::string("A note.\n"); },
        .exitCodes = {{{0}, "done\n"}, {{129, 143}, "stopped\n"}},
        .wordsAreArguments = true,
        .toolkit = {}};
    platform::CommandLine line;
    line.request = platform::CommandLine::Request::Help;
    // The usage line too long for the questions: they go on a line of their own; an option's
    // text starts at column 20 at most; codes wider than their column go on a line alone.
    EXPECT_EQ(platform::commandLineAnswer(line, usage)->text,
              "Usage: prog [--from PLACE]... [--a-rather-long-option VALUE]\n"
              "       prog --help | --version\n"
              "\n"
              "Does things.\n"
              "\n"
              "  --from PLACE      take from PLACE;\n"
              "                    repeatable\n"
              "  --a-rather-long-option VALUE\n"
              "                    past the column\n"
              "  --help            show this text and exit\n"
              "  --version         show the version and exit\n"
              "\n"
              "A note.\n"
              "\n"
              "Exit codes:\n"
              "  0    done\n"
              "  129, 143\n"
              "       stopped\n");
}

// The break falls where it does because "Usage: prog " takes 12 columns and the first three
// options bring the line to 63; a space and [--fourth-option] would make it 81, over the limit of
// 79. The second line is indented by the same 12.
TEST(CommandLine, UsageLineWrapsItsOptionsUnderTheFirst) {
    platform::ProgramUsage usage;
    usage.name = "prog";
    usage.description = "Does things.\n";
    for (const char* name : {"--first-option", "--second-option", "--third-option",
                             "--fourth-option", "--fifth-option", "--sixth-option"})
        usage.options.push_back({name, {}, "x\n"});
    platform::CommandLine line;
    line.request = platform::CommandLine::Request::Help;
    const std::string help = platform::commandLineAnswer(line, usage)->text;
    // The options fill the line to 79 columns and go on under the first; the questions then
    // get a line of their own.
    EXPECT_EQ(help.substr(0, help.find("\n\n")),
              "Usage: prog [--first-option] [--second-option] [--third-option]\n"
              "            [--fourth-option] [--fifth-option] [--sixth-option]\n"
              "       prog --help | --version");
}

// Sets environment variables for one test and puts them back afterwards.
class Environment {
public:
    // A null value removes the variable, which differs from setting it to an empty string; the
    // cases below use both. The old value is saved before the change, or the destructor would put
    // back the new one.
    void set(const char* name, const char* value) {
        save(name);
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : m_saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    // Copies the old value, because the pointer from getenv may not survive the next setenv. A
    // variable that was not set is kept as nullopt, so that it is removed again and not left
    // empty.
    void save(const char* name) {
        const char* value = std::getenv(name);
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(DisplayCheck, ANamedDisplayThatNobodyRunsCountsAsNone) {
    using Outcome = DisplayCheck::Outcome;
    // An X display number and a Wayland socket with no server behind them.
    const char* deadX = ":5987";
    const char* deadWayland = "/nonexistent/wayland-0";
    // An empty variable counts as unset. With no platform named and both displays set, the X one
    // is reported; a platform list brings its own order, so wayland-egl;xcb:nograb reports the
    // Wayland socket. offscreen needs no display, so xcb;offscreen passes in spite of the dead X
    // server.
    const struct {
        const char* platform;
        const char* x;
        const char* wayland;
        std::optional<std::string> platformOption;
        std::optional<std::string> displayOption;
        Outcome outcome;
        const char* tried;
    } cases[] = {
        {nullptr, nullptr, nullptr, {}, {}, Outcome::NoneNamed, ""},
        {nullptr, "", "", {}, {}, Outcome::NoneNamed, ""},
        {nullptr, deadX, nullptr, {}, {}, Outcome::Unreachable, deadX},
        {nullptr, nullptr, deadWayland, {}, {}, Outcome::Unreachable, deadWayland},
        {nullptr, deadX, deadWayland, {}, {}, Outcome::Unreachable, deadX},
        {nullptr, nullptr, nullptr, {}, ":5988", Outcome::Unreachable, ":5988"},
        // A platform the user names is the user's choice; a display platform still needs
        // its display (Qt would abort), the first of a list that answers.
        {"offscreen", deadX, nullptr, {}, {}, Outcome::PlatformGiven, ""},
        {nullptr, deadX, nullptr, "xcb", {}, Outcome::Unreachable, deadX},
        {"wayland", nullptr, deadWayland, {}, {}, Outcome::Unreachable, deadWayland},
        {"wayland-egl;xcb:nograb", deadX, deadWayland, {}, {}, Outcome::Unreachable, deadWayland},
        {"xcb;offscreen", deadX, nullptr, {}, {}, Outcome::PlatformGiven, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x ? c.x : "-") + " " + (c.wayland ? c.wayland : "-"));
        // Made anew for each case and destroyed at its end, so no case sees another's variables.
        // The nulls also hide the display of the machine that runs the tests.
        Environment environment;
        environment.set("QT_QPA_PLATFORM", c.platform);
        environment.set("DISPLAY", c.x);
        environment.set("WAYLAND_DISPLAY", c.wayland);
        platform::CommandLine line;
        if (c.platformOption)
            line.toolkitGiven.push_back({"-platform", *c.platformOption});
        if (c.displayOption)
            line.toolkitGiven.push_back({"-display", *c.displayOption});
        const DisplayCheck check = checkDisplay(line);
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_EQ(check.display, c.tried);
        // The table has no display that answers, so a given platform is the one usable outcome
        // here.
        EXPECT_EQ(check.usable(), c.outcome == Outcome::PlatformGiven);
    }
}

} // namespace
} // namespace zvu::vcl
