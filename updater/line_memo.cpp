#include "line_memo.h"

#include "text_codec.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zvupdate {

namespace {

// Characters the document would take as the end of a block; shown as the replacement
// character so that every line stays one block.
bool endsBlock(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

} // namespace

LineMemo::LineMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // Both memos wrap long lines at their width and show no scroll bars.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void LineMemo::addLine(const std::string& text) {
    std::string_view rest = text;
    if (m_maxChars > 0 && rest.size() > static_cast<std::size_t>(m_maxChars))
        rest.remove_prefix(rest.size() - static_cast<std::size_t>(m_maxChars));
    for (;;) {
        const std::size_t end = rest.find_first_of("\r\n");
        appendBlock(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        const std::size_t next = rest.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        rest.remove_prefix(next);
    }
    dropOldestLines();
}

void LineMemo::appendBlock(std::string_view bytes) {
    QString shown = zvu::platform::toQString(bytes);
    for (QChar& c : shown)
        if (endsBlock(c))
            c = QChar::ReplacementCharacter;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The document always holds one block: it becomes the first line while there is none,
    // otherwise it already is a line (an empty one, perhaps) and a new block follows it.
    if (!m_lines.empty())
        cursor.insertBlock();
    cursor.insertText(shown);
    m_lines.emplace_back(bytes);
    forgetDroppedLines();
    // The newest line is the one to read, as in a terminal.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LineMemo::clearLines() {
    clear();
    m_lines.clear();
}

int LineMemo::lineCount() const {
    return static_cast<int>(m_lines.size());
}

std::vector<std::string> LineMemo::lines() const {
    return {m_lines.begin(), m_lines.end()};
}

void LineMemo::setCap(int maxLines, int maxChars) {
    setMaximumBlockCount(maxLines);
    m_maxChars = maxChars;
    forgetDroppedLines();
    dropOldestLines();
}

void LineMemo::dropOldestLines() {
    if (m_maxChars <= 0)
        return;
    QTextDocument* doc = document();
    while (doc->characterCount() > m_maxChars + 1 && doc->blockCount() > 1) {
        QTextCursor cursor(doc->begin());
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    forgetDroppedLines();
}

// The document drops its oldest blocks when it holds too many; the bytes of those go too.
void LineMemo::forgetDroppedLines() {
    const auto blocks = static_cast<std::size_t>(document()->blockCount());
    while (m_lines.size() > blocks)
        m_lines.pop_front();
}

} // namespace zvupdate
