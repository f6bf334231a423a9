// Start-up of the program tests: the same floating-point mode as the modelling
// program (denormals flushed to zero and read as zero, MXCSR bits 15 and 6),
// set before any OpenMP thread exists so that every worker inherits it.
#include <gtest/gtest.h>
#include <xmmintrin.h>

int main(int argc, char** argv) {
    _mm_setcsr(_mm_getcsr() | 0x8040);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
