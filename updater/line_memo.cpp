#include "line_memo.h"

#include "text_codec.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zvupdate {

LineMemo::LineMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // Both memos wrap long lines at their width and show no scroll bars.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void LineMemo::addLine(const std::string& text) {
    std::string_view shown = text;
    if (m_maxChars > 0 && shown.size() > static_cast<std::size_t>(m_maxChars))
        shown.remove_prefix(shown.size() - static_cast<std::size_t>(m_maxChars));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The document always holds one block: it becomes the first line while there is none,
    // otherwise it already is a line (an empty one, perhaps) and a new block follows it.
    if (!m_noLines)
        cursor.insertBlock();
    cursor.insertText(zvu::platform::toQString(shown));
    m_noLines = false;
    dropOldestLines();
    // The newest line is the one to read, as in a terminal.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LineMemo::clearLines() {
    clear();
    m_noLines = true;
}

int LineMemo::lineCount() const {
    return m_noLines ? 0 : document()->blockCount();
}

std::vector<std::string> LineMemo::lines() const {
    std::vector<std::string> result;
    if (m_noLines)
        return result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        result.push_back(zvu::platform::fromQString(block.text()));
    return result;
}

void LineMemo::setCap(int maxLines, int maxChars) {
    setMaximumBlockCount(maxLines);
    m_maxChars = maxChars;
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
}

} // namespace zvupdate
