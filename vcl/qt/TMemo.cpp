#include "TMemo.h"

#include "vcl/qt/qt_control.h"
#include "vcl/qt/sight.h"
#include "vcl/qt/text_codec.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <utility>

namespace zvu::vcl {

namespace {

// Characters the document would take as the end of a block; shown as the replacement
// character so that every line stays one block.
bool endsBlock(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

QString shownText(std::string_view bytes) {
    QString shown = zvu::vcl::toQString(bytes);
    for (QChar& c : shown)
        if (endsBlock(c))
            c = QChar::ReplacementCharacter;
    return shown;
}

// Holds off a widget's repaints without the repaint of all of it that setUpdatesEnabled(true)
// asks for when they resume.
class HeldRepaints {
public:
    explicit HeldRepaints(QWidget* widget) : m_widget(widget) {
        if (m_widget != nullptr)
            m_widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    ~HeldRepaints() {
        if (m_widget != nullptr)
            m_widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    }
    HeldRepaints(const HeldRepaints&) = delete;
    HeldRepaints& operator=(const HeldRepaints&) = delete;

private:
    QWidget* m_widget;
};

} // namespace

TMemo::TMemo(TWinControl* AParent) : Control(AParent) {
    setUndoRedoEnabled(false);
    // Long lines wrap at the memo's width, and there are no scroll bars.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TMemo::ApplyFont() {
    qt::applyFont(*this, *OwnFont());
    m_widestWord.Reset();
    m_wordsMeasured = false;
    qt::refit(*this);
}

void TMemo::measureAllWords() const {
    if (m_wordsMeasured)
        return;
    m_wordsMeasured = true;
    for (const std::string& line : m_lines.Lines())
        measureWords(line);
}

bool TMemo::measureWords(std::string_view line) const {
    const QFontMetrics metrics = fontMetrics();
    return m_widestWord.Note(line, [&metrics](std::string_view shown) {
        return metrics.horizontalAdvance(shownText(shown));
    });
}

int TMemo::NeededWidth() const {
    measureAllWords();
    if (m_widestWord.Width() == 0)
        return 0;
    // The document's margins, the frame and the caret's pixel beside the text.
    const int margins = static_cast<int>(std::ceil(2 * document()->documentMargin()));
    return m_widestWord.Width() + margins + 2 * frameWidth() + 1;
}

void TMemo::ApplyBorderStyle() {
    setFrameShape(BorderStyle() == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TMemo::ApplyColor() {
    QPalette shades = palette();
    shades.setColor(QPalette::Base, qt::toQColor(Color(), *this));
    setPalette(shades);
}

void TMemo::AddLine(const std::string& text) {
    // Shown where nobody can see it (no screen, a minimised window): the lines wait for the
    // view. A hidden memo on a screen lays its lines out, so what it needs to show them is
    // known before it is shown.
    if (!qt::canBeSeen(*this) && (isVisible() || !qt::windowsReachAScreen())) {
        keepUnshown(text);
        return;
    }
    showKeptLines();
    // Qt lays out and repaints the whole view for every block appended, though the lines
    // already shown only move up: they are moved on screen instead, and the new ones painted.
    const std::optional<ShownLines> before = shownLines();
    int added = 0;
    bool widerWord = false;
    {
        const HeldRepaints held(before ? viewport() : nullptr);
        QTextCursor cursor(document());
        // One edit: the document is laid out and reports its change once, not once per step
        // (and the cursor moved inside it does not lay out its line to learn its place).
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        for (const std::string_view line : m_lines.Split(text)) {
            appendBlock(cursor, line);
            if (m_wordsMeasured)
                widerWord = measureWords(line) || widerWord;
            ++added;
        }
        cursor.endEditBlock();
        dropOldestLines();
        // The newest line is the one to read, as in a terminal.
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    if (before)
        repaintAppended(*before, added);
    if (widerWord && NeededWidth() > width())
        qt::refit(*this);
}

void TMemo::keepUnshown(const std::string& text) {
    // Nobody sees the memo: its lines are kept, and the document, whose every block costs as
    // much as laying it out, is made from them when it is shown.
    for (const std::string_view line : m_lines.Split(text))
        m_lines.Push(line);
    m_lines.DropOverCap();
    m_unshown = true;
    m_wordsMeasured = false;
}

void TMemo::showKeptLines() {
    if (!m_unshown)
        return;
    m_unshown = false;
    QString shown;
    bool first = true;
    for (const std::string& line : m_lines.Lines()) {
        if (!std::exchange(first, false))
            shown += QLatin1Char('\n');
        shown += shownText(line);
    }
    setPlainText(shown);
    // The newest line is the one to read, as in a terminal.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (NeededWidth() > width())
        qt::refit(*this);
}

void TMemo::showEvent(QShowEvent* event) {
    Control::showEvent(event);
    if (qt::canBeSeen(*this))
        showKeptLines();
}

bool TMemo::viewportEvent(QEvent* event) {
    // Painted when the window system asks, whether or not it was seen when lines came: the
    // view catches up first and paints all of it next.
    if (event->type() == QEvent::Paint && m_unshown) {
        showKeptLines();
        return true;
    }
    return Control::viewportEvent(event);
}

void TMemo::appendBlock(QTextCursor& cursor, std::string_view bytes) {
    // The document always holds one block: it becomes the first line while there is none,
    // otherwise it already is a line (an empty one, perhaps) and a new block follows it.
    if (!m_lines.Empty())
        cursor.insertBlock();
    cursor.insertText(shownText(bytes));
    m_lines.Push(bytes);
}

std::optional<TMemo::ShownLines> TMemo::shownLines() const {
    // A text cursor or a selection would move or grow with the new lines, and an empty
    // memo's first line replaces its one empty block: these are painted whole.
    if (m_lines.Empty() || !isReadOnly() || textCursor().hasSelection() ||
        !viewport()->isVisible() || !viewport()->updatesEnabled())
        return std::nullopt;
    const QTextBlock last = document()->lastBlock();
    return ShownLines{blockBoundingGeometry(last).translated(contentOffset()).top(),
                      firstVisibleBlock().blockNumber(), document()->blockCount()};
}

void TMemo::repaintAppended(const ShownLines& before, int added) {
    QWidget* view = viewport();
    const int blocks = document()->blockCount();
    const int dropped = before.blockCount + added - blocks;
    const int formerLast = blocks - 1 - added;
    // Lines dropped from the view itself leave nothing to move.
    if (formerLast < 0 || dropped > before.firstShownBlock) {
        view->update();
        return;
    }
    const QRectF former = blockBoundingGeometry(document()->findBlockByNumber(formerLast))
                              .translated(contentOffset());
    const qreal moved = former.top() - before.lastLineTop;
    if (moved != std::round(moved)) {
        view->update();
        return;
    }
    if (moved != 0)
        view->scroll(0, static_cast<int>(moved));
    const int newTop = static_cast<int>(std::floor(former.bottom()));
    view->update(0, newTop, view->width(), view->height() - newTop);
}

void TMemo::Clear() {
    clear();
    m_lines.Clear();
    // The view follows the emptied document itself.
    m_unshown = false;
    m_wordsMeasured = true;
}

void TMemo::dropOldestLines() {
    const auto dropped = static_cast<int>(m_lines.DropOverCap().size());
    // Lines kept unshown are not in the document yet.
    if (dropped == 0 || m_unshown)
        return;
    QTextDocument* doc = document();
    QTextCursor cursor(doc->begin());
    cursor.beginEditBlock();
    cursor.setPosition(doc->findBlockByNumber(dropped).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

} // namespace zvu::vcl
