/*
 * Shared helpers for Win32 windows: DPI scaling, cached fonts, system colours, bitmap resources,
 * clock readings, notification routing and the delaying of form closes. Design sizes pass through
 * scale with a DPI from windowDpi or systemDpi; fontFor does this before it asks the cache for a
 * font. Faces, fonts, DPI and clock frequency are looked up once and kept in function statics, so
 * later system changes to them go unnoticed. The hold on closes is one process-wide state:
 * beginPassHold opens it, setPassHandling switches it on and off, holdCloseDuringPass collects
 * windows, and the outermost endPassHold hands them over.
 */
#include "vcl/win32/win32_control.h"

#include "TWinControl.h"
#include "vcl/application.h"

#include <timeapi.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace zvu::vcl::win32 {

namespace {

// Faces with the widths the captions were fitted to, for where the named one is missing.
// Where none is installed (Wine without its own fonts has only the host's), a condensed sans
// keeps captions and values from running together or losing their ends.
std::vector<std::string> substitutes(const std::string& face) {
    if (face == "MS Sans Serif" || face == "System")
        return {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans Condensed",
                "Tahoma"};
    if (face == "Arial")
        return {"Liberation Sans", "Arimo", "DejaVu Sans Condensed"};
    return {};
}

// Being called at all proves that the face exists; returning 0 stops the enumeration at the first
// match.
int CALLBACK noteFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// Both answers are remembered, so a face installed while the program runs stays unknown if it was
// asked for before.
bool faceInstalled(const std::string& face) {
    static std::map<std::string, bool> known;
    if (const auto it = known.find(face); it != known.end())
        return it->second;
    LOGFONTA query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // LF_FACESIZE counts the terminator, so a longer name is cut to 31 characters.
    lstrcpynA(query.lfFaceName, face.c_str(), LF_FACESIZE);
    bool found = false;
    HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExA(screen, &query, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    known[face] = found;
    return found;
}

// Two rounds, so that a face named later still beats a substitute for an earlier one: for "MS Sans
// Serif", "Arial" with only Arial and Tahoma installed, the result is Arial.
std::string chooseFace(const std::vector<std::string>& families) {
    for (const std::string& face : families)
        if (faceInstalled(face))
            return face;
    for (const std::string& face : families)
        for (const std::string& other : substitutes(face))
            if (faceInstalled(other))
                return other;
    // The font mapper picks one.
    return families.empty() ? std::string("MS Shell Dlg") : families.front();
}

// The fonts live as long as the process: controls share them and may outlive each other.
class FontCache {
public:
    ~FontCache() {
        for (const auto& entry : m_fonts)
            ::DeleteObject(entry.second);
    }
    HFONT get(const std::string& face, int height, bool bold) {
        // The height is already in pixels here, so 11 at 192 dpi and 22 at 96 dpi share one font.
        // Callers must not delete what they get, since other controls may be using it.
        const auto key = std::make_tuple(face, height, bold);
        if (const auto it = m_fonts.find(key); it != m_fonts.end())
            return it->second;
        LOGFONTA description{};
        description.lfHeight = -height; // the character height, without the internal leading
        description.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        description.lfCharSet = DEFAULT_CHARSET;
        description.lfOutPrecision = OUT_DEFAULT_PRECIS;
        description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        description.lfQuality = DEFAULT_QUALITY;
        description.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
        lstrcpynA(description.lfFaceName, face.c_str(), LF_FACESIZE);
        HFONT font = ::CreateFontIndirectA(&description);
        m_fonts.emplace(key, font);
        return font;
    }

private:
    std::map<std::tuple<std::string, int, bool>, HFONT> m_fonts;
};

// Passes may nest, hence a depth rather than a flag. The held windows stay in the order their
// closes arrived, without duplicates.
struct PassHold {
    int depth = 0;
    bool handling = false;
    std::vector<HWND> held;
};

PassHold& passHold() {
    static PassHold hold;
    return hold;
}

} // namespace

std::int64_t nowNs() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER value{};
        ::QueryPerformanceFrequency(&value);
        // The fallback keeps the divisions in nowNs from dividing by zero.
        return value.QuadPart > 0 ? value.QuadPart : 1000;
    }();
    LARGE_INTEGER count{};
    ::QueryPerformanceCounter(&count);
    // Whole seconds and the remainder are converted apart, because count * 1'000'000'000 would
    // overflow 64 bits after about 15 minutes at 10 MHz. There, 25'000'000 counts give 2 s plus
    // 5'000'000 counts, that is 2'500'000'000 ns.
    return count.QuadPart / frequency * 1'000'000'000 +
           count.QuadPart % frequency * 1'000'000'000 / frequency;
}

FineTimerPeriod::FineTimerPeriod() : m_set(::timeBeginPeriod(1) == TIMERR_NOERROR) {}

// timeEndPeriod must pair with a successful timeBeginPeriod of the same value, so a refused
// request is not undone.
FineTimerPeriod::~FineTimerPeriod() {
    if (m_set)
        ::timeEndPeriod(1);
}

