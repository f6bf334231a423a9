// Centred Ricker wavelet and its first difference, Gaussian window, 3-D
// damping profiles, 2-D border taper and attenuation table.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Cells prefilled with this value show which entries a member left untouched: tests compare
// against it exactly, so any write at all changes the result.
const float SENTINELA = -12345.5f;

using apoio::mesmos_bits;
using apoio::pi_simples;

// Exponential term of a centred Ricker sample at lag k, single precision.
float termo_exp(int k, float fm, float dt) {
    // Multiplied in this order in single precision; a different grouping can move the last bit,
    // and the callers compare bits exactly.
    const float B = fm * dt * pi_simples();
    const float E = static_cast<float>(k);
    const float be = B * E;
    // At k = 0 the exponent is -0, exp gives exactly 1, and the sample is exactly 10000, which the
    // peak checks rely on.
    return std::exp(-(be * be)) * 10000.0f;
}

// Sample at lag k of the centred Ricker wavelet: factor 1 - 2u^2 formed in
// double from the single u^2 = (E*B)^2.
float ricker_ref(int k, float fm, float dt) {
    const float B = fm * dt * pi_simples();
    const float E = static_cast<float>(k);
    const float u = E * B;
    const float u2 = u * u;
    // Only the factor 1 - 2u^2 is widened to double; u and u^2 stay single, so the rounding
    // matches the member's sample for sample.
    return termo_exp(k, fm, dt) * static_cast<float>(1.0 - 2.0 * static_cast<double>(u2));
}

// Sample at lag k of the wavelet that the difference member starts from:
// K2 = fm*fm*dt*pi*pi single, (E*K2)*(E*dt) single, 1 - 2*that in double.
float ricker_der_ref(int k, float fm, float dt) {
    const float pi = pi_simples();
    // The grouping here differs from ricker_ref's (E*B)^2, so the two references can disagree in
    // the last bit; each test uses the one matching its member.
    const float K2 = fm * fm * dt * pi * pi;
    const float E = static_cast<float>(k);
    const float x = (E * K2) * (E * dt);
    return termo_exp(k, fm, dt) * static_cast<float>(1.0 - 2.0 * static_cast<double>(x));
}

using apoio::ricker_exato;

// Gaussian border decay at distance d: single product, double square and exponential.
float decai(float d, float alfa) {
    // Only the product d*alfa is rounded to single before widening; e.g. decai(2, a) is
    // exp(-(2a)^2), the e4 value used below.
    const double x = static_cast<double>(d * alfa);
    return static_cast<float>(std::exp(-(x * x)));
}

// Guarded grid of nrow rows by ncol columns whose cells, like its guard row
// and column, start at SENTINELA, so a member must write every cell it owns.
apoio::GradeGuardada grade_sentinela(int ncol, int nrow) {
    // Argument order is columns then rows, the reverse of the g(row, column) reads in the tests.
    return apoio::GradeGuardada(ncol, nrow, SENTINELA, SENTINELA);
}

}  // namespace

// ---------------------------------------------------------------- ricker

TEST(JanelasRicker, QuatroAmostrasPicoNoCentro) {
    // With n = 4 the centre is index n/2 = 2, so the lags are -2, -1, 0, 1 and there is no lag +2
    // sample.
    operacao op;
    float w[4];
    op.ricker(4, 25.0f, 0.004f, w);
    EXPECT_EQ(w[2], 10000.0f);
    // Lags +1 and -1 square to the same u^2, so the two samples must be bit-identical, not merely
    // close.
    EXPECT_TRUE(mesmos_bits(w[3], w[1]));
    EXPECT_NEAR(w[0], ricker_exato(-2, 25.0, 0.004), 0.01);
    EXPECT_NEAR(w[1], ricker_exato(-1, 25.0, 0.004), 0.01);
    EXPECT_NEAR(w[3], ricker_exato(1, 25.0, 0.004), 0.01);
}

