// Ray tracing through a gridded velocity model: a fan of rays shot upward from
// one point to a target row (rt), and the two-point shooting search that
// narrows such fans until a ray lands on a receiver or a source (rt2pshotrec).
//
// Coordinates are in grid cells, X along columns and Z along rows (depth, growing
// downward); angles are measured from the horizontal. A ray with angle > 0 steps
// up and to the left, one with angle <= 0 to the right (and up when < 0).
#include "LIBOP0.h"
#include "interno.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

namespace {

using interno::pi_simples;

// Number of cells of an ncol x nrow grid, 0 for an empty grid.
inline long long celulas(int ncol, int nrow) {
    if (ncol <= 0 || nrow <= 0) return 0;
    return static_cast<long long>(ncol) * static_cast<long long>(nrow);
}

// Rays in the fan theta0, theta0 + dtheta, ... up to theta1 (exclusive):
// trunc((theta1 - theta0)/dtheta) in single precision. An empty, reversed or
// non-finite fan (a step of zero or NaN) has no ray. This is a count, not the
// library's saturating truncation: an infinite quotient gives no ray instead
// of the largest count, and anything below one ray gives none.
long long tamanho_leque(float theta0, float theta1, float dtheta) {
    const float q = (theta1 - theta0) / dtheta;
    if (!std::isfinite(q) || !(q >= 1.0f)) return 0;
    if (q >= 1.0e18f) return 1000000000000000000LL;
    return static_cast<long long>(q);
}

// Counts one call of the tracer leaves behind.
struct Contagens {
    long long npts = 0;   // ray-point records written
    long long narr = 0;   // arrival records written
    long long nrays = 0;  // rays traced and recorded
    bool completo = true; // every ray of the fan fitted into the record lists
};

// Row k of a caller's record list.
struct ListaDeLinhas {
    float** l;
    float* operator[](long long k) const { return l[k]; }
};

// Record list of the shooting search, `largura` floats per record in one
// block that grows as rows are reached (the tracer writes rows in order and
// never past the capacity it is given), so memory follows what the passes use.
struct ListaCrescente {
    std::vector<float>* b;
    int largura;
    float* operator[](long long k) const {
        const size_t fim = static_cast<size_t>(k + 1) * largura;
        if (fim > b->size()) b->resize(std::max(fim, 2 * b->size()));
        return b->data() + static_cast<size_t>(k) * largura;
    }
};

// The tracer proper. pts and arr receive at most cap_pts and cap_arr records;
// a ray whose records would not fit ends the fan (completo = false) and is not
// recorded. Prints the sum over the recorded rays of n(n+1)/2, n a ray's steps.
template <class Lista>
Contagens tracar(int ncol, int nrow, int ix0, int iz0, int izend, float ds, float h,
                 float dtheta, float theta0, float theta1, float** vel, Lista pts,
                 Lista arr, long long cap_pts, long long cap_arr) {
    Contagens c;
    const float pi = pi_simples();
    const long long ncel = celulas(ncol, nrow);

    // The fan never holds more rays than the grid has cells.
    const long long pedidos = tamanho_leque(theta0, theta1, dtheta);
    long long nraios = std::min(pedidos, std::min(ncel, static_cast<long long>(INT_MAX)));
    if (nraios < pedidos) c.completo = false;

    long long u = 0;
    if (nraios > 0) {
        // Slowness, and its central differences across rows (gz) and columns (gx).
        std::vector<float> S(static_cast<size_t>(ncel));
        for (int r = 0; r < nrow; ++r)
            for (int k = 0; k < ncol; ++k)
                S[static_cast<size_t>(r) * ncol + k] = 1.0f / vel[r][k];
        std::vector<float> gz(static_cast<size_t>(ncel), 0.0f);
        std::vector<float> gx(static_cast<size_t>(ncel), 0.0f);
        auto at = [ncol](int r, int k) { return static_cast<size_t>(r) * ncol + k; };
        for (int i = 1; i <= nrow - 2; ++i) {
            for (int j = 1; j <= ncol - 2; ++j) {
                const float dz = S[at(i + 1, j)] - S[at(i - 1, j)];
                const float dx = S[at(i, j + 1)] - S[at(i, j - 1)];
                gz[at(i, j)] = static_cast<float>(static_cast<double>(dz) * 0.5 / h);
                gx[at(i, j)] = static_cast<float>(static_cast<double>(dx) * 0.5 / h);
            }
        }
        // The outermost rows and columns have no central difference; they repeat
        // the nearest interior value, so the gradient continues its trend to the
        // edge (zero when the grid has no interior).
        if (nrow >= 3 && ncol >= 3) {
            for (int i = 0; i < nrow; ++i) {
                for (int j = 0; j < ncol; ++j) {
                    if (i > 0 && i < nrow - 1 && j > 0 && j < ncol - 1) continue;
                    const size_t o = at(std::clamp(i, 1, nrow - 2), std::clamp(j, 1, ncol - 2));
                    gz[at(i, j)] = gz[o];
                    gx[at(i, j)] = gx[o];
                }
            }
        }

        // Points of the current ray: room for ncel points, so at most ncel-1 steps.
        const long long max_passos = ncel - 1;
        std::vector<float> X(static_cast<size_t>(ncel)), Z(static_cast<size_t>(ncel));
        const float fzend = static_cast<float>(izend);
        const float fncol = static_cast<float>(ncol);
        const float fnrow = static_cast<float>(nrow);
        const double dds = ds, dh = h;

        for (long long w = 0; w < nraios; ++w) {
            const float phi = static_cast<float>(w) * dtheta + theta0;
            float theta = pi * phi / 180.0f;
            float T = 0.0f;
            X[0] = static_cast<float>(ix0);
            Z[0] = static_cast<float>(iz0);
            long long s = 0;
            bool no_alvo = false;  // stopped on the target row or through a side
            for (;;) {
                const float x = X[s], z = Z[s];
                if (!(z > fzend && 0.0f < x && x < fncol)) {
                    no_alvo = true;
                    break;
                }
                // Left the grid through its top or bottom, or out of room.
                if (!(z >= 0.0f && z < fnrow)) break;
                if (s >= max_passos) break;

                // z and x lie inside the grid here (tested above), so their
                // truncations are cell indices and need no guard.
                int cz = (s == 0) ? iz0 : static_cast<int>(z);
                int cx = (s == 0) ? ix0 : static_cast<int>(x);
                cz = std::clamp(cz, 0, nrow - 1);
                cx = std::clamp(cx, 0, ncol - 1);
                // Neighbours beyond the edge repeat the edge cell.
                const int rb = std::min(cz + 1, nrow - 1), ra = std::max(cz - 1, 0);
                const int kd = std::min(cx + 1, ncol - 1), ke = std::max(cx - 1, 0);

                const float vm = (vel[rb][cx] + vel[ra][cx] + vel[cz][kd] + vel[cz][ke]) * 0.25f;
                const float gr = (gz[at(rb, cx)] + gz[at(ra, cx)] + gz[at(cz, kd)] +
                                  gz[at(cz, ke)]) * 0.25f;
                const float gc = (gx[at(rb, cx)] + gx[at(ra, cx)] + gx[at(cz, kd)] +
                                  gx[at(cz, ke)]) * 0.25f;

                const double sn = std::sin(static_cast<double>(theta));
                const double cs = std::cos(static_cast<double>(theta));
                // Slowness gradient along the ray, and the bending it causes: a
                // second-order step of d2r/ds2 = v (grad S - (grad S . t) t).
                const float p = static_cast<float>(static_cast<double>(gc) * cs +
                                                   static_cast<double>(gr) * sn);
                const double curvx = (static_cast<double>(gc) - cs * static_cast<double>(p)) *
                                     (0.5 * static_cast<double>(vm)) * dds;
                const double curvz = (0.5 * static_cast<double>(vm)) *
                                     (static_cast<double>(gr) - static_cast<double>(p) * sn) * dds;
                // For an angle > 0 the ray travels against (cos, sin): the straight
                // part changes sign, the bending (even in the direction) does not.
                double dX, dZ;
                if (theta > 0.0f) {
                    dX = (-cs + curvx) * dds / dh;
                    dZ = (-sn + curvz) * dds / dh;
                } else {
                    dX = (cs + curvx) * dds / dh;
                    dZ = (sn + curvz) * dds / dh;
                }
                X[s + 1] = static_cast<float>(static_cast<double>(x) + dX);
                Z[s + 1] = static_cast<float>(static_cast<double>(z) + dZ);

                const float ddx = X[s + 1] - x;
                const float ddz = Z[s + 1] - z;
                if (ddx != 0.0f)
                    theta = std::atan(ddz / ddx);
                else
                    theta = 0.5f * pi;

                T = T + ds / vm;
                ++s;
            }
            const long long n = s;
            const float xf = X[n], zf = Z[n];
            const bool chegou = no_alvo && n > 0 && std::isfinite(xf) && std::isfinite(zf) &&
                                zf <= fzend && 0.0f < xf && xf < fncol;

            if (n > cap_pts - c.npts || (chegou && c.narr >= cap_arr)) {
                c.completo = false;
                break;
            }
            if (chegou) {
                float* a = arr[c.narr++];
                a[0] = static_cast<float>(w);
                a[1] = T;
                a[2] = xf;
            }
            const float final_graus =
                static_cast<float>(static_cast<double>(theta) * 180.0 / static_cast<double>(pi));
            for (long long k = 0; k < n; ++k) {
                float* r = pts[c.npts++];
                r[0] = static_cast<float>(ix0);
                r[1] = static_cast<float>(iz0);
                r[2] = static_cast<float>(w);
                r[3] = phi;
                r[4] = ds;
                r[5] = Z[k];
                r[6] = X[k];
                r[7] = final_graus;
            }
            u += n * (n + 1) / 2;
            ++c.nrays;
        }
    }
    std::cout << u << std::endl;
    return c;
}

// Straight-line aim from the point (ix0, iz0) to the target (xt, zt), degrees.
// A target straight above the point is aimed at vertically.
float angulo_mira(int ix0, int iz0, int xt, int zt, float pi) {
    if (ix0 == xt) return 90.0f;
    const double q = static_cast<double>(static_cast<long long>(iz0) - zt) /
                     static_cast<double>(static_cast<long long>(ix0) - xt);
    return static_cast<float>(std::atan(q) * 180.0 / static_cast<double>(pi));
}

}  // namespace

