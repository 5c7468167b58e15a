#pragma once

#include "vcl/MemoLines.h"
#include "vcl/VclTypes.h"

#include <string>
#include <vector>

namespace zvu::vcl {

// A multi-line edit used as a list of lines, the way the log and the monitor use it: long
// lines wrap at its width and it has no scroll bars. A text control cannot tell "no lines"
// from "one empty line"; this one can, so an empty answer from the box still counts as a
// line. It keeps the exact bytes of every line (MemoLines), which the log file is saved from;
// the backend shows them. The setters store the value, then the backend applies it.
class CustomMemo {
public:
    CustomMemo() = default;
    virtual ~CustomMemo() = default;
    CustomMemo(const CustomMemo&) = delete;
    CustomMemo& operator=(const CustomMemo&) = delete;

    void SetReadOnly(bool readOnly) {
        m_readOnly = readOnly;
        ApplyReadOnly();
    }
    // bsNone: no frame (the default is bsSingle).
    void SetBorderStyle(TBorderStyle style) {
        m_borderStyle = style;
        ApplyBorderStyle();
    }
    // The background (the default is clWindow).
    void SetColor(TColor color) {
        m_color = color;
        ApplyColor();
    }

    // Appends text (any bytes) as a new last line. A CR LF inside it breaks it into several
    // lines; so do a lone CR or LF, as the text control displays them.
    virtual void AddLine(const std::string& text) = 0;
    // Empties the memo: no lines at all. A new memo holds no lines either.
    virtual void Clear() = 0;

    int LineCount() const { return static_cast<int>(m_lines.Count()); }
    std::vector<std::string> Lines() const { return m_lines.Lines(); }

    // Keeps at most maxLines lines and about maxChars characters (bytes), dropping the oldest
    // lines (and the oldest part of a single longer line). 0 means no limit.
    void SetCap(int maxLines, int maxChars) {
        m_lines.SetCap(maxLines, maxChars);
        ApplyCap();
    }

protected:
    bool ReadOnly() const { return m_readOnly; }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    TColor Color() const { return m_color; }

    virtual void ApplyReadOnly() = 0;
    virtual void ApplyBorderStyle() = 0;
    virtual void ApplyColor() = 0;
    // Removes from the control the lines a new cap drops.
    virtual void ApplyCap() = 0;

    // One entry per line shown, oldest first.
    MemoLines m_lines;

private:
    bool m_readOnly = false;
    TBorderStyle m_borderStyle = TBorderStyle::bsSingle;
    TColor m_color = TColor::clWindow;
};

} // namespace zvu::vcl
