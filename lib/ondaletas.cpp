// Source wavelets and windows written into a caller's buffer.
#include "LIBOP0.h"
#include "interno.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {

using interno::pi_simples;

// Whole-sample shift trunc(q) of the quotient delay/dt. A quotient that does
// not fit an int (dt = 0, a huge delay) saturates; NaN shifts nothing.
inline int desloca_amostras(float q) { return interno::trunca_saturada<int>(q, INT_MIN, INT_MAX); }

// How the Ricker factor 1 - 2*(pi*fm*dt*E)^2 is formed. The three wavelets
// agree on it mathematically but round it differently.
enum class FatorRicker {
    atrasado,  // 1 - (E*K)*(E*dt), K = 2*fm*fm*dt*pi*pi, all single
    simples,   // 1 - 2*u^2 in double from the single u^2 = (E*B)^2
    derivada   // 1 - 2*((E*K2)*(E*dt)) in double, K2 = fm*fm*dt*pi*pi single
};

// Ricker wavelet of peak 10000 into w[0 .. 2*(n/2)-1]: sample i sits at lag
// E = i - n/2 + D samples from the peak, so the peak lies at index n/2 - D.
// Writes nothing when n is below 2.
void preenche_ricker(int n, float fm, float dt, int D, FatorRicker fator, float* w) {
    const int h = n / 2;
    if (h <= 0) return;
    const float pi = pi_simples();
    const float B = fm * dt * pi;
    const float K = 2.0f * fm * fm * dt * pi * pi;
    const float K2 = fm * fm * dt * pi * pi;
    for (int i = 0; i < 2 * h; ++i) {
        // Lag of sample i from the peak, in 64 bits so a saturated shift cannot overflow.
        const float E = static_cast<float>(static_cast<long long>(i - h) + D);
        const float be = B * E;
        switch (fator) {
            case FatorRicker::atrasado:
                w[i] = (std::exp(-(be * be)) * 10000.0f) * (1.0f - (E * K) * (E * dt));
                break;
            case FatorRicker::simples:
                w[i] = (std::exp(-(be * be)) * 10000.0f) *
                       static_cast<float>(1.0 - 2.0 * static_cast<double>(be * be));
                break;
            case FatorRicker::derivada:
                w[i] = (std::exp(-(be * be)) * 10000.0f) *
                       static_cast<float>(1.0 - 2.0 * static_cast<double>((E * K2) * (E * dt)));
                break;
        }
    }
}

}  // namespace

void operacao::rickerdelay(int n, float fm, float dt, float* w, float delay) {
    preenche_ricker(n, fm, dt, desloca_amostras(delay / dt), FatorRicker::atrasado, w);
}

void operacao::fonte_seno(int n, float fm, float dt, float* w) {
    const float pi = pi_simples();
    const float S = (fm * dt) * (pi + pi);
    for (int u = 0; u < n; ++u) w[u] = std::sin(static_cast<float>(u) * S) * 10000.0f;
}

void operacao::ricker(int n, float fm, float dt, float* w) {
    preenche_ricker(n, fm, dt, 0, FatorRicker::simples, w);
}

// First difference of the centred Ricker wavelet, sample to sample (not
// divided by dt), with the first difference repeated at index 0. For an odd n
// the last difference uses the value the caller left in w[n-1].
void operacao::ricker_der(int n, float fm, float dt, float* w) {
    if (n <= 0) return;
    if (n == 1) {
        // A single sample has no neighbour to differ from.
        w[0] = 0.0f;
        return;
    }
    std::vector<float> d(static_cast<size_t>(n));
    preenche_ricker(n, fm, dt, 0, FatorRicker::derivada, w);
    for (int i = 1; i < n; ++i) d[i] = w[i] - w[i - 1];
    d[0] = d[1];
    for (int i = 0; i < n; ++i) w[i] = d[i];
}

// Gaussian window a*exp(-(i-c)^2 / (2 s^2)) over w[0 .. n-1]; the quotient in
// single precision, the exponential and the scaling by a in double.
void operacao::janela_gaussiana(int n, float a, float c, float s, float* w) {
    const float den = s * (s + s);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) - c;
        const float num = t * t;
        // A zero width (or one whose square underflows) leaves a spike: the
        // sample on the centre keeps a, 0/0 must not turn it into NaN.
        const float q = (num == 0.0f && den == 0.0f) ? 0.0f : num / den;
        w[i] = static_cast<float>(static_cast<double>(a) * std::exp(-static_cast<double>(q)));
    }
}
