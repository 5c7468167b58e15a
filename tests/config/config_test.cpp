// Covers: config/Zvuconf.cpp, config/main.cpp
// The configuration dialog on real widgets (offscreen) and a real ZVU.INI in a temporary
// config directory.
#include "config/Zvuconf.h"

#include "TCheckBox.h"
#include "TGroupBox.h"
#include "TLabel.h"

#include "tests/support/box_answerer.h"
#include "tests/support/settings_bytes.h"
#include "tests/support/temp_config.h"
#include "vcl/application.h"
#include "vcl/qt/text_codec.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using zvu::test::kDefaultSettingsFile;
using zvu::test::readFile;
using zvu::test::storedSettingsFile;
using zvu::vcl::fromQString;
using zvu::vcl::toQString;
namespace fs = std::filesystem;

// The starting file of most tests that need stored values; they compare the saved file with it
// byte for byte, so order and line ends count too.
const std::string kStoredFile = storedSettingsFile("/data/keps/");

// A sorted snapshot of the names directly inside the directory. Two snapshots compare equal
// whatever order the iterator delivers, and a leftover temporary or backup file shows as a
// difference.
std::set<std::string> entriesOf(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// The width a caption's control needs for its text in the font it has.
int textWidth(const QWidget& widget) {
    // The size hint of a check box includes its indicator and spacing, not the text alone.
    if (qobject_cast<const QLabel*>(&widget) != nullptr ||
        qobject_cast<const QCheckBox*>(&widget) != nullptr)
        return widget.sizeHint().width();
    // Measures the title by itself, without room for the frame. Other widgets fall through to 0,
    // which leaves their designed width in force in the layout tests.
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
        return widget.fontMetrics().horizontalAdvance(box->title());
    return 0;
}

// Gives each test a temporary config directory and an answerer for message boxes. The dialog is
// not built in SetUp, because it loads on activation: a test must write its file before calling
// open() or showAndClickInto().
class ConfigDialog : public ::testing::Test {
protected:
    // The title the program entry sets for a program file named zvuconf.
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs with a wrong title.
        ASSERT_EQ(title, "Zvuconf");
        zvu::vcl::setApplicationTitle(title);
    }

    // The expected caption of the error box as well, see FailedWriteShowsErrorBoxAndKeepsDialog.
    const std::string title = zvu::vcl::defaultApplicationTitle("/usr/bin/zvuconf");

    // Shows the dialog and lets it become the active window, which loads the settings.
    void open() {
        // The new dialog is built before the assignment destroys an earlier one, so tests that
        // open it in a loop reset form at the end of each pass.
        form = std::make_unique<zvuconf::TForm1>();
        form->show();
        form->activateWindow();
        // Activation arrives through the event loop, so the values may be looked at only after
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Finds a control by object name at any depth below the form. A wrong name or widget type is
    // recorded with the name before null is returned.
    template <class Widget> Widget* control(const char* name) const {
        auto* widget = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
    QCheckBox* check(const char* name) const { return control<QCheckBox>(name); }
    std::string text(const char* name) const { return fromQString(edit(name)->text()); }

    void replaceText(const char* name, const QString& typed) {
        QLineEdit* line = edit(name);
        line->setFocus();
        // Select all and delete, so the edit is empty whatever caret or selection the focus change
        // left. With an empty typed text the edit stays empty, which some tests use.
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        // Key by key, as a keyboard layout that has the letter types it.
        for (const QChar letter : typed)
            QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
    }
    // The save has run when this returns, with any error box answered, so tests read the file
    // straight afterwards; the Alt shortcut needs a wait instead.
    void clickSave() { QTest::mouseClick(control<QPushButton>("BitBtn2"), Qt::LeftButton); }

    // Shows the dialog as a window system does that leaves another program in front: the
    // dialog is activated by a click into it, and the click reaches the window first.
    void showAndClickInto(const char* name, QPoint at) {
        form = std::make_unique<zvuconf::TForm1>();
        form->show();
        // The premise of these tests: were the dialog active already, its settings would be loaded
        // before the click.
        ASSERT_FALSE(form->isActiveWindow());
        // The click goes to the window, so the point is converted from the control's coordinates.
        // In the designed layout (3, 11) in Pathprog becomes (8 + 160 + 3, 248 + 32 + 11) = (171,
        // 291).
        const QPoint inWindow = control<QWidget>(name)->mapTo(form.get(), at);
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, inWindow);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Keys as the window system delivers them: to the window, which hands them to its focus.
    void typeIntoWindow(const char* keys) {
        // Sent to the window and not to a named edit, so the test also proves which control has
        // the focus. replaceText sends to the edit itself.
        for (const char* key = keys; *key != '\0'; ++key)
            QTest::keyClick(form->windowHandle(), *key);
    }

    // Declared before form and so destroyed after it: the dialog goes away while its config
    // directory and the box answerer still exist.
    zvu::test::TempConfig config;
    zvu::test::BoxAnswerer boxes;
    std::unique_ptr<zvuconf::TForm1> form;
};

TEST_F(ConfigDialog, ShowsDefaultsWithoutFileAndSaveCreatesAllSevenKeys) {
    open();
    // "None" is the default a load gives for a missing key; "(None)" with brackets is the
    // placeholder from before the load. The difference proves that loading ran.
    EXPECT_EQ(text("Commport"), "None");
    EXPECT_EQ(text("BaudRat"), "None");
    EXPECT_FALSE(check("Rom")->isChecked());
    EXPECT_FALSE(check("UpdKepler")->isChecked());
    EXPECT_FALSE(check("UpdTime")->isChecked());
    EXPECT_EQ(text("LastKep"), "orbs000n.ele");
    EXPECT_EQ(text("Pathprog"), "C:\\WISP\\KEPS\\");
    EXPECT_EQ(QApplication::focusWidget(), edit("Commport"));
    EXPECT_FALSE(fs::exists(config.configDir())) << "loading must not create anything";

    clickSave();
    EXPECT_EQ(readFile(config.iniPath()), kDefaultSettingsFile);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_TRUE(form->isVisible());
}

// Every value here but UpdTime's differs from the defaults in the test above, so a load that fell
// back to defaults would be caught.
TEST_F(ConfigDialog, ShowsStoredValues) {
    config.writeIni(kStoredFile);
    open();
    EXPECT_EQ(text("Commport"), "2");
    EXPECT_EQ(text("BaudRat"), "9600");
    EXPECT_TRUE(check("Rom")->isChecked());
    EXPECT_TRUE(check("UpdKepler")->isChecked());
    EXPECT_FALSE(check("UpdTime")->isChecked());
    EXPECT_EQ(text("LastKep"), "orbs123n.ele");
    EXPECT_EQ(text("Pathprog"), "/data/keps/");
}

TEST_F(ConfigDialog, HoldsPlaceholdersUntilFirstActivation) {
    config.writeIni(kStoredFile);
    form = std::make_unique<zvuconf::TForm1>();
    // Runs pending events on the hidden form: neither construction nor the event loop may load,
    // only the activation further down.
    QCoreApplication::processEvents();
    for (const char* name : {"Commport", "BaudRat", "LastKep", "Pathprog"})
        EXPECT_EQ(text(name), "(None)") << name;
    for (const char* name : {"Rom", "UpdKepler", "UpdTime"})
        EXPECT_FALSE(check(name)->isChecked()) << name;

    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(text("Commport"), "2");
}

// The click both activates the dialog and places the caret. Loading replaces the edit's text in
// between, and the caret must still end up where the click fell.
TEST_F(ConfigDialog, ActivatingClickIntoAnEditTypesWhereClicked) {
    config.writeIni(kStoredFile);
    showAndClickInto("Pathprog", QPoint(3, 11)); // before the first character
    EXPECT_EQ(QApplication::focusWidget(), edit("Pathprog"));
    typeIntoWindow("XYZ");
    QTest::keyClick(form->windowHandle(), Qt::Key_S, Qt::AltModifier);
    // The shortcut saves a moment later, so the test waits until the file differs from the stored
    // one, for at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(config.iniPath()) != kStoredFile; }, 5000));

    std::string expected = kStoredFile;
    // Replaces just the equals sign, giving "=XYZ/data/keps/". Searching with the sign included
    // ties the match to the start of the value.
    expected.replace(expected.find("=/data/keps/"), 1, "=XYZ");
    EXPECT_EQ(readFile(config.iniPath()), expected);
}

// Edits select all when entered from the keyboard or at start, so the first key replaces
// the value ("2", not "2None"); a click puts the caret where it falls.
TEST_F(ConfigDialog, TypingReplacesTheValueOfAnEditEnteredByKeyboard) {
    // Both passes share one config directory. The pass without a file comes first, and since
    // nothing is saved here, it leaves no file for the second.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored file" : "no file");
        if (stored)
            config.writeIni(kStoredFile);
        open();
        ASSERT_EQ(QApplication::focusWidget(), edit("Commport"));
        // The whole value is selected, which is why the single key below replaces it.
        EXPECT_EQ(edit("Commport")->selectedText(), edit("Commport")->text());
        typeIntoWindow("3");
        EXPECT_EQ(text("Commport"), "3");

        QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), edit("BaudRat"));
        typeIntoWindow("4");
        EXPECT_EQ(text("BaudRat"), "4");

        // Going back must select again: the "5" replaces the "3" typed before; without the
        // selection the result would hold both digits.
        QTest::keyClick(form->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        typeIntoWindow("5");
        EXPECT_EQ(text("Commport"), "5");

        // Before the first character of the path.
        QTest::mouseClick(edit("Pathprog"), Qt::LeftButton, {}, QPoint(3, 11));
        ASSERT_EQ(QApplication::focusWidget(), edit("Pathprog"));
        // Entering by mouse must not select all, or the "6" would wipe out the path.
        EXPECT_FALSE(edit("Pathprog")->hasSelectedText());
        typeIntoWindow("6");
        EXPECT_EQ(text("Pathprog"), stored ? "6/data/keps/" : "6C:\\WISP\\KEPS\\");
        form.reset();
    }
}

