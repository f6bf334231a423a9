// Dip scan estimap: trial lines through a point, their samples and sums, the
// pick of the smallest or largest sum, and lines that leave the grid.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

using apoio::Grade;

// Arguments of one call, with their own storage.
struct Varredura {
    int nu1 = 0, nu2 = 0;
    float hx = 10.0f, hz = 10.0f;
    int ix0 = 0, iz0 = 0, nmeio = 1, modo = 1;
    float dang = 45.0f, ang0 = -45.0f, nu3 = 0.0f;
    int nang = 3;
    float tgang = -99.0f, ang = -99.0f, soma = -99.0f;

    // Trial lines, pre-filled with a marker to see what is written.
    std::vector<std::vector<float>> lin;
    std::vector<float*> plin;

    void prepara_linhas() {
        const int n = nang > 0 ? nang : 0;
        lin.assign(static_cast<size_t>(n), std::vector<float>(2 * (nmeio > 0 ? nmeio : 0) + 1, -77.0f));
        plin.clear();
        for (auto& r : lin) plin.push_back(r.data());
    }
    void roda(float** imagem) {
        prepara_linhas();
        operacao op;
        op.estimap(nu1, nu2, hx, hz, imagem, plin.data(), ix0, iz0, nmeio, modo, dang, ang0,
                   nu3, nang, tgang, ang, soma);
    }
};

float grau() { return apoio::pi_simples() / 180.0f; }

// Single-precision tangent of the angle in degrees, evaluated at run time
// (the compiler's own folding of a constant may round differently).
float tg_graus(float graus) {
    volatile float x = grau() * graus;
    return std::tan(static_cast<float>(x));
}

// Grid 11 x 11 with ones on the main diagonal.
Grade diagonal() {
    Grade g(11, 11);
    for (int i = 0; i < 11; ++i) g.linhas[i][i] = 1.0f;
    return g;
}

// A diagonal line through the point deepens to the right at +45 degrees: the
// largest sum is the whole line of ones.
TEST(EstimaMergulho, DiagonalA45GrausComMaiorSoma) {
    Grade g = diagonal();
    Varredura v;
    v.ix0 = v.iz0 = 5;
    v.nmeio = 2;
    v.modo = 1;
    v.ang0 = -60.0f;
    v.dang = 15.0f;
    v.nang = 9;
    v.roda(g.g());
    EXPECT_EQ(v.ang, 45.0f);
    EXPECT_FLOAT_EQ(v.tgang, 1.0f);
    EXPECT_FLOAT_EQ(v.soma, 5.0f);
    for (float x : v.lin[7]) EXPECT_FLOAT_EQ(x, 1.0f);
    // The opposite dip crosses the diagonal at the point only.
    EXPECT_EQ(v.lin[1][0], 1.0f);
    for (int j = 1; j < 5; ++j) EXPECT_EQ(v.lin[1][j], 0.0f);
}

// The slope is a double-precision tangent of the single-precision radians:
// tan(45 deg) is then 1 + 4.4e-8, so two columns to the left of row 3 the
// depth 3 - 2*1.00000004 rounds to just under row 1, interpolating 0 and 1
// to the float below 1 (a single-precision tangent would give exactly 1).
TEST(EstimaMergulho, TangenteEmDuplaPrecisao) {
    Grade g = diagonal();
    Varredura v;
    v.hx = v.hz = 1.0f;
    v.ix0 = v.iz0 = 3;
    v.nmeio = 2;
    v.ang0 = 45.0f;
    v.nang = 1;
    v.roda(g.g());
    EXPECT_EQ(v.lin[0][1], 1.0f);
    EXPECT_EQ(v.lin[0][2], 1.0f);
    EXPECT_EQ(v.lin[0][3], 1.0f);
    EXPECT_EQ(v.lin[0][4], std::nextafter(1.0f, 0.0f));
}

// Point (2,2) of a 5 x 5 grid, one sample each side, trials -45, 0, 45
// degrees: -45 samples (1,3) and (3,1); 0 samples (2,3) and (2,1); +45
// samples (3,3) and (1,1). The point itself holds 0.
struct CasoEmpate {
    int modo;
    float s_menos45[2], s_zero[2], s_mais45[2];
    int melhor;
    float soma;
};

void PrintTo(const CasoEmpate& c, std::ostream* os) {
    *os << "modo " << c.modo << ", sums " << c.s_menos45[0] + c.s_menos45[1] << " "
        << c.s_zero[0] + c.s_zero[1] << " " << c.s_mais45[0] + c.s_mais45[1];
}

class EstimaMergulhoEmpate : public ::testing::TestWithParam<CasoEmpate> {};

