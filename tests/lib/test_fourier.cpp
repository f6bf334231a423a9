// Direct Fourier transforms, spectral derivative weights and band-pass taper.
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

using apoio::Grade;
using apoio::CapturaCout;

const double PI = 4.0 * std::atan(1.0);

// Reference 2-D DFT in double precision of the complex grid (zr, zi):
// out[k][m] = escala * sum_u sum_v z[u][v] e^(sinal 2 pi i (k u/nrow + m v/ncol)).
void dft_ref(int ncol, int nrow, Grade& zr, Grade& zi, double sinal, double escala,
             std::vector<std::vector<double>>& outr, std::vector<std::vector<double>>& outi) {
    outr.assign(static_cast<size_t>(nrow), std::vector<double>(static_cast<size_t>(ncol), 0.0));
    outi = outr;
    for (int k = 0; k < nrow; ++k)
        for (int m = 0; m < ncol; ++m) {
            double sr = 0, si = 0;
            for (int u = 0; u < nrow; ++u)
                for (int v = 0; v < ncol; ++v) {
                    const double th = sinal * 2.0 * PI *
                                      (static_cast<double>(k) * u / nrow +
                                       static_cast<double>(m) * v / ncol);
                    const double c = std::cos(th), s = std::sin(th);
                    sr += zr(u, v) * c - zi(u, v) * s;
                    si += zr(u, v) * s + zi(u, v) * c;
                }
            outr[static_cast<size_t>(k)][static_cast<size_t>(m)] = escala * sr;
            outi[static_cast<size_t>(k)][static_cast<size_t>(m)] = escala * si;
        }
}

// Deterministic test signal in [-1, 1].
float amostra(int r, int c) { return static_cast<float>(std::sin(1.3 * r + 0.7 * c * c + 0.2)); }

void preenche(Grade& g, int ncol, int nrow, int semente) {
    for (int r = 0; r < nrow; ++r)
        for (int c = 0; c < ncol; ++c) g(r, c) = amostra(r + semente, c + 2 * semente);
}

}  // namespace

// ---------------------------------------------------------------------------
// One-dimensional transforms
// ---------------------------------------------------------------------------

struct CasoTraco {
    const char* nome;
    std::vector<float> x;         // one column
    std::vector<double> re, im;   // expected forward transform
    double tol;                   // 0: exact
};

TEST(FourierTraco, CasosPequenosDeQuatroLinhas) {
    const double c1 = std::cos(2 * PI / 4), s1 = std::sin(2 * PI / 4);
    const std::vector<CasoTraco> casos = {
        {"impulso na linha 0", {1, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}, {0, 0, 0, 0}, 0.0},
        {"impulso na linha 1",
         {0, 1, 0, 0},
         {0.25, c1 / 4, std::cos(2 * 2 * PI / 4) / 4, std::cos(3 * 2 * PI / 4) / 4},
         {0, -s1 / 4, -std::sin(2 * 2 * PI / 4) / 4, -std::sin(3 * 2 * PI / 4) / 4},
         1e-7},
        {"constante 3", {3, 3, 3, 3}, {3, 0, 0, 0}, {0, 0, 0, 0}, 1e-6},
        {"alternada", {1, -1, 1, -1}, {0, 0, 1, 0}, {0, 0, 0, 0}, 1e-6},
        {"uma linha", {-2.5f}, {-2.5}, {0}, 0.0},
    };
    operacao op;
    for (const auto& cs : casos) {
        SCOPED_TRACE(cs.nome);
        const int n = static_cast<int>(cs.x.size());
        Grade in(1, n), re(1, n, 99.0f), im(1, n, -99.0f);  // outputs are overwritten
        for (int r = 0; r < n; ++r) in(r, 0) = cs.x[static_cast<size_t>(r)];
        CapturaCout s;
        op.tfourier(1, n, 123.0f, in.g(), re.g(), im.g());
        for (int k = 0; k < n; ++k) {
            if (cs.tol == 0.0) {
                EXPECT_EQ(re(k, 0), static_cast<float>(cs.re[static_cast<size_t>(k)])) << "k=" << k;
                EXPECT_EQ(im(k, 0), static_cast<float>(cs.im[static_cast<size_t>(k)])) << "k=" << k;
            } else {
                EXPECT_NEAR(re(k, 0), cs.re[static_cast<size_t>(k)], cs.tol) << "k=" << k;
                EXPECT_NEAR(im(k, 0), cs.im[static_cast<size_t>(k)], cs.tol) << "k=" << k;
            }
        }
    }
}

