/*
 * Reads the current user's proxy settings, then opens a session by the first way that works. The
 * last way tried is returned as it came, so the caller must check the handle.
 */
#include "platform/win32/http_session.h"

namespace zvu::platform {

InternetHandle openSession(const std::wstring& agent) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
    std::wstring proxy, bypass;
    // Stays true when the settings cannot be read, so the automatic choice is still tried.
    bool automatic = true;
    if (::WinHttpGetIEProxyConfigForCurrentUser(&user)) {
        if (user.lpszProxy)
            proxy = user.lpszProxy;
        if (user.lpszProxyBypass)
            bypass = user.lpszProxyBypass;
        automatic = user.fAutoDetect || user.lpszAutoConfigUrl;
        // WinHTTP leaves these strings to the caller to free; proxy and bypass hold copies by now.
        for (LPWSTR text : {user.lpszAutoConfigUrl, user.lpszProxy, user.lpszProxyBypass})
            if (text)
                ::GlobalFree(text);
    }
    auto open = [&agent](DWORD access, const std::wstring& name, const std::wstring& except) {
        return InternetHandle(::WinHttpOpen(
            agent.c_str(), access, name.empty() ? WINHTTP_NO_PROXY_NAME : name.c_str(),
            except.empty() ? WINHTTP_NO_PROXY_BYPASS : except.c_str(), WINHTTP_FLAG_ASYNC));
    };
    if (!proxy.empty() && !automatic)
        return open(WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy, bypass);
    if (InternetHandle session = open(WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, {}, {}))
        return session;
    // Reached when automatic settings stand beside a named proxy but the automatic session failed
    // to open.
    if (!proxy.empty())
        return open(WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy, bypass);
    return open(WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, {}, {});
}

} // namespace zvu::platform
