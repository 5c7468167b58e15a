#pragma once

#include <utility>

namespace zvu::platform {

// Owns one file descriptor (on Windows a kernel handle kept as an int, see win32_handle.h)
// and closes it when it goes. close() is never retried: Linux releases the descriptor even
// when close() reports EINTR, and a retry could close one another thread has just been given.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    explicit operator bool() const { return valid(); }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(m_fd, -1); }
    // Closes the one held (if any) and takes fd.
    void reset(int fd = -1);
    // Closes now and says whether that worked: some file systems report a delayed write
    // error only here. False also when nothing was open (EBADF).
    bool close();

private:
    int m_fd = -1;
};

} // namespace zvu::platform