// A constant trace of three ones. The exact spectrum is 3/3 = 1 at k = 0 and
// 0 elsewhere; what comes out at k = 1 and 2 is the trace of the rounding
// alone, and it shows each term being rounded to single precision before it
// is added. With c = 1/3 = 0x1.555556p-2 (= 0x2.aaaaacp-3) and the
// single-precision step d = 0x1.0c1524p+1 (2*pi/3 as built from pi in
// single), the angles are 0, d, 2d for k = 1 and 0, 2d, 4d for k = 2, and the
// terms cos*c and -sin*c, each rounded to single, are
//   k = 1:  re  0x1.555556p-2, -0x1.555558p-3, -0x1.555552p-3
//           im  0,             -0x1.279a74p-2,  0x1.279a76p-2
//   k = 2:  re  0x1.555556p-2, -0x1.555552p-3, -0x1.55556p-3
//           im  0,              0x1.279a76p-2, -0x1.279a72p-2
// and every partial sum of these is exact in single precision, so
//   k = 1:  re = 0x2.aaaaacp-3 - 0x1.555558p-3 - 0x1.555552p-3 = 2^-26
//           im = 0x1.279a76p-2 - 0x1.279a74p-2 = one unit of 2^-25
//   k = 2:  re = 0x2.aaaaacp-3 - 0x1.555552p-3 - 0x1.55556p-3 = -3 * 2^-26
//           im = 0x1.279a76p-2 - 0x1.279a72p-2 = two units of 2^-25 = 2^-24
//   k = 0:  re = 3c = 1 + 2^-25, rounded to 1; im = 0.
// Whole multiples of the terms' last place: had the unrounded double terms
// been added (-0x1.279a7445ef5e3p-2 + 0x1.279a763a92842p-2 at k = 1), the
// imaginary part at k = 1 would be 0x1.1d4942p-25 (each partial sum rounded)
// or 0x1.f4a326p-26 (the sum kept in double).
TEST(FourierTraco, ConstanteEmTresLinhasSomaTermosArredondados) {
    operacao op;
    const int n = 3;
    Grade in(1, n, 1.0f), re(1, n, 99.0f), im(1, n, -99.0f);
    {
        CapturaCout s;
        op.tfourier(1, n, 0.0f, in.g(), re.g(), im.g());
    }
    const float esp_re[n] = {1.0f, 0x1p-26f, -0x1.8p-25f};
    const float esp_im[n] = {0.0f, 0x1p-25f, 0x1p-24f};
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(apoio::bits(re(k, 0)), apoio::bits(esp_re[k]))
            << "k=" << k << " re=" << std::hexfloat << re(k, 0) << ", expected " << esp_re[k];
        EXPECT_EQ(apoio::bits(im(k, 0)), apoio::bits(esp_im[k]))
            << "k=" << k << " im=" << std::hexfloat << im(k, 0) << ", expected " << esp_im[k];
    }
}

TEST(FourierTraco, ImpulsoNaLinhaZeroDaUmSobreN) {
    operacao op;
    for (int n : {3, 5, 7, 10}) {
        Grade in(1, n), re(1, n), im(1, n);
        in(0, 0) = 1.0f;
        CapturaCout s;
        op.tfourier(1, n, 0.0f, in.g(), re.g(), im.g());
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(re(k, 0), 1.0f / static_cast<float>(n)) << "n=" << n << " k=" << k;
            EXPECT_EQ(im(k, 0), 0.0f);
        }
    }
}

// Each column is transformed by itself, with negative exponent and 1/N scale.
TEST(FourierTraco, CadaColunaConfereComDftDeReferencia) {
    operacao op;
    const int ncol = 3, nrow = 9;
    Grade in(ncol, nrow), re(ncol, nrow), im(ncol, nrow);
    preenche(in, ncol, nrow, 1);
    {
        CapturaCout s;
        op.tfourier(ncol, nrow, 0.0f, in.g(), re.g(), im.g());
    }
    for (int c = 0; c < ncol; ++c) {
        Grade xr(1, nrow), xi(1, nrow);
        for (int r = 0; r < nrow; ++r) xr(r, 0) = in(r, c);
        std::vector<std::vector<double>> er, ei;
        dft_ref(1, nrow, xr, xi, -1.0, 1.0 / nrow, er, ei);
        for (int k = 0; k < nrow; ++k) {
            EXPECT_NEAR(re(k, c), er[static_cast<size_t>(k)][0], 2e-6) << "c=" << c << " k=" << k;
            EXPECT_NEAR(im(k, c), ei[static_cast<size_t>(k)][0], 2e-6) << "c=" << c << " k=" << k;
        }
    }
}

TEST(FourierTraco, InversaDeUmaLinhaRealDaExponencialSemEscala) {
    operacao op;
    const int n = 6;
    Grade re(1, n), im(1, n), sr(1, n, 7.0f), si(1, n, 7.0f);
    re(1, 0) = 1.0f;
    {
        CapturaCout s;
        op.tfourierinv(1, n, 0.0f, re.g(), im.g(), sr.g(), si.g());
    }
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(sr(k, 0), std::cos(2 * PI * k / n), 1e-6) << k;
        EXPECT_NEAR(si(k, 0), std::sin(2 * PI * k / n), 1e-6) << k;
    }
    // An imaginary unit at row 1 turns the phase a quarter: i e^(+i theta).
    Grade re2(1, n), im2(1, n);
    im2(1, 0) = 1.0f;
    {
        CapturaCout s;
        op.tfourierinv(1, n, 0.0f, re2.g(), im2.g(), sr.g(), si.g());
    }
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(sr(k, 0), -std::sin(2 * PI * k / n), 1e-6) << k;
        EXPECT_NEAR(si(k, 0), std::cos(2 * PI * k / n), 1e-6) << k;
    }
}

TEST(FourierTraco, IdaEVoltaDevolveOSinal) {
    operacao op;
    for (int nrow : {1, 2, 7, 16}) {
        const int ncol = 3;
        Grade in(ncol, nrow), re(ncol, nrow), im(ncol, nrow), sr(ncol, nrow), si(ncol, nrow);
        preenche(in, ncol, nrow, 3);
        CapturaCout s;
        op.tfourier(ncol, nrow, 0.0f, in.g(), re.g(), im.g());
        op.tfourierinv(ncol, nrow, 0.0f, re.g(), im.g(), sr.g(), si.g());
        for (int r = 0; r < nrow; ++r)
            for (int c = 0; c < ncol; ++c) {
                EXPECT_NEAR(sr(r, c), in(r, c), 2e-6) << "nrow=" << nrow << " r=" << r;
                EXPECT_NEAR(si(r, c), 0.0, 2e-6) << "nrow=" << nrow << " r=" << r;
            }
    }
}

