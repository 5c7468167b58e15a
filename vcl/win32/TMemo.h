#pragma once

#include "TWinControl.h"
#include "vcl/CustomMemo.h"
#include "vcl/WidestWord.h"

#include <string>
#include <string_view>
#include <vector>

namespace zvu::vcl {

// The memo of CustomMemo on a multi-line EDIT, its lines shown joined with CR LF in the ANSI
// code page.
class TMemo : public TWinControl, public CustomMemo {
public:
    explicit TMemo(TWinControl* AParent);

    void AddLine(const std::string& text) override;
    void Clear() override;

    HBRUSH__* ControlColor(HDC__* dc) override;

protected:
    void ApplyReadOnly() override;
    void ApplyBorderStyle() override;
    void ApplyColor() override;
    void ApplyCap() override;
    // Its widest word whole: lines wrap between words, and a word wider than the memo (a
    // separator of '=') makes it grow.
    int NeededWidth() const override;
    void FontChanged() override;

private:
    // Notes the words of a line shown; true when one is wider than any before.
    bool measureWords(std::string_view line);
    void appendLine(std::string_view bytes);
    // True when lines were dropped.
    bool dropOldestLines();
    void showLastLine();

    WidestWord m_widestWord;
};

} // namespace zvu::vcl
