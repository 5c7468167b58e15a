#include "TMemo.h"

#include "vcl/qt/qt_control.h"
#include "vcl/qt/sight.h"
#include "vcl/qt/text_codec.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// Events after which the view shows what it showed, so the tail can stay; every other one
// (input, a new size, font or style) is met by the document with all lines.
bool leavesTheViewAsItIs(QEvent::Type type) {
    switch (type) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::InputMethodQuery:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::DynamicPropertyChange:
    case QEvent::WinIdChange:
    case QEvent::ZOrderChange:
        return true;
    default:
        return false;
    }
}

} // namespace

TMemo::TMemo(TWinControl* AParent) : Control(AParent) {
    setUndoRedoEnabled(false);
    // Long lines wrap at the memo's width, and there are no scroll bars.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Within a pass the timers wait for its end: the document takes the lines then.
    m_catchUp.setSingleShot(true);
    m_catchUp.setInterval(0);
    connect(&m_catchUp, &QTimer::timeout, this, [this] { catchUp(); });
}

void TMemo::ApplyFont() {
    catchUp();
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

void TMemo::ApplyReadOnly() {
    catchUp();
    setReadOnly(ReadOnly());
}

void TMemo::ApplyCap() {
    catchUp();
    dropOldestLines();
}

void TMemo::ApplyBorderStyle() {
    catchUp();
    setFrameShape(BorderStyle() == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TMemo::ApplyColor() {
    catchUp();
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
    if (appendToTail(text))
        return;
    catchUp();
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
    // The document is made anew from all lines: what the tail held is among them.
    dropTail();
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

bool TMemo::event(QEvent* event) {
    if (m_tail && !leavesTheViewAsItIs(event->type()))
        catchUp();
    return Control::event(event);
}

bool TMemo::viewportEvent(QEvent* event) {
    // Painted when the window system asks, whether or not it was seen when lines came: the
    // view catches up first and paints all of it next.
    if (event->type() == QEvent::Paint && m_unshown) {
        showKeptLines();
        return true;
    }
    if (m_tail) {
        if (event->type() == QEvent::Paint) {
            paintTail(static_cast<const QPaintEvent&>(*event));
            return true;
        }
        if (!leavesTheViewAsItIs(event->type()))
            catchUp();
    }
    return Control::viewportEvent(event);
}

std::optional<qt::RowGeometry> TMemo::tailGeometry() const {
    // A view that shows the end of its text, full, with nothing selected and no cursor drawn,
    // whose shown lines are rows of one whole height from its top.
    const QScrollBar* bar = verticalScrollBar();
    if (m_lines.Empty() || !isReadOnly() ||
        (textInteractionFlags() & Qt::TextSelectableByKeyboard) || textCursor().hasSelection() ||
        !extraSelections().isEmpty() || centerOnScroll() ||
        lineWrapMode() != QPlainTextEdit::WidgetWidth || !viewport()->isVisible() ||
        !viewport()->updatesEnabled() || bar->maximum() <= 0 || bar->value() != bar->maximum())
        return std::nullopt;
    const QTextDocument* doc = document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    if (layout == nullptr ||
        doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        return std::nullopt;
    const QTextBlock last = doc->lastBlock();
    layout->blockBoundingRect(last);
    if (last.layout()->lineCount() == 0)
        return std::nullopt;
    const qreal rowHeight = last.layout()->lineAt(0).height();
    if (rowHeight < 1 || rowHeight != std::floor(rowHeight))
        return std::nullopt;
    const int height = static_cast<int>(rowHeight);
    const qreal margin = doc->documentMargin();
    // The full rows the view keeps above its bottom margin when it scrolls to its end.
    const int rows = static_cast<int>(std::floor((viewport()->height() - 2 * margin - 1) / height));
    const qreal lastBottom =
        blockBoundingGeometry(last).translated(contentOffset()).bottom() - margin;
    if (rows <= 0 || lastBottom != rows * height)
        return std::nullopt;
    int shown = 0;
    for (QTextBlock block = last; block.isValid() && shown < rows; block = block.previous()) {
        layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = lines->lineCount() - 1; i >= 0 && shown < rows; --i, ++shown) {
            const QTextLine line = lines->lineAt(i);
            if (line.height() != rowHeight || line.leading() < 0 || line.y() != i * rowHeight)
                return std::nullopt;
        }
    }
    if (shown < rows)
        return std::nullopt;
    // Every line wraps at the width the document gave its lines.
    return qt::RowGeometry{doc->defaultFont(),
                           doc->defaultTextOption(),
                           viewport(),
                           margin,
                           last.layout()->lineAt(0).width(),
                           height,
                           rows};
}

bool TMemo::appendToTail(const std::string& text) {
    if (!m_tail) {
        std::optional<qt::RowGeometry> geometry = tailGeometry();
        if (!geometry)
            return false;
        m_tail.emplace(std::move(*geometry), m_lines.Count());
    }
    const std::vector<std::string_view> lines = m_lines.Split(text);
    std::vector<std::unique_ptr<QTextLayout>> laidOut;
    for (const std::string_view line : lines) {
        std::unique_ptr<QTextLayout> layout = m_tail->LayOut(shownText(line));
        if (!layout)
            return false;
        laidOut.push_back(std::move(layout));
    }
    int rows = 0;
    bool widerWord = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        rows += m_tail->Append(std::move(laidOut[i]));
        m_lines.Push(lines[i]);
        if (m_wordsMeasured)
            widerWord = measureWords(lines[i]) || widerWord;
    }
    // Lines dropped above the view leave it as it is, and the document loses them when it
    // catches up; lines dropped from the view change it: the document is made anew.
    if (!m_lines.DropOverCap().empty() && !tailShowsKeptLinesOnly()) {
        dropTail();
        showAllLinesAnew();
        return true;
    }
    scrollForTail(rows);
    if (!m_catchUp.isActive())
        m_catchUp.start();
    if (widerWord && NeededWidth() > width()) {
        catchUp();
        qt::refit(*this);
    }
    return true;
}

bool TMemo::tailShowsKeptLinesOnly() const {
    // The document's lines still kept are its last ones. With the tail's they must fill more
    // rows than the view shows, or the document would show them from its top margin down.
    const int rows = m_tail->Geometry().rows;
    const std::size_t kept = m_lines.Count() - static_cast<std::size_t>(m_tail->Lines());
    int filled = m_tail->Rows();
    std::size_t taken = 0;
    for (QTextBlock block = document()->lastBlock(); filled <= rows && taken < kept;
         block = block.previous(), ++taken)
        filled += block.layout()->lineCount();
    return filled > rows;
}

void TMemo::scrollForTail(int rows) {
    const qt::RowGeometry& geometry = m_tail->Geometry();
    QWidget* view = viewport();
    if (rows >= geometry.rows) {
        view->update();
        return;
    }
    // The shown rows move up on screen and the rows they leave are painted with the new
    // lines; the margin below them stays blank as it is.
    view->scroll(0, -rows * geometry.rowHeight,
                 QRect(0, 0, view->width(), geometry.rows * geometry.rowHeight));
}

void TMemo::paintTail(const QPaintEvent& event) {
    QPainter painter(viewport());
    const qreal margin = m_tail->Geometry().margin;
    // The right margin stays clean, as the view keeps it.
    const qreal widest =
        std::max({qreal(viewport()->width()), document()->documentLayout()->documentSize().width(),
                  m_tail->WidestLine()});
    QRect clip = event.rect();
    clip.setRight(std::min(clip.right(), static_cast<int>(widest - margin)));
    painter.setClipRect(clip);
    m_tail->Paint(painter, clip, *document());
}

void TMemo::dropTail() {
    m_tail.reset();
    m_catchUp.stop();
}

void TMemo::showAllLinesAnew() {
    m_unshown = true;
    showKeptLines();
}

void TMemo::catchUp() {
    if (!m_tail)
        return;
    const auto pending = static_cast<std::size_t>(m_tail->Lines());
    const std::size_t documentLines = m_tail->DocumentLines();
    dropTail();
    if (pending == 0)
        return;
    // The cap may have taken lines meanwhile, all that the document had even.
    const std::size_t count = m_lines.Count();
    const std::size_t dropped = documentLines + pending - count;
    if (dropped >= documentLines) {
        showAllLinesAnew();
        return;
    }
    // The view shows what the document will show already: nothing is to move or be painted.
    const HeldRepaints held(viewport());
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    for (std::size_t i = count - pending; i < count; ++i) {
        cursor.insertBlock();
        cursor.insertText(shownText(m_lines.Line(i)));
    }
    cursor.endEditBlock();
    // Apart, as when lines are added the document's way: the view learns the new count of
    // lines from each edit that changes the number of blocks.
    removeFirstBlocks(static_cast<int>(dropped));
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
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
    // The new lines; below them the view stays blank (what a scroll uncovers there, it
    // repaints itself).
    const int newTop = static_cast<int>(std::floor(former.bottom()));
    const QRectF last = blockBoundingGeometry(document()->lastBlock()).translated(contentOffset());
    const int newBottom = std::min(view->height(), static_cast<int>(std::ceil(last.bottom())));
    view->update(0, newTop, view->width(), newBottom - newTop);
}

void TMemo::Clear() {
    dropTail();
    clear();
    m_lines.Clear();
    // The view follows the emptied document itself.
    m_unshown = false;
    m_wordsMeasured = true;
}

void TMemo::dropOldestLines() {
    const auto dropped = static_cast<int>(m_lines.DropOverCap().size());
    // Lines kept unshown are not in the document yet.
    if (!m_unshown)
        removeFirstBlocks(dropped);
}

void TMemo::removeFirstBlocks(int count) {
    if (count == 0)
        return;
    QTextDocument* doc = document();
    QTextCursor cursor(doc->begin());
    cursor.beginEditBlock();
    cursor.setPosition(doc->findBlockByNumber(count).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

} // namespace zvu::vcl
