// bench_peak PROGRAM [ARGS...]: runs the program and prints, after its own
// output, "peak-resident-kib N": the most resident memory it had, from the
// kernel when it ended. This small process stands between a benchmark and
// the program measured because a process started straight from a large one
// inherits the large one's peak into its own figure (the kernel carries the
// peak of the memory map a process leaves when it executes a program).

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_peak PROGRAM [ARGS...]\n");
        return 2;
    }
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        ::_exit(127);
    }
    if (pid < 0)
        return 2;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return 2;
    std::printf("\npeak-resident-kib %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
