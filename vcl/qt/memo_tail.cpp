/*
 * Holds new lines of text as layouts of their own and paints them under a document's last blocks,
 * before the document has them. The caller hands each layout from LayOut to Append, which counts
 * its rows and frees layouts that have left the view. Paint fills the view from the bottom up,
 * these layouts first, then the document's blocks.
 */
#include "vcl/qt/memo_tail.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLine>
#include <algorithm>
#include <utility>

namespace zvu::vcl::qt {

std::unique_ptr<QTextLayout> MemoTail::LayOut(const QString& text) const {
    // Laid out as the plain-text document lays out a block, so the rows are the same pixels.
    auto layout = std::make_unique<QTextLayout>(text, m_geometry.font,
                                                const_cast<QPaintDevice*>(m_geometry.device));
    layout->setTextOption(m_geometry.option);
    layout->setCacheEnabled(true);
    bool rowsFit = true;
    qreal top = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(m_geometry.lineWidth);
        line.setPosition(QPointF(m_geometry.margin, top));
        top += line.height();
        // Append and Paint count in rows of one height, so a single row that differs makes the
        // whole line unusable and the result null.
        rowsFit = rowsFit && line.height() == m_geometry.rowHeight && line.leading() >= 0;
    }
    layout->endLayout();
    if (!rowsFit)
        return nullptr;
    return layout;
}

int MemoTail::Append(std::unique_ptr<QTextLayout> line) {
    const int rows = line->lineCount();
    for (int i = 0; i < rows; ++i)
        m_widest = std::max(m_widest, line->lineAt(i).naturalTextWidth() + 2 * m_geometry.margin);
    m_shown.push_back(std::move(line));
    m_shownRows += rows;
    // Unlike m_shownRows, these totals keep the lines freed below: TMemo::catchUp takes from
    // m_lines how many to insert.
    m_rows += rows;
    ++m_lines;
    // Lines pushed out of the view are not painted again.
    while (m_shown.size() > 1 && m_shownRows - m_shown.front()->lineCount() >= m_geometry.rows) {
        // With 10 rows in view and layouts of 3, 4 and 6, the first goes (10 remain), the second
        // stays (6 would).
        m_shownRows -= m_shown.front()->lineCount();
        m_shown.pop_front();
    }
    return rows;
}

void MemoTail::Paint(QPainter& painter, const QRect& clip, const QTextDocument& document) const {
    const int rowHeight = m_geometry.rowHeight;
    int bottom = m_geometry.rows * rowHeight;
    const auto paint = [&](QTextLayout& layout) {
        // At row height 16 and bottom 160, two rows start at 128; top turns negative for a line
        // cut off by the view's upper edge.
        const int top = bottom - layout.lineCount() * rowHeight;
        if (top <= clip.bottom() && bottom > clip.top())
            layout.draw(&painter, QPointF(0, top), {}, clip);
        bottom = top;
    };
    for (auto line = m_shown.rbegin(); line != m_shown.rend() && bottom > 0; ++line)
        paint(**line);
    QAbstractTextDocumentLayout* documentLayout = document.documentLayout();
    for (QTextBlock block = document.lastBlock(); block.isValid() && bottom > 0;
         block = block.previous()) {
        documentLayout->blockBoundingRect(block); // lays the block out if it is not
        paint(*block.layout());
    }
}

} // namespace zvu::vcl::qt
