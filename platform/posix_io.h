#pragma once

#include <cerrno>
#include <string_view>
#include <utility>

namespace zvu::platform {

// Calls call() again while it fails with EINTR (a signal arrived before it did anything).
// For calls that report failure as -1; close() does not belong here (see Descriptor).
template <class Call> auto retryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

// Owns one file descriptor and closes it when it goes. close() is never retried: Linux
// releases the descriptor even when close() reports EINTR, and a retry could close a
// descriptor another thread has just been given.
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

// open(2), retried on EINTR.
Descriptor openDescriptor(const char* path, int flags, unsigned mode = 0);

// Writes all of data to a blocking descriptor, retrying on EINTR and short writes. False
// with errno set when a write fails; a write of 0 bytes counts as EIO.
bool writeAll(int fd, std::string_view data);

} // namespace zvu::platform
