#pragma once

#include "vcl/CustomMemo.h"
#include "vcl/WidestWord.h"
#include "vcl/qt/memo_tail.h"
#include "vcl/qt/qt_control.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::vcl {

// The memo of CustomMemo on a QPlainTextEdit, its lines shown as plain text decoded with the
// locale's encoding. A plain QPlainTextEdit cannot tell "no lines" from "one empty line":
// the lines CustomMemo keeps can. Lines added while the memo is shown where nobody can see
// it (no screen, a minimised window) are only kept there; the document, its layout and its
// painting follow when it can be seen or is painted. Lines added while it shows the end of
// its text are painted alone below the shown ones (MemoTail), and handed to the document in
// one go when the message loop runs again or before anything else needs the document.
class TMemo : public qt::Control<QPlainTextEdit>, public CustomMemo {
    Q_OBJECT
public:
    explicit TMemo(TWinControl* AParent = nullptr);

    void AddLine(const std::string& text) override;
    void Clear() override;

    // The width that shows its widest word whole: lines wrap between words, and a word wider
    // than the memo (a separator of '=') makes the memo grow.
    int NeededWidth() const;

protected:
    void ApplyFont() override;
    void ApplyReadOnly() override;
    void ApplyBorderStyle() override;
    void ApplyColor() override;
    void ApplyCap() override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Where the memo's lines stood on screen before lines were added.
    struct ShownLines {
        qreal lastLineTop;
        int firstShownBlock;
        int blockCount;
    };

    // The rows the view shows when it shows the end of its text as the tail can go on.
    std::optional<qt::RowGeometry> tailGeometry() const;
    // Adds the lines of text to the tail; false when the tail cannot take them.
    bool appendToTail(const std::string& text);
    void scrollForTail(int rows);
    // Whether the lines the tail paints the view with are all still kept.
    bool tailShowsKeptLinesOnly() const;
    // The document takes up the tail's lines, in the picture the tail painted.
    void catchUp();
    // Forgets the tail, whose lines the memo keeps.
    void dropTail();
    // The document made anew from every line the memo keeps.
    void showAllLinesAnew();
    void paintTail(const QPaintEvent& event);

    void appendBlock(QTextCursor& cursor, std::string_view bytes);
    void keepUnshown(const std::string& text);
    void showKeptLines();
    std::optional<ShownLines> shownLines() const;
    void repaintAppended(const ShownLines& before, int added);
    void dropOldestLines();
    void removeFirstBlocks(int count);
    // Notes the words of a line shown; true when one is wider than any before.
    bool measureWords(std::string_view line) const;
    // The words of lines kept unshown, measured when their width is asked for.
    void measureAllWords() const;

    mutable WidestWord m_widestWord;
    mutable bool m_wordsMeasured = true;
    bool m_unshown = false; // lines in the document that the view has not taken up
    std::optional<qt::MemoTail> m_tail;
    QTimer m_catchUp;
};

} // namespace zvu::vcl
