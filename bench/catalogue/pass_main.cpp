// bench_catalogue_pass FOLDER: one thumbnail pass of the browser over the
// folder in a process of its own, so that bench_catalogue can take its peak
// resident memory from the kernel. Prints the thumbnails made, the resident
// memory before and after the pass, and after the C library has handed its
// freed memory back to the system (which it otherwise keeps for reuse).

#include "bench/catalogue/browserpass.h"
#include "bench/support/benchkit.h"

#include <QApplication>

#include <cstdio>
#include <malloc.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_catalogue_pass FOLDER\n");
        return 2;
    }
    const double start = lumvane::bench::residentMB();
    const lumvane::bench::PassResult r = lumvane::bench::browserPass(QString::fromLocal8Bit(argv[1]));
    std::printf("thumbnails %d\nresident-at-start-mb %.1f\nresident-at-end-mb %.1f\npeak-in-process-mb %.1f\n",
                r.thumbnails, start, lumvane::bench::residentMB(), lumvane::bench::peakResidentMB());
    // How much of the end figure is freed memory the allocator keeps for reuse.
    ::malloc_trim(0);
    std::printf("resident-after-malloc-trim-mb %.1f\n", lumvane::bench::residentMB());
    return 0;
}
