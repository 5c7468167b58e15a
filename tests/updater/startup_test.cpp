// Covers: updater/Unit1.cpp, Unit2.cpp, Unit3.cpp (start-up and layout)
// Start-up of the updater: the windows as laid out, the settings shown, the start of the log.
#include "tests/updater/updater_fixture.h"

#include "serial/VXCom32.h"
#include "updater/Unit3.h"
#include "vcl/qt/text_codec.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <unistd.h>

namespace zvu::test {
namespace {

using zvupdate::TForm1;

// Goes through the vcl text codec instead of toStdString, which would always give UTF-8.
std::string text(const QLabel* label) {
    return vcl::fromQString(label->text());
}

// One row of the expected layout. The position is relative to the parent, which is given by its
// object name. A null caption leaves a label's text unchecked, but a group box row must have one,
// because its title is compared without a null check.
struct Control {
    const char* name;
    const char* className;
    const char* parent;
    QRect geometry; // width and height -1 where the control sizes itself
    const char* caption;
};

// Positions add up along the parents: Memo1 at 16,16 in GroupBox2, itself at 4,100, appears at
// 20,116 in the form. The labels without a caption here are those that show settings.
TEST_F(UpdaterTest, MainWindowControlsSitWhereDesigned) {
    makeForms();
    const Control controls[] = {
        {"GroupBox1", "QGroupBox", "Form1", {4, 8, 309, 89}, "Parameters"},
        {"Label1", "QLabel", "GroupBox1", {20, 24, -1, -1}, "Com Port    :"},
        {"Label2", "QLabel", "GroupBox1", {20, 42, -1, -1}, "BaudRate  :"},
        {"Label4", "QLabel", "GroupBox1", {148, 24, -1, -1}, "Path Keplers  :"},
        {"Label5", "QLabel", "GroupBox1", {148, 44, -1, -1}, "Time Update  :"},
        {"Label6", "QLabel", "GroupBox1", {148, 64, -1, -1}, "KeplerUpdate :"},
        {"Label7", "QLabel", "GroupBox1", {84, 24, -1, -1}, nullptr},
        {"Label8", "QLabel", "GroupBox1", {84, 42, -1, -1}, nullptr},
        {"Label10", "QLabel", "GroupBox1", {224, 24, -1, -1}, nullptr},
        {"Label11", "QLabel", "GroupBox1", {224, 46, -1, -1}, nullptr},
        {"Label12", "QLabel", "GroupBox1", {224, 64, -1, -1}, nullptr},
        {"GroupBox2", "QGroupBox", "Form1", {4, 100, 309, 141}, "Info"},
        {"Memo1", "zvu::vcl::TMemo", "GroupBox2", {16, 16, 273, 109}, nullptr},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        // The search goes through all levels below the form and matches the object name, so labels
        // inside the group boxes are found as well. A renamed control gives null, hence the
        // assertion before it is used.
        auto* widget = form->findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr);
        // The meta object gives the exact class with its namespace, so a plain text edit in place
        // of the memo would be noticed.
        EXPECT_STREQ(widget->metaObject()->className(), control.className);
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), control.parent);
        EXPECT_EQ(widget->pos(), control.geometry.topLeft());
        if (control.geometry.width() >= 0) {
            EXPECT_EQ(widget->size(), control.geometry.size());
        } else {
            EXPECT_EQ(widget->size(), widget->sizeHint()) << "a label sizes itself to its text";
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && control.caption) {
            EXPECT_EQ(text(label), control.caption);
        }
        if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_EQ(box->title().toStdString(), control.caption);
        }
    }

    EXPECT_EQ(form->windowTitle().toStdString(), "Zenivox Updater 2.00 Beta");
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form->size(), QSize(319, 249));
    EXPECT_TRUE(form->Memo1->isReadOnly());
    EXPECT_EQ(form->Memo1->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->Memo1->palette().color(QPalette::Base),
              form->Memo1->palette().color(QPalette::Button));
    EXPECT_EQ(form->Timer1->interval(), 3000);
    EXPECT_FALSE(form->Timer1->isActive()) << "the test constructor leaves the timer stopped";
}

// Leaves out the second constructor argument to test its default, a timer that starts with the
// form. The form goes at the end of the test and the timer with it, well before the 3000 ms are
// over.
TEST_F(UpdaterTest, TimerRunsFromCreationUnlessTestsStopIt) {
    TForm1 running(clock);
    EXPECT_TRUE(running.Timer1->isActive());
    EXPECT_EQ(running.Timer1->interval(), 3000);
}