HINSTANCE instance() {
    return ::GetModuleHandleA(nullptr);
}

int systemDpi() {
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        const int value = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
        ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int windowDpi(HWND window) {
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up at run time, because importing it directly would keep the program from loading on
    // systems whose user32.dll lacks it.
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindow>(reinterpret_cast<void (*)()>(
            ::GetProcAddress(::GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    // Zero stands for a missing function, no window or a failed call; all three fall back to
    // systemDpi.
    const UINT dpi = getDpiForWindow != nullptr && window != nullptr ? getDpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : systemDpi();
}

int scale(int designPixels, int dpi) {
    // MulDiv rounds to the nearest integer and uses a 64-bit intermediate: 11 at 120 dpi is 13.75
    // and becomes 14.
    return ::MulDiv(designPixels, dpi, 96);
}

HFONT fontFor(const TFont& font, int dpi) {
    static FontCache cache;
    // A height of zero or less counts as unset and becomes 11 design pixels.
    const int height = scale(font.height > 0 ? font.height : 11, dpi);
    return cache.get(chooseFace(font.families), height, font.bold);
}

COLORREF colorOf(TColor color) {
    switch (color) {
    case TColor::clWindowText:
        return ::GetSysColor(COLOR_WINDOWTEXT);
    case TColor::clWindow:
        return ::GetSysColor(COLOR_WINDOW);
    case TColor::clBtnFace:
        return ::GetSysColor(COLOR_BTNFACE);
    case TColor::clBlack:
        return RGB(0, 0, 0);
    }
    return RGB(0, 0, 0);
}

// These are system and stock brushes, so the caller has nothing to delete.
HBRUSH brushOf(TColor color) {
    switch (color) {
    case TColor::clWindowText:
        return ::GetSysColorBrush(COLOR_WINDOWTEXT);
    case TColor::clWindow:
        return ::GetSysColorBrush(COLOR_WINDOW);
    case TColor::clBtnFace:
        return ::GetSysColorBrush(COLOR_BTNFACE);
    case TColor::clBlack:
        return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    }
    return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
}

HBITMAP loadPicture(const std::string& name, int dpi) {
    auto picture = static_cast<HBITMAP>(
        ::LoadImageA(instance(), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (picture == nullptr || dpi == 96)
        return picture;
    // The first load serves just to learn the design size; the second asks for the scaled one, so
    // 16 x 16 becomes 24 x 24 at 144 dpi. The caller owns the returned bitmap.
    BITMAP size{};
    ::GetObjectA(picture, sizeof size, &size);
    ::DeleteObject(picture);
    // The system stretches it pixel by pixel: no blended colour blurs the transparent one.
    return static_cast<HBITMAP>(::LoadImageA(instance(), name.c_str(), IMAGE_BITMAP,
                                             scale(size.bmWidth, dpi), scale(size.bmHeight, dpi),
                                             LR_CREATEDIBSECTION));
}

bool routeToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND: {
        // Enter and Esc come from IsDialogMessage as IDOK and IDCANCEL with no control:
        // no button of ours has those ids, so they press nothing.
        TWinControl* control = TWinControl::FromHandle(reinterpret_cast<HWND>(lParam));
        if (control == nullptr)
            return false;
        // The high word carries the notification code; the control itself was found through
        // lParam, so the id in the low word is not needed.
        const unsigned code = HIWORD(wParam);
        vcl::runGuarded([control, code] { control->Command(code); });
        result = 0;
        return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
        TWinControl* control = TWinControl::FromHandle(reinterpret_cast<HWND>(lParam));
        if (control == nullptr)
            return false;
        // Without a brush the message counts as not taken and result stays untouched, although the
        // control may already have changed the device context.
        HBRUSH brush = control->ControlColor(reinterpret_cast<HDC>(wParam));
        if (brush == nullptr)
            return false;
        result = reinterpret_cast<LRESULT>(brush);
        return true;
    }
    default:
        return false;
    }
}

void beginPassHold() {
    ++passHold().depth;
}

std::vector<HWND> endPassHold() {
    PassHold& hold = passHold();
    // An inner end returns nothing and leaves the list for the outermost one. Calls must pair with
    // beginPassHold, as the depth is not checked.
    if (--hold.depth > 0)
        return {};
    std::vector<HWND> held;
    // Swapping empties the shared list, so the next pass starts without these windows.
    held.swap(hold.held);
    return held;
}

void setPassHandling(bool handling) {
    passHold().handling = handling;
}

bool holdCloseDuringPass(HWND form) {
    PassHold& hold = passHold();
    // False tells the caller that nothing was held and the close is its own to carry out.
    if (hold.depth == 0 || !hold.handling)
        return false;
    // A repeated close of the same form is still reported as held, but the form is listed once.
    for (HWND known : hold.held)
        if (known == form)
            return true;
    hold.held.push_back(form);
    return true;
}

} // namespace zvu::vcl::win32
