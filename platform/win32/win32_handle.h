#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

namespace zvu::platform::win32 {

// Owns one kernel handle and closes it once.
class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid())
            ::CloseHandle(m_handle);
        m_handle = handle;
    }
    // Closes now and tells whether the system accepted it.
    bool close() {
        const HANDLE handle = release();
        return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

// The shared interfaces keep an int where POSIX keeps a descriptor. A kernel handle's value
// fits in 32 bits and is sign-extended back, as Windows guarantees for handles shared with
// 32-bit processes; INVALID_HANDLE_VALUE becomes -1, the "none" of those interfaces.
inline int toDescriptor(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

inline HANDLE toHandle(int descriptor) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(descriptor));
}

} // namespace zvu::platform::win32