// Checks 2*(n/2) samples at lags -h..h-1; for n = 31 that is 30 samples, leaving index 30 for the
// odd-length test below.
TEST(JanelasRicker, AmostrasComOArredondamentoDoFatorEmDupla) {
    operacao op;
    struct Caso {
        int n;
        float fm, dt;
    } casos[] = {{64, 25.0f, 0.002f}, {64, 12.5f, 0.004f}, {31, 30.0f, 0.001f}, {200, 10.0f, 0.0005f}};
    for (const Caso& c : casos) {
        std::vector<float> w(c.n, SENTINELA);
        op.ricker(c.n, c.fm, c.dt, w.data());
        const int h = c.n / 2;
        // ricker_ref takes the lag, so index i maps to lag i - h; e.g. n = 64 gives lags -32..31.
        for (int i = 0; i < 2 * h; ++i)
            EXPECT_TRUE(mesmos_bits(w[i], ricker_ref(i - h, c.fm, c.dt)))
                << "n=" << c.n << " fm=" << c.fm << " dt=" << c.dt << " i=" << i;
    }
}

// With 41 samples h = 20, and k runs to 19 so both w[h-k] and w[h+k] stay inside the 40 samples
// the member writes.
TEST(JanelasRicker, SimetricaEmTornoDoPico) {
    operacao op;
    std::vector<float> w(41);
    op.ricker(41, 18.0f, 0.003f, w.data());
    const int h = 20;
    EXPECT_EQ(w[h], 10000.0f);
    for (int k = 1; k < h; ++k) EXPECT_TRUE(mesmos_bits(w[h + k], w[h - k])) << "k=" << k;
    // Main lobe positive, side lobes negative past the zero crossing at
    // pi*fm*dt*k = 1/sqrt(2), k about 4.2 here.
    EXPECT_GT(w[h - 4], 0.0f);
    // Trace: pi*18*0.003 is about 0.1696, so k = 4 gives u about 0.68 (positive factor) and k = 5
    // gives about 0.85, past 0.707 (negative).
    EXPECT_LT(w[h - 5], 0.0f);
    EXPECT_LT(w[h + 5], 0.0f);
}

// Only a tolerance is asserted: rickerdelay with zero delay can round differently in the last
// bits.
TEST(JanelasRicker, IgualARickerdelaySemAtrasoAteOsUltimosBits) {
    operacao op;
    std::vector<float> a(64), b(64);
    op.ricker(64, 25.0f, 0.002f, a.data());
    op.rickerdelay(64, 25.0f, 0.002f, b.data(), 0.0f);
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(a[i], b[i], 0.01f) << "i=" << i;
}

// Odd n writes the same samples as n - 1; n = 1 gives n/2 = 0 and negatives give a non-positive
// half, so nothing is written.
TEST(JanelasRicker, ComprimentoImparOuCurtoPreservaOQueNaoEscreve) {
    operacao op;
    float w5[5] = {SENTINELA, SENTINELA, SENTINELA, SENTINELA, SENTINELA};
    float w4[4];
    op.ricker(5, 25.0f, 0.004f, w5);
    op.ricker(4, 25.0f, 0.004f, w4);
    // The first four samples of the 5-sample call are bit-identical to the 4-sample call, so an
    // odd n changes nothing but the untouched tail.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(mesmos_bits(w5[i], w4[i])) << "i=" << i;
    EXPECT_EQ(w5[4], SENTINELA);
    for (int n : {1, 0, -1, -7}) {
        float w[2] = {SENTINELA, SENTINELA};
        op.ricker(n, 25.0f, 0.004f, w);
        EXPECT_EQ(w[0], SENTINELA) << "n=" << n;
        EXPECT_EQ(w[1], SENTINELA) << "n=" << n;
    }
}

// ---------------------------------------------------------------- ricker_der

TEST(JanelasRickerDer, DuasAmostras) {
    // n = 2 gives lags -1 and 0; the peak is exactly 10000, so the one difference is 10000 -
    // R(-1), copied into index 0 as well.
    operacao op;
    float w[3] = {0.0f, 0.0f, SENTINELA};
    op.ricker_der(2, 25.0f, 0.004f, w);
    const float esperado = 10000.0f - ricker_der_ref(-1, 25.0f, 0.004f);
    EXPECT_TRUE(mesmos_bits(w[0], esperado));
    EXPECT_TRUE(mesmos_bits(w[1], esperado));
    EXPECT_GT(w[1], 0.0f);
    // The cell after the two samples keeps the sentinel, so exactly n values are written.
    EXPECT_EQ(w[2], SENTINELA);
}