TEST(FourierTraco, MensagensExatas) {
    operacao op;
    Grade in(1, 2, 1.0f), re(1, 2), im(1, 2);
    std::string t1, t2;
    {
        CapturaCout s;
        op.tfourier(1, 2, 0.0f, in.g(), re.g(), im.g());
        t1 = s.texto();
    }
    {
        CapturaCout s;
        Grade sr(1, 2), si(1, 2);
        op.tfourierinv(1, 2, 0.0f, re.g(), im.g(), sr.g(), si.g());
        t2 = s.texto();
    }
    EXPECT_EQ(t1, "\nMODULO PARA CALCULO DA TRASNFORMADA DE FOURIER POR TRACO\n");
    EXPECT_EQ(t2, "\nMODULO PARA CALCULO DA TRASNFORMADA DE FOURIER INVERSA POR TRACO\n");
}

TEST(FourierTraco, TamanhoNuloOuNegativoSoImprimeOTitulo) {
    operacao op;
    const struct {
        int ncol, nrow;
    } casos[] = {{0, 3}, {3, 0}, {-2, 3}, {3, -4}, {-1, -1}};
    for (const auto& cs : casos) {
        SCOPED_TRACE(::testing::Message() << cs.ncol << "x" << cs.nrow);
        Grade in(3, 3, 1.0f), a(3, 3, 5.0f), b(3, 3, 6.0f);
        std::string t1, t2;
        {
            CapturaCout s;
            op.tfourier(cs.ncol, cs.nrow, 0.0f, in.g(), a.g(), b.g());
            t1 = s.texto();
        }
        {
            CapturaCout s;
            op.tfourierinv(cs.ncol, cs.nrow, 0.0f, in.g(), in.g(), a.g(), b.g());
            t2 = s.texto();
        }
        EXPECT_EQ(t1, "\nMODULO PARA CALCULO DA TRASNFORMADA DE FOURIER POR TRACO\n");
        EXPECT_EQ(t2, "\nMODULO PARA CALCULO DA TRASNFORMADA DE FOURIER INVERSA POR TRACO\n");
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(a(r, c), 5.0f);
                EXPECT_EQ(b(r, c), 6.0f);
            }
    }
}

// ---------------------------------------------------------------------------
// Two-dimensional transforms
// ---------------------------------------------------------------------------

TEST(FourierBidim, GradeRealConstanteSoFrequenciaZero) {
    operacao op;
    const int ncol = 3, nrow = 4;
    const float a = 2.5f;
    Grade in(ncol, nrow, a), re(ncol, nrow), im(ncol, nrow);
    {
        CapturaCout s;
        op.tfourier2d(ncol, nrow, 0.0f, 0.0f, in.g(), re.g(), im.g());
    }
    for (int k = 0; k < nrow; ++k)
        for (int m = 0; m < ncol; ++m) {
            const double esp = (k == 0 && m == 0) ? a * ncol : 0.0;
            EXPECT_NEAR(re(k, m), esp, 1e-5) << k << "," << m;
            EXPECT_NEAR(im(k, m), 0.0, 1e-5) << k << "," << m;
        }
}

// Only the row direction is scaled: (1/nrow) sum x e^(-2 pi i (...)).
TEST(FourierBidim, GradeRealConfereComDftDeReferencia) {
    operacao op;
    const int ncol = 5, nrow = 6;
    Grade in(ncol, nrow), zero(ncol, nrow), re(ncol, nrow), im(ncol, nrow);
    preenche(in, ncol, nrow, 2);
    {
        CapturaCout s;
        op.tfourier2d(ncol, nrow, 0.0f, 0.0f, in.g(), re.g(), im.g());
    }
    std::vector<std::vector<double>> er, ei;
    dft_ref(ncol, nrow, in, zero, -1.0, 1.0 / nrow, er, ei);
    for (int k = 0; k < nrow; ++k)
        for (int m = 0; m < ncol; ++m) {
            EXPECT_NEAR(re(k, m), er[static_cast<size_t>(k)][static_cast<size_t>(m)], 1e-5);
            EXPECT_NEAR(im(k, m), ei[static_cast<size_t>(k)][static_cast<size_t>(m)], 1e-5);
        }
}

// Forward and inverse complex transforms both carry 1/(nrow*ncol).
TEST(FourierBidim, GradeComplexaConfereComDftDeReferencia) {
    operacao op;
    const int ncol = 4, nrow = 5;
    Grade zr(ncol, nrow), zi(ncol, nrow);
    preenche(zr, ncol, nrow, 4);
    preenche(zi, ncol, nrow, 9);
    for (double sinal : {-1.0, 1.0}) {
        SCOPED_TRACE(sinal < 0 ? "direta" : "inversa");
        Grade re(ncol, nrow), im(ncol, nrow);
        {
            CapturaCout s;
            if (sinal < 0)
                op.tfourier2dri(ncol, nrow, 0.0f, 0.0f, zr.g(), zi.g(), re.g(), im.g());
            else
                op.tfourier2driinv(ncol, nrow, 0.0f, 0.0f, zr.g(), zi.g(), re.g(), im.g());
        }
        std::vector<std::vector<double>> er, ei;
        dft_ref(ncol, nrow, zr, zi, sinal, 1.0 / (nrow * ncol), er, ei);
        for (int k = 0; k < nrow; ++k)
            for (int m = 0; m < ncol; ++m) {
                EXPECT_NEAR(re(k, m), er[static_cast<size_t>(k)][static_cast<size_t>(m)], 1e-6);
                EXPECT_NEAR(im(k, m), ei[static_cast<size_t>(k)][static_cast<size_t>(m)], 1e-6);
            }
    }
}