TEST_F(ConfigDialog, ActivatingClickOnACheckBoxTogglesTheLoadedState) {
    config.writeIni(kStoredFile);
    showAndClickInto("UpdKepler", QPoint(6, 8));
    // The load has to come before the toggle: Kepler=1 ticks the box and the click clears it. With
    // the click first, the load would tick it again; with no load at all, the click would tick the
    // empty box.
    EXPECT_FALSE(check("UpdKepler")->isChecked()) << "stored ticked, then clicked";
    EXPECT_TRUE(check("Rom")->isChecked());
    EXPECT_EQ(text("Commport"), "2");
    EXPECT_EQ(QApplication::focusWidget(), check("UpdKepler"));
}

TEST_F(ConfigDialog, TextsAreUtf8AndUnchangedTextsKeepTheirBytes) {
    config.writeIni("[Settings]\r\n"
                    "Commport=K\xC3\xB6ln\r\n"
                    "[File]\r\n"
                    "LastFile=orbs\xFC\x80.ele\r\n");
    // Baudrate, Rom, PathKepler and the whole Options section are absent from this file, so those
    // controls show defaults. 0xFC begins no valid UTF-8 sequence, which makes LastFile
    // undecodable.
    open();
    EXPECT_EQ(edit("Commport")->text(), QString::fromUtf8("K\xC3\xB6ln"));
    replaceText("Pathprog", QString::fromUtf8("/home/j\xC3\xBCrgen/k\xC5\x91/"));
    // Checks the typing before the save, so that letters lost on the way into the edit are not
    // taken for an encoding error in the file.
    ASSERT_EQ(edit("Pathprog")->text(), QString::fromUtf8("/home/j\xC3\xBCrgen/k\xC5\x91/"));
    clickSave();
    // Lines already there keep their places. Missing keys join the end of their section, and the
    // missing section goes to the end of the file. LastFile keeps its two undecodable bytes
    // because its text was not edited.
    EXPECT_EQ(readFile(config.iniPath()), "[Settings]\r\n"
                                          "Commport=K\xC3\xB6ln\r\n"
                                          "Baudrate=None\r\n"
                                          "Rom=0\r\n"
                                          "[File]\r\n"
                                          "LastFile=orbs\xFC\x80.ele\r\n"
                                          "PathKepler=/home/j\xC3\xBCrgen/k\xC5\x91/\r\n"
                                          "[Options]\r\n"
                                          "Kepler=0\r\n"
                                          "Time=0\r\n");
}

