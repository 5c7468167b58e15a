// run_measured: starts a program and reports what that process alone used, as
// /usr/bin/time does. The pacing benchmark cannot reap its programs itself: a child that
// Python starts takes over the interpreter's memory map until it executes, and the kernel
// counts that map's peak into the child's ru_maxrss. A child forked from this small program
// starts from a map of about a megabyte.
//
// run_measured OUT program [argument ...]
// The program gets the environment as it is, with RUN_MEASURED_PRELOAD, when set, as its
// LD_PRELOAD (so this program runs without it). OUT gets one line once the program has
// ended: <wait status> <user s> <system s> <peak RSS KiB> <CLOCK_MONOTONIC ns at the end>.
// SIGTERM and SIGINT are passed on to the program.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_child = 0;

void passOn(int signal) {
    if (g_child > 0)
        kill(g_child, signal);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: run_measured OUT program [argument ...]\n");
        return 64;
    }
    const char* preload = std::getenv("RUN_MEASURED_PRELOAD");
    const pid_t child = fork();
    if (child < 0) {
        std::perror("run_measured: fork");
        return 70;
    }
    if (child == 0) {
        if (preload != nullptr)
            setenv("LD_PRELOAD", preload, 1);
        execv(argv[2], argv + 2);
        std::perror("run_measured: exec");
        _exit(127);
    }
    g_child = child;
    struct sigaction action {};
    action.sa_handler = passOn;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("run_measured: wait4");
            return 70;
        }
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror("run_measured: open the report");
        return 70;
    }
    std::fprintf(
        out, "%d %ld.%06ld %ld.%06ld %ld %lld\n", status, static_cast<long>(usage.ru_utime.tv_sec),
        static_cast<long>(usage.ru_utime.tv_usec), static_cast<long>(usage.ru_stime.tv_sec),
        static_cast<long>(usage.ru_stime.tv_usec), usage.ru_maxrss,
        static_cast<long long>(end.tv_sec) * 1000000000LL + end.tv_nsec);
    return std::fclose(out) == 0 ? 0 : 70;
}
