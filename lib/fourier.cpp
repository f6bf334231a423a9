// Discrete Fourier transforms by direct summation, spectral derivative weights
// and the band-pass taper.
//
// Spectra are held as two grids (real parts, imaginary parts) in natural DFT
// order: row k is frequency index k for k < N/2 and the negative index k - N
// from N/2 on; nothing is shifted. Every coefficient is a direct sum with its
// own sine and cosine, so any length is accepted.
//
// Precision is part of the result: each term is formed in double precision,
// rounded to single and only then added, in single precision, to its sum.
#include "LIBOP0.h"
#include "interno.h"

#include <cmath>
#include <iostream>

namespace {

using interno::GradeTrabalho;
using interno::pi_simples;

// One term of a complex transform in double: (R + iI)·e^(∓i·angulo), the
// negative exponent forward, the positive one for the inverse.
inline void termo_complexo(float re, float im, double angulo, bool inversa, double& tr,
                           double& ti) {
    const double co = std::cos(angulo);
    const double si = std::sin(angulo);
    const double R = static_cast<double>(re);
    const double I = static_cast<double>(im);
    if (inversa) {
        tr = R * co - I * si;
        ti = R * si + I * co;
    } else {
        tr = R * co + I * si;
        ti = I * co - R * si;
    }
}

// Element i of line e of a grid: with kLinhas the lines are the columns and i
// runs down the rows, otherwise the lines are the rows and i runs across.
template <bool kLinhas>
inline float& elemento(float** g, int i, int e) {
    return kLinhas ? g[i][e] : g[e][i];
}

// One direction of the 2-D transforms of a complex grid. Row direction
// (kLinhas): W gets, added in, the transform of every column of the input
// along its rows, the progress label being "traco ". Column direction: row j
// of the output gets, added in, the transform of row j of the input along its
// columns, under the label "linha ". Terms are scaled by c; `inversa` picks
// the positive exponent.
template <bool kLinhas>
void direcao_ri(int ncol, int nrow, float c, bool inversa, float** re, float** im, float** sr,
                float** si) {
    const int nlinhas = kLinhas ? ncol : nrow;  // lines transformed
    const int n = kLinhas ? nrow : ncol;        // samples along each line
    const char* rotulo = kLinhas ? "traco " : "linha ";
    const double D = (2.0 * static_cast<double>(pi_simples())) * static_cast<double>(c);
    const double cd = static_cast<double>(c);
    for (int e = 0; e < nlinhas; ++e) {
        std::cout << rotulo << e << std::endl;
        for (int k = 0; k < n; ++k) {
            for (int u = 0; u < n; ++u) {
                const double th = static_cast<double>(u) * (static_cast<double>(k) * D);
                double tr, ti;
                termo_complexo(elemento<kLinhas>(re, u, e), elemento<kLinhas>(im, u, e), th,
                               inversa, tr, ti);
                float& r = elemento<kLinhas>(sr, k, e);
                float& i = elemento<kLinhas>(si, k, e);
                r = r + static_cast<float>(tr * cd);
                i = i + static_cast<float>(ti * cd);
            }
        }
    }
}

// 2-D transform of a complex grid, forward or inverse; both directions scaled.
void tfourier2d_complexa(int ncol, int nrow, bool inversa, float** re, float** im, float** sre,
                         float** sim) {
    // The scales are only used inside loops that need ncol > 0 or nrow > 0.
    const float c_c = ncol > 0 ? 1.0f / static_cast<float>(ncol) : 0.0f;
    const float c_r = nrow > 0 ? 1.0f / static_cast<float>(nrow) : 0.0f;

    GradeTrabalho Wr(nrow, ncol);
    GradeTrabalho Wi(nrow, ncol);

    direcao_ri<true>(ncol, nrow, c_r, inversa, re, im, Wr.g(), Wi.g());
    std::cout << "\ndirecao X ok\n\n\n";
    direcao_ri<false>(ncol, nrow, c_c, inversa, Wr.g(), Wi.g(), sre, sim);
    std::cout << "\ndirecao Z ok\n\n";
}

}  // namespace

