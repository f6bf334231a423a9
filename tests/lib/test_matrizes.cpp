// Matrix products produtomatriz (indices from 0) and produtomatriz1 (indices
// from 1): accumulation into the result, order and precision of the sum, and
// the inner-size mismatch message.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

using apoio::CapturaCout;
using apoio::Grade;

// Calls one of the two members; base 1 selects produtomatriz1.
void chama(int base, int NX1, int NZ1, float** A, int NX2, int NZ2, float** B, float** R) {
    operacao op;
    if (base == 0)
        op.produtomatriz(NX1, NZ1, A, NX2, NZ2, B, R);
    else
        op.produtomatriz1(NX1, NZ1, A, NX2, NZ2, B, R);
}

// Fills A (NZ1 x NX1), B (NX1 x NX2) and R (NZ1 x NX2) from row-major lists,
// at index offset base; everything outside (row/column 0 for base 1) is NaN.
struct Trio {
    Grade A, B, R;
    Trio(int base, int NX1, int NZ1, int NX2, int linhasB, const std::vector<float>& a,
         const std::vector<float>& b, const std::vector<float>& r)
        : A(NX1 + base, NZ1 + base, kNaN),
          B(NX2 + base, linhasB + base, kNaN),
          R(NX2 + base, NZ1 + base, kNaN) {
        for (int e = 0; e < NZ1; ++e)
            for (int t = 0; t < NX1; ++t) A.linhas[e + base][t + base] = a[e * NX1 + t];
        for (int t = 0; t < linhasB; ++t)
            for (int k = 0; k < NX2; ++k) B.linhas[t + base][k + base] = b[t * NX2 + k];
        for (int e = 0; e < NZ1; ++e)
            for (int k = 0; k < NX2; ++k) R.linhas[e + base][k + base] = r[e * NX2 + k];
    }
};

class ProdutoMatrizBase : public ::testing::TestWithParam<int> {};

// 2x3 times 3x2 added into a non-zero R.
TEST_P(ProdutoMatrizBase, SomaProdutoAoResultado) {
    const int b = GetParam();
    Trio m(b, 3, 2, 2, 3, {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {100, 200, 300, 400});
    CapturaCout cap;
    chama(b, 3, 2, m.A.g(), 2, 3, m.B.g(), m.R.g());
    EXPECT_EQ(cap.texto(), "");
    EXPECT_EQ(m.R.linhas[b][b], 100.0f + 58.0f);
    EXPECT_EQ(m.R.linhas[b][b + 1], 200.0f + 64.0f);
    EXPECT_EQ(m.R.linhas[b + 1][b], 300.0f + 139.0f);
    EXPECT_EQ(m.R.linhas[b + 1][b + 1], 400.0f + 154.0f);
}

// Each partial sum is rounded to float and stored in R before the next term:
// 1 + 2^-24 rounds back to 1 twice, where a separate or wider accumulator
// would give 1 + 2^-23. Terms go in ascending order: 1 + 1e8 - 1e8 is 0 in
// float, whereas the reverse order would give 1.
TEST_P(ProdutoMatrizBase, CadaTermoGuardadoAntesDoSeguinte) {
    const int b = GetParam();
    const float q = std::ldexp(1.0f, -24);
    Trio m(b, 3, 2, 1, 3, {q, q, 0.0f, 1.0f, 1e8f, -1e8f}, {1, 1, 1}, {1.0f, 0.0f});
    chama(b, 3, 2, m.A.g(), 1, 3, m.B.g(), m.R.g());
    EXPECT_EQ(m.R.linhas[b][b], 1.0f);
    EXPECT_EQ(m.R.linhas[b + 1][b], 0.0f);
}

// A single inner term: one float product and one float sum.
TEST_P(ProdutoMatrizBase, UmTermoInterno) {
    const int b = GetParam();
    Trio m(b, 1, 2, 3, 1, {3.0f, 0.1f}, {0.7f, -2.0f, 5.0f}, {1, 2, 3, 4, 5, 6});
    chama(b, 1, 2, m.A.g(), 3, 1, m.B.g(), m.R.g());
    const float a[2] = {3.0f, 0.1f}, bb[3] = {0.7f, -2.0f, 5.0f}, r0[6] = {1, 2, 3, 4, 5, 6};
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 3; ++k) {
            const float termo = a[e] * bb[k];
            EXPECT_EQ(m.R.linhas[e + b][k + b], r0[e * 3 + k] + termo) << e << "," << k;
        }
}

// Twice with the same grids adds the product twice.
TEST_P(ProdutoMatrizBase, DuasChamadasSomamDuasVezes) {
    const int b = GetParam();
    Trio m(b, 2, 1, 1, 2, {2, 3}, {4, 5}, {1});
    chama(b, 2, 1, m.A.g(), 1, 2, m.B.g(), m.R.g());
    chama(b, 2, 1, m.A.g(), 1, 2, m.B.g(), m.R.g());
    EXPECT_EQ(m.R.linhas[b][b], 1.0f + 23.0f + 23.0f);
}

