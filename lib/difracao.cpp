// Synthetic shot gathers of point diffractors.
//
// One source and a line of receivers stand on the surface (row 0) of a
// gridded model with square cells of side dh. Every diffractor sends back a
// zero-phase Ricker pulse centred at the straight-ray diffraction time
// T = d1/v + d2/v (d1: source leg, d2: receiver leg), scaled by the
// diffractor's strength and by the spherical spreading 1/(4*pi*d) of each leg.
//
//  - scattershotnmo: diffractors are the cells where the model differs from
//    the background (scattering value 1 - vel/vel0); travel times use the RMS
//    velocity of the column down to the diffractor; each trace is assigned.
//  - scattershotnmoab: the same, with an aperture around each receiver, and the
//    pulses are added into the caller's gather.
//  - scattershotnmo1: a single diffractor at a given cell, with the velocity
//    of that cell; its amplitude is first divided, in the caller's variable,
//    by the squared velocity of the cell.
//
// The three members differ on purpose in how some quantities are rounded
// (single or double precision); each routine below keeps its own rule.
//
// Guards common to all three:
//  - a receiver column tr*drec is formed in 64 bits and offsets are squared in
//    double precision, which is exact for every offset whose int square fits
//    an int, so large source or receiver columns cannot overflow;
//  - a diffractor whose source or receiver leg has zero length (it lies in
//    row 0 under the source or under the receiver) has an infinite spreading
//    factor; it is left out of that trace instead of filling it with inf/NaN;
//  - a negative sample count writes no sample and allocates nothing.
#include "LIBOP0.h"
#include "interno.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using interno::pi_simples;

// Spherical spreading 1/(4*pi*d) of a leg of length d: the product and the
// quotient in double, stored as single.
inline float espalhamento(float d, double quatropi) {
    return static_cast<float>(1.0 / (static_cast<double>(d) * quatropi));
}

// Diffraction time T = d1/v + d2/v and amplitude A = (g1*g2)*s of a
// diffractor of strength s whose legs d1, d2 spread by g1, g2, as the two
// grid-driven members form them. (scattershotnmo1 forms its amplitude as
// (g1*ampdif)*g2, a different rounding, and keeps its own.)
inline void tempo_amplitude(float d1, float d2, float v, float s, double quatropi, float& T,
                            float& A) {
    T = d1 / v + d2 / v;
    const float g1 = espalhamento(d1, quatropi);
    const float g2 = espalhamento(d2, quatropi);
    A = (g1 * g2) * s;
}

// Gaussian envelope exp(-(pi*fm*tau)^2) of the pulse of the two grid-driven
// members: pfm*tau in single, squared and exponentiated in double, stored as
// single. (scattershotnmo1 forms (pi*tau)*fm, a different rounding.)
inline float envoltoria(float pfm, float tau) {
    const double p = static_cast<double>(pfm * tau);
    return static_cast<float>(std::exp(-(p * p)));
}

// Square of an integer offset, exact while it is below 2^53.
inline double quadrado(long long d) {
    const double x = static_cast<double>(d);
    return x * x;
}

// Number of samples a member may touch: a negative count is none.
inline std::size_t amostras(int nt) { return nt > 0 ? static_cast<std::size_t>(nt) : 0; }

// Scattering grid, RMS velocity grid and diffractor list shared by
// scattershotnmo and scattershotnmoab. Returns the number of diffractors;
// ixl and izl receive each diffractor's column and row in list order.
int prepara_difratores(int nx, int nz, float** vel, float** vel0, float** vrms, float** scat,
                       float** lista, std::vector<int>& ixl, std::vector<int>& izl) {
    // Scattering value of every cell; any nonzero value (NaN included: a
    // comparison with NaN is never equal) marks a diffractor.
    int n = 0;
    if (nx >= 1 && nz >= 1) {
        for (int r = 0; r < nz; ++r)
            for (int c = 0; c < nx; ++c) {
                scat[r][c] = 1.0f - vel[r][c] / vel0[r][c];
                if (scat[r][c] != 0.0f) ++n;
            }
    }

    // RMS velocity from the surface down: running sum of squared velocities,
    // each square and addition in double, the sum kept in single precision.
    for (int c = 0; c < nx; ++c) {
        float s = 0.0f;
        for (int r = 0; r < nz; ++r) {
            const double v = static_cast<double>(vel[r][c]);
            s = static_cast<float>(static_cast<double>(s) + v * v);
            vrms[r][c] = std::sqrt(s / static_cast<float>(r + 1));
        }
    }

    // Diffractor list, column by column and, within a column, top to bottom.
    ixl.assign(static_cast<std::size_t>(n) + 1, 0);
    izl.assign(static_cast<std::size_t>(n) + 1, 0);
    int k = 0;
    for (int c = 0; c < nx; ++c)
        for (int r = 0; r < nz; ++r) {
            if (scat[r][c] != 0.0f) {
                lista[k][0] = static_cast<float>(c);
                lista[k][1] = static_cast<float>(r);
                lista[k][2] = scat[r][c];
                ixl[k] = c;
                izl[k] = r;
                ++k;
            }
        }
    return n;
}

