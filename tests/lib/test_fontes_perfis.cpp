// The two source wavelets of the modelling program and the damping profiles
// of its absorbing border.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Preset into buffers so a test can tell which elements a routine wrote: any element still equal
// to it was left untouched.
const float kSentinela = -12345.0f;

// Index of the first largest value among the first n elements; std::max_element returns the
// earliest of equal maxima.
int indice_do_pico(const std::vector<float>& w, int n) {
    return static_cast<int>(std::max_element(w.begin(), w.begin() + n) - w.begin());
}

// Closed form, in double, of sample i of the wavelet of half-length h shifted
// by D samples: its lag from the peak is i - h + D.
double ricker_exato(int i, int h, int D, double fm, double dt) {
    // Example: with h = 2 and D = 0, sample 2 has lag 0 and is the peak; with D = h the lag is i
    // itself.
    return apoio::ricker_exato(i - h + D, fm, dt);
}

}  // namespace

TEST(Rickerdelay, QuatroAmostrasSemAtraso) {
    operacao op;
    std::vector<float> w(4, kSentinela);
    op.rickerdelay(4, 25.0f, 0.004f, w.data(), 0.0f);
    // With n = 4 the peak sits at index n/2 = 2 and equals exactly 10000; samples 1 and 3 are
    // mirror images and sample 0, farther out, is lower.
    EXPECT_EQ(w[2], 10000.0f);
    EXPECT_EQ(w[3], w[1]);
    EXPECT_LT(w[0], w[1]);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], ricker_exato(i, 2, 0, 25, 0.004), 0.05) << i;
}

TEST(Rickerdelay, ComprimentoImparNaoEscreveAUltimaAmostra) {
    operacao op;
    std::vector<float> par(4, kSentinela), impar(5, kSentinela);
    op.rickerdelay(4, 30.0f, 0.002f, par.data(), 0.0f);
    op.rickerdelay(5, 30.0f, 0.002f, impar.data(), 0.0f);
    // An odd length writes the same 2*(n/2) samples as the even length below it; lengths 1, 0 and
    // -3 write none.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(impar[i], par[i]) << i;
    EXPECT_EQ(impar[4], kSentinela);

    std::vector<float> um(2, kSentinela);
    op.rickerdelay(1, 30.0f, 0.002f, um.data(), 0.0f);
    op.rickerdelay(0, 30.0f, 0.002f, um.data(), 0.0f);
    op.rickerdelay(-3, 30.0f, 0.002f, um.data(), 0.0f);
    EXPECT_EQ(um[0], kSentinela);
    EXPECT_EQ(um[1], kSentinela);
}

TEST(Rickerdelay, AtrasoDeslocaOPicoEmAmostrasInteiras) {
    operacao op;
    const int n = 40, h = n / 2;
    const float dt = 0.001f;
    // The shift in dt units is truncated toward zero: 2.9 moves the peak 2 samples earlier to 18,
    // -2.9 moves it 2 later to 22, and ±0.9 leaves it at 20.
    struct Caso {
        float atraso_em_dt;
        int pico;
    } casos[] = {{0.0f, h}, {2.9f, h - 2}, {-2.9f, h + 2}, {0.9f, h}, {-0.9f, h}, {7.0f, h - 7}};
    for (const auto& c : casos) {
        std::vector<float> w(n, kSentinela);
        op.rickerdelay(n, 20.0f, dt, w.data(), c.atraso_em_dt * dt);
        EXPECT_EQ(indice_do_pico(w, n), c.pico) << c.atraso_em_dt;
        EXPECT_EQ(w[c.pico], 10000.0f) << c.atraso_em_dt;
    }
}

TEST(Rickerdelay, AtrasoMaiorQueOBufferDeixaSoACauda) {
    operacao op;
    const int n = 20, h = 10;
    const float dt = 0.001f;
    std::vector<float> w(n);
    // The shift of h * 1.0001 samples truncates to exactly h, so only the decaying half is left in
    // the buffer.
    op.rickerdelay(n, 50.0f, dt, w.data(), h * dt * 1.0001f);  // peak at index 0
    EXPECT_EQ(indice_do_pico(w, n), 0);
    EXPECT_EQ(w[0], 10000.0f);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(w[i], ricker_exato(i, h, h, 50, dt), 0.05) << i;
    op.rickerdelay(n, 50.0f, dt, w.data(), -(h + 5) * dt);  // peak 5 samples past the end
    // With the peak past the end, the buffer holds only the rising side, so even the last sample
    // stays below 10000.
    EXPECT_LT(w[n - 1], 10000.0f);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(w[i], ricker_exato(i, h, -(h + 5), 50, dt), 0.05) << i;
}