TEST_P(EstimaMergulhoEmpate, UltimoEmpateVence) {
    const CasoEmpate c = GetParam();
    Grade g(5, 5);
    g.linhas[1][3] = c.s_menos45[0];
    g.linhas[3][1] = c.s_menos45[1];
    g.linhas[2][3] = c.s_zero[0];
    g.linhas[2][1] = c.s_zero[1];
    g.linhas[3][3] = c.s_mais45[0];
    g.linhas[1][1] = c.s_mais45[1];
    Varredura v;
    v.ix0 = v.iz0 = 2;
    v.modo = c.modo;
    v.roda(g.g());
    // Samples land exactly on rows, in element order: point, right, left.
    EXPECT_EQ(v.lin[0][1], c.s_menos45[0]);
    EXPECT_EQ(v.lin[0][2], c.s_menos45[1]);
    EXPECT_EQ(v.lin[1][1], c.s_zero[0]);
    EXPECT_EQ(v.lin[2][1], c.s_mais45[0]);
    EXPECT_EQ(v.lin[2][2], c.s_mais45[1]);
    const float ang = static_cast<float>(c.melhor) * 45.0f - 45.0f;
    EXPECT_EQ(v.ang, ang);
    EXPECT_EQ(v.tgang, tg_graus(ang));
    EXPECT_EQ(v.soma, c.soma);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EstimaMergulhoEmpate,
    ::testing::Values(
        // smallest shared by -45 and +45: +45 wins
        CasoEmpate{0, {1, 0}, {2, 3}, {0, 1}, 2, 1.0f},
        // smallest shared by -45 and 0, +45 larger: 0 wins, not the last trial
        CasoEmpate{0, {-1, -1}, {-2, 0}, {4, 4}, 1, -2.0f},
        // largest shared by -45 and 0: 0 wins
        CasoEmpate{1, {2, 3}, {4, 1}, {1, 1}, 1, 5.0f},
        // a single largest at the first trial
        CasoEmpate{1, {7, 0}, {1, 2}, {3, 0}, 0, 7.0f},
        // all equal: the last trial wins both ways
        CasoEmpate{0, {1, 1}, {2, 0}, {0, 2}, 2, 2.0f},
        CasoEmpate{1, {1, 1}, {2, 0}, {0, 2}, 2, 2.0f}));

// Any modo other than 0 or 1: the lines are still sampled, but no sum is
// picked: ang is the first trial and soma keeps its value.
TEST(EstimaMergulho, OutroModoNaoEscolhe) {
    Grade g = diagonal();
    Varredura v;
    v.ix0 = v.iz0 = 5;
    v.modo = 2;
    v.soma = 123.0f;
    v.roda(g.g());
    EXPECT_EQ(v.ang, -45.0f);
    EXPECT_EQ(v.tgang, tg_graus(-45.0f));
    EXPECT_EQ(v.soma, 123.0f);
    EXPECT_EQ(v.lin[2][1], 1.0f);
    EXPECT_EQ(v.lin[1][1], 0.0f);
}

// nmeio = 0 (or a meaningless negative half-length): every line is the
// point alone, all sums tie, the last trial wins.
TEST(EstimaMergulho, SemAmostrasLateraisVenceUltima) {
    Grade g = diagonal();
    for (int caso = 0; caso < 4; ++caso) {
        const int modo = caso % 2;
        Varredura v;
        v.ix0 = v.iz0 = 4;
        v.nmeio = caso < 2 ? 0 : -2;
        v.modo = modo;
        v.ang0 = -30.0f;
        v.dang = 7.5f;
        v.nang = 5;
        v.roda(g.g());
        EXPECT_EQ(v.ang, 4 * 7.5f - 30.0f) << caso;
        EXPECT_EQ(v.soma, 1.0f) << caso;
        for (auto& l : v.lin) EXPECT_EQ(l[0], 1.0f);
    }
}

// No trials (or a negative count): ang = ang0, tgang its tangent, soma and
// the lines untouched, no crash.
TEST(EstimaMergulho, SemTentativasNadaVarre) {
    Grade g = diagonal();
    for (int nang : {0, -3}) {
        Varredura v;
        v.ix0 = v.iz0 = 5;
        v.nang = nang;
        v.ang0 = 30.0f;
        v.soma = 42.0f;
        v.nmeio = 1;
        operacao op;
        v.prepara_linhas();
        op.estimap(v.nu1, v.nu2, v.hx, v.hz, g.g(), nullptr, v.ix0, v.iz0, v.nmeio, v.modo,
                   v.dang, v.ang0, v.nu3, v.nang, v.tgang, v.ang, v.soma);
        EXPECT_EQ(v.ang, 30.0f) << nang;
        EXPECT_EQ(v.tgang, tg_graus(30.0f)) << nang;
        EXPECT_EQ(v.soma, 42.0f) << nang;
    }
}