// Receiver column of trace tr for the two grid-driven members: tr and drec
// converted to single precision, their product truncated toward zero. The
// product of two ints is below 2^63 in magnitude, so the 64-bit truncation is
// always defined.
inline long long coluna_receptor_simples(int tr, int drec) {
    return static_cast<long long>(static_cast<float>(tr) * static_cast<float>(drec));
}

// Leg length dh*sqrt(dx^2 + dz^2): sum of integer squares, root and product by
// dh in double, stored in single precision.
inline float perna_dupla(float dh, long long dx, long long dz) {
    return static_cast<float>(static_cast<double>(dh) *
                              std::sqrt(quadrado(dx) + quadrado(dz)));
}

// Whether a diffractor at column ix, row iz lies in the aperture of the
// receiver at column xr. The window is [max(xr - a, 0), min(xr + a, nx - 1)]
// with half-width a = trunc(iz * tan(aperture)). Since ix is a column of the
// grid, the cuts at 0 and nx - 1 never change which columns fall inside it, so
// the test is |ix - xr| <= a; a negative a (negative tangent) leaves the window
// empty. The half-width is kept in double: near 90 degrees it exceeds any int.
// A NaN aperture admits nothing.
inline bool na_abertura(int ix, int iz, long long xr, double tga) {
    const double a = std::trunc(static_cast<double>(iz) * tga);
    if (!(a >= 0.0)) return false;
    const long long dx = static_cast<long long>(ix) - xr;
    const double afast = static_cast<double>(dx < 0 ? -dx : dx);
    return afast <= a;
}

}  // namespace

void operacao::scattershotnmo(int* nx, int* nz, float** vel, float** vel0, float** vrms,
                              int* ixs, float* dh, int* drec, float* fm, float* dt,
                              float** sismo, int* nt, int* nscat, int* ntr, float** scat,
                              float** lista) {
    const float pi = pi_simples();
    const double quatropi = static_cast<double>(pi) * 4.0;

    std::vector<int> ixl, izl;
    const int n = prepara_difratores(*nx, *nz, vel, vel0, vrms, scat, lista, ixl, izl);
    *nscat = n;

    const int ntrace = *ntr;
    const std::size_t ns = amostras(*nt);
    if (ntrace < 1 || ns == 0) return;

    const float h2 = *dh * *dh;
    const float pfm = pi * *fm;
    const float c2 = (((2.0f * pi) * pi) * *fm) * *fm;
    const float dtt = *dt;
    std::vector<float> acum(ns);

    for (int tr = 0; tr < ntrace; ++tr) {
        for (std::size_t j = 0; j < ns; ++j) acum[j] = 0.0f;
        const long long xr = coluna_receptor_simples(tr, *drec);

        for (int k = 0; k < n; ++k) {
            const int ix = ixl[k];
            const int iz = izl[k];
            // Leg lengths from the single-precision squares of the offsets.
            const float a1 = static_cast<float>(quadrado(static_cast<long long>(ix) - *ixs));
            const float a2 = static_cast<float>(quadrado(static_cast<long long>(ix) - xr));
            const float b = static_cast<float>(quadrado(iz));
            const float d1 = std::sqrt(a1 * h2 + b * h2);
            const float d2 = std::sqrt(a2 * h2 + b * h2);
            if (d1 == 0.0f || d2 == 0.0f) continue;  // zero leg: infinite spreading

            float T, A;
            tempo_amplitude(d1, d2, vrms[iz][ix], scat[iz][ix], quatropi, T, A);

            for (std::size_t j = 0; j < ns; ++j) {
                const float tau = static_cast<float>(j) * dtt - T;
                const float e = envoltoria(pfm, tau);
                acum[j] += (e * A) * (1.0f - (c2 * tau) * tau);
            }
        }

        for (std::size_t j = 0; j < ns; ++j) sismo[j][tr] = acum[j];
    }
}

