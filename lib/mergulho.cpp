// Local dip of a grid at one point by a scan of straight trial lines.
//
// For each trial angle the grid is sampled along the line through the point,
// one sample per column over nmeio columns on each side, depths being
// interpolated linearly between the two rows that bracket them. The angle
// whose line sum is the smallest (modo 0) or the largest (modo 1) is picked,
// the last trial winning a tie.
#include "LIBOP0.h"
#include "interno.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Sample of column c at depth z (row r lies at depth r*hz). Rows i and i+1
// bracket the depth, i being its row coordinate truncated toward zero, so a
// depth less than one row above row 0 is extrapolated from rows 0 and 1.
// A depth whose row index would be negative (a line running a row or more
// above the top), or whose row coordinate is not finite (hz = 0, a runaway
// tangent) or beyond any int index, has no sample: it gives NaN, so the line
// holding it can never be picked. Unlike a tomography record index, a row
// coordinate between -1 and 0 is accepted and truncates to row 0.
float amostra(float** imagem, long long c, float z, float hz) {
    const float f = z / hz;
    int i;
    if (!(f > -1.0f) || !interno::trunca_int(f, i))
        return std::numeric_limits<float>::quiet_NaN();
    // On a row exactly: that row alone, the next one is not read.
    if (f == static_cast<float>(i)) return imagem[i][c];
    const float D = imagem[i][c];
    const float E = imagem[i + 1][c];
    return D + ((z - hz * static_cast<float>(i)) * (E - D)) / hz;
}

}  // namespace

void operacao::estimap(int& /*naousado1*/, int& /*naousado2*/, float& hx, float& hz,
                       float** imagem, float** linhas, int& ix0, int& iz0, int& nmeio,
                       int& modo, float& dang, float& ang0, float& /*naousado3*/, int& nang,
                       float& tgang, float& ang, float& soma) {
    // Every input is copied before anything is written: the result angle may
    // be the caller's own start or step variable.
    const float dx = hx;
    const float dz = hz;
    const int cx = ix0;
    const int cz = iz0;
    // A negative half-length means the point alone.
    const long long n = nmeio > 0 ? nmeio : 0;
    const int md = modo;
    const float passo = dang;
    const float inicio = ang0;
    const int ntent = nang > 0 ? nang : 0;

    const float pi = interno::pi_simples();
    const float u = pi / 180.0f;
    const float c0 = imagem[cz][cx];
    const float z0 = static_cast<float>(cz) * dz;

    std::vector<float> somas(static_cast<size_t>(ntent));
    for (int w = 0; w < ntent; ++w) {
        const float a = static_cast<float>(w) * passo + inicio;
        ang = a;  // the running trial angle, visible to the caller during the scan
        float* linha = linhas[w];
        linha[0] = c0;
        // Slope of the line: angle to radians in single, tangent in double.
        const double t = std::tan(static_cast<double>(a * u));
        for (long long m = 1; m <= n; ++m) {
            const double d = static_cast<double>(static_cast<float>(m) * dx);
            const float z = static_cast<float>(static_cast<double>(z0) + t * d);
            linha[m] = amostra(imagem, cx + m, z, dz);
        }
        for (long long m = 1; m <= n; ++m) {
            const double d = static_cast<double>(static_cast<float>(m) * dx);
            const float z = static_cast<float>(static_cast<double>(z0) - t * d);
            linha[n + m] = amostra(imagem, cx - m, z, dz);
        }
        float s = linha[0];
        for (long long j = 1; j <= 2 * n; ++j) s = s + linha[j];
        somas[static_cast<size_t>(w)] = s;
    }

    // Extremes of the sums; a NaN sum moves neither.
    float menor = 1e30f;
    float maior = -1e30f;
    for (int w = 0; w < ntent; ++w) {
        const float s = somas[static_cast<size_t>(w)];
        if (s < menor) menor = s;
        if (s > maior) maior = s;
    }

    // Pick: the last trial holding the extreme wins.
    int melhor = 0;
    if (md == 0 || md == 1) {
        const float alvo = md == 0 ? menor : maior;
        for (int w = 0; w < ntent; ++w) {
            soma = alvo;
            if (somas[static_cast<size_t>(w)] == alvo) melhor = w;
        }
    }

    const float escolhido = static_cast<float>(melhor) * passo + inicio;
    ang = escolhido;
    tgang = std::tan(u * escolhido);
}
