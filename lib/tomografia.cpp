// Travel-time tomography bookkeeping: the coarse cells (elements) a velocity
// grid is cut into, the ray points that fall in each element, and the linear
// system "path length in each element times its slowness = travel time" built
// from the rays that reached the surface.
#include "LIBOP0.h"
#include "interno.h"

#include <cmath>
#include <iostream>

namespace {

// A record field read as a grid index: its truncation when the value is a
// finite non-negative number that fits an int, otherwise false (the field
// cannot name a row or column and nothing is written through it). The int
// rule is the library's validity-checking truncation; a negative value, even
// one above -1 that would truncate to 0, names no index here.
bool indice(float v, int& i) {
    if (!(v >= 0.0f)) return false;
    return interno::trunca_int(v, i);
}

// Counts passed by pointer; a missing one counts as nothing.
inline int contagem(const int* p) { return p ? *p : 0; }

void cabecalho_elementos(long long n) {
    std::cout << "\nMODULO PARA REDUCAO DO NUMERO DE ELEMENTOS (CELULAS)\n";
    std::cout << " Numero de elementos = " << n << std::endl;
}

}  // namespace

void operacao::upaelementos(int ncol, int nrow, float** vel, float** velc, float** el, int b1,
                            int b2) {
    // Whole blocks across and down; the last columns and rows that do not fill a
    // block belong to no element. The count printed is the product of the two
    // quotients, whatever their sign; a block size of zero counts as no block,
    // and only positive counts make elements.
    long long nx = b1 != 0 ? static_cast<long long>(ncol) / b1 : 0;
    long long nz = b2 != 0 ? static_cast<long long>(nrow) / b2 : 0;
    cabecalho_elementos(nx * nz);
    if (nx <= 0 || nz <= 0) nx = nz = 0;

    for (long long iz = 0; iz < nz; ++iz) {
        for (long long ix = 0; ix < nx; ++ix) {
            float* r = el[iz * nx + ix];
            r[0] = static_cast<float>(iz * nx + ix);
            r[1] = static_cast<float>(ix * b1);
            r[2] = static_cast<float>((ix + 1) * b1);
            r[3] = static_cast<float>(iz * b2);
            r[4] = static_cast<float>((iz + 1) * b2);
        }
    }

    // Harmonic mean of each block: the count of its cells over the sum of their
    // slownesses, so slow cells weigh as they do on a ray's travel time.
    for (long long ix = 0; ix < nx; ++ix) {
        for (long long iz = 0; iz < nz; ++iz) {
            float s = 0.0f;
            long long n = 0;
            for (long long c = ix * b1; c < (ix + 1) * b1; ++c) {
                for (long long r = iz * b2; r < (iz + 1) * b2; ++r) {
                    s = static_cast<float>(static_cast<double>(s) + 1.0 / vel[r][c]);
                    ++n;
                }
            }
            velc[iz][ix] = s / static_cast<float>(n);
            velc[iz][ix] = 1.0f / velc[iz][ix];
        }
    }

    for (long long iz = 0; iz < nz; ++iz)
        for (long long ix = 0; ix < nx; ++ix) el[iz * nx + ix][5] = velc[iz][ix];
}

void operacao::downelementos(int nbx, int nbz, float** vel, float** el, int, int) {
    // The product is printed whatever the signs; negative counts describe no
    // element, so only two positive counts write anything.
    cabecalho_elementos(static_cast<long long>(nbx) * nbz);
    const long long n = (nbx > 0 && nbz > 0) ? static_cast<long long>(nbx) * nbz : 0;

    for (long long k = 0; k < n; ++k) {
        const float* e = el[k];
        int c0, c1, r0, r1;
        if (!indice(e[1], c0) || !indice(e[2], c1) || !indice(e[3], r0) || !indice(e[4], r1))
            continue;
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) vel[r][c] = e[5];
    }
}

void operacao::mapeiaraio(int* npts, int* nel, int* ner, float** pts, float** el, float** er,
                          float** lenmat) {
    const int np = contagem(npts);
    const int ne = contagem(nel);
    std::cout << "NEL = " << ne << std::endl;

    // Elements outer, ray points inner: the records of one element come
    // together, in the order of the ray points.
    long long n = 0;
    for (int e = 0; e < ne; ++e) {
        const float* b = el[e];
        for (int k = 0; k < np; ++k) {
            const float* p = pts[k];
            const float z = p[5], x = p[6];
            if (!(b[3] <= z && z < b[4] && b[1] <= x && x < b[2])) continue;
            float* r = er[n++];
            r[0] = static_cast<float>(e);
            r[1] = p[2];
            r[2] = p[4];
            std::cout << r[0] << "\t" << r[1] << "\t" << r[2] << std::endl;
            // Path length of this ray inside this element.
            int raio;
            if (indice(r[1], raio)) lenmat[e][raio] = lenmat[e][raio] + r[2];
        }
    }
    if (ner) *ner = static_cast<int>(n);
}

void operacao::montamatriz(int*, int* nel, int* nray, int* nreg1, int* nreg2, float** reg1,
                           float** reg2, float** saida, float** mat, float* tvec, int* neq) {
    std::cout << "\nMODULO MONTAGEM DA MATRIZ RAIO X ELEMENTOS X L\n";
    const int n1 = contagem(nreg1);
    const int n2 = contagem(nreg2);

    // Join each arrival with the element-ray records of its ray.
    long long t = 0;
    for (int i = 0; i < n1; ++i) {
        const float* a = reg1[i];
        for (int j = 0; j < n2; ++j) {
            const float* b = reg2[j];
            if (!(a[0] == b[1]) || b[2] == 0.0f) continue;
            float* s = saida[t++];
            s[0] = a[0];
            s[1] = b[0];
            s[2] = b[2];
            s[3] = a[2];
            s[4] = a[1];
        }
    }
    std::cout << " Numero de registros reg1 =" << n1 << std::endl;
    std::cout << " Numero de registros reg2 =" << n2 << std::endl;
    std::cout << " Numero de registros saida =" << t << std::endl << std::endl;
    std::cout << " Numero de elementos =" << contagem(nel) << std::endl;
    std::cout << " Numero de raios =" << contagem(nray) << std::endl;

    // One equation per run of records of the same ray: its first record sets
    // the entry of its element, every later one adds to its element's entry.
    long long w = -1;
    for (long long k = 0; k < t; ++k) {
        const float* s = saida[k];
        const bool abre = (k == 0) || !(s[0] == saida[k - 1][0]);
        if (abre) {
            ++w;
            tvec[w] = s[4];
        }
        int elemento;
        if (!indice(s[1], elemento)) continue;
        if (abre)
            mat[w][elemento] = s[2];
        else
            mat[w][elemento] = mat[w][elemento] + s[2];
    }
    const long long equacoes = w + 1;
    std::cout << " Numero de equacoes = " << equacoes << std::endl;
    if (neq) *neq = static_cast<int>(equacoes);
}
