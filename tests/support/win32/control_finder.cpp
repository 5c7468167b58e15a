/*
 * Finds a window below a given one by its atom name or its control id. Each search keeps a Search
 * on the caller's stack, and EnumChildWindows, which descends into nested children too, hands its
 * address to a callback that fills in the match.
 */
#include "tests/support/win32/control_finder.h"

namespace zvu::test {

namespace {

struct Search {
    std::string name;
    int id = 0;
    HWND found = nullptr;
};

// Atoms ignore case: "memo1" of the monitor reads back as the main window's "Memo1" once
// both exist. No two controls of one window differ in case alone.
bool sameName(const std::string& a, const std::string& b) {
    // CompareStringA returns 2 (CSTR_EQUAL) for equal text and 0 on failure, so the result must be
    // compared, not taken as a truth value.
    return a.size() == b.size() &&
           ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                            b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

BOOL CALLBACK matchName(HWND window, LPARAM searchPointer) {
    auto& search = *reinterpret_cast<Search*>(searchPointer);
    if (!sameName(controlName(window), search.name))
        return TRUE;
    search.found = window;
    // FALSE ends the enumeration, so the first match is the one kept.
    return FALSE;
}

BOOL CALLBACK matchId(HWND window, LPARAM searchPointer) {
    auto& search = *reinterpret_cast<Search*>(searchPointer);
    if (::GetDlgCtrlID(window) != search.id)
        return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

std::string controlName(HWND window) {
    // The property's handle value carries the atom in its low 16 bits; a missing property reads as
    // null, hence 0.
    const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(::GetPropA(window, "zvu.name")));
    if (atom == 0)
        return {};
    char name[256] = {};
    const UINT length = ::GlobalGetAtomNameA(atom, name, sizeof name);
    return std::string(name, length);
}

HWND findControl(HWND top, const std::string& name) {
    Search search{name};
    ::EnumChildWindows(top, matchName, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND findControlById(HWND top, int id) {
    Search search{{}, id};
    ::EnumChildWindows(top, matchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace zvu::test
