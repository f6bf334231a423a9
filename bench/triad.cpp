// Memory bandwidth of this machine: the triad a = b + s*c over arrays of
// doubles far larger than the last-level cache, counted at 32 bytes per
// element (read b, read c, write a, and the read of a that the write
// allocates). Prints the median of several passes in GB/s for the thread
// count OpenMP is given.
//   triad [megabytes-per-array] [passes]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const long mb = argc > 1 ? std::atol(argv[1]) : 512;
    const int passes = argc > 2 ? std::atoi(argv[2]) : 7;
    const long n = mb * 1024L * 1024L / 8;
    double* a = static_cast<double*>(std::aligned_alloc(64, n * 8));
    double* b = static_cast<double*>(std::aligned_alloc(64, n * 8));
    double* c = static_cast<double*>(std::aligned_alloc(64, n * 8));
    if (!a || !b || !c) {
        std::fprintf(stderr, "triad: sem memoria para 3 x %ld MB\n", mb);
        return 1;
    }
    // First touch by the threads that use the pages later.
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) {
        a[i] = 0.0;
        b[i] = 1.0;
        c[i] = 2.0;
    }
    const double s = 3.0;
    std::vector<double> gbs;
    for (int p = 0; p < passes; ++p) {
        const auto t0 = std::chrono::steady_clock::now();
#pragma omp parallel for schedule(static)
        for (long i = 0; i < n; ++i) a[i] = b[i] + s * c[i];
        const auto t1 = std::chrono::steady_clock::now();
        const double sec = std::chrono::duration<double>(t1 - t0).count();
        gbs.push_back(32.0 * n / sec / 1e9);
    }
    std::sort(gbs.begin(), gbs.end());
    volatile double guarda = a[n / 2];
    (void)guarda;
    std::printf("%.2f\n", gbs[gbs.size() / 2]);
    std::free(a);
    std::free(b);
    std::free(c);
    return 0;
}
