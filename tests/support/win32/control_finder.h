#pragma once

#include <windows.h>

#include <string>

namespace zvu::test {

// The designer's name of a window of the control layer: its "zvu.name" property, a global
// atom, read the way another program reads it. Empty for a window without one. Atoms ignore
// case, so a name comes back as first spelled by any window ("Memo1" for "memo1").
std::string controlName(HWND window);

// The control of that designer's name (in any case) among the windows inside top, group
// boxes included; nullptr when there is none.
HWND findControl(HWND top, const std::string& name);

// The control of that id on its form (GetDlgCtrlID), group boxes included: GetDlgItem finds
// only the form's direct children.
HWND findControlById(HWND top, int id);

} // namespace zvu::test