// Angle 0 with hz = 10: every depth is iz0*10 exactly, so the row below the
// point (NaN here) is never read.
TEST(EstimaMergulho, AnguloZeroNaoLeLinhaSeguinte) {
    Grade g(5, 4);
    for (int c = 0; c < 5; ++c) {
        g.linhas[2][c] = static_cast<float>(c + 1);
        g.linhas[3][c] = kNaN;
    }
    Varredura v;
    v.ix0 = 2;
    v.iz0 = 2;
    v.nmeio = 2;
    v.ang0 = 0.0f;
    v.nang = 1;
    v.roda(g.g());
    const float esperado[5] = {3, 4, 5, 2, 1};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(v.lin[0][j], esperado[j]) << j;
    EXPECT_EQ(v.soma, 15.0f);
    EXPECT_EQ(v.ang, 0.0f);
    EXPECT_EQ(v.tgang, 0.0f);
}

// With hz = 20 and hx = 10, 45 degrees puts each side sample halfway between
// two rows: the mean of the two, to the right (deeper) and to the left
// (shallower) alike.
TEST(EstimaMergulho, MeioCaminhoEntreLinhasDaMedia) {
    Grade g(3, 4);
    g.linhas[1] = {2.0f, 0.0f, 0.0f};
    g.linhas[2] = {6.0f, 9.0f, 10.0f};
    g.linhas[3] = {0.0f, 0.0f, 30.0f};
    Varredura v;
    v.hx = 10.0f;
    v.hz = 20.0f;
    v.ix0 = 1;
    v.iz0 = 2;
    v.ang0 = 45.0f;
    v.nang = 1;
    v.roda(g.g());
    EXPECT_EQ(v.lin[0][0], 9.0f);
    EXPECT_EQ(v.lin[0][1], 20.0f);  // column 2, rows 2 and 3
    EXPECT_EQ(v.lin[0][2], 4.0f);   // column 0, rows 1 and 2
    EXPECT_EQ(v.soma, 33.0f);
}

// Angles theta and -theta give mirror lines about the point's column: on a
// grid symmetric about that column their samples swap sides exactly.
TEST(EstimaMergulho, AngulosOpostosEspelhados) {
    Grade g(7, 9);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 7; ++c) {
            const int d = c > 3 ? c - 3 : 3 - c;
            g.linhas[r][c] = static_cast<float>(r * r) + 0.37f * static_cast<float>(d);
        }
    Varredura v;
    v.hx = 7.0f;
    v.hz = 5.0f;
    v.ix0 = 3;
    v.iz0 = 4;
    v.nmeio = 3;
    v.ang0 = -23.0f;
    v.dang = 46.0f;
    v.nang = 2;
    v.modo = 0;
    v.roda(g.g());
    for (int m = 1; m <= 3; ++m) {
        EXPECT_EQ(v.lin[0][m], v.lin[1][3 + m]) << m;
        EXPECT_EQ(v.lin[0][3 + m], v.lin[1][m]) << m;
        // +23 degrees: right samples deeper (larger r*r) than the left ones.
        EXPECT_GT(v.lin[1][m], v.lin[1][3 + m]) << m;
    }
}

// Line sums are single-precision sums in element order: point 1, right 1e8,
// left -1e8 gives (1 + 1e8) - 1e8 = 0 in float.
TEST(EstimaMergulho, SomaNaOrdemDosElementos) {
    Grade g(3, 1);
    g.linhas[0] = {-1e8f, 1.0f, 1e8f};
    Varredura v;
    v.ix0 = 1;
    v.iz0 = 0;
    v.ang0 = 0.0f;
    v.nang = 1;
    v.modo = 0;
    v.roda(g.g());
    EXPECT_EQ(v.soma, 0.0f);
}

// A line that climbs a row or more above row 0 has no sample there: NaN in
// its line, so its sum is NaN and never picked even though its samples inside
// the grid are the largest. A sample less than one row above row 0 is still
// extrapolated from rows 0 and 1.
TEST(EstimaMergulho, LinhaAcimaDoTopoNuncaEscolhida) {
    Grade g(5, 8, 1.0f);
    for (int r = 2; r < 8; ++r)
        for (int c = 0; c < 5; ++c) g.linhas[r][c] = 1000.0f;
    g.linhas[0][3] = 0.0f;
    g.linhas[1][3] = 1.0f;
    Varredura v;
    v.ix0 = 2;
    v.iz0 = 1;
    v.nmeio = 2;
    v.modo = 1;
    v.ang0 = -60.0f;
    v.dang = 60.0f;
    v.nang = 3;  // -60, 0, 60
    v.roda(g.g());
    // -60: right side climbs to rows -0.73 and -2.46.
    EXPECT_TRUE(std::isfinite(v.lin[0][1]));
    EXPECT_LT(v.lin[0][1], 0.0f);  // extrapolated above row 0 of column 3
    EXPECT_TRUE(std::isnan(v.lin[0][2]));
    EXPECT_EQ(v.lin[0][3], 1000.0f);
    // +60: the left side climbs.
    EXPECT_TRUE(std::isnan(v.lin[2][4]));
    EXPECT_EQ(v.ang, 0.0f);
    EXPECT_EQ(v.soma, 5.0f);
}

