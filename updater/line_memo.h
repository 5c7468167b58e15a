#pragma once

#include <QPlainTextEdit>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace zvupdate {

// A read-only memo used as a list of lines, the way the log and the monitor use it: long
// lines wrap at its width and it has no scroll bars. A plain
// QPlainTextEdit cannot tell "no lines" from "one empty line"; this one can, so an empty
// answer from the box still counts as a line. It keeps the exact bytes of every line, which
// the log file is saved from, and shows them decoded with the locale's encoding.
class LineMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LineMemo(QWidget* parent = nullptr);

    // Appends text (any bytes) as a new last line. A CR LF inside it breaks it into several
    // lines; so do a lone CR or LF, as the text control displays them.
    void addLine(const std::string& text);
    // Empties the memo: no lines at all. A new memo holds no lines either.
    void clearLines();

    int lineCount() const;
    std::vector<std::string> lines() const;

    // Keeps at most maxLines lines and about maxChars characters, dropping the oldest lines
    // (and the oldest part of a single longer line). 0 means no limit.
    void setCap(int maxLines, int maxChars);

private:
    void appendBlock(std::string_view bytes);
    void dropOldestLines();
    void forgetDroppedLines();

    // One entry per block of the document, oldest first.
    std::deque<std::string> m_lines;
    int m_maxChars = 0;
};

} // namespace zvupdate