TEST_F(ConfigDialog, SavesUnusualValuesAsTyped) {
    config.writeIni("[Settings]\r\n"
                    "Commport=\r\n"
                    "Baudrate=4800\r\n"
                    "Rom=1\r\n"
                    "[Options]\r\n"
                    "Kepler=yes\r\n"
                    "Time=1\r\n"
                    "[File]\r\n"
                    "LastFile=orbs123n.ele\r\n"
                    "PathKepler=/data/k\xE9ps/\r\n");
    open();
    EXPECT_EQ(text("Commport"), "") << "an empty value is no missing key";
    // The save below then stores the unticked box as Kepler=0, so the word does not survive.
    EXPECT_FALSE(check("UpdKepler")->isChecked()) << "a word is no flag";
    EXPECT_TRUE(check("UpdTime")->isChecked());
    // Latin-1 from another system is no valid UTF-8: shown replaced, saved as it was read.
    EXPECT_EQ(edit("Pathprog")->text(), QString::fromUtf8("/data/k\xEF\xBF\xBDps/"));

    // The edit is empty already, so the keys are typed without clearing it first.
    QTest::keyClicks(edit("Commport"), "COM2");
    // An emptied edit is stored as "LastFile=" with nothing behind it. The key is kept, so the
    // next load shows an empty text and not the default, as Commport does above.
    replaceText("LastKep", QString());
    clickSave();

    EXPECT_EQ(readFile(config.iniPath()), "[Settings]\r\n"
                                          "Commport=COM2\r\n"
                                          "Baudrate=4800\r\n"
                                          "Rom=1\r\n"
                                          "[Options]\r\n"
                                          "Kepler=0\r\n"
                                          "Time=1\r\n"
                                          "[File]\r\n"
                                          "LastFile=\r\n"
                                          "PathKepler=/data/k\xE9ps/\r\n");
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(ConfigDialog, EverySaveWritesEveryKeyAndShowsNothing) {
    config.writeIni(kStoredFile);
    open();
    // Saving an untouched dialog must reproduce the file exactly, with no line moved or respelled.
    clickSave();
    EXPECT_EQ(readFile(config.iniPath()), kStoredFile);

    // Another writer (the updater after an upload, or an editor) changes keys meanwhile;
    // the next Save puts the dialog's values back, LastFile included.
    config.writeIni("[Settings]\r\n"
                    "Commport=2\r\n"
                    "Baudrate=1200\r\n"
                    "Rom=1\r\n"
                    "[Options]\r\n"
                    "Kepler=1\r\n"
                    "Time=0\r\n"
                    "[File]\r\n"
                    "LastFile=orbs355n.ele\r\n"
                    "PathKepler=/data/keps/\r\n");
    // The dialog still holds the values of its one load, so Baudrate goes from 1200 back to 9600
    // and LastFile from orbs355n.ele back to orbs123n.ele.
    clickSave();
    EXPECT_EQ(readFile(config.iniPath()), kStoredFile);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ConfigDialog, SaveKeepsTheFetchersSection) {
    // zvufetch's own section, between the dialog's and after them, with a comment.
    const std::string fetch = "[Fetch]\r\n"
                              "; sources tried in order\r\n"
                              "Source1=http://127.0.0.1:8080/amateur.txt\r\n"
                              "Satellites=7530, 14781\r\n"
                              "Keep=3\r\n";
    config.writeIni(fetch + kStoredFile);
    open();
    // One real change, so the save has to alter the file and cannot pass by leaving it untouched.
    check("UpdTime")->click();
    clickSave();
    std::string expected = kStoredFile;
    expected.replace(expected.find("Time=0"), 6, "Time=1");
    // The foreign section must come through byte for byte, with its comment line and the space
    // inside "7530, 14781".
    EXPECT_EQ(readFile(config.iniPath()), fetch + expected);
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(ConfigDialog, CloseWithoutSaveLeavesFileAlone) {
    config.writeIni(kStoredFile);
    // Taken before the dialog opens, so a file created by loading, editing or closing would show
    // up in the comparison at the end.
    const auto before = entriesOf(config.configDir());
    open();
    // Leaves unsaved edits behind: closing must drop them without a question, which the empty list
    // of boxes confirms.
    replaceText("Commport", "7");
    check("UpdTime")->click();

    QTest::mouseClick(control<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(readFile(config.iniPath()), kStoredFile);
    EXPECT_EQ(entriesOf(config.configDir()), before);
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(ConfigDialog, FailedWriteShowsErrorBoxAndKeepsDialog) {
    fs::create_directories(config.iniPath()); // no write can replace a directory
    open();
    replaceText("Commport", "3");

    clickSave();
    // One box although seven keys are to be written: the first refused write ends the save. The
    // size is asserted first because the next lines index the list.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].caption, title);
    // The full stop is not part of SettingsWriteError's text; it is added on the way to the box.
    EXPECT_EQ(boxes.seen[0].text, "Unable to write to ZVU.INI.");
    EXPECT_EQ(boxes.seen[0].icon, static_cast<int>(QMessageBox::Critical));
    EXPECT_EQ(boxes.seen[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(text("Commport"), "3");
    // Closing the box activates the dialog again. This edit was not touched, and "3" in Commport
    // above would be gone after a second load.
    EXPECT_EQ(text("LastKep"), "orbs000n.ele") << "the box's activation must not reload";

    // Save can be pressed again once the way is clear.
    fs::remove(config.iniPath());
    clickSave();
    // Still the one box from the first attempt: the second save reported nothing.
    EXPECT_EQ(boxes.seen.size(), 1u);
    std::string expected = kDefaultSettingsFile;
    // find() stops at the first "=None", which is Commport's; Baudrate's stays as it is.
    expected.replace(expected.find("=None"), 5, "=3");
    EXPECT_EQ(readFile(config.iniPath()), expected);
}

// A settings file its owner made read-only is refused, for root too, and stays as it was.
TEST_F(ConfigDialog, ReadOnlySettingsFileIsRefusedAndLeftAsItWas) {
    config.writeIni(kStoredFile);
    // Sets the whole mode to 0440, so nobody has a write bit.
    fs::permissions(config.iniPath(), fs::perms::owner_read | fs::perms::group_read);
    open();
    replaceText("Commport", "3");

    clickSave();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "Unable to write to ZVU.INI.");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(readFile(config.iniPath()), kStoredFile);
    // The mode is compared as well as the bytes: a save that put a new file in place of the old
    // one could match in contents and still lose the protection.
    EXPECT_EQ(fs::status(config.iniPath()).permissions(),
              fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(ConfigDialog, FailedWriteMidwayKeepsEarlierKeysSaved) {
    config.writeIni(kStoredFile);
    open();
    replaceText("Commport", "4");
    check("UpdTime")->click();
    // A pasted two-line text cannot be stored as one value: that write fails.
    QGuiApplication::clipboard()->setText(QStringLiteral("orbs1\norbs2"));
    // Empties the edit first, so the paste below is its whole text.
    replaceText("LastKep", QString());
    QTest::keyClick(edit("LastKep"), Qt::Key_V, Qt::ControlModifier);
    // Premise of the test: if the edit dropped the line break on pasting, the write would succeed
    // and nothing below would hold.
    ASSERT_TRUE(edit("LastKep")->text().contains(QLatin1Char('\n')));
    replaceText("Pathprog", "/new/");

    clickSave();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "Unable to write to ZVU.INI.");
    // The save writes key by key and keeps what it has written. Commport=4 and Time=1 are in the
    // file, LastFile is refused and keeps its old value, and PathKepler, whose turn comes later,
    // is never reached.
    EXPECT_EQ(readFile(config.iniPath()), "[Settings]\r\n"
                                          "Commport=4\r\n"
                                          "Baudrate=9600\r\n"
                                          "Rom=1\r\n"
                                          "[Options]\r\n"
                                          "Kepler=1\r\n"
                                          "Time=1\r\n"
                                          "[File]\r\n"
                                          "LastFile=orbs123n.ele\r\n"
                                          "PathKepler=/data/keps/\r\n");
    EXPECT_TRUE(form->isVisible());
    // The path that was not saved stays in the dialog, ready for another attempt.
    EXPECT_EQ(text("Pathprog"), "/new/");
}

TEST_F(ConfigDialog, ReactivationDoesNotReload) {
    config.writeIni(kStoredFile);
    open();
    replaceText("Commport", "COM5");
    check("Rom")->click();
    // Chosen so that a reload would show in all three checks at the end: Commport would turn to 9,
    // Rom would be ticked again, and Baudrate, now absent, would no longer read 9600.
    config.writeIni("[Settings]\r\nCommport=9\r\nRom=1\r\n");

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The dialog must really have lost the activation, or activating it again would test nothing.
    ASSERT_FALSE(form->isActiveWindow());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    EXPECT_EQ(text("Commport"), "COM5");
    EXPECT_FALSE(check("Rom")->isChecked());
    EXPECT_EQ(text("BaudRat"), "9600");
}

// Enter presses the focused button and nothing else; Esc presses nothing anywhere.
TEST_F(ConfigDialog, EnterPressesOnlyTheFocusedButtonAndEscapeNothing) {
    open();
    // Focuses the control and sends the key to it. The assertion returns from the lambda only,
    // before the null pointer is used.
    const auto press = [&](const char* name, Qt::Key key) {
        auto* target = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(target, nullptr);
        target->setFocus();
        QTest::keyClick(target, key);
    };
    for (const char* name : {"Commport", "Pathprog", "Rom"}) {
        SCOPED_TRACE(name);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            press(name, key);
    }
    // The buttons get Escape alone here, since Enter on them is meant to work and is tried further
    // down.
    for (const char* name : {"BitBtn1", "BitBtn2"})
        press(name, Qt::Key_Escape);
    QTest::qWait(200); // longer than a mnemonic's delayed press
    EXPECT_TRUE(form->isVisible());
    // A visible form shows that Close was not pressed, a missing file that Save was not.
    EXPECT_FALSE(fs::exists(config.iniPath()));

    press("BitBtn2", Qt::Key_Return);
    EXPECT_EQ(readFile(config.iniPath()), kDefaultSettingsFile);
    EXPECT_TRUE(form->isVisible());
    press("BitBtn1", Qt::Key_Enter); // the keypad's
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(ConfigDialog, AltShortcutsSaveAndClose) {
    open();
    // A mnemonic presses its button the way a click does, a moment later.
    QTest::keyClick(edit("Commport"), Qt::Key_S, Qt::AltModifier);
    // The condition is checked between events on this same thread, so once the file is seen, the
    // save handler has finished and all keys can be compared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(config.iniPath()); }, 5000));
    EXPECT_EQ(readFile(config.iniPath()), kDefaultSettingsFile);
    EXPECT_TRUE(form->isVisible());

    QTest::keyClick(edit("Commport"), Qt::Key_C, Qt::AltModifier);
    // By now Save has been through, so Alt+C is tried on a dialog that has already written its
    // file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));
}

TEST_F(ConfigDialog, TabVisitsControlsInDesignedOrder) {
    open();
    std::vector<std::string> visited;
    // Nine presses for nine controls: the walk starts at Commport and the last press must lead
    // back to it, which checks the wrap-around too.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(visited,
              (std::vector<std::string>{"BaudRat", "Rom", "UpdKepler", "UpdTime", "LastKep",
                                        "Pathprog", "BitBtn1", "BitBtn2", "Commport"}));
}

TEST_F(ConfigDialog, LayoutMatchesTheDesign) {
    // Built but never shown, so nothing is loaded and the edits still hold the "(None)" that the
    // table expects.
    form = std::make_unique<zvuconf::TForm1>();
    struct Expected {
        const char* name;
        const char* className;
        const char* parent;
        QRect geometry;
        const char* caption;
        const char* family;
        int pixelSize;
        bool bold;
    };
    // Each geometry is relative to the parent named in its row. The caption column holds the
    // title, text or label, whichever the widget class has, with the mnemonic's ampersand left in.
    const Expected table[] = {
        {"GroupBox1",
         "QGroupBox",
         "Form1",
         {8, 8, 313, 81},
         "Commport settings",
         "Arial",
         13,
         true},
        {"Label1",
         "QLabel",
         "GroupBox1",
         {48, 24, 98, 16},
         "Comm Port       :",
         "Arial",
         13,
         false},
        {"Label2",
         "QLabel",
         "GroupBox1",
         {48, 48, 96, 16},
         "Baud-rate         :",
         "Arial",
         13,
         false},
        {"Commport", "QLineEdit", "GroupBox1", {192, 16, 65, 23}, "(None)", "Arial", 12, false},
        {"BaudRat", "QLineEdit", "GroupBox1", {192, 48, 65, 23}, "(None)", "Arial", 12, false},
        {"GroupBox2", "QGroupBox", "Form1", {8, 96, 313, 57}, "Rom version", "Arial", 13, true},
        {"Rom",
         "QCheckBox",
         "GroupBox2",
         {48, 24, 213, 17},
         "Rom version higher then 3.30",
         "Arial",
         13,
         true},
        {"GroupBox3", "QGroupBox", "Form1", {8, 160, 137, 73}, "Options", "Arial", 13, true},
        {"UpdKepler",
         "QCheckBox",
         "GroupBox3",
         {8, 24, 113, 17},
         "Update Keplers",
         "Arial",
         13,
         false},
        {"UpdTime", "QCheckBox", "GroupBox3", {8, 48, 97, 17}, "Update Time", "Arial", 13, false},
        {"GroupBox4",
         "QGroupBox",
         "Form1",
         {160, 160, 161, 73},
         "Last Keplerfile used",
         "Arial",
         13,
         true},
        {"LastKep", "QLineEdit", "GroupBox4", {16, 32, 129, 24}, "(None)", "Arial", 13, false},
        {"GroupBox5", "QGroupBox", "Form1", {8, 248, 313, 73}, "Path's", "Arial", 13, true},
        {"Label4",
         "QLabel",
         "GroupBox5",
         {16, 32, 129, 16},
         "Path for Keplerfiles    :",
         "Arial",
         13,
         false},
        {"Pathprog", "QLineEdit", "GroupBox5", {160, 32, 137, 23}, "(None)", "Arial", 12, false},
        {"BitBtn1", "QPushButton", "Form1", {40, 336, 97, 33}, "&Close", "System", 13, false},
        {"BitBtn2", "QPushButton", "Form1", {192, 336, 89, 33}, "&Save", "System", 13, false},
    };
    for (const Expected& row : table) {
        SCOPED_TRACE(row.name);
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(row.name));
        // Fatal, because the rest of the pass uses the pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.className);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), row.parent);
        // Where the installed stand-in for the face is wider than designed, a caption's
        // control is as wide as its text (CaptionsFitTheirTextsInAnyFont).
        QRect expected = row.geometry;
        // Only the width may grow. If Label1's text needs 105 pixels, 105 is expected instead of
        // 98; edits and buttons measure 0 and so must match the design exactly. Position and
        // height have no leeway.
        expected.setWidth(std::max(expected.width(), textWidth(*widget)));
        EXPECT_EQ(widget->geometry(), expected);
        QString caption;
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            caption = box->title();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            caption = label->text();
        else if (auto* line = qobject_cast<QLineEdit*>(widget))
            caption = line->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            caption = button->text();
        EXPECT_EQ(fromQString(caption), row.caption);
        EXPECT_EQ(widget->font().family().toStdString(), row.family);
        EXPECT_EQ(widget->font().pixelSize(), row.pixelSize);
        EXPECT_EQ(widget->font().bold(), row.bold);
    }

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zenivox Updater Configuration  1.10"));
    EXPECT_EQ(form->size(), QSize(334, 383));
    // Equal limits fix the size, which goes with the absent maximize button checked below.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form->font().family().toStdString(), "System");
    EXPECT_EQ(form->font().pixelSize(), 13);
    EXPECT_FALSE(form->windowIcon().isNull());

    for (const char* name : {"BitBtn1", "BitBtn2"}) {
        SCOPED_TRACE(name);
        auto* button = control<QPushButton>(name);
        EXPECT_FALSE(button->icon().isNull());
        // In a QDialog, a default or auto-default button can answer Enter pressed in another
        // control. Both are off, as EnterPressesOnlyTheFocusedButtonAndEscapeNothing needs.
        EXPECT_FALSE(button->autoDefault());
        EXPECT_FALSE(button->isDefault());
    }
    const QIcon save = control<QPushButton>("BitBtn2")->icon();
    ASSERT_FALSE(save.availableSizes(QIcon::Disabled).isEmpty()) << "a disabled image of its own";
    // Not enough by itself: Qt derives a greyed image when an icon has none for the disabled
    // state, and that would differ too. The sizes asked for above tell the two cases apart.
    EXPECT_NE(save.pixmap(16, QIcon::Disabled).toImage(), save.pixmap(16, QIcon::Normal).toImage());
}

// With a font wider than the one designed for (as where Arial and its metric stand-ins are
// missing), every caption still shows whole: its control grows to its text, the controls to
// its right move along and the boxes and the form grow around them, without overlapping.
TEST_F(ConfigDialog, CaptionsFitTheirTextsInAnyFont) {
    for (const int pixels : {0, 16, 20}) { // 0: as designed
        SCOPED_TRACE(pixels);
        open();
        // The pass with 0 changes no font and so checks the design itself for overlaps.
        if (pixels > 0) {
            for (auto* label : form->findChildren<zvu::vcl::TLabel*>())
                label->SetFont({{"Arial"}, pixels, false});
            // Each check box keeps its own weight, since Rom is bold and the other two are not.
            // Bold text is wider, so one weight for all would test other widths.
            for (auto* check : form->findChildren<zvu::vcl::TCheckBox*>())
                check->SetFont({{"Arial"}, pixels, check->font().bold()});
            for (auto* box : form->findChildren<zvu::vcl::TGroupBox*>())
                box->SetFont({{"Arial"}, pixels, true});
            EXPECT_GT(form->width(), 334) << "the form grew";
        }
        // Takes in widgets at every depth, so the boxes are checked within the form and the
        // controls within their boxes.
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            SCOPED_TRACE(widget->objectName().toStdString());
            if (!widget->isVisible())
                continue;
            EXPECT_GE(widget->width(), textWidth(*widget));
            const QWidget* parent = widget->parentWidget();
            // QRect::right() is the last column inside the rectangle, left + width - 1. An edit 65
            // wide at 192 ends at 256, and a parent 313 wide allows up to 312.
            EXPECT_LE(widget->geometry().right(), parent->width() - 1) << "inside its parent";
            // Compares siblings only, because a control naturally lies within the rectangle of its
            // own box.
            for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == widget || !other->isVisible())
                    continue;
                EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
                    << other->objectName().toStdString();
            }
        }
        // Drops this pass's dialog, so the next one starts from the designed fonts and sizes.
        form.reset();
    }
}

TEST_F(ConfigDialog, OpensCentredOnTheScreen) {
    open();
    const QRect screen = form->screen()->availableGeometry();
    // Uses the frame, title bar included, and the part of the screen that panels leave free.
    const QPoint offset = form->frameGeometry().center() - screen.center();
    // QRect::center() rounds to whole pixels, so one pixel off in one direction is accepted; (1,
    // 1) has length 2 and fails.
    EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
}

} // namespace
