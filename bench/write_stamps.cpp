// write_stamps: a preload library that stamps every write() to a pseudo-terminal slave, so
// the pacing benchmark sees when a program sent each chunk as well as when the far end got
// it. The pty's own delivery (a kernel worker moves the bytes to the master) jitters by
// milliseconds on a busy machine; these stamps do not.
//
// LD_PRELOAD=.../libwrite_stamps.so ZVU_WRITE_STAMPS=FILE program ...
// FILE gets one line per write at exit: <ns at the call> <ns at the return> <bytes written>,
// in CLOCK_MONOTONIC nanoseconds.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

struct Stamp {
    long long begin;
    long long end;
    long long bytes;
};

constexpr unsigned kMaxStamps = 1u << 16;
constexpr unsigned kPtsFirstMajor = 136; // Unix98 pty slaves use majors 136 to 143
constexpr unsigned kPtsLastMajor = 143;

Stamp g_stamps[kMaxStamps]; // only the pages that are written become resident
std::atomic<unsigned> g_count{0};

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

WriteFunction realWrite() {
    static const auto function = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    return function;
}

bool isPtySlave(int fd) {
    struct stat status {};
    const int saved = errno;
    const bool pts = fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) &&
                     major(status.st_rdev) >= kPtsFirstMajor &&
                     major(status.st_rdev) <= kPtsLastMajor;
    errno = saved;
    return pts;
}

__attribute__((destructor)) void writeStamps() {
    const char* path = std::getenv("ZVU_WRITE_STAMPS");
    if (path == nullptr || *path == '\0')
        return;
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr)
        return;
    const unsigned count = std::min(g_count.load(), kMaxStamps);
    for (unsigned i = 0; i < count; ++i)
        std::fprintf(out, "%lld %lld %lld\n", g_stamps[i].begin, g_stamps[i].end,
                     g_stamps[i].bytes);
    std::fclose(out);
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    const WriteFunction function = realWrite();
    if (function == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    if (g_count >= kMaxStamps || !isPtySlave(fd))
        return function(fd, data, size);
    const long long begin = monotonicNs();
    const ssize_t written = function(fd, data, size);
    const long long end = monotonicNs();
    if (written > 0) {
        const unsigned slot = g_count.fetch_add(1);
        if (slot < kMaxStamps)
            g_stamps[slot] = Stamp{begin, end, written};
    }
    return written;
}