// NX1 = 2, NZ2 = 3: the message once, then the two-term product; the third
// row of B (NaN) is not read.
TEST_P(ProdutoMatrizBase, DimensoesDiferentesAvisaEContinua) {
    const int b = GetParam();
    Trio m(b, 2, 1, 2, 3, {1, 2}, {3, 4, 5, 6, kNaN, kNaN}, {10, 20});
    CapturaCout cap;
    chama(b, 2, 1, m.A.g(), 2, 3, m.B.g(), m.R.g());
    EXPECT_EQ(cap.texto(), " NX1 != NZ2 \n");
    EXPECT_EQ(m.R.linhas[b][b], 10.0f + 13.0f);
    EXPECT_EQ(m.R.linhas[b][b + 1], 20.0f + 16.0f);
}

struct CasoVazio {
    int NX1, NZ1, NX2, NZ2;
    const char* mensagem;
};

void PrintTo(const CasoVazio& c, std::ostream* os) {
    *os << "NX1=" << c.NX1 << " NZ1=" << c.NZ1 << " NX2=" << c.NX2 << " NZ2=" << c.NZ2;
}

class ProdutoMatrizVazio
    : public ::testing::TestWithParam<std::tuple<int, CasoVazio>> {};

// Empty products leave R as it was; the message depends on NX1 != NZ2 alone.
TEST_P(ProdutoMatrizVazio, ResultadoIntacto) {
    const int b = std::get<0>(GetParam());
    const CasoVazio c = std::get<1>(GetParam());
    Grade A(3 + b, 3 + b, 1.0f), B(3 + b, 3 + b, 1.0f), R(3 + b, 3 + b, 7.0f);
    CapturaCout cap;
    chama(b, c.NX1, c.NZ1, A.g(), c.NX2, c.NZ2, B.g(), R.g());
    EXPECT_EQ(cap.texto(), c.mensagem);
    for (auto& r : R.linhas)
        for (float v : r) EXPECT_EQ(v, 7.0f);
}

const CasoVazio kVazios[] = {
    {0, 2, 2, 0, ""},             {0, 2, 2, 1, " NX1 != NZ2 \n"},
    {2, 0, 2, 2, ""},             {2, 2, 0, 2, ""},
    {2, 0, 2, 3, " NX1 != NZ2 \n"}, {2, -1, -1, 2, ""},
    {-1, 2, 2, -1, ""},
};

INSTANTIATE_TEST_SUITE_P(ZeroEUm, ProdutoMatrizBase, ::testing::Values(0, 1));
INSTANTIATE_TEST_SUITE_P(ZeroEUm, ProdutoMatrizVazio,
                         ::testing::Combine(::testing::Values(0, 1),
                                            ::testing::ValuesIn(kVazios)));

// The one-based product leaves row 0 and column 0 of R exactly as they were
// and reads nothing from row 0 or column 0 of A and B (which hold NaN).
TEST(ProdutoMatrizUm, LinhaEColunaZeroIntactas) {
    Grade A(3, 3, kNaN), B(3, 3, kNaN), R(3, 3, -5.0f);
    A.linhas[1][1] = 1; A.linhas[1][2] = 2; A.linhas[2][1] = 3; A.linhas[2][2] = 4;
    B.linhas[1][1] = 5; B.linhas[1][2] = 6; B.linhas[2][1] = 7; B.linhas[2][2] = 8;
    operacao op;
    op.produtomatriz1(2, 2, A.g(), 2, 2, B.g(), R.g());
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(R.linhas[0][j], -5.0f);
        EXPECT_EQ(R.linhas[j][0], -5.0f);
    }
    EXPECT_EQ(R.linhas[1][1], -5.0f + 19.0f);
    EXPECT_EQ(R.linhas[1][2], -5.0f + 22.0f);
    EXPECT_EQ(R.linhas[2][1], -5.0f + 43.0f);
    EXPECT_EQ(R.linhas[2][2], -5.0f + 50.0f);
}

// The zero-based product with row-0 data gives the same numbers at index 0.
TEST(ProdutoMatrizZero, UsaLinhaEColunaZero) {
    Grade A(2, 2), B(2, 2), R(2, 2);
    A = Grade(apoio::Linhas{{1, 2}, {3, 4}});
    B = Grade(apoio::Linhas{{5, 6}, {7, 8}});
    operacao op;
    op.produtomatriz(2, 2, A.g(), 2, 2, B.g(), R.g());
    EXPECT_EQ(R.linhas[0][0], 19.0f);
    EXPECT_EQ(R.linhas[0][1], 22.0f);
    EXPECT_EQ(R.linhas[1][0], 43.0f);
    EXPECT_EQ(R.linhas[1][1], 50.0f);
}

}  // namespace
