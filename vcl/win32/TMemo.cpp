#include "TMemo.h"

#include "vcl/win32/win32_control.h"

namespace zvu::vcl {

namespace {

// The text a line shows: a NUL would end it for the control.
std::string shownText(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (char c : bytes)
        if (c != '\0')
            shown += c;
    return shown;
}

// Characters of the control (UTF-16 units), for selecting.
int characterCount(const std::string& ansi) {
    if (ansi.empty())
        return 0;
    return ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
}

} // namespace

TMemo::TMemo(TWinControl* AParent) : TWinControl(AParent) {
    // Without WS_HSCROLL or ES_AUTOHSCROLL long lines wrap; without WS_VSCROLL there are no
    // scroll bars. Without ES_AUTOVSCROLL the control would refuse text that does not fit.
    CreateChild("EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_LEFT | ES_NOHIDESEL, WS_EX_CLIENTEDGE);
    // The default limit (about 32 K characters) would stop a long log.
    ::SendMessageA(Handle(), EM_SETLIMITTEXT, 0, 0);
}

void TMemo::ApplyReadOnly() {
    ::SendMessageA(Handle(), EM_SETREADONLY, ReadOnly() ? TRUE : FALSE, 0);
}

void TMemo::ApplyBorderStyle() {
    LONG_PTR exStyle = ::GetWindowLongPtrA(Handle(), GWL_EXSTYLE);
    if (BorderStyle() == TBorderStyle::bsNone)
        exStyle &= ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE);
    else
        exStyle |= WS_EX_CLIENTEDGE;
    ::SetWindowLongPtrA(Handle(), GWL_EXSTYLE, exStyle);
    ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TMemo::ApplyColor() {
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

HBRUSH__* TMemo::ControlColor(HDC__* dc) {
    // A read-only edit would otherwise take the colour of dialogs.
    ::SetTextColor(dc, win32::colorOf(Font().color));
    ::SetBkColor(dc, win32::colorOf(Color()));
    return win32::brushOf(Color());
}

void TMemo::AddLine(const std::string& text) {
    bool widerWord = false;
    for (const std::string_view line : m_lines.Split(text)) {
        appendLine(line);
        widerWord = measureWords(line) || widerWord;
    }
    dropOldestLines();
    if (widerWord)
        Refit();
    showLastLine();
}

bool TMemo::measureWords(std::string_view line) {
    return m_widestWord.Note(
        shownText(line), [this](std::string_view shown) { return TextWidth(std::string(shown)); });
}

int TMemo::NeededWidth() const {
    if (m_widestWord.Width() == 0)
        return 0;
    // The margins the control keeps beside its text, its edge and the caret's pixel.
    const LRESULT margins = ::SendMessageA(Handle(), EM_GETMARGINS, 0, 0);
    const bool edge = (::GetWindowLongPtrA(Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    return m_widestWord.Width() + LOWORD(margins) + HIWORD(margins) +
           (edge ? 2 * ::GetSystemMetrics(SM_CXEDGE) : 0) + 2;
}

void TMemo::FontChanged() {
    m_widestWord.Reset();
    for (const std::string& line : m_lines.Lines())
        measureWords(line);
}

void TMemo::appendLine(std::string_view bytes) {
    const std::string shown = shownText(bytes);
    // Every line but the first begins with the break after the one before it.
    const std::string added = m_lines.Empty() ? shown : "\r\n" + shown;
    const LRESULT end = ::SendMessageA(Handle(), WM_GETTEXTLENGTH, 0, 0);
    ::SendMessageA(Handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageA(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
    m_lines.Push(bytes);
}

bool TMemo::dropOldestLines() {
    const std::vector<std::string> dropped = m_lines.DropOverCap();
    if (dropped.empty())
        return false;
    // The lines and the break after each.
    int length = 0;
    for (const std::string& line : dropped)
        length += characterCount(shownText(line)) + 2;
    ::SendMessageA(Handle(), EM_SETSEL, 0, length);
    ::SendMessageA(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    return true;
}

void TMemo::showLastLine() {
    // The newest line is the one to read, as in a terminal.
    const LRESULT end = ::SendMessageA(Handle(), WM_GETTEXTLENGTH, 0, 0);
    ::SendMessageA(Handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

void TMemo::Clear() {
    SetWindowBytes("");
    m_lines.Clear();
}

void TMemo::ApplyCap() {
    if (dropOldestLines())
        showLastLine();
}

} // namespace zvu::vcl
