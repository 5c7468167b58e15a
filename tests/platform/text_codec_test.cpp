// Covers: vcl/qt/text_codec.cpp
#include "vcl/qt/text_codec.h"

#include "tests/support/box_answerer.h"
#include "vcl/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace zvu::vcl {
namespace {

// Bytes that are not valid UTF-8 show as U+FFFD, which cannot be turned back into them.
// fromQString therefore also takes the original bytes and returns those while the text still
// equals their decoded form; any other text is encoded as UTF-8.
TEST(TextCodec, DecodesUtf8AndGivesUnchangedTextsBackAsTheirBytes) {
    const struct {
        const char* name;
        std::string bytes;
        QString shown;  // what a widget shows
        QString edited; // what the user leaves in it; empty: left alone
        std::string saved;
    } cases[] = {
        {"Ascii", "C:\\WISP\\KEPS\\", QStringLiteral("C:\\WISP\\KEPS\\"), {}, "C:\\WISP\\KEPS\\"},
        {"Utf8",
         "/home/j\xC3\xBCrgen/k\xC5\x91/",
         QString::fromUtf8("/home/jürgen/kő/"),
         {},
         "/home/j\xC3\xBCrgen/k\xC5\x91/"},
        {"Latin1FromWindows", "/k\xFC/", QString::fromUtf8("/k\uFFFD/"), {}, "/k\xFC/"},
        {"CutUtf8", "k\xC5", QString::fromUtf8("k\uFFFD"), {}, "k\xC5"},
        {"EditedIsEncoded", "/k\xFC/", QString::fromUtf8("/k\uFFFD/"),
         QString::fromUtf8("/k\u00FC/x/"), "/k\xC3\xBC/x/"},
        {"EditedBackIsUnchanged", "/k\xFC/", QString::fromUtf8("/k\uFFFD/"),
         QString::fromUtf8("/k\uFFFD/"), "/k\xFC/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toQString(c.bytes), c.shown);
        // Tests for null, not for empty: the {} in the table makes a null QString, which stands
        // for a text nobody touched.
        const QString left = c.edited.isNull() ? toQString(c.bytes) : c.edited;
        EXPECT_EQ(fromQString(left, c.bytes), c.saved);
    }
    // Without original bytes the text is simply encoded; ő is U+0151, hence C5 91.
    EXPECT_EQ(fromQString(QString::fromUtf8("kő")), "k\xC5\x91");
}

TEST(MessageBox, ShowsItsTextLiterally) {
    test::BoxAnswerer boxes;
    QString shown;
    int shownWidth = 0;
    int literalWidth = 0;
    // Runs while the box is open, the one time its label can be reached, so the values are copied
    // out for the checks below. A failed ASSERT leaves just this lambda; shown then stays empty
    // and the comparison after showBox fails.
    boxes.beforeAnswer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        shownWidth = label->sizeHint().width();
        literalWidth = QFontMetrics(label->font()).horizontalAdvance(shown);
    };
    BoxRequest request;
    request.caption = "Zvuconf";
    request.text = "Cannot create file /k/<b>x</b>/ZVU.LOG.";
    showBox(request);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(shown, QStringLiteral("Cannot create file /k/<b>x</b>/ZVU.LOG."));
    // Rendered as markup, the tags would take no room at all.
    EXPECT_GE(shownWidth, literalWidth);
}

} // namespace
} // namespace zvu::vcl