// Lags -2..1: w[2] rises into the peak (positive) and w[3] falls away from it (negative).
TEST(JanelasRickerDer, QuatroAmostrasSinaisOpostosEmTornoDoPico) {
    operacao op;
    float w[4];
    op.ricker_der(4, 25.0f, 0.004f, w);
    const float R0 = ricker_der_ref(-2, 25.0f, 0.004f);
    const float R1 = ricker_der_ref(-1, 25.0f, 0.004f);
    const float R3 = ricker_der_ref(1, 25.0f, 0.004f);
    // Index 0 has no left neighbour and takes the same value as index 1.
    EXPECT_TRUE(mesmos_bits(w[0], R1 - R0));
    EXPECT_TRUE(mesmos_bits(w[1], R1 - R0));
    EXPECT_TRUE(mesmos_bits(w[2], 10000.0f - R1));
    EXPECT_TRUE(mesmos_bits(w[3], R3 - 10000.0f));
    EXPECT_GT(w[2], 0.0f);
    EXPECT_LT(w[3], 0.0f);
}

// R holds the reference wavelet for all n indices, including an odd tail, though the cases here
// are all even.
TEST(JanelasRickerDer, PrimeiraDiferencaComAPrimeiraRepetida) {
    operacao op;
    struct Caso {
        int n;
        float fm, dt;
    } casos[] = {{64, 25.0f, 0.002f}, {50, 12.5f, 0.004f}, {120, 30.0f, 0.0005f}};
    for (const Caso& c : casos) {
        std::vector<float> w(c.n, SENTINELA);
        op.ricker_der(c.n, c.fm, c.dt, w.data());
        const int h = c.n / 2;
        std::vector<float> R(c.n);
        for (int i = 0; i < c.n; ++i) R[i] = ricker_der_ref(i - h, c.fm, c.dt);
        EXPECT_TRUE(mesmos_bits(w[0], R[1] - R[0])) << "n=" << c.n;
        for (int i = 1; i < c.n; ++i)
            EXPECT_TRUE(mesmos_bits(w[i], R[i] - R[i - 1])) << "n=" << c.n << " i=" << i;
        // Not divided by dt: the differences stay on the wavelet's scale.
        float maior = 0.0f;
        // fmax with an initial 0 and fabs gives the largest magnitude; staying below the peak
        // 10000 shows no 1/dt scaling.
        for (float x : w) maior = std::fmax(maior, std::fabs(x));
        EXPECT_LT(maior, 10000.0f) << "n=" << c.n;
    }
}

// n = 5 builds only indices 0..3 (h = 2, lags -2..1); index 4 is differenced from whatever the
// caller left there, here S, so w[4] = S - R3.
TEST(JanelasRickerDer, ComprimentoImparUsaOValorDoChamador) {
    operacao op;
    const float S = 777.25f;
    float w[6] = {0, 0, 0, 0, S, SENTINELA};
    op.ricker_der(5, 25.0f, 0.004f, w);
    const float R3 = ricker_der_ref(1, 25.0f, 0.004f);
    EXPECT_TRUE(mesmos_bits(w[4], S - R3));
    EXPECT_EQ(w[5], SENTINELA);
}