// Depth spacing 0 makes every side sample's row non-finite; a trial at 90
// degrees runs its line millions of rows up and down. None of these can be
// indexed: NaN samples, lines never picked, no float-to-int overflow.
TEST(EstimaMergulho, LinhasSemLinhaFinitaViramNaN) {
    {
        Grade g(3, 3, 2.0f);
        Varredura v;
        v.hz = 0.0f;
        v.ix0 = v.iz0 = 1;
        v.modo = 0;
        v.roda(g.g());
        for (auto& l : v.lin) {
            EXPECT_EQ(l[0], 2.0f);
            EXPECT_TRUE(std::isnan(l[1]));
            EXPECT_TRUE(std::isnan(l[2]));
        }
        EXPECT_EQ(v.ang, -45.0f);
        EXPECT_EQ(v.soma, 1e30f);  // no sum ever replaced the starting smallest
    }
    {
        Grade g(3, 3, 2.0f);
        Varredura v;
        v.hx = 1.0f;
        v.hz = 1e-6f;
        v.ix0 = v.iz0 = 1;
        v.ang0 = 0.0f;
        v.dang = 90.0f;
        v.nang = 2;
        v.modo = 0;
        g.linhas[1][0] = g.linhas[1][2] = 5.0f;
        v.roda(g.g());
        EXPECT_TRUE(std::isnan(v.lin[1][1]));
        EXPECT_TRUE(std::isnan(v.lin[1][2]));
        EXPECT_EQ(v.ang, 0.0f);
        EXPECT_EQ(v.soma, 12.0f);
    }
}

// The result variables may be the caller's own input variables: the scan
// runs on the values passed in, as if nothing were shared.
TEST(EstimaMergulho, ResultadoPodeSerVariavelDeEntrada) {
    Grade g = diagonal();
    Varredura ref;
    ref.ix0 = ref.iz0 = 5;
    ref.nmeio = 2;
    ref.ang0 = -60.0f;
    ref.dang = 15.0f;
    ref.nang = 9;
    ref.roda(g.g());
    ASSERT_EQ(ref.ang, 45.0f);

    operacao op;
    {  // ang is ang0
        Varredura v = ref;
        float a = -60.0f;
        v.prepara_linhas();
        op.estimap(v.nu1, v.nu2, v.hx, v.hz, g.g(), v.plin.data(), v.ix0, v.iz0, v.nmeio,
                   v.modo, v.dang, a, v.nu3, v.nang, v.tgang, a, v.soma);
        EXPECT_EQ(a, 45.0f);
        EXPECT_EQ(v.tgang, ref.tgang);
        EXPECT_EQ(v.soma, ref.soma);
        EXPECT_EQ(v.lin, ref.lin);
    }
    {  // ang is dang, tgang is ang0
        Varredura v = ref;
        float passo = 15.0f, inicio = -60.0f;
        v.prepara_linhas();
        op.estimap(v.nu1, v.nu2, v.hx, v.hz, g.g(), v.plin.data(), v.ix0, v.iz0, v.nmeio,
                   v.modo, passo, inicio, v.nu3, v.nang, inicio, passo, v.soma);
        EXPECT_EQ(passo, 45.0f);
        EXPECT_EQ(inicio, ref.tgang);
        EXPECT_EQ(v.soma, ref.soma);
        EXPECT_EQ(v.lin, ref.lin);
    }
    {  // soma is hz
        Varredura v = ref;
        float h = 10.0f;
        v.prepara_linhas();
        op.estimap(v.nu1, v.nu2, v.hx, h, g.g(), v.plin.data(), v.ix0, v.iz0, v.nmeio, v.modo,
                   v.dang, v.ang0, v.nu3, v.nang, v.tgang, v.ang, h);
        EXPECT_EQ(h, ref.soma);
        EXPECT_EQ(v.ang, 45.0f);
        EXPECT_EQ(v.lin, ref.lin);
    }
}

}  // namespace