TEST(FourierBidim, CasosExatosDaGradeComplexa) {
    operacao op;
    const int ncol = 3, nrow = 4;
    {   // a constant real part gives a at [0][0] and nothing else
        Grade zr(ncol, nrow, 1.75f), zi(ncol, nrow), re(ncol, nrow), im(ncol, nrow);
        CapturaCout s;
        op.tfourier2dri(ncol, nrow, 0.0f, 0.0f, zr.g(), zi.g(), re.g(), im.g());
        for (int k = 0; k < nrow; ++k)
            for (int m = 0; m < ncol; ++m) {
                EXPECT_NEAR(re(k, m), (k == 0 && m == 0) ? 1.75 : 0.0, 1e-6) << k << "," << m;
                EXPECT_NEAR(im(k, m), 0.0, 1e-6) << k << "," << m;
            }
    }
    {   // an imaginary unit at [0][0] spreads 1/(nrow*ncol) into every imaginary output
        Grade zr(ncol, nrow), zi(ncol, nrow), re(ncol, nrow), im(ncol, nrow);
        zi(0, 0) = 1.0f;
        CapturaCout s;
        op.tfourier2dri(ncol, nrow, 0.0f, 0.0f, zr.g(), zi.g(), re.g(), im.g());
        for (int k = 0; k < nrow; ++k)
            for (int m = 0; m < ncol; ++m) {
                EXPECT_NEAR(im(k, m), 1.0 / 12.0, 1e-7) << k << "," << m;
                EXPECT_EQ(re(k, m), 0.0f) << k << "," << m;
            }
    }
    {   // one column: the output is the row direction alone; imaginary unit at row 1
        const int n = 6;
        Grade zr(1, n), zi(1, n), re(1, n), im(1, n);
        zi(1, 0) = 1.0f;
        CapturaCout s;
        op.tfourier2dri(1, n, 0.0f, 0.0f, zr.g(), zi.g(), re.g(), im.g());
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(re(k, 0), std::sin(2 * PI * k / n) / n, 1e-7) << k;
            EXPECT_NEAR(im(k, 0), std::cos(2 * PI * k / n) / n, 1e-7) << k;
        }
    }
}

TEST(FourierBidim, IdaEVoltaComplexaDivideporNrowNcol) {
    operacao op;
    const int ncol = 4, nrow = 3;
    Grade zr(ncol, nrow), zi(ncol, nrow), fr(ncol, nrow), fi(ncol, nrow), br(ncol, nrow),
        bi(ncol, nrow);
    preenche(zr, ncol, nrow, 5);
    preenche(zi, ncol, nrow, 6);
    {
        CapturaCout s;
        op.tfourier2dri(ncol, nrow, 0.0f, 0.0f, zr.g(), zi.g(), fr.g(), fi.g());
        op.tfourier2driinv(ncol, nrow, 0.0f, 0.0f, fr.g(), fi.g(), br.g(), bi.g());
    }
    for (int r = 0; r < nrow; ++r)
        for (int c = 0; c < ncol; ++c) {
            EXPECT_NEAR(br(r, c), zr(r, c) / 12.0, 1e-6) << r << "," << c;
            EXPECT_NEAR(bi(r, c), zi(r, c) / 12.0, 1e-6) << r << "," << c;
        }
}

// The three 2-D members add into their outputs: a preset value stays under
// the transform, and a second call leaves twice the transform.
TEST(FourierBidim, SomamNasSaidas) {
    operacao op;
    const int ncol = 3, nrow = 4;
    Grade zr(ncol, nrow), zi(ncol, nrow);
    preenche(zr, ncol, nrow, 7);
    preenche(zi, ncol, nrow, 8);
    enum { REAL2D, DIRETA, INVERSA };
    for (int qual : {REAL2D, DIRETA, INVERSA}) {
        SCOPED_TRACE(qual);
        auto chama = [&](Grade& re, Grade& im) {
            CapturaCout s;
            if (qual == REAL2D)
                op.tfourier2d(ncol, nrow, 0.0f, 0.0f, zr.g(), re.g(), im.g());
            else if (qual == DIRETA)
                op.tfourier2dri(ncol, nrow, 0.0f, 0.0f, zr.g(), zi.g(), re.g(), im.g());
            else
                op.tfourier2driinv(ncol, nrow, 0.0f, 0.0f, zr.g(), zi.g(), re.g(), im.g());
        };
        Grade r0(ncol, nrow), i0(ncol, nrow);
        chama(r0, i0);
        Grade r1(ncol, nrow, 10.0f), i1(ncol, nrow, -20.0f);
        chama(r1, i1);
        Grade r2(ncol, nrow), i2(ncol, nrow);
        chama(r2, i2);
        chama(r2, i2);
        for (int k = 0; k < nrow; ++k)
            for (int m = 0; m < ncol; ++m) {
                EXPECT_NEAR(r1(k, m), 10.0f + r0(k, m), 1e-5);
                EXPECT_NEAR(i1(k, m), -20.0f + i0(k, m), 1e-5);
                EXPECT_NEAR(r2(k, m), 2.0f * r0(k, m), 1e-5);
                EXPECT_NEAR(i2(k, m), 2.0f * i0(k, m), 1e-5);
            }
        // The input is only read.
        for (int k = 0; k < nrow; ++k)
            for (int m = 0; m < ncol; ++m) EXPECT_EQ(zr(k, m), amostra(k + 7, m + 14));
    }
}