TEST(Rickerdelay, DtZeroOuAtrasoEnormeNaoEstouraOInteiro) {
    // Saturated shifts: the buffer holds the far tail of the wavelet (zeros),
    // never garbage from an undefined conversion.
    operacao op;
    // Each pair is {delay, dt}; dt = 0 makes delay/dt infinite or 0/0, and 1e30 or NaN delays give
    // shifts far outside int range.
    const float atrasos[][2] = {{0.01f, 0.0f}, {-0.01f, 0.0f}, {0.0f, 0.0f},
                                {1e30f, 1e-3f}, {-1e30f, 1e-3f}, {NAN, 1e-3f}};
    for (const auto& a : atrasos) {
        std::vector<float> w(8, kSentinela);
        op.rickerdelay(8, 25.0f, a[1], w.data(), a[0]);
        for (float x : w) EXPECT_FALSE(x == kSentinela);
    }
}

TEST(FonteSeno, ComecaEmZeroEOscila) {
    operacao op;
    std::vector<float> w(10, kSentinela);
    op.fonte_seno(9, 12.5f, 0.01f, w.data());  // fm*dt = 1/8: period of 8 samples
    // The sine starts at phase zero, so sample 0 is exactly 0; two samples (a quarter period)
    // reach +10000 and six reach -10000.
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_NEAR(w[2], 10000.0f, 0.01f);
    EXPECT_NEAR(w[4], 0.0f, 0.1f);
    EXPECT_NEAR(w[6], -10000.0f, 0.01f);
    EXPECT_NEAR(w[8], 0.0f, 0.1f);
    EXPECT_EQ(w[9], kSentinela);
    std::vector<float> z(2, kSentinela);
    op.fonte_seno(0, 12.5f, 0.01f, z.data());
    EXPECT_EQ(z[0], kSentinela);
}

TEST(Decaimento, BordaProximaDecaiUmPassoAMais) {
    operacao op;
    const float a = 0.3f;
    std::vector<float> px(7 + 1, kSentinela), pz(9 + 1, kSentinela);
    // Interiors of 3 and 5 with a border of 2 give profiles of 7 and 9 entries; each vector's
    // extra slot catches writes past the end.
    op.decaimento(3, 5, 2, a, px.data(), pz.data());
    // d*a is formed in float before squaring in double, so EXPECT_EQ can compare exactly.
    auto e = [&](int d) {
        const double x = static_cast<double>(static_cast<float>(d) * a);
        return static_cast<float>(std::exp(-(x * x)));
    };
    // The near edge decays two steps (e(2), e(1)) and the far edge one (e(1) at the last entry).
    const std::vector<float> esperado_x = {e(2), e(1), 1, 1, 1, 1, e(1)};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(px[i], esperado_x[i]) << i;
    EXPECT_EQ(px[7], kSentinela);
    const std::vector<float> esperado_z = {e(2), e(1), 1, 1, 1, 1, 1, 1, e(1)};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(pz[i], esperado_z[i]) << i;
    EXPECT_EQ(pz[9], kSentinela);
    EXPECT_NEAR(px[0], std::exp(-4 * 0.09), 1e-6);
}

TEST(Decaimento, SemBordaOuSemDecaimentoSoUns) {
    operacao op;
    std::vector<float> px(5, kSentinela), pz(4, kSentinela);
    op.decaimento(4, 3, 0, 0.5f, px.data(), pz.data());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(px[i], 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pz[i], 1.0f);
    EXPECT_EQ(px[4], kSentinela);
    EXPECT_EQ(pz[3], kSentinela);
    std::vector<float> qx(10), qz(10);
    op.decaimento(2, 2, 3, 0.0f, qx.data(), qz.data());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(qx[i], 1.0f);
}

TEST(Decaimento, PerfilVazioNaoEscreve) {
    operacao op;
    float px[2] = {kSentinela, kSentinela}, pz[2] = {kSentinela, kSentinela};
    // Profile length is the interior plus twice the border; 0 and -2 are not positive, so nothing
    // is written.
    op.decaimento(0, -2, 0, 0.5f, px, pz);
    EXPECT_EQ(px[0], kSentinela);
    EXPECT_EQ(pz[0], kSentinela);
    float qz[4];
    op.decaimento(-4, 2, 1, 0.5f, px, qz);  // px has length -2: only pz is written
    EXPECT_EQ(px[0], kSentinela);
    // qz has 2 + 2*1 = 4 entries and index 1 lies in its interior.
    EXPECT_EQ(qz[1], 1.0f);
}