// Forward transform of every trace: X[k] = (1/N) sum_u x[u] e^(-2 pi i k u/N).
// The angle is built in single precision: a = k*delta, theta = u*a.
void operacao::tfourier(int ncol, int nrow, float /*ignorado*/, float** entrada, float** re,
                        float** im) {
    std::cout << "\nMODULO PARA CALCULO DA TRASNFORMADA DE FOURIER POR TRACO\n";
    if (ncol <= 0 || nrow <= 0) return;

    const float pi = pi_simples();
    const float c = 1.0f / static_cast<float>(nrow);
    const float delta = (pi + pi) * c;
    const double cd = static_cast<double>(c);

    for (int e = 0; e < ncol; ++e) {
        for (int k = 0; k < nrow; ++k) {
            const float a = static_cast<float>(k) * delta;
            float sr = 0.0f;
            float si = 0.0f;
            for (int u = 0; u < nrow; ++u) {
                const double th = static_cast<double>(static_cast<float>(u) * a);
                const double co = std::cos(th);
                const double sn = std::sin(th);
                const double x = static_cast<double>(entrada[u][e]);
                sr = sr + static_cast<float>((co * cd) * x);
                si = si + static_cast<float>((0.0 - sn * x) * cd);
            }
            re[k][e] = sr;
            im[k][e] = si;
        }
    }
}

// Inverse transform of every trace, unscaled: x[k] = sum_u X[u] e^(+2 pi i k u/N).
// Its imaginary term is summed as cos*I + sin*R, the reverse of the order the
// complex 2-D inverse uses (termo_complexo): with two NaN inputs the order
// decides which NaN comes out, so the two are kept apart.
void operacao::tfourierinv(int ncol, int nrow, float /*ignorado*/, float** re, float** im,
                           float** sre, float** sim) {
    std::cout << "\nMODULO PARA CALCULO DA TRASNFORMADA DE FOURIER INVERSA POR TRACO\n";
    if (ncol <= 0 || nrow <= 0) return;

    const float pi = pi_simples();
    const float delta = (pi + pi) / static_cast<float>(nrow);

    for (int e = 0; e < ncol; ++e) {
        for (int k = 0; k < nrow; ++k) {
            const float a = static_cast<float>(k) * delta;
            float sr = 0.0f;
            float si = 0.0f;
            for (int u = 0; u < nrow; ++u) {
                const double th = static_cast<double>(static_cast<float>(u) * a);
                const double co = std::cos(th);
                const double sn = std::sin(th);
                const double R = static_cast<double>(re[u][e]);
                const double I = static_cast<double>(im[u][e]);
                sr = sr + static_cast<float>(co * R - I * sn);
                si = si + static_cast<float>(co * I + sn * R);
            }
            sre[k][e] = sr;
            sim[k][e] = si;
        }
    }
}

