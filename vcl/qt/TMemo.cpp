#include "TMemo.h"

#include "qt_control.h"
#include "text_codec.h"

#include <QPalette>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zvu::vcl {

namespace {

// Characters the document would take as the end of a block; shown as the replacement
// character so that every line stays one block.
bool endsBlock(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

} // namespace

TMemo::TMemo(QWidget* AParent) : QPlainTextEdit(AParent) {
    setUndoRedoEnabled(false);
    // Long lines wrap at the memo's width, and there are no scroll bars.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

std::string TMemo::Name() const {
    return qt::nameOf(*this);
}

void TMemo::SetName(const std::string& name) {
    qt::setName(*this, name);
}

void TMemo::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TMemo::SetFont(const TFont& font) {
    qt::applyFont(*this, font);
}

void TMemo::SetBorderStyle(TBorderStyle style) {
    setFrameShape(style == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TMemo::SetColor(TColor color) {
    QPalette shades = palette();
    shades.setColor(QPalette::Base, qt::toQColor(color, *this));
    setPalette(shades);
}

void TMemo::AddLine(const std::string& text) {
    for (const std::string_view line : m_lines.Split(text))
        appendBlock(line);
    dropOldestLines();
    // The newest line is the one to read, as in a terminal.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TMemo::appendBlock(std::string_view bytes) {
    QString shown = zvu::platform::toQString(bytes);
    for (QChar& c : shown)
        if (endsBlock(c))
            c = QChar::ReplacementCharacter;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The document always holds one block: it becomes the first line while there is none,
    // otherwise it already is a line (an empty one, perhaps) and a new block follows it.
    if (!m_lines.Empty())
        cursor.insertBlock();
    cursor.insertText(shown);
    m_lines.Push(bytes, static_cast<std::size_t>(shown.size()));
}

void TMemo::Clear() {
    clear();
    m_lines.Clear();
}

int TMemo::LineCount() const {
    return static_cast<int>(m_lines.Count());
}

std::vector<std::string> TMemo::Lines() const {
    return m_lines.Lines();
}

void TMemo::SetCap(int maxLines, int maxChars) {
    m_lines.SetCap(maxLines, maxChars);
    dropOldestLines();
}

void TMemo::dropOldestLines() {
    const auto dropped = static_cast<int>(m_lines.DropOverCap().size());
    if (dropped == 0)
        return;
    QTextDocument* doc = document();
    QTextCursor cursor(doc->begin());
    cursor.setPosition(doc->findBlockByNumber(dropped).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace zvu::vcl
