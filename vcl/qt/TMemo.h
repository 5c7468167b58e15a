#pragma once

#include "MemoLines.h"
#include "VclTypes.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::vcl {

// A multi-line edit used as a list of lines, the way the log and the monitor use it: long
// lines wrap at its width and it has no scroll bars. A plain QPlainTextEdit cannot tell "no
// lines" from "one empty line"; this one can, so an empty answer from the box still counts
// as a line. It keeps the exact bytes of every line, which the log file is saved from, and
// shows them as plain text decoded with the locale's encoding.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* AParent = nullptr);

    std::string Name() const;
    void SetName(const std::string& name);
    void SetBounds(int left, int top, int width, int height);
    void SetFont(const TFont& font);
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    // bsNone: no frame (the default is bsSingle).
    void SetBorderStyle(TBorderStyle style);
    // The background (the default is clWindow).
    void SetColor(TColor color);

    // Appends text (any bytes) as a new last line. A CR LF inside it breaks it into several
    // lines; so do a lone CR or LF, as the text control displays them.
    void AddLine(const std::string& text);
    // Empties the memo: no lines at all. A new memo holds no lines either.
    void Clear();

    int LineCount() const;
    std::vector<std::string> Lines() const;

    // Keeps at most maxLines lines and about maxChars characters, dropping the oldest lines
    // (and the oldest part of a single longer line). 0 means no limit.
    void SetCap(int maxLines, int maxChars);

    // The width that shows its widest word whole: lines wrap between words, and a word wider
    // than the memo (a separator of '=') makes the memo grow.
    int NeededWidth() const;

private:
    // Where the memo's lines stood on screen before lines were added.
    struct ShownLines {
        qreal lastLineTop;
        int firstShownBlock;
        int blockCount;
    };

    // True when the line has a word wider than any before.
    bool appendBlock(QTextCursor& cursor, std::string_view bytes);
    std::optional<ShownLines> shownLines() const;
    void repaintAppended(const ShownLines& before, int added);
    void dropOldestLines();
    // Notes the words of a line shown; true when one is wider than any before.
    bool measureWords(const QString& shown);

    // One entry per block of the document, oldest first.
    MemoLines m_lines;
    int m_widestWord = 0;
};

} // namespace zvu::vcl