// n = 1 has h = 0, so no wavelet sample exists and only the zeroed difference at index 0 is
// written.
TEST(JanelasRickerDer, ComprimentosAbaixoDeDois) {
    operacao op;
    // One sample has no neighbour: its difference is zero.
    float um[2] = {SENTINELA, SENTINELA};
    op.ricker_der(1, 25.0f, 0.004f, um);
    EXPECT_EQ(um[0], 0.0f);
    EXPECT_EQ(um[1], SENTINELA);
    for (int n : {0, -1, -1000}) {
        float w[1] = {SENTINELA};
        op.ricker_der(n, 25.0f, 0.004f, w);
        EXPECT_EQ(w[0], SENTINELA) << "n=" << n;
    }
    // Nothing to write, so no buffer is needed at all.
    op.ricker_der(0, 25.0f, 0.004f, nullptr);
    // A negative n is passed with a null buffer too; the member must not touch the pointer.
    op.ricker_der(-5, 25.0f, 0.004f, nullptr);
}

// ---------------------------------------------------------------- janela_gaussiana

TEST(JanelasGaussiana, CincoPontos) {
    // Arguments are length, amplitude, centre and width: w[i] = a*exp(-(i-c)^2/(2s^2)); e.g. i = 0
    // gives 4/2 = 2, hence exp(-2).
    operacao op;
    float w[6];
    w[5] = SENTINELA;
    op.janela_gaussiana(5, 1.0f, 2.0f, 1.0f, w);
    const float e2 = static_cast<float>(std::exp(-2.0));
    const float e05 = static_cast<float>(std::exp(-0.5));
    const float esperado[5] = {e2, e05, 1.0f, e05, e2};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(mesmos_bits(w[i], esperado[i])) << "i=" << i;
    // The sixth cell keeps the sentinel, so only n values are written.
    EXPECT_EQ(w[5], SENTINELA);
}

// Cases include a negative amplitude, a negative centre, a negative width and a large amplitude;
// the width only enters squared.
TEST(JanelasGaussiana, QuocienteSimplesExponencialEEscalaEmDupla) {
    operacao op;
    struct Caso {
        int n;
        float a, c, s;
    } casos[] = {{9, 3.0f, 4.0f, 0.7f}, {12, -2.5f, 5.3f, 2.1f}, {7, 1.0e5f, 0.0f, 3.3f},
                 {10, 0.37f, -0.25f, -1.6f}};
    for (const Caso& c : casos) {
        std::vector<float> w(c.n);
        op.janela_gaussiana(c.n, c.a, c.c, c.s, w.data());
        for (int i = 0; i < c.n; ++i) {
            const float t = static_cast<float>(i) - c.c;
            // The quotient is single, with the denominator formed as s*(s+s); rewriting it as
            // 2*s*s could change the last bit of the expected value.
            const float q = (t * t) / (c.s * (c.s + c.s));
            // The amplitude is widened and multiplied with the double exponential before a single
            // rounding to float.
            const float esperado = static_cast<float>(static_cast<double>(c.a) * std::exp(-static_cast<double>(q)));
            EXPECT_TRUE(mesmos_bits(w[i], esperado)) << "a=" << c.a << " c=" << c.c << " i=" << i;
        }
    }
}

// With the centre left of index 0 the window only decreases, and right of index 5 it only
// increases; neither side reaches the peak value 2.
TEST(JanelasGaussiana, CentroForaDoVetorDaUmaCaudaSo) {
    operacao op;
    float esq[6], dir[6];
    op.janela_gaussiana(6, 2.0f, -3.0f, 2.0f, esq);
    op.janela_gaussiana(6, 2.0f, 9.0f, 2.0f, dir);
    for (int i = 1; i < 6; ++i) {
        EXPECT_LT(esq[i], esq[i - 1]) << "i=" << i;
        EXPECT_GT(dir[i], dir[i - 1]) << "i=" << i;
    }
    EXPECT_LT(esq[0], 2.0f);
    EXPECT_LT(dir[5], 2.0f);
}

TEST(JanelasGaussiana, LarguraZeroDeixaSoOCentro) {
    operacao op;
    // A zero width, or one whose square underflows in single precision.
    for (float s : {0.0f, -0.0f, 1.0e-30f}) {
        float w[5];
        // Only the sample at the centre gets the amplitude and the rest are exactly zero, not the
        // NaN that 0/0 in the plain quotient would give.
        op.janela_gaussiana(5, 4.0f, 2.0f, s, w);
        const float esperado[5] = {0.0f, 0.0f, 4.0f, 0.0f, 0.0f};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(w[i], esperado[i]) << "s=" << s << " i=" << i;
    }
    // Centre between samples: no sample is on it.
    float w[5];
    op.janela_gaussiana(5, 4.0f, 2.5f, 0.0f, w);
    // With no index equal to the centre every sample is zero.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w[i], 0.0f) << "i=" << i;
}

