// Damping profiles of the absorbing border: 1 over the model, a Gaussian decay
// exp(-(d*alfa)^2) across the border.
#include "LIBOP0.h"

#include <cmath>

namespace {

// One profile of inner length N and border width nb into p[0 .. N+2nb-1].
// Near border: distances nb .. 1 from the outside in; far border: distances
// 0 .. nb-1 from the inside out, so it decays one step less than the near one.
// d*alfa is a single-precision product, squared and exponentiated in double.
void perfil(int N, int nb, float alfa, float* p) {
    const long long total = static_cast<long long>(N) + 2LL * nb;
    for (long long q = 0; q < total; ++q) {
        long long d;
        if (q < nb)
            d = nb - q;
        else if (q < static_cast<long long>(nb) + N)
            d = -1;
        else
            d = q - N - nb;
        if (d < 0) {
            p[q] = 1.0f;
        } else {
            const double x = static_cast<double>(static_cast<float>(d) * alfa);
            p[q] = static_cast<float>(std::exp(-(x * x)));
        }
    }
}

}  // namespace

void operacao::decaimento(int nx, int nz, int nb, float alfa, float* px, float* pz) {
    perfil(nz, nb, alfa, pz);
    perfil(nx, nb, alfa, px);
}