// Forward 2-D transform of a real grid, added into (re, im). Only the row
// direction is scaled (by 1/nrow); angles are built in single precision.
void operacao::tfourier2d(int ncol, int nrow, float /*ignorado1*/, float /*ignorado2*/,
                          float** entrada, float** re, float** im) {
    std::cout << "\nMODULO PARA CALCULO DA TRASNFORMADA DE FOURIER 2D\n";

    GradeTrabalho W_r(nrow, ncol);
    GradeTrabalho W_i(nrow, ncol);
    float** Wr = W_r.g();
    float** Wi = W_i.g();
    const float pi = pi_simples();

    // Row direction: every column (trace) along its samples. The sums are
    // tfourier's, but they build up in W itself rather than in a local sum;
    // sharing tfourier's loop changes which NaN comes out when the samples
    // hold more than one, so the loop stays here.
    if (ncol > 0) {
        const float c_r = nrow > 0 ? 1.0f / static_cast<float>(nrow) : 0.0f;
        const float d_r = (pi + pi) * c_r;
        const double crd = static_cast<double>(c_r);
        for (int e = 0; e < ncol; ++e) {
            std::cout << "traco ---> " << e << std::endl;
            for (int k = 0; k < nrow; ++k) {
                const float a = static_cast<float>(k) * d_r;
                for (int u = 0; u < nrow; ++u) {
                    const double th = static_cast<double>(static_cast<float>(u) * a);
                    const double co = std::cos(th);
                    const double sn = std::sin(th);
                    const double x = static_cast<double>(entrada[u][e]);
                    Wr[k][e] = Wr[k][e] + static_cast<float>((co * crd) * x);
                    Wi[k][e] = Wi[k][e] + static_cast<float>((0.0 - sn * x) * crd);
                }
            }
        }
    }

    // Column direction: every row of W along its columns, unscaled.
    if (nrow > 0) {
        const float c_c = ncol > 0 ? 1.0f / static_cast<float>(ncol) : 0.0f;
        const float d_c = (pi + pi) * c_c;
        for (int j = 0; j < nrow; ++j) {
            std::cout << "linha ---> " << j << std::endl;
            for (int m = 0; m < ncol; ++m) {
                const float b = static_cast<float>(m) * d_c;
                for (int u = 0; u < ncol; ++u) {
                    const double ph = static_cast<double>(static_cast<float>(u) * b);
                    double tr, ti;
                    termo_complexo(Wr[j][u], Wi[j][u], ph, false, tr, ti);
                    re[j][m] = re[j][m] + static_cast<float>(tr);
                    im[j][m] = im[j][m] + static_cast<float>(ti);
                }
            }
        }
    }
}

// Forward 2-D transform of a complex grid, scaled by 1/(nrow*ncol), added into
// (sre, sim). Angles in double precision.
void operacao::tfourier2dri(int ncol, int nrow, float /*ignorado1*/, float /*ignorado2*/,
                            float** re, float** im, float** sre, float** sim) {
    tfourier2d_complexa(ncol, nrow, false, re, im, sre, sim);
}

// Inverse 2-D transform of a complex grid; scaled by 1/(nrow*ncol) as well,
// added into (sre, sim).
void operacao::tfourier2driinv(int ncol, int nrow, float /*ignorado1*/, float /*ignorado2*/,
                               float** re, float** im, float** sre, float** sim) {
    tfourier2d_complexa(ncol, nrow, true, re, im, sre, sim);
}

// Spectral derivative: Y = -i (2 nu/nrow) X with X = A + iB, Y = P + iQ and nu
// the signed frequency index of the row (rows from nrow/2 on are negative, of
// magnitude nrow - k). So P = w B, Q = -w A in the lower half and P = -w B,
// Q = w A in the upper half, w = 2m/nrow. Each element reads B, writes P,
// reads A, writes Q, so P may share storage with B and Q with A or B.
void operacao::derivadaf(int ncol, int nrow, float** A, float** B, float** P, float** Q) {
    if (ncol <= 0 || nrow <= 0) return;
    const int h = nrow / 2;
    const double n = static_cast<double>(nrow);
    for (int u = 0; u < ncol; ++u) {
        for (int k = 0; k < nrow; ++k) {
            const bool baixa = k < h;
            const float m = static_cast<float>(baixa ? k : nrow - k);
            const float b = baixa ? B[k][u] : -B[k][u];
            P[k][u] = static_cast<float>((static_cast<double>(b * m) * 2.0) / n);
            const float a = baixa ? -A[k][u] : A[k][u];
            Q[k][u] = static_cast<float>((static_cast<double>(a * m) * 2.0) / n);
        }
    }
}