// Non-positive lengths leave the buffer alone.
TEST(JanelasGaussiana, ComprimentoNuloNaoEscreve) {
    operacao op;
    float w[1] = {SENTINELA};
    op.janela_gaussiana(0, 1.0f, 0.0f, 1.0f, w);
    op.janela_gaussiana(-3, 1.0f, 0.0f, 1.0f, w);
    EXPECT_EQ(w[0], SENTINELA);
}

// ---------------------------------------------------------------- decaimento3d

TEST(JanelasDecaimento3d, TresPerfisComSentinelas) {
    // Arguments are the three inner sizes, border width, alfa, then the three profiles, each n +
    // 2nb long: nb decaying values, n+1 ones, then nb-1 decaying values.
    operacao op;
    const float a = 0.15f;
    std::vector<float> p1(6, SENTINELA), p2(8, SENTINELA), p3(5, SENTINELA);
    // Trace for ni = 1, nb = 2: distances 2, 1, then two ones, then distance 1, five values in
    // all; the sixth cell is untouched.
    op.decaimento3d(1, 3, 0, 2, a, p1.data(), p2.data(), p3.data());
    const float e4 = decai(2.0f, a), e1 = decai(1.0f, a);
    const std::vector<float> q1 = {e4, e1, 1, 1, e1, SENTINELA};
    const std::vector<float> q2 = {e4, e1, 1, 1, 1, 1, e1, SENTINELA};
    const std::vector<float> q3 = {e4, e1, 1, e1, SENTINELA};
    EXPECT_EQ(p1, q1);
    EXPECT_EQ(p2, q2);
    EXPECT_EQ(p3, q3);
    // e4 is named for the squared distance: exp(-(2a)^2) = exp(-4a^2).
    EXPECT_FLOAT_EQ(e4, std::exp(-4.0f * a * a));
}

TEST(JanelasDecaimento3d, SegundoPrimeiroTerceiroNestaOrdem) {
    operacao op;
    // One buffer for all three: each later profile overwrites the head of the
    // earlier ones, so what is left shows the order.
    const float a = 0.3f;
    // Eight cells hold the longest profile, the second one with nj = 3 (3 + 4 = 7), plus a
    // sentinel.
    std::vector<float> buf(8, SENTINELA);
    op.decaimento3d(1, 3, 0, 2, a, buf.data(), buf.data(), buf.data());
    const float e4 = decai(2.0f, a), e1 = decai(1.0f, a);
    // third (4 values) | rest of first (index 4) | rest of second (5, 6)
    const std::vector<float> esperado = {e4, e1, 1, e1, e1, 1, e1, SENTINELA};
    EXPECT_EQ(buf, esperado);
}

TEST(JanelasDecaimento3d, ProdutoSimplesQuadradoEExponencialEmDupla) {
    operacao op;
    // Far into a wide border d*alfa reaches 5, where the rounding of the
    // single-precision product shows in the stored value.
    const int nb = 12;
    // With nb = 12 these alfas put d*alfa between about 4.5 and 5.5 at the outer edge.
    const float alfas[] = {0.4137f, 0.3719f, 0.4571f};
    for (float a : alfas) {
        std::vector<float> p1(2 * nb + 1), p2(2 * nb + 2), p3(2 * nb + 3);
        op.decaimento3d(1, 2, 3, nb, a, p1.data(), p2.data(), p3.data());
        for (int q = 0; q < nb; ++q) {
            // Left border index q is at distance nb - q, so q = 0 is the outermost sample at
            // distance nb.
            EXPECT_EQ(p1[q], decai(static_cast<float>(nb - q), a)) << "alfa=" << a << " q=" << q;
            EXPECT_EQ(p3[q], decai(static_cast<float>(nb - q), a)) << "alfa=" << a << " q=" << q;
        }
        for (int d = 0; d < nb; ++d)
            EXPECT_EQ(p2[nb + 2 + d], decai(static_cast<float>(d), a)) << "alfa=" << a << " d=" << d;
    }
}