TEST(FourierBidim, MensagensExatasDaGradeReal) {
    operacao op;
    Grade in(2, 3, 1.0f), re(2, 3), im(2, 3);
    CapturaCout s;
    op.tfourier2d(2, 3, 0.0f, 0.0f, in.g(), re.g(), im.g());
    EXPECT_EQ(s.texto(),
              "\nMODULO PARA CALCULO DA TRASNFORMADA DE FOURIER 2D\n"
              "traco ---> 0\ntraco ---> 1\n"
              "linha ---> 0\nlinha ---> 1\nlinha ---> 2\n");
}

TEST(FourierBidim, MensagensExatasDaGradeComplexa) {
    operacao op;
    Grade zr(2, 3, 1.0f), zi(2, 3), re(2, 3), im(2, 3);
    const std::string esperado =
        "traco 0\ntraco 1\n\ndirecao X ok\n\n\nlinha 0\nlinha 1\nlinha 2\n\ndirecao Z ok\n\n";
    {
        CapturaCout s;
        op.tfourier2dri(2, 3, 0.0f, 0.0f, zr.g(), zi.g(), re.g(), im.g());
        EXPECT_EQ(s.texto(), esperado);
    }
    {
        CapturaCout s;
        op.tfourier2driinv(2, 3, 0.0f, 0.0f, zr.g(), zi.g(), re.g(), im.g());
        EXPECT_EQ(s.texto(), esperado);
    }
}

// With a size of zero or less nothing is written, and the messages appear as
// far as their loops run.
TEST(FourierBidim, TamanhoNuloOuNegativo) {
    operacao op;
    const struct {
        int ncol, nrow;
        const char* real2d;
        const char* complexa;
    } casos[] = {
        {0, 2, "linha ---> 0\nlinha ---> 1\n", "\ndirecao X ok\n\n\nlinha 0\nlinha 1\n\ndirecao Z ok\n\n"},
        {2, 0, "traco ---> 0\ntraco ---> 1\n", "traco 0\ntraco 1\n\ndirecao X ok\n\n\n\ndirecao Z ok\n\n"},
        {2, -3, "traco ---> 0\ntraco ---> 1\n", "traco 0\ntraco 1\n\ndirecao X ok\n\n\n\ndirecao Z ok\n\n"},
        {-5, 1, "linha ---> 0\n", "\ndirecao X ok\n\n\nlinha 0\n\ndirecao Z ok\n\n"},
        {0, 0, "", "\ndirecao X ok\n\n\n\ndirecao Z ok\n\n"},
        {-1, -1, "", "\ndirecao X ok\n\n\n\ndirecao Z ok\n\n"},
    };
    for (const auto& cs : casos) {
        SCOPED_TRACE(::testing::Message() << cs.ncol << "x" << cs.nrow);
        Grade in(3, 3, 1.0f), a(3, 3, 5.0f), b(3, 3, 6.0f);
        {
            CapturaCout s;
            op.tfourier2d(cs.ncol, cs.nrow, 0.0f, 0.0f, in.g(), a.g(), b.g());
            EXPECT_EQ(s.texto(),
                      std::string("\nMODULO PARA CALCULO DA TRASNFORMADA DE FOURIER 2D\n") + cs.real2d);
        }
        {
            CapturaCout s;
            op.tfourier2dri(cs.ncol, cs.nrow, 0.0f, 0.0f, in.g(), in.g(), a.g(), b.g());
            EXPECT_EQ(s.texto(), cs.complexa);
        }
        {
            CapturaCout s;
            op.tfourier2driinv(cs.ncol, cs.nrow, 0.0f, 0.0f, in.g(), in.g(), a.g(), b.g());
            EXPECT_EQ(s.texto(), cs.complexa);
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(a(r, c), 5.0f);
                EXPECT_EQ(b(r, c), 6.0f);
            }
    }
}

// Angle precision: a unit at row 1 of one column leaves a single term in each
// coefficient, so the output shows exactly how the angle was formed. The
// trace members and tfourier2d build k*delta and u*a in single precision; the
// complex 2-D members build the angle in double. With one column the column
// direction passes W through unchanged.
TEST(FourierBidim, PrecisaoDoAnguloPorMembro) {
    operacao op;
    const int n = 360;
    const float pi = apoio::pi_simples();
    const float c = 1.0f / static_cast<float>(n);
    const float d_direta = (pi + pi) * c;
    const float d_inversa = (pi + pi) / static_cast<float>(n);
    const double D = (2.0 * static_cast<double>(pi)) * static_cast<double>(c);
    Grade x(1, n), zero(1, n);
    x(1, 0) = 1.0f;
    enum { TRACO, INVERSA_TRACO, REAL2D, DIRETA2D, INVERSA2D };
    for (int qual : {TRACO, INVERSA_TRACO, REAL2D, DIRETA2D, INVERSA2D}) {
        SCOPED_TRACE(qual);
        Grade re(1, n), im(1, n);
        {
            CapturaCout s;
            if (qual == TRACO) op.tfourier(1, n, 0.0f, x.g(), re.g(), im.g());
            if (qual == INVERSA_TRACO) op.tfourierinv(1, n, 0.0f, x.g(), zero.g(), re.g(), im.g());
            if (qual == REAL2D) op.tfourier2d(1, n, 0.0f, 0.0f, x.g(), re.g(), im.g());
            if (qual == DIRETA2D) op.tfourier2dri(1, n, 0.0f, 0.0f, x.g(), zero.g(), re.g(), im.g());
            if (qual == INVERSA2D)
                op.tfourier2driinv(1, n, 0.0f, 0.0f, x.g(), zero.g(), re.g(), im.g());
        }
        int diferentes_do_dobro = 0;
        for (int k = 0; k < n; ++k) {
            float er, ei;
            const double dupla = static_cast<double>(k) * D;
            if (qual == DIRETA2D || qual == INVERSA2D) {
                er = static_cast<float>(std::cos(dupla) * static_cast<double>(c));
                ei = static_cast<float>((qual == DIRETA2D ? -std::sin(dupla) : std::sin(dupla)) *
                                        static_cast<double>(c));
            } else if (qual == INVERSA_TRACO) {
                const double a = static_cast<double>(static_cast<float>(k) * d_inversa);
                er = static_cast<float>(std::cos(a));
                ei = static_cast<float>(std::sin(a));
            } else {
                const double a = static_cast<double>(static_cast<float>(k) * d_direta);
                er = static_cast<float>(std::cos(a) * static_cast<double>(c));
                ei = static_cast<float>((0.0 - std::sin(a)) * static_cast<double>(c));
                if (er != static_cast<float>(std::cos(dupla) * static_cast<double>(c)))
                    ++diferentes_do_dobro;
            }
            ASSERT_EQ(re(k, 0), er) << "k=" << k;
            ASSERT_EQ(im(k, 0), ei) << "k=" << k;
        }
        // The single-precision angle is visibly not the double one.
        if (qual == TRACO || qual == REAL2D) {
            EXPECT_GT(diferentes_do_dobro, 10);
        }
    }
}

