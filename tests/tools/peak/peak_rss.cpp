// peak_rss REPORT PROGRAM [ARGS...]: runs PROGRAM and writes "EXIT PEAK_KB"
// (its exit code, -1 for a signal, and its peak resident memory) to REPORT.
// A separate process on purpose: a child takes over its parent's own peak
// when it starts, so a test process cannot measure its children directly.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 2;
    FILE* f = std::fopen(argv[1], "w");
    if (!f)
        return 2;
    std::fprintf(f, "%d %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss);
    return std::fclose(f) == 0 ? 0 : 2;
}
