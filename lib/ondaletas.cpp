// Source wavelets written into a caller's buffer.
#include "LIBOP0.h"

#include <climits>
#include <cmath>

namespace {

// pi as the library uses it: 4*atan(1) in double, stored as single.
inline float pi_simples() { return static_cast<float>(4.0 * std::atan(1.0)); }

// Whole-sample shift trunc(q) of the quotient delay/dt. A quotient that does
// not fit an int (dt = 0, a huge delay) saturates; NaN shifts nothing.
inline int desloca_amostras(float q) {
    if (std::isnan(q)) return 0;
    if (q >= 2147483647.0f) return INT_MAX;
    if (q <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(q);
}

}  // namespace

void operacao::rickerdelay(int n, float fm, float dt, float* w, float delay) {
    const int D = desloca_amostras(delay / dt);
    const int h = n / 2;
    if (h <= 0) return;
    const float pi = pi_simples();
    const float B = fm * dt * pi;
    const float K = 2.0f * fm * fm * dt * pi * pi;
    for (int i = 0; i < 2 * h; ++i) {
        // Lag of sample i from the peak, in 64 bits so a saturated shift cannot overflow.
        const float E = static_cast<float>(static_cast<long long>(i - h) + D);
        const float be = B * E;
        w[i] = (std::exp(-(be * be)) * 10000.0f) * (1.0f - (E * K) * (E * dt));
    }
}

void operacao::fonte_seno(int n, float fm, float dt, float* w) {
    const float pi = pi_simples();
    const float S = (fm * dt) * (pi + pi);
    for (int u = 0; u < n; ++u) w[u] = std::sin(static_cast<float>(u) * S) * 10000.0f;
}