// ---------------------------------------------------------------------------
// Spectral derivative weights
// ---------------------------------------------------------------------------

namespace {

enum Membro { DERIVADA, MEIA };

void aplica(operacao& op, Membro qual, int ncol, int nrow, float** A, float** B, float** P,
            float** Q) {
    if (qual == DERIVADA)
        op.derivadaf(ncol, nrow, A, B, P, Q);
    else
        op.meiaderivadaf(ncol, nrow, A, B, P, Q);
}

float raiz(double x) { return static_cast<float>(std::sqrt(x)); }

}  // namespace

struct CasoPeso {
    const char* nome;
    Membro qual;
    float a, b;                 // every row holds A = a, B = b
    std::vector<float> P, Q;    // expected outputs by row
};

TEST(FourierDerivada, PesosPorLinha) {
    const float r5 = raiz(0.5), r75 = raiz(0.75), r2 = raiz(2.0);
    const float q04 = static_cast<float>(2.0 / 5.0), q08 = static_cast<float>(4.0 / 5.0),
                q12 = static_cast<float>(6.0 / 5.0);
    const std::vector<CasoPeso> casos = {
        {"derivada n=8, A=1", DERIVADA, 1, 0,
         {0, 0, 0, 0, 0, 0, 0, 0},
         {0, -0.25f, -0.5f, -0.75f, 1, 0.75f, 0.5f, 0.25f}},
        // Y = -i w X: a purely imaginary X gives P = w B below the middle and
        // -w B from the middle row on (signed frequency).
        {"derivada n=8, B=1", DERIVADA, 0, 1,
         {0, 0.25f, 0.5f, 0.75f, -1, -0.75f, -0.5f, -0.25f},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"derivada n=5, A=1", DERIVADA, 1, 0, {0, 0, 0, 0, 0}, {0, -q04, q12, q08, q04}},
        {"derivada n=5, B=2", DERIVADA, 0, 2, {0, 2 * q04, -2 * q12, -2 * q08, -2 * q04}, {0, 0, 0, 0, 0}},
        {"derivada n=1", DERIVADA, 1, 1, {-2}, {2}},
        {"meia n=8, A=1", MEIA, 1, 0,
         {0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0.5f, r5, r75, -1, -r75, -r5, -0.5f}},
        {"meia n=8, B=1", MEIA, 0, 1,
         {0, -0.5f, -r5, -r75, 1, r75, r5, 0.5f},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"meia n=1", MEIA, 1, 1, {r2}, {-r2}},
    };
    operacao op;
    for (const auto& cs : casos) {
        SCOPED_TRACE(cs.nome);
        const int n = static_cast<int>(cs.P.size());
        Grade A(1, n, cs.a), B(1, n, cs.b), P(1, n, 99.0f), Q(1, n, 99.0f);
        aplica(op, cs.qual, 1, n, A.g(), B.g(), P.g(), Q.g());
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(P(k, 0), cs.P[static_cast<size_t>(k)]) << "k=" << k;
            EXPECT_EQ(Q(k, 0), cs.Q[static_cast<size_t>(k)]) << "k=" << k;
            EXPECT_EQ(A(k, 0), cs.a);
            EXPECT_EQ(B(k, 0), cs.b);
        }
    }
}

// The derivative of a real trace stays real: transform a sine, weight its
// spectrum, transform back. Y = -i (2 nu/N) X maps sin(w u) to -(2f/N) cos(w u);
// the half derivative Y = +i s X maps it to +sqrt(2f/N) cos(w u).
TEST(FourierDerivada, SenoRealVoltaCossenoReal) {
    operacao op;
    const struct {
        Membro qual;
        int nrow, f;
        double ganho;
    } casos[] = {
        {DERIVADA, 16, 2, -4.0 / 16}, {DERIVADA, 16, 5, -10.0 / 16}, {DERIVADA, 9, 2, -4.0 / 9},
        {MEIA, 16, 2, std::sqrt(4.0 / 16)}, {MEIA, 16, 5, std::sqrt(10.0 / 16)},
        {MEIA, 9, 2, std::sqrt(4.0 / 9)},
    };
    for (const auto& cs : casos) {
        SCOPED_TRACE(::testing::Message() << (cs.qual == DERIVADA ? "derivada" : "meia")
                                          << " n=" << cs.nrow << " f=" << cs.f);
        const int n = cs.nrow;
        Grade x(1, n), A(1, n), B(1, n), P(1, n), Q(1, n), yr(1, n), yi(1, n);
        for (int u = 0; u < n; ++u) x(u, 0) = static_cast<float>(std::sin(2 * PI * cs.f * u / n));
        CapturaCout s;
        op.tfourier(1, n, 0.0f, x.g(), A.g(), B.g());
        // The spectrum has B != 0 in both halves, nothing at the middle row.
        ASSERT_GT(std::fabs(B(cs.f, 0)), 0.4f);
        ASSERT_GT(std::fabs(B(n - cs.f, 0)), 0.4f);
        aplica(op, cs.qual, 1, n, A.g(), B.g(), P.g(), Q.g());
        op.tfourierinv(1, n, 0.0f, P.g(), Q.g(), yr.g(), yi.g());
        for (int u = 0; u < n; ++u) {
            EXPECT_NEAR(yi(u, 0), 0.0, 1e-5) << "u=" << u;
            EXPECT_NEAR(yr(u, 0), cs.ganho * std::cos(2 * PI * cs.f * u / n), 1e-5) << "u=" << u;
        }
    }
}

