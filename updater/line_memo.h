#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace zvupdate {

// A read-only memo used as a list of lines, the way the log and the monitor use it: long
// lines wrap at its width and it has no scroll bars. A plain
// QPlainTextEdit cannot tell "no lines" from "one empty line"; this one can, so an empty
// answer from the box still counts as a line.
class LineMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LineMemo(QWidget* parent = nullptr);

    // Appends text (bytes, shown as Latin-1) as a new last line. A CR LF inside it breaks it
    // into several lines; so do a lone CR or LF, as the text control displays them.
    void addLine(const std::string& text);
    // Empties the memo: no lines at all. A new memo holds no lines either.
    void clearLines();

    int lineCount() const;
    std::vector<std::string> lines() const;

    // Keeps at most maxLines lines and about maxChars characters, dropping the oldest lines
    // (and the oldest part of a single longer line). 0 means no limit.
    void setCap(int maxLines, int maxChars);

private:
    void dropOldestLines();

    bool m_noLines = true;
    int m_maxChars = 0;
};

} // namespace zvupdate
