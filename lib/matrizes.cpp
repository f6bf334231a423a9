// Dense matrix products of row-pointer grids, added into the result grid.
//
// R (NZ1 x NX2) receives A (NZ1 x NX1) times B (NX1 x NX2). Every term is
// formed and added in single precision straight into R[e][k], in ascending
// order of the inner index, so the value R held on entry starts the sum and
// each partial sum is rounded to float before the next term comes in.
#include "LIBOP0.h"

#include <iostream>

namespace {

// Reports an inner-size mismatch; the product is still formed over the
// columns of A (NX1), B being read over that many rows.
void confere_dimensoes(int NX1, int NZ2) {
    if (NX1 != NZ2) std::cout << " NX1 != NZ2 " << std::endl;
}

// Adds A*B into R. With base 1 every index runs from 1 to its size, so row 0
// and column 0 of the three grids are never touched. The loop counters run
// from 0 and the base is added on access, so no counter can pass INT_MAX.
void produto(int base, int NX1, int NZ1, float** A, int NX2, float** B, float** R) {
    for (int k = 0; k < NX2; ++k) {
        const long long kk = static_cast<long long>(k) + base;
        for (int e = 0; e < NZ1; ++e) {
            const long long ee = static_cast<long long>(e) + base;
            for (int t = 0; t < NX1; ++t) {
                const long long tt = static_cast<long long>(t) + base;
                R[ee][kk] = R[ee][kk] + A[ee][tt] * B[tt][kk];
            }
        }
    }
}

}  // namespace

void operacao::produtomatriz(int NX1, int NZ1, float** A, int NX2, int NZ2, float** B,
                             float** R) {
    confere_dimensoes(NX1, NZ2);
    produto(0, NX1, NZ1, A, NX2, B, R);
}

void operacao::produtomatriz1(int NX1, int NZ1, float** A, int NX2, int NZ2, float** B,
                              float** R) {
    confere_dimensoes(NX1, NZ2);
    produto(1, NX1, NZ1, A, NX2, B, R);
}