// Half derivative: Y = +i s X in the lower half and -i s X in the upper half,
// s = sqrt(2m/nrow). So P = -s B, Q = s A below nrow/2 and P = s B, Q = -s A
// from there on. Same read/write order as derivadaf.
void operacao::meiaderivadaf(int ncol, int nrow, float** A, float** B, float** P, float** Q) {
    if (ncol <= 0 || nrow <= 0) return;
    const int h = nrow / 2;
    const double g = static_cast<double>(1.0f / static_cast<float>(nrow));
    for (int u = 0; u < ncol; ++u) {
        for (int k = 0; k < nrow; ++k) {
            const bool baixa = k < h;
            const double m = static_cast<double>(baixa ? k : nrow - k);
            const double s = std::sqrt(2.0 * m * g);
            const float b = baixa ? -B[k][u] : B[k][u];
            P[k][u] = static_cast<float>(static_cast<double>(b) * s);
            const float a = baixa ? A[k][u] : -A[k][u];
            Q[k][u] = static_cast<float>(static_cast<double>(a) * s);
        }
    }
}

namespace {

// Row index of a corner frequency: the single-precision quotient truncated
// toward zero. A NaN quotient counts as row 0 and a huge or infinite one
// saturates, so no float-to-integer conversion goes out of range; the limit
// lies far beyond any grid, so in-range rows are unaffected. It is the rule
// of a wavelet's sample shift (NaN to 0, saturation, truncation toward zero)
// with other bounds: +-1e12 (999999995904 as a float) in 64 bits, not the int
// range. A ramp's values depend on its far corner (k - i1 + 1)/(i2 - i1 + 1),
// so the bound is part of the result and stays as it is.
long long indice_canto(float q) {
    const long long limite = static_cast<long long>(1.0e12f);
    return interno::trunca_saturada<long long>(q, -limite, limite);
}

// Clamp a row index to 0 .. n.
long long dentro(long long i, long long n) { return i < 0 ? 0 : (i > n ? n : i); }

}  // namespace

// Band-pass taper into column 0 of T1 and T2: 0 below f1, a linear rise to 1
// between f1 and f2, 1 up to f3, a linear fall between f3 and f4 and 0 from
// f4 to the middle row; the upper half mirrors the lower, row k taking row
// n-1-k. Every segment is kept to rows 0 .. n-1.
void operacao::filtrosinc(int n, float df, float f1, float f2, float f3, float f4, float** T1,
                          float** T2) {
    if (n <= 0) return;
    const long long i1 = indice_canto(f1 / df);
    const long long i2 = indice_canto(f2 / df);
    const long long i3 = indice_canto(f3 / df);
    const long long i4 = indice_canto(f4 / df);
    const long long nn = n;
    const long long half = n / 2;

    auto poe = [&](long long k, float v) {
        T1[k][0] = v;
        T2[k][0] = v;
    };

    // Rows 0 .. i1-1: stop band below f1.
    for (long long k = 0, fim = dentro(i1, nn); k < fim; ++k) poe(k, 0.0f);
    // Rows i1 .. i2-1: rising ramp (k - i1 + 1)/(i2 - i1 + 1), strictly
    // between 0 and 1.
    for (long long k = dentro(i1, nn), fim = dentro(i2, nn); k < fim; ++k)
        poe(k, static_cast<float>(k - i1 + 1) / static_cast<float>(i2 - i1 + 1));
    // Rows i2 .. i3-1: pass band.
    for (long long k = dentro(i2, nn), fim = dentro(i3, nn); k < fim; ++k) poe(k, 1.0f);
    // Rows i3 .. i4-1: falling ramp (i4 - k)/(i4 - i3 + 1).
    for (long long k = dentro(i3, nn), fim = dentro(i4, nn); k < fim; ++k)
        poe(k, static_cast<float>(i4 - k) / static_cast<float>(i4 - i3 + 1));
    // Rows i4 .. half-1: stop band above f4.
    for (long long k = dentro(i4, nn), fim = dentro(half, nn); k < fim; ++k) poe(k, 0.0f);

    // Negative frequencies mirror the positive ones.
    for (long long k = half; k < nn; ++k) {
        T1[k][0] = T1[nn - 1 - k][0];
        T2[k][0] = T2[nn - 1 - k][0];
    }
}
