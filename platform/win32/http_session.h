#pragma once

#include "platform/win32/winhttp_handle.h"

#include <string>

namespace zvu::platform {

// An asynchronous WinHTTP session for agent with the user's proxy: one set by hand (with
// its bypass list) as given, anything automatic by the system's automatic choice (Windows 8.1
// on), else WinHTTP's own default. The settings come first because Wine's automatic choice
// ignores them.
InternetHandle openSession(const std::wstring& agent);

} // namespace zvu::platform
