// Damping profiles and tapers of the absorbing border: 1 over the model, a
// Gaussian decay exp(-(d*alfa)^2) across the border; and the attenuation
// table exp(-pi*p*j/q) by row.
#include "LIBOP0.h"
#include "interno.h"

#include <cmath>

namespace {

// Gaussian decay at distance d into the border: d*alfa is a single-precision
// product, squared and exponentiated in double, stored as single.
inline float amortece(float d, float alfa) {
    const double x = static_cast<double>(d * alfa);
    return static_cast<float>(std::exp(-(x * x)));
}

// Element q of a profile of inner length N and border width nb.
// Near border: distances nb .. 1 from the outside in; far border: distances
// 0 .. nb-1 from the inside out, so it decays one step less than the near one.
inline float valor_perfil(long long q, int N, int nb, float alfa) {
    long long d;
    if (q < nb)
        d = nb - q;
    else if (q < static_cast<long long>(nb) + N)
        return 1.0f;
    else
        d = q - N - nb;
    return amortece(static_cast<float>(d), alfa);
}

// One profile of inner length N and border width nb into p[0 .. N+2nb-1].
void perfil(int N, int nb, float alfa, float* p) {
    const long long total = static_cast<long long>(N) + 2LL * nb;
    for (long long q = 0; q < total; ++q) p[q] = valor_perfil(q, N, nb, alfa);
}

using interno::pi_simples;

}  // namespace

void operacao::decaimento(int nx, int nz, int nb, float alfa, float* px, float* pz) {
    perfil(nz, nb, alfa, pz);
    perfil(nx, nb, alfa, px);
}

void operacao::decaimento3d(int ni, int nj, int nk, int nb, float alfa, float* p1, float* p2,
                            float* p3) {
    perfil(nj, nb, alfa, p2);
    perfil(ni, nb, alfa, p1);
    perfil(nk, nb, alfa, p3);
}

// Taper over the whole padded grid of (nrow + 2nb) x (ncol + 2nb) cells. Along
// the border strips it is the damping profile of the other axis; in the
// corners it decays with the distance r = sqrt(2nb^2 - a^2 - b^2), a and b
// counted from the grid's outer edges.
void operacao::decaimento_old(int ncol, int nrow, int nb, float alfa, float** m) {
    const long long NR = static_cast<long long>(nrow) + 2LL * nb;
    const long long NC = static_cast<long long>(ncol) + 2LL * nb;
    if (NR <= 0 || NC <= 0) return;
    // The middle classes reach one index past the inner grid (nb + nrow,
    // nb + ncol): the far border's first element, which is 1 in a profile too.
    const long long fim_linha = static_cast<long long>(nb) + nrow;
    const long long fim_coluna = static_cast<long long>(nb) + ncol;
    const long long nb2 = static_cast<long long>(nb) * nb;
    for (long long j = 0; j < NR; ++j) {
        const bool linha_meio = j >= nb && j <= fim_linha;
        const long long a = (j < nb) ? j : NR - j;
        for (long long i = 0; i < NC; ++i) {
            const bool coluna_meio = i >= nb && i <= fim_coluna;
            float v;
            if (linha_meio && coluna_meio) {
                v = 1.0f;
            } else if (coluna_meio) {
                v = valor_perfil(j, nrow, nb, alfa);
            } else if (linha_meio) {
                v = valor_perfil(i, ncol, nb, alfa);
            } else {
                const long long b = (i < nb) ? i : NC - i;
                const float r = std::sqrt(static_cast<float>(2LL * nb2 - a * a - b * b));
                v = amortece(r, alfa);
            }
            m[j][i] = v;
        }
    }
}

// Attenuation table: every element of row j holds expf(-pi*p*j/q).
void operacao::absorve(int ncol, int nrow, float p, float q, float** m) {
    if (ncol <= 0) return;
    const float pi = pi_simples();
    const float g = ((0.0f - pi) / q) * p;
    for (int j = 0; j < nrow; ++j) {
        // Row 0 and p = 0 carry no attenuation; with q = 0 the rate g is
        // infinite and 0*g would be NaN instead of the exponent 0.
        const float x = (j == 0 || p == 0.0f) ? 0.0f : static_cast<float>(j) * g;
        m[j][0] = std::exp(x);
    }
    for (int j = 0; j < nrow; ++j)
        for (int i = 1; i < ncol; ++i) m[j][i] = m[j][0];
}