// P may share storage with B, and Q with A or B: each element reads B, writes
// P, reads A, writes Q.
TEST(FourierDerivada, ArmazenamentoCompartilhado) {
    operacao op;
    const int ncol = 2, nrow = 7;
    Grade A0(ncol, nrow), B0(ncol, nrow);
    preenche(A0, ncol, nrow, 1);
    preenche(B0, ncol, nrow, 2);
    for (Membro qual : {DERIVADA, MEIA}) {
        // Reference: four separate grids.
        Grade P(ncol, nrow), Q(ncol, nrow);
        aplica(op, qual, ncol, nrow, A0.g(), B0.g(), P.g(), Q.g());

        enum { P_EM_B, Q_EM_A, P_EM_B_Q_EM_A, P_E_Q_EM_B };
        for (int modo : {P_EM_B, Q_EM_A, P_EM_B_Q_EM_A, P_E_Q_EM_B}) {
            SCOPED_TRACE(::testing::Message() << "membro " << qual << " modo " << modo);
            Grade a(ncol, nrow), b(ncol, nrow), p(ncol, nrow, 77.0f), q(ncol, nrow, 77.0f);
            for (int r = 0; r < nrow; ++r)
                for (int c = 0; c < ncol; ++c) {
                    a(r, c) = A0(r, c);
                    b(r, c) = B0(r, c);
                }
            float** pp = (modo == Q_EM_A) ? p.g() : b.g();
            float** qq = (modo == P_EM_B) ? q.g() : (modo == P_E_Q_EM_B ? b.g() : a.g());
            aplica(op, qual, ncol, nrow, a.g(), b.g(), pp, qq);
            for (int r = 0; r < nrow; ++r)
                for (int c = 0; c < ncol; ++c) {
                    EXPECT_EQ(qq[r][c], Q(r, c)) << r << "," << c;
                    if (modo != P_E_Q_EM_B) {
                        EXPECT_EQ(pp[r][c], P(r, c)) << r << "," << c;
                    }
                }
        }
    }
}

TEST(FourierDerivada, TamanhoNuloOuNegativoNaoEscreve) {
    operacao op;
    for (Membro qual : {DERIVADA, MEIA})
        for (auto sz : {std::pair<int, int>{0, 4}, {4, 0}, {-1, 4}, {4, -8}}) {
            Grade A(4, 4, 1.0f), B(4, 4, 1.0f), P(4, 4, 3.0f), Q(4, 4, 4.0f);
            aplica(op, qual, sz.first, sz.second, A.g(), B.g(), P.g(), Q.g());
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    EXPECT_EQ(P(r, c), 3.0f);
                    EXPECT_EQ(Q(r, c), 4.0f);
                }
        }
}

// ---------------------------------------------------------------------------
// Band-pass taper
// ---------------------------------------------------------------------------

namespace {

// Taper into column 0 of two 3-column grids with `extra` spare rows below n,
// every cell preset to `sentinela`; returns column 0 of T1 (T2 must match) and
// checks that no other cell changed.
std::vector<float> taper(int n, float df, float f1, float f2, float f3, float f4,
                         float sentinela = -7.0f, int extra = 4) {
    operacao op;
    const int linhas = (n > 0 ? n : 0) + extra;
    Grade T1(3, linhas, sentinela), T2(3, linhas, sentinela);
    op.filtrosinc(n, df, f1, f2, f3, f4, T1.g(), T2.g());
    std::vector<float> v;
    for (int k = 0; k < linhas; ++k) {
        EXPECT_EQ(T1(k, 0), T2(k, 0)) << "k=" << k;
        EXPECT_EQ(T1(k, 1), sentinela);
        EXPECT_EQ(T1(k, 2), sentinela);
        EXPECT_EQ(T2(k, 1), sentinela);
        EXPECT_EQ(T2(k, 2), sentinela);
        if (k >= n) {
            EXPECT_EQ(T1(k, 0), sentinela) << "row beyond n written: " << k;
        } else {
            v.push_back(T1(k, 0));
        }
    }
    return v;
}

}  // namespace

TEST(FourierFiltroSinc, Dezesseis) {
    const float t = 1.0f / 3.0f, d = 2.0f / 3.0f;
    const std::vector<float> esp = {0, 0, t, d, 1, 1, 0.5f, 0, 0, 0.5f, 1, 1, d, t, 0, 0};
    EXPECT_EQ(taper(16, 1.0f, 2, 4, 6, 7), esp);
    // Corners are truncated quotients: 2.9/1 -> row 2; the same with df = 0.5.
    EXPECT_EQ(taper(16, 1.0f, 2.9f, 4.5f, 6.99f, 7.2f), esp);
    EXPECT_EQ(taper(16, 0.5f, 1.0f, 2.0f, 3.0f, 3.5f), esp);
}