TEST(JanelasDecaimento3d, IgualAosPerfisDeDecaimento) {
    operacao op;
    const int ni = 7, nj = 4, nk = 11, nb = 5;
    const float a = 0.0731f;
    std::vector<float> p1(ni + 2 * nb), p2(nj + 2 * nb), p3(nk + 2 * nb);
    op.decaimento3d(ni, nj, nk, nb, a, p1.data(), p2.data(), p3.data());
    std::vector<float> px(ni + 2 * nb), pz(nj + 2 * nb), px3(nk + 2 * nb), pz3(nk + 2 * nb);
    op.decaimento(ni, nj, nb, a, px.data(), pz.data());
    // The third profile has the same shape as the first profile of a decaimento call with ncol =
    // nk, so the shared decaimento output is the reference.
    op.decaimento(nk, nk, nb, a, px3.data(), pz3.data());
    EXPECT_EQ(p1, px);
    EXPECT_EQ(p2, pz);
    EXPECT_EQ(p3, px3);
}

TEST(JanelasDecaimento3d, BordaNulaAlfaNuloEComprimentoNulo) {
    operacao op;
    std::vector<float> p1(4, SENTINELA), p2(3, SENTINELA), p3(2, SENTINELA);
    // A zero border makes each profile exactly n ones, whatever alfa is.
    op.decaimento3d(3, 2, 1, 0, 0.5f, p1.data(), p2.data(), p3.data());
    EXPECT_EQ(p1, (std::vector<float>{1, 1, 1, SENTINELA}));
    EXPECT_EQ(p2, (std::vector<float>{1, 1, SENTINELA}));
    EXPECT_EQ(p3, (std::vector<float>{1, SENTINELA}));

    std::vector<float> q1(8, SENTINELA), q2(6, SENTINELA), q3(1, SENTINELA);
    // nk = -4 with nb = 2 is a profile of length 0: nothing written.
    op.decaimento3d(4, 2, -4, 2, 0.0f, q1.data(), q2.data(), q3.data());
    // Alfa zero makes every border value exp(0) = 1, so all 4 + 4 and 2 + 4 cells are ones.
    EXPECT_EQ(q1, (std::vector<float>{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(q2, (std::vector<float>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(q3[0], SENTINELA);
}

// ---------------------------------------------------------------- decaimento_old

TEST(JanelasDecaimentoOld, GradeSeisPorSete) {
    // ncol = 3, nrow = 2, nb = 2 gives 7 columns by 6 rows, so the grid is built as
    // grade_sentinela(7, 6).
    operacao op;
    const float a = 0.2f;
    auto g = grade_sentinela(7, 6);
    op.decaimento_old(3, 2, 2, a, g.p());
    const float e4 = decai(2.0f, a), e1 = decai(1.0f, a);
    const float linha4[7] = {e4, e1, 1, 1, 1, 1, e1};
    // Row 4 is in the middle band (rows nb..nb+nrow = 2..4), so it equals the column profile.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(g(4, i), linha4[i]) << "i=" << i;
    // Column 5 is in the middle band (columns 2..5), so it follows the row profile: e4, e1, ones,
    // e1.
    for (int j = 2; j <= 4; ++j) EXPECT_EQ(g(j, 5), 1.0f) << "j=" << j;
    EXPECT_EQ(g(0, 5), e4);
    EXPECT_EQ(g(1, 5), e1);
    EXPECT_EQ(g(5, 5), e1);
    // Corners: r = sqrtf(2nb^2 - a^2 - b^2).
    EXPECT_EQ(g(0, 0), decai(std::sqrt(8.0f), a));
    EXPECT_EQ(g(5, 6), decai(std::sqrt(6.0f), a));
    EXPECT_EQ(g(1, 1), decai(std::sqrt(6.0f), a));
    EXPECT_NEAR(g(0, 0), std::exp(-8.0 * a * a), 1e-6);
    EXPECT_NEAR(g(5, 6), std::exp(-6.0 * a * a), 1e-6);
    // Guard cells still hold the sentinel, so nothing is written outside the NR by NC grid.
    EXPECT_TRUE(g.guardas_intactas());
}

TEST(JanelasDecaimentoOld, FaixasSaoOsPerfisEQuinasSeguemORaio) {
    operacao op;
    struct Caso {
        int ncol, nrow, nb;
        float alfa;
    } casos[] = {{3, 2, 2, 0.2f}, {5, 8, 4, 0.07f}, {1, 1, 3, 0.11f}, {6, 3, 1, 0.5f},
                 {2, 3, 9, 0.4513f}};
    for (const Caso& c : casos) {
        const int NR = c.nrow + 2 * c.nb, NC = c.ncol + 2 * c.nb;
        auto g = grade_sentinela(NC, NR);
        op.decaimento_old(c.ncol, c.nrow, c.nb, c.alfa, g.p());
        std::vector<float> px(NC), pz(NR);
        op.decaimento(c.ncol, c.nrow, c.nb, c.alfa, px.data(), pz.data());
        for (int j = 0; j < NR; ++j) {
            // Both middle bands are inclusive at both ends, nb+nrow+1 rows and nb+ncol+1 columns,
            // matching the n+1 ones of the profiles.
            const bool meio_j = j >= c.nb && j <= c.nb + c.nrow;
            for (int i = 0; i < NC; ++i) {
                const bool meio_i = i >= c.nb && i <= c.nb + c.ncol;
                float esperado;
                if (meio_j && meio_i) {
                    esperado = 1.0f;
                } else if (meio_i) {
                    esperado = pz[j];
                } else if (meio_j) {
                    esperado = px[i];
                } else {
                    // Top corners use the row index itself, bottom corners the distance NR - j,
                    // which runs from nb - 1 down to 1.
                    const int ra = j < c.nb ? j : NR - j;
                    const int rb = i < c.nb ? i : NC - i;
                    esperado = decai(std::sqrt(static_cast<float>(2 * c.nb * c.nb - ra * ra - rb * rb)),
                                     c.alfa);
                }
                EXPECT_EQ(g(j, i), esperado) << "nb=" << c.nb << " j=" << j << " i=" << i;
            }
        }
        EXPECT_TRUE(g.guardas_intactas()) << "nb=" << c.nb;
    }
}

TEST(JanelasDecaimentoOld, BordaNulaOuAlfaNuloDaoUns) {
    operacao op;
    auto g0 = grade_sentinela(4, 3);
    // With nb = 0 the grid is exactly ncol by nrow.
    op.decaimento_old(4, 3, 0, 0.9f, g0.p());
    auto ga = grade_sentinela(8, 7);
    op.decaimento_old(4, 3, 2, 0.0f, ga.p());
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g0(j, i), 1.0f);
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ga(j, i), 1.0f);
    EXPECT_TRUE(g0.guardas_intactas());
    EXPECT_TRUE(ga.guardas_intactas());
}

TEST(JanelasDecaimentoOld, SemColunasInternasAindaHaBorda) {
    operacao op;
    const float a = 0.25f;
    auto g = grade_sentinela(4, 5);
    // ncol = 0 with nb = 2 gives 4 columns; the middle band is column 2 alone, and rows 2..3 are
    // the middle band.
    op.decaimento_old(0, 1, 2, a, g.p());
    const float e4 = decai(2.0f, a), e1 = decai(1.0f, a);
    // Middle rows 2 and 3: the column profile of inner length 0.
    for (int j = 2; j <= 3; ++j) {
        const float esperado[4] = {e4, e1, 1, e1};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g(j, i), esperado[i]) << "j=" << j << " i=" << i;
    }
    EXPECT_EQ(g(0, 2), e4);
    EXPECT_EQ(g(4, 2), e1);
    // The corner at (0,0) still uses r^2 = 2*2^2 = 8 although there are no inner columns.
    EXPECT_EQ(g(0, 0), decai(std::sqrt(8.0f), a));
    EXPECT_TRUE(g.guardas_intactas());
}

TEST(JanelasDecaimentoOld, GradeVaziaNaoEscreve) {
    operacao op;
    // NR = 0 (nrow = -4, nb = 2) and NC = 0 (ncol = -2, nb = 1).
    auto g = grade_sentinela(2, 2);
    op.decaimento_old(2, -4, 2, 0.3f, g.p());
    op.decaimento_old(-2, 2, 1, 0.3f, g.p());
    op.decaimento_old(0, 0, 0, 0.3f, g.p());
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g(j, i), SENTINELA);
    // An empty grid accepts a null pointer.
    op.decaimento_old(0, 0, 0, 0.3f, nullptr);
}

// ---------------------------------------------------------------- absorve

TEST(JanelasAbsorve, LinhasExponenciaisIguaisEmTodasAsColunas) {
    operacao op;
    const int nrow = 9, ncol = 4;
    const float p = 1.7f, q = 3.2f;
    auto g = grade_sentinela(ncol, nrow);
    // Arguments are columns, rows, p, q and the grid; each row is one value repeated across the
    // columns.
    op.absorve(ncol, nrow, p, q, g.p());
    // The rate is formed in single as ((0 - pi)/q)*p in this order, so the expected row values
    // match bit for bit.
    const float taxa = ((0.0f - pi_simples()) / q) * p;
    for (int j = 0; j < nrow; ++j) {
        const float esperado = std::exp(static_cast<float>(j) * taxa);
        for (int i = 0; i < ncol; ++i) EXPECT_TRUE(mesmos_bits(g(j, i), esperado)) << j << "," << i;
        // 4*atan(1) is pi in double, giving an independent check of exp(-pi*p*j/q) within 1e-6.
        EXPECT_NEAR(g(j, 0), std::exp(-4.0 * std::atan(1.0) * p * j / q), 1e-6);
        if (j > 0) {
            EXPECT_LT(g(j, 0), g(j - 1, 0));
        }
    }
    // Row 0 is exp(0) = 1 exactly.
    EXPECT_EQ(g(0, 0), 1.0f);
    EXPECT_TRUE(g.guardas_intactas());
}

TEST(JanelasAbsorve, SemAtenuacaoDaUns) {
    operacao op;
    struct Caso {
        float p, q;
    } casos[] = {{0.0f, 2.0f}, {0.0f, -5.0f}, {-0.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Caso& c : casos) {
        auto g = grade_sentinela(3, 5);
        op.absorve(3, 5, c.p, c.q, g.p());
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(g(j, i), 1.0f) << "q=" << c.q << " j=" << j;
        EXPECT_TRUE(g.guardas_intactas());
    }
}

TEST(JanelasAbsorve, QNuloSemNaN) {
    operacao op;
    auto g = grade_sentinela(2, 4);
    // With q = 0 and p = 1 the rate is infinite: row 0 stays exactly 1 and every later row is
    // exactly 0.
    op.absorve(2, 4, 1.0f, 0.0f, g.p());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g(0, i), 1.0f);
        for (int j = 1; j < 4; ++j) EXPECT_EQ(g(j, i), 0.0f) << "j=" << j;
    }
    EXPECT_TRUE(g.guardas_intactas());
}

TEST(JanelasAbsorve, SemColunasOuSemLinhasNaoEscreve) {
    operacao op;
    auto g = grade_sentinela(2, 3);
    // Zero or negative columns and zero rows write nothing; with the guard, the checked range is 4
    // rows by 3 columns.
    op.absorve(0, 3, 1.0f, 2.0f, g.p());
    op.absorve(-1, 3, 1.0f, 2.0f, g.p());
    op.absorve(2, 0, 1.0f, 2.0f, g.p());
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g(j, i), SENTINELA) << j << "," << i;
    // Negative rows with a null grid must not touch the pointer.
    op.absorve(2, -3, 1.0f, 2.0f, nullptr);
}