void operacao::rt(int ncol, int nrow, int ix0, int iz0, int izend, int* npts, int* narr,
                  float ds, float h, float dtheta, float theta0, float theta1, float** vel,
                  float** pts, float** arr, int* npts2, int* narr2, int* nrays) {
    const Contagens c = tracar(ncol, nrow, ix0, iz0, izend, ds, h, dtheta, theta0, theta1, vel,
                               ListaDeLinhas{pts}, ListaDeLinhas{arr}, INT_MAX, INT_MAX);
    *npts = *npts2 = static_cast<int>(c.npts);
    *narr = *narr2 = static_cast<int>(c.narr);
    *nrays = static_cast<int>(c.nrays);
}

void operacao::rt2pshotrec(int ncol, int nrow, int ix0, int iz0, int ixr, int izr, int ixs,
                           int izs, float ds, float h, float dtheta, float** vel, float** rec2p,
                           float half, float tol) {
    const float pi = pi_simples();

    // Room of the record lists: a first-pass fan of F rays, 1000 times the
    // steps D along the model's diagonal. Computed in 64 bits; a fan or a
    // diagonal that is not a positive finite number leaves no room at all.
    long long N = 0;
    {
        const float A = angulo_mira(ix0, iz0, ixr, izr, pi);
        const float F = ((A + half) - (A - half)) / dtheta;
        const float a = static_cast<float>(ncol) * h;
        const float b = static_cast<float>(nrow) * h;
        const double D = std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b) /
                         static_cast<double>(ds);
        if (std::isfinite(F) && F >= 1.0f && std::isfinite(D) && D >= 1.0) {
            const double Fi = std::trunc(static_cast<double>(F));
            const double Di = std::trunc(D);
            const double prod = Fi * 1000.0 * Di;
            N = (prod >= static_cast<double>(INT_MAX))
                    ? INT_MAX
                    : static_cast<long long>(Fi) * 1000LL * static_cast<long long>(Di);
        }
    }
    std::vector<float> bpts, barr;
    const ListaCrescente pts{&bpts, 8}, arr{&barr, 3};
    const long long max_leque = std::min(celulas(ncol, nrow), static_cast<long long>(INT_MAX));

    // One search: fans centred on the aim, the angle step halved pass after
    // pass until the closest arrival lies within tol of the target column. The
    // search also ends when the next fan is empty or would not fit the lists, or
    // a fan did not fit; it then reports its best pass. A search without any
    // arrival leaves NaN where the ray's number, angles and time would be.
    auto busca = [&](int xt, int zt, const char* rotulo, float* rec) {
        const float A = angulo_mira(ix0, iz0, xt, zt, pi);
        float passo = dtheta;
        float a0 = A - half, a1 = A + half;
        bool achou = false;
        float melhor_erro = 0.0f;
        long long melhor_idx = -1;
        float campo_raio = 0, campo_saida = 0, campo_final = 0, campo_tempo = 0;
        for (;;) {
            const long long nf = tamanho_leque(a0, a1, passo);
            if (nf <= 0 || nf > N || nf > max_leque) break;
            const Contagens c = tracar(ncol, nrow, ix0, iz0, zt, ds, h, passo, a0, a1, vel,
                                       pts, arr, N, N);
            float m = 1e30f;
            long long best = 0;
            for (long long k = 0; k < c.narr; ++k) {
                const float d = arr[k][2] - static_cast<float>(xt);
                const float e = static_cast<float>(static_cast<double>(d) * static_cast<double>(d));
                if (e <= m) {
                    m = e;
                    best = k;
                }
            }
            const float erro =
                static_cast<float>(std::sqrt(static_cast<double>(m)) * static_cast<double>(h));
            std::cout << rotulo << erro << std::endl;

            if (c.narr > 0) {
                // Last ray-point record of the chosen ray: the one before the
                // first record of a later ray, or the last record of the pass.
                const float b = arr[best][0];
                const float seguinte = static_cast<float>(static_cast<long long>(b) + 1);
                long long idx = c.npts - 1;
                for (long long i = 0; i < c.npts; ++i) {
                    if (pts[i][2] >= seguinte) {
                        idx = i - 1;
                        break;
                    }
                }
                if (idx >= 0 && (!achou || erro <= melhor_erro)) {
                    achou = true;
                    melhor_erro = erro;
                    melhor_idx = idx;
                    campo_raio = pts[idx][2];
                    campo_saida = pts[idx][3];
                    campo_final = pts[idx][7];
                    campo_tempo = arr[best][1];
                }
            }
            passo = 0.5f * passo;
            a0 = static_cast<float>(static_cast<double>(A) - (static_cast<double>(half) - 0.5));
            a1 = static_cast<float>(static_cast<double>(A) + (static_cast<double>(half) - 0.5));
            if (erro <= tol) break;
            if (!c.completo) break;
        }
        std::cout << melhor_idx << std::endl;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        rec[0] = achou ? campo_raio : nan;
        rec[1] = static_cast<float>(ix0);
        rec[2] = static_cast<float>(iz0);
        rec[3] = static_cast<float>(xt);
        rec[4] = static_cast<float>(zt);
        rec[5] = achou ? campo_saida : nan;
        rec[6] = achou ? campo_final : nan;
        rec[7] = achou ? campo_tempo : nan;
    };

    busca(ixr, izr, " erro rec = ", rec2p[0]);
    busca(ixs, izs, " erro fonte = ", rec2p[1]);

    for (int r = 0; r < 2; ++r) {
        for (int i = 0; i < 8; ++i) std::cout << rec2p[r][i] << "  \t";
        std::cout << std::endl;
    }
}
