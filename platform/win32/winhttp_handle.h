/*
 * Move-only ownership of a WinHTTP handle, with null as the empty state that the destructor, the
 * moves and the bool test share.
 */
#pragma once

#include <windows.h>
#include <winhttp.h>

#include <utility>

namespace zvu::platform {

// Owns one WinHTTP handle (session, connection or request) and closes it once.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle = nullptr) : m_handle(handle) {}
    ~InternetHandle() { reset(); }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    InternetHandle(InternetHandle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr)) {}
    // Swaps instead of closing: the handle held before lives on in the moved-from object until
    // that one is reset or destroyed. Self-assignment changes nothing.
    InternetHandle& operator=(InternetHandle&& other) noexcept {
        std::swap(m_handle, other.m_handle);
        return *this;
    }

    HINTERNET get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void reset() {
        if (m_handle)
            ::WinHttpCloseHandle(std::exchange(m_handle, nullptr));
    }

private:
    HINTERNET m_handle;
};

} // namespace zvu::platform