void operacao::scattershotnmoab(int* nx, int* nz, float** vel, float** vel0, float** vrms,
                                int* ixs, float* dh, int* drec, float* fm, float* dt,
                                float** sismo, int* nt, int* nscat, int* ntr, float** scat,
                                float** lista, float* abertura) {
    std::vector<int> ixl, izl;
    const int n = prepara_difratores(*nx, *nz, vel, vel0, vrms, scat, lista, ixl, izl);
    *nscat = n;

    // pi, its single-precision square (9.869605f) and 4*pi in double
    // (12.566370964050293), formed as the other two members form them.
    const float pi = pi_simples();
    const float pi2 = pi * pi;
    const double quatropi = static_cast<double>(pi) * 4.0;

    const int ntrace = *ntr;
    if (ntrace < 1) return;
    // Aperture angle to radians in single precision, its tangent in double.
    const float theta = (*abertura * pi) / 180.0f;
    const double tga = std::tan(static_cast<double>(theta));

    const std::size_t ns = amostras(*nt);
    if (ns == 0) return;

    const float pfm = pi * *fm;
    const float c = *fm * (pi2 * *fm);
    const float dtt = *dt;
    std::vector<float> pulso(ns);

    for (int tr = 0; tr < ntrace; ++tr) {
        const long long xr = coluna_receptor_simples(tr, *drec);

        for (int k = 0; k < n; ++k) {
            const int ix = ixl[k];
            const int iz = izl[k];
            if (!na_abertura(ix, iz, xr, tga)) continue;

            const float d1 = perna_dupla(*dh, static_cast<long long>(ix) - *ixs, iz);
            const float d2 = perna_dupla(*dh, static_cast<long long>(ix) - xr, iz);
            if (d1 == 0.0f || d2 == 0.0f) continue;  // zero leg: infinite spreading

            float T, A;
            tempo_amplitude(d1, d2, vrms[iz][ix], scat[iz][ix], quatropi, T, A);

            for (std::size_t j = 0; j < ns; ++j) {
                const float tau = static_cast<float>(j) * dtt - T;
                const float e = envoltoria(pfm, tau);
                const float q =
                    static_cast<float>(1.0 - 2.0 * static_cast<double>((c * tau) * tau));
                pulso[j] = (e * A) * q;
            }
            for (std::size_t j = 0; j < ns; ++j) sismo[j][tr] = sismo[j][tr] + pulso[j];
        }
    }
}

void operacao::scattershotnmo1(int& nx, int& nz, float** vel, int& ixd, int& izd,
                               float** velcopia, int& ixs, float& dh, int& drec, float& fm,
                               float& dt, float** sismo, int& nt, int& ntr, float& ampdif,
                               float** /*naousado*/, float* trab, float* pulso) {
    const float pi = pi_simples();
    const float pi2 = pi * pi;
    const double quatropi = static_cast<double>(pi) * 4.0;

    for (int c = 0; c < nx; ++c)
        for (int r = 0; r < nz; ++r) velcopia[r][c] = vel[r][c];

    // A diffractor outside the grid has no velocity: its amplitude is left as
    // it is and it contributes nothing, so every trace is written as zeros.
    const bool dentro = ixd >= 0 && ixd < nx && izd >= 0 && izd < nz;
    if (dentro) {
        const float u = vel[izd][ixd];
        ampdif = ampdif / (u * u);
    }

    const int ntrace = ntr;
    if (ntrace <= 0) return;
    const std::size_t ns = amostras(nt);

    for (int tr = 0; tr < ntrace; ++tr) {
        for (std::size_t j = 0; j < ns; ++j) trab[j] = 0.0f;
        const long long xr = static_cast<long long>(tr) * drec;

        float d1 = 0.0f, d2 = 0.0f;
        if (dentro) {
            d1 = perna_dupla(dh, static_cast<long long>(ixd) - ixs, izd);
            d2 = perna_dupla(dh, static_cast<long long>(ixd) - xr, izd);
        }
        if (d1 == 0.0f || d2 == 0.0f) {
            // No diffractor, or a zero leg with infinite spreading: a silent trace.
            for (std::size_t j = 0; j < ns; ++j) pulso[j] = 0.0f;
        } else {
            const float v = velcopia[izd][ixd];
            const float T = d1 / v + d2 / v;
            const float g1 = espalhamento(d1, quatropi);
            const float g2 = espalhamento(d2, quatropi);
            const float A = (g1 * ampdif) * g2;

            for (std::size_t j = 0; j < ns; ++j) {
                const float tau = static_cast<float>(j) * dt - T;
                const double p = static_cast<double>((pi * tau) * fm);
                const float e = static_cast<float>(std::exp(-(p * p)));
                const float q = static_cast<float>(
                    1.0 - 2.0 * static_cast<double>((((tau * pi2) * tau) * fm) * fm));
                pulso[j] = (e * A) * q;
            }
        }

        for (std::size_t j = 0; j < ns; ++j) sismo[j][tr] = pulso[j];
    }
}