TEST_F(UpdaterTest, MonitorAndTimeWindowsStartHidden) {
    makeForms();
    EXPECT_EQ(monitor->windowTitle().toStdString(), "Zenivox Updater Monitor");
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_EQ(monitor->size(), QSize(459, 358));
    EXPECT_EQ(monitor->minimumSize(), monitor->maximumSize()) << "fixed frame";
    EXPECT_EQ(monitor->memo1->geometry(), QRect(4, 12, 449, 341));
    EXPECT_TRUE(monitor->memo1->isReadOnly());
    // Until it is cleared, the memo holds its own name as text, and the labels likewise start with
    // theirs.
    EXPECT_EQ(monitorLines(), std::vector<std::string>{"Memo1"});
    EXPECT_EQ(monitor->Label1->pos(), QPoint(152, 264));
    EXPECT_EQ(text(monitor->Label1), "Label1");
    // childAt returns the innermost widget at the point, which may be the memo's viewport instead
    // of the memo, so a descendant of the memo is accepted too.
    QWidget* atLabel = monitor->childAt(monitor->Label1->geometry().center());
    EXPECT_TRUE(atLabel == monitor->memo1 || monitor->memo1->isAncestorOf(atLabel))
        << "the memo covers the label";

    zvupdate::TForm3 timeWindow;
    EXPECT_EQ(timeWindow.windowTitle().toStdString(), "Updating Time Zenivox");
    EXPECT_TRUE(timeWindow.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(timeWindow.width(), 221);
    EXPECT_FALSE(timeWindow.isVisible());
}

// One settings file and what the form makes of it. The port and baud are expected both in Com and
// in the globals.
struct ShownSettings {
    const char* name;
    const char* ini;                 // nullptr: no settings file
    std::vector<std::string> labels; // Label7, Label8, Label10, Label11, Label12
    std::int32_t port;
    std::int32_t baud;
    std::string lastLogLine;
};

// A missing file and an empty entry differ: without a file the texts read "0", even the path and
// the last file name, while an entry present but empty stays empty. Numbers may be hexadecimal
// with a dollar sign, so $1F gives 31. The flags must be numbers as well: "yes" and "true" both
// show as No.
TEST_F(UpdaterTest, SettingsAreShownAndGivenToCom) {
    const ShownSettings cases[] = {
        {"NoSettingsFile",
         nullptr,
         {"0", "0", "0", "No", "No"},
         0,
         0,
         "Last KeplerFile Uploaded: 0"},
        {"Everything",
         "[Settings]\r\nCommport=3\r\nBaudrate=19200\r\n[Options]\r\nKepler=1\r\nTime=1\r\n"
         "[File]\r\nLastFile=orbs123n.ele\r\nPathKepler=/data/keps/\r\n",
         {"3", "19200", "/data/keps/", "Yes ", "Yes"},
         3,
         19200,
         "Last KeplerFile Uploaded: orbs123n.ele"},
        {"FlagsThatAreNoNumbers",
         "[Settings]\r\nCommport=$1F\r\nBaudrate=+4800\r\n[Options]\r\nKepler=yes\r\n"
         "Time=true\r\n[File]\r\nLastFile=\r\nPathKepler=\r\n",
         {"31", "4800", "", "No", "No"},
         31,
         4800,
         "Last KeplerFile Uploaded: "},
    };
    for (const ShownSettings& c : cases) {
        SCOPED_TRACE(c.name);
        zvupdate::ResetGlobalsForTest();
        // Takes away the file of the round before, so that a case without settings really finds
        // none. Removing a file that is not there is no error.
        std::filesystem::remove(config.iniPath());
        if (c.ini)
            config.writeIni(c.ini);
        // The 890 ms are cut off, not rounded: the start line below still says 07 seconds.
        clock.local = {2021, 3, 4, 5, 6, 7, 890};
        TForm1 window(clock, TForm1::TimerStart::Stopped);

        const QLabel* labels[] = {window.Label7, window.Label8, window.Label10, window.Label11,
                                  window.Label12};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(text(labels[i]), c.labels[i]);
            // A label has to be resized after its text changes, or a long path would be clipped to
            // the width of the old caption.
            EXPECT_EQ(labels[i]->size(), labels[i]->sizeHint());
        }
        EXPECT_EQ(window.Com->Port(), c.port);
        EXPECT_EQ(window.Com->Baud(), c.baud);
        // Loading the settings only hands them to Com. The port stays closed until something opens
        // it.
        EXPECT_FALSE(window.Com->Opened());
        EXPECT_EQ(window.Memo1->Lines(),
                  (std::vector<std::string>{"Zenivox Updater Started :2021/03/04 05:06:07",
                                            c.lastLogLine}));
        EXPECT_EQ(zvupdate::ComPortNumber, c.port);
        EXPECT_EQ(zvupdate::BaudRateSetting, c.baud);
        EXPECT_TRUE(boxes.seen.empty());
    }
}

