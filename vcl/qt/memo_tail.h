#pragma once

#include <QFont>
#include <QRect>
#include <QTextLayout>
#include <QTextOption>
#include <QtGlobal>
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

class QPainter;
class QPaintDevice;
class QTextDocument;

namespace zvu::vcl::qt {

// How a plain-text view that shows the end of its document lays out and places its lines,
// where every line it shows is one row of the same whole number of pixels, the top row
// starts at the view's top and the document's last line ends in the view's last full row.
struct RowGeometry {
    QFont font;
    QTextOption option;
    const QPaintDevice* device = nullptr;
    qreal margin = 0;    // left of every line and around the document
    qreal lineWidth = 0; // the width lines wrap at
    int rowHeight = 0;
    int rows = 0; // full rows the view shows
};

// The newest lines of such a view that its document has not taken up yet, laid out alone
// and painted below the document's last lines as the view will show them once the document
// has them: appending a line costs its own layout and its rows, not an edit of the
// document, a layout of the view and a repaint of all of it.
class MemoTail {
public:
    // documentLines: the lines the document holds when the tail begins.
    MemoTail(RowGeometry geometry, std::size_t documentLines)
        : m_geometry(std::move(geometry)), m_documentLines(documentLines) {}

    // A line laid out at the view's width, or null when a row of it would not be the view's
    // row height (another script's font, say): such a line needs the document's way.
    std::unique_ptr<QTextLayout> LayOut(const QString& text) const;

    // Takes a line laid out by LayOut as the new last one; the rows it fills.
    int Append(std::unique_ptr<QTextLayout> line);

    int Lines() const { return m_lines; }
    std::size_t DocumentLines() const { return m_documentLines; }
    // The rows of all lines appended.
    int Rows() const { return m_rows; }
    const RowGeometry& Geometry() const { return m_geometry; }
    // The widest line appended, with the margins, as the document would count it.
    qreal WidestLine() const { return m_widest; }

    // Paints what the view shows inside clip: the tail's lines in its last rows and the
    // document's last lines above them.
    void Paint(QPainter& painter, const QRect& clip, const QTextDocument& document) const;

private:
    RowGeometry m_geometry;
    std::size_t m_documentLines;
    // The lines appended that the view still shows, newest last, and their rows.
    std::deque<std::unique_ptr<QTextLayout>> m_shown;
    int m_shownRows = 0;
    int m_lines = 0;
    int m_rows = 0;
    qreal m_widest = 0;
};

} // namespace zvu::vcl::qt