TEST(FourierFiltroSinc, CasosDeCantos) {
    const float sen = -7.0f;
    const struct {
        const char* nome;
        int n;
        float f1, f2, f3, f4;
        std::vector<float> esp;
    } casos[] = {
        // f1 below df: no leading zeros, the ramp starts at row 0.
        {"f1 abaixo de df", 8, 0.5f, 2, 3, 4, {1.0f / 3, 2.0f / 3, 1, 0.5f, 0.5f, 1, 2.0f / 3, 1.0f / 3}},
        // Odd n: the middle row is its own partner and keeps its value.
        {"n impar", 9, 1, 2, 3, 4, {0, 0.5f, 1, 0.5f, sen, 0.5f, 1, 0.5f, 0}},
        // Corners beyond the middle: segments run on up to row n-1, then the
        // mirror overwrites the upper half.
        {"cantos alem do meio", 8, 1, 3, 20, 30, {0, 1.0f / 3, 2.0f / 3, 1, 1, 2.0f / 3, 1.0f / 3, 0}},
        // Odd n with a segment reaching the middle row.
        {"meio alcancado", 5, 0, 0, 9, 9, {1, 1, 1, 1, 1}},
        // Coinciding corners: empty ramps, a sharp box.
        {"caixa", 10, 1, 1, 3, 3, {0, 1, 1, 0, 0, 0, 0, 1, 1, 0}},
        // Corners out of order follow the segment order.
        {"fora de ordem", 8, 3, 1, 2, 2, {0, 1, 0, 0, 0, 0, 1, 0}},
        {"uma linha", 1, 0, 0, 0, 0, {sen}},
        {"duas linhas", 2, 0, 1, 1, 1, {0.5f, 0.5f}},
    };
    for (const auto& cs : casos) {
        SCOPED_TRACE(cs.nome);
        EXPECT_EQ(taper(cs.n, 1.0f, cs.f1, cs.f2, cs.f3, cs.f4, sen), cs.esp);
    }
}

// A sound band (0 <= i1 <= i2 <= i3 <= i4 <= n/2) gives a taper within [0, 1],
// rising to the plateau and falling from it, and symmetric about the middle.
TEST(FourierFiltroSinc, RampasMonotonasEntreZeroEUm) {
    const struct {
        int n;
        float df, f1, f2, f3, f4;
    } casos[] = {
        {64, 2.0f, 6, 20, 40, 60}, {33, 1.0f, 0, 9, 10, 16}, {100, 0.25f, 1, 1.3f, 7, 12.5f},
        {20, 1.0f, 3, 4, 5, 10},
    };
    for (const auto& cs : casos) {
        SCOPED_TRACE(::testing::Message() << "n=" << cs.n);
        const auto v = taper(cs.n, cs.df, cs.f1, cs.f2, cs.f3, cs.f4);
        const int i2 = static_cast<int>(cs.f2 / cs.df), i3 = static_cast<int>(cs.f3 / cs.df);
        const int half = cs.n / 2;
        for (int k = 0; k < half; ++k) {
            EXPECT_GE(v[static_cast<size_t>(k)], 0.0f) << k;
            EXPECT_LE(v[static_cast<size_t>(k)], 1.0f) << k;
            const float vk = v[static_cast<size_t>(k)];
            const float ant = k > 0 ? v[static_cast<size_t>(k - 1)] : 0.0f;
            if (k < i2) {
                EXPECT_GE(vk, ant) << k;
            } else if (k < i3) {
                EXPECT_EQ(vk, 1.0f) << k;
            } else {
                EXPECT_LE(vk, ant) << k;
            }
            EXPECT_EQ(v[static_cast<size_t>(cs.n - 1 - k)], v[static_cast<size_t>(k)]) << k;
        }
    }
}

// Bad steps and corners write nothing outside rows 0..n-1 and convert no
// non-finite or out-of-range quotient to an integer.
TEST(FourierFiltroSinc, EntradasInvalidasFicamNaGrade) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* nome;
        int n;
        float df, f1, f2, f3, f4;
    } casos[] = {
        {"df zero", 8, 0.0f, 1, 2, 3, 4},
        {"df zero e cantos zero", 8, 0.0f, 0, 0, 0, 0},
        {"df negativo", 8, -1.0f, 1, 2, 3, 4},
        {"df minimo", 8, 1e-38f, 1, 2, 3, 4},
        {"cantos enormes", 8, 1.0f, 1e30f, 2e30f, 3e30f, 4e30f},
        {"cantos negativos", 8, 1.0f, -1e30f, -5, 2, 3},
        {"cantos infinitos", 8, 1.0f, 1, inf, inf, inf},
        {"cantos NaN", 8, 1.0f, nan, 2, nan, 4},
        {"df NaN", 8, nan, 1, 2, 3, 4},
        {"df infinito", 8, inf, 1, 2, 3, 4},
    };
    for (const auto& cs : casos) {
        SCOPED_TRACE(cs.nome);
        const auto v = taper(cs.n, cs.df, cs.f1, cs.f2, cs.f3, cs.f4);
        for (float x : v) {
            EXPECT_TRUE(x == -7.0f || (x >= 0.0f && x <= 1.0f)) << x;
        }
    }
}

TEST(FourierFiltroSinc, TamanhoNuloOuNegativoNaoEscreve) {
    for (int n : {0, -1, -16}) {
        SCOPED_TRACE(n);
        taper(n, 1.0f, 0, 1, 2, 3, -7.0f, 8);  // the helper checks every row stays untouched
    }
}