// The port and baud are those Com holds after loading, so a value that did not convert shows up as
// the one Com had before, 2 or 9600.
struct IntegerSetting {
    std::string commport;
    std::string baudrate;
    std::int32_t port;   // Com's port afterwards
    std::int32_t baud;   // Com's baud afterwards
    std::string failure; // the error box's text, empty when it converts
};

// Port and baud are converted in this order and each goes to Com at once: with "4" and "fast" the
// port is already 4 when the baud fails. Leading blanks, a plus sign and a dollar sign for
// hexadecimal are accepted, so $2580 is 9600. An empty text, 0x and a minus before the dollar sign
// are refused.
TEST_F(UpdaterTest, IntegerSettingsConvertOrStopStartUpInTheErrorBox) {
    const IntegerSetting cases[] = {
        {"$1F", "9600", 31, 9600, ""},
        {"+5", "1200", 5, 1200, ""},
        {"  12", "$2580", 12, 9600, ""},
        {"-$5", "9600", 2, 9600, "'-$5' is not a valid integer value."},
        {"", "9600", 2, 9600, "'' is not a valid integer value."},
        {"0x1F", "9600", 2, 9600, "'0x1F' is not a valid integer value."},
        {"4", "fast", 4, 9600, "'fast' is not a valid integer value."},
    };
    for (const IntegerSetting& c : cases) {
        SCOPED_TRACE("Commport '" + c.commport + "', Baudrate '" + c.baudrate + "'");
        zvupdate::ResetGlobalsForTest();
        boxes.seen.clear();
        // The entries after the two numbers are all valid and differ from the reset values, so
        // finding none of them taken over proves that loading stopped at the failure.
        config.writeIni("[Settings]\r\nCommport=" + c.commport + "\r\nBaudrate=" + c.baudrate +
                        "\r\n[Options]\r\nKepler=1\r\nTime=1\r\n[File]\r\nLastFile=x\r\n"
                        "PathKepler=/p/\r\n");
        TForm1 window(clock, TForm1::TimerStart::Stopped);
        EXPECT_EQ(window.Com->Port(), c.port);
        EXPECT_EQ(window.Com->Baud(), c.baud);
        if (c.failure.empty()) {
            EXPECT_TRUE(boxes.seen.empty());
            // Two lines mean that loading got as far as the last uploaded name, which is logged
            // after the numbers are converted.
            EXPECT_EQ(window.Memo1->LineCount(), 2);
            continue;
        }
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].caption, "Zenivox Updater");
        EXPECT_EQ(boxes.seen[0].text, c.failure);
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.seen[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(window.Memo1->LineCount(), 1) << "only the start line";
        EXPECT_EQ(text(window.Label10), "Label10");
        EXPECT_EQ(text(window.Label11), "Label11");
        EXPECT_EQ(text(window.Label12), "Label12");
        // These globals still have their reset values, which a later pass then works with.
        EXPECT_EQ(zvupdate::ElementPath, "");
        EXPECT_FALSE(zvupdate::UpdateTimeOption);
        EXPECT_FALSE(zvupdate::UpdateKeplerOption);
    }
}

