// velmora-bench-run: runs a program and reports, on standard error, when it was started on the system's
// monotonic clock, its wall time, its processor time and its peak resident memory:
//
//   velmora-bench-run PROGRAM [ARG ...]
//   start_ns=... wall_s=... user_s=... sys_s=... maxrss_kb=... status=...
//
// The program's own output passes through. The exit status is the program's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

long long MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARG ...]\n", argv[0]);
        return 2;
    }
    std::fflush(nullptr);
    const long long start = MonotonicNs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 2;
    }
    const long long end = MonotonicNs();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(stderr, "start_ns=%lld wall_s=%.3f user_s=%.3f sys_s=%.3f maxrss_kb=%ld status=%d\n", start,
                 double(end - start) / 1e9, Seconds(usage.ru_utime), Seconds(usage.ru_stime), usage.ru_maxrss, code);
    return code;
}
