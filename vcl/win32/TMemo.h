#pragma once

#include "MemoLines.h"
#include "TWinControl.h"
#include "VclTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace zvu::vcl {

// A multi-line EDIT used as a list of lines, the way the log and the monitor use it: long
// lines wrap at its width and it has no scroll bars. The control cannot tell "no lines" from
// "one empty line"; this one can, so an empty answer from the box still counts as a line. It
// keeps the exact bytes of every line, which the log file is saved from, and shows them
// joined with CR LF in the ANSI code page.
class TMemo : public TWinControl {
public:
    explicit TMemo(TWinControl* AParent);

    void SetReadOnly(bool readOnly);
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

    HBRUSH__* ControlColor(HDC__* dc) override;

protected:
    // Its widest word whole: lines wrap between words, and a word wider than the memo (a
    // separator of '=') makes it grow.
    int NeededWidth() const override;
    void FontChanged() override;

private:
    // Notes the words of a line shown; true when one is wider than any before.
    bool measureWords(const std::string& shown);
    void appendLine(std::string_view bytes);
    // True when lines were dropped.
    bool dropOldestLines();
    void showLastLine();

    MemoLines m_lines;
    TColor m_color = TColor::clWindow;
    int m_widestWord = 0;
};

} // namespace zvu::vcl