// A failed conversion leaves the form usable but with an empty element path and both options off.
// The pass then looks for Freq.dat, does not find it, and ends in the usual way with a box and a
// quit.
TEST_F(UpdaterTest, PassStillRunsAfterCommportFailedToConvert) {
    writeSettings({.commport = "COM2", .pathKepler = elementPath, .time = true, .kepler = true});
    // The element directory stays empty; the frequency file is then looked for here.
    const std::filesystem::path savedDirectory = std::filesystem::current_path();
    std::filesystem::current_path(elementPath);
    makeForms();
    EXPECT_EQ(text(form->Label7), "Label7");
    EXPECT_EQ(text(form->Label8), "Label8");
    EXPECT_EQ(form->Com->Port(), 2);
    EXPECT_EQ(form->Com->Baud(), 9600);

    const bool quit = runPass();
    // Restored before the assertions, since a failed ASSERT leaves the test at once and would
    // strand later tests in this directory.
    std::filesystem::current_path(savedDirectory);

    // The first box comes from building the form, the second from the pass.
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].text, "'COM2' is not a valid integer value.");
    EXPECT_EQ(boxes.seen[1].caption, "Error");
    EXPECT_EQ(boxes.seen[1].text, "Can t Find Freq.dat file in ");
    EXPECT_TRUE(quit);
    // One line fewer than in a normal start with the same abort: the last uploaded name was never
    // logged, because loading stopped before it.
    EXPECT_EQ(logLines().size(), 2u);
    EXPECT_EQ(logLines().back(), "Freq.Dat file NOT FOUND, Program aborted");
}

// A separator is used only if it is exactly one character long. In the last row ". " has two and
// "" has none, so the date falls back to a slash and the time to a colon.
TEST_F(UpdaterTest, StartLineUsesSingleCharacterLocaleSeparators) {
    struct Case {
        platform::LocaleSeparators separators;
        std::string line;
    };
    const Case cases[] = {
        {{"/", ":"}, "Zenivox Updater Started :1999/12/31 23:59:58"},
        {{".", "."}, "Zenivox Updater Started :1999.12.31 23.59.58"},
        {{". ", ""}, "Zenivox Updater Started :1999/12/31 23:59:58"},
    };
    // Rounding the 999 ms up would carry the second to 59, so the expected 58 shows that they are
    // dropped.
    clock.local = {1999, 12, 31, 23, 59, 58, 999};
    makeForms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        form->setLocaleSeparators(c.separators);
        // Loading begins the log anew, so the first line belongs to this round. If it only added
        // lines, the second case would still find the first case's line there.
        form->LoadSettings();
        EXPECT_EQ(logLines().front(), c.line);
    }

    // The system's notice that its settings changed: the separators are read again ("C").
    QEvent localeChange(QEvent::LocaleChange);
    // sendEvent calls the form's handler directly and returns when it is done, so the new
    // separators can be checked without running the event loop.
    QCoreApplication::sendEvent(form.get(), &localeChange);
    EXPECT_EQ(form->localeSeparators().date, "/");
    EXPECT_EQ(form->localeSeparators().time, ":");
}

TEST_F(UpdaterTest, ComTimeoutShowsPlainBox) {
    makeForms();
    // Calls the handler as Com would, without opening a port. The box has no icon, unlike the
    // critical ones that report errors.
    form->Com->OnTimeout(form->Com);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].caption, "Zenivox Updater");
    EXPECT_EQ(boxes.seen[0].text, "Com Time out");
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.seen[0].buttons, std::vector<std::string>{"OK"});
}

TEST_F(UpdaterTest, MonitorMemoKeepsOnlyTheNewestLines) {
    makeForms();
    // Removes the initial "Memo1" line, so the memo holds nothing but the numbered lines added
    // next.
    monitor->clearMonitor();
    for (int i = 0; i < zvupdate::TForm2::kMaxMonitorLines + 500; ++i)
        monitor->memo1->AddLine("line " + std::to_string(i));
    EXPECT_EQ(monitor->memo1->LineCount(), zvupdate::TForm2::kMaxMonitorLines);
    EXPECT_EQ(monitorLines().back(),
              "line " + std::to_string(zvupdate::TForm2::kMaxMonitorLines + 499));

    // The limit on characters has to work within a line too. This single line is over three times
    // too long, so dropping whole lines cannot be enough: its start must go and its end must stay.
    const std::string flood = std::string(3 * zvupdate::TForm2::kMaxMonitorChars, 'x') + "END";
    monitor->memo1->AddLine(flood);
    const std::string shown = monitor->memo1->toPlainText().toStdString();
    // The text is plain ASCII, so its size in bytes equals the number of characters the limit
    // counts.
    EXPECT_LE(shown.size(), static_cast<std::size_t>(zvupdate::TForm2::kMaxMonitorChars));
    EXPECT_EQ(shown.substr(shown.size() - 3), "END") << "the newest bytes stay";
}

} // namespace
} // namespace zvu::test
