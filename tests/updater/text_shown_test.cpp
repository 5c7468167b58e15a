// Covers: updater/Unit1.cpp, vcl/qt/TMemo.cpp, vcl/qt/TLabel.cpp
// Texts as the updater shows and saves them: decoded from UTF-8 in its windows, every byte
// kept in its log, nothing taken for markup.
#include "tests/updater/updater_fixture.h"

#include "TMemo.h"
#include "vcl/qt/text_codec.h"

#include <QFontMetrics>
#include <QLabel>

namespace zvu::test {
namespace {

// Checks two views of one text: Lines() must give back the bytes unchanged, toPlainText() their
// decoded form. In NoUtf8 neither FC nor FF can start a UTF-8 sequence, so each shows as its own
// U+FFFD.
TEST(TMemo, KeepsTheBytesOfEveryLineAndShowsThemDecoded) {
    const struct {
        const char* name;
        std::string added;
        std::vector<std::string> lines;
        // Qt's text documents break a block at U+2029, so that character must show as U+FFFD for
        // one added line to stay one line on screen.
        QString shown;
    } cases[] = {
        {"Utf8", "k\xC5\x91", {"k\xC5\x91"}, QString::fromUtf8("kő")},
        {"NoUtf8", "\xFC\xFF!", {"\xFC\xFF!"}, QString::fromUtf8("\uFFFD\uFFFD!")},
        {"LineEnds", "A\r\nB\rC\nD", {"A", "B", "C", "D"}, QStringLiteral("A\nB\nC\nD")},
        {"ParagraphSeparatorIsNoLineEnd",
         "x\xE2\x80\xA9y",
         {"x\xE2\x80\xA9y"},
         QString::fromUtf8("x\uFFFDy")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zvu::vcl::TMemo memo;
        // One call may add several lines. CR LF counts as a single end, so no empty line appears
        // between A and B.
        memo.AddLine(c.added);
        EXPECT_EQ(memo.Lines(), c.lines);
        EXPECT_EQ(memo.LineCount(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(memo.toPlainText(), c.shown);
    }
}

TEST(TMemo, DropsTheBytesOfTheLinesItDrops) {
    zvu::vcl::TMemo memo;
    memo.SetCap(2, 0);
    // The literals are split because a hex escape swallows every hex digit after it: "\xFC1" would
    // be one escape, not two characters.
    for (const char* line : {"\xFC"
                             "1",
                             "\xFC"
                             "2",
                             "\xFC"
                             "3"})
        memo.AddLine(line);
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"\xFC"
                                                      "2",
                                                      "\xFC"
                                                      "3"}));
    memo.SetCap(0, 4);
    // The second limit is on size: the kept lines are 2 long each and the new one 3, so even one
    // old line beside it (2 + 3 = 5) exceeds 4 and both must go.
    memo.AddLine("\xFC"
                 "45");
    EXPECT_EQ(memo.Lines(), std::vector<std::string>{"\xFC"
                                                     "45"});
}

TEST_F(UpdaterTest, LogFileKeepsNamesThatAreNoUtf8ByteForByte) {
    // Names from a settings file and a directory copied from another system.
    writeSettings({.pathKepler = elementPath,
                   .lastFile = "orbs\xFC"
                               "01n.ele"});
    writeElementFile("Freq.dat", "F1\r\n");
    writeElementFile("orbs\xE9"
                     "02n.ele",
                     "E1\r\n");
    clock.local = {2024, 2, 29, 13, 14, 15, 0};
    makeForms();

    // Both options are off by default in Settings, so the log holds no upload or clock line.
    EXPECT_TRUE(runPass());
    const std::vector<std::string> expected{"Zenivox Updater Started :2024/02/29 13:14:15",
                                            "Last KeplerFile Uploaded: orbs\xFC"
                                            "01n.ele",
                                            "Last KeplerFile Found  : orbs\xE9"
                                            "02n.ele",
                                            std::string(44, '=')};
    EXPECT_EQ(readElementFile("ZVU.LOG"), withCrLf(expected));
    EXPECT_TRUE(form->Memo1->toPlainText().contains(QString::fromUtf8("orbs\uFFFD01n.ele")));
}

TEST_F(UpdaterTest, SettingsLabelsShowValuesAsTheyAre) {
    const std::string path = elementPath + "j\xC3\xBCrgen/<b>k\xC5\x91</b>/";
    writeSettings({.pathKepler = path});
    makeForms();
    const QString literal = QString::fromUtf8(path);
    // QLabel::text() returns the string as it was set even when it is drawn as rich text, so only
    // the width check below can tell the two apart.
    EXPECT_EQ(form->Label10->text(), literal);
    // Taken for markup, the tags would take no room at all.
    EXPECT_GE(form->Label10->width(),
              QFontMetrics(form->Label10->font()).horizontalAdvance(literal));
}

} // namespace
} // namespace zvu::test
