// Cubic-spline interpolation of a function tabulated at increasing abscissae.
// The knot arrays are indexed from 1 (a table of n knots lives in [1..n]) and
// element 0 of every array is never read nor written.
//
// The solver finds the second derivatives of the interpolating cubic at the
// knots from the tridiagonal continuity system, by forward elimination and
// back-substitution; each end is either natural (zero second derivative) or
// clamped to a given first derivative. spline and spline_tomog share that one
// solver so that they agree bit for bit; splint evaluates the spline at one
// abscissa from the second derivatives.
//
// The rounding of every step is part of the result: differences of knot
// values, their quotients and the products marked below are single precision,
// the remaining steps are formed in double and rounded to single when stored.
#include "LIBOP0.h"

#include <cstdio>
#include <limits>
#include <vector>

namespace {

// An end slope above this value (compared in double) selects a natural end.
constexpr double kFimNatural = 0.99e30;

bool fim_natural(float inclinacao) {
    return static_cast<double>(inclinacao) > kFimNatural;
}

// Second derivatives d2[1..n] of the spline through (xs[k], ys[k]), k = 1..n,
// with end slopes s1 and sn; w[1..n-1] receives the elimination values.
// Fewer than two knots define no spline: nothing is written.
void resolve_spline(const float* xs, const float* ys, int n, float s1, float sn, float* d2,
                    float* w) {
    if (n < 2) return;

    // First knot.
    if (fim_natural(s1)) {
        d2[1] = 0.0f;
        w[1] = 0.0f;
    } else {
        const float h1 = xs[2] - xs[1];
        const float q1 = (ys[2] - ys[1]) / h1;
        d2[1] = -0.5f;
        w[1] = static_cast<float>((3.0 / static_cast<double>(h1)) *
                                  static_cast<double>(q1 - s1));
    }

    // Forward elimination over the interior knots.
    for (int i = 2; i <= n - 1; ++i) {
        const float sig = (xs[i] - xs[i - 1]) / (xs[i + 1] - xs[i - 1]);
        const float p = sig * d2[i - 1] + 2.0f;
        d2[i] = static_cast<float>((static_cast<double>(sig) - 1.0) / static_cast<double>(p));
        const float delta = (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) -
                            (ys[i] - ys[i - 1]) / (xs[i] - xs[i - 1]);
        const float sigw = sig * w[i - 1];
        w[i] = static_cast<float>(
            (6.0 * static_cast<double>(delta) / static_cast<double>(xs[i + 1] - xs[i - 1]) -
             static_cast<double>(sigw)) /
            static_cast<double>(p));
    }

    // Last knot.
    float qn;
    float un;
    if (fim_natural(sn)) {
        qn = 0.0f;
        un = 0.0f;
    } else {
        const float hn = xs[n] - xs[n - 1];
        const float qn1 = (ys[n] - ys[n - 1]) / hn;
        qn = 0.5f;
        un = static_cast<float>((3.0 / static_cast<double>(hn)) *
                                static_cast<double>(sn - qn1));
    }
    const float numerador = un - qn * w[n - 1];
    const float qd = qn * d2[n - 1];
    d2[n] = static_cast<float>(static_cast<double>(numerador) /
                               (static_cast<double>(qd) + 1.0));

    // Back-substitution.
    for (int k = n - 1; k >= 1; --k) d2[k] = d2[k] * d2[k + 1] + w[k];
}

}  // namespace

void operacao::spline(float* xs, float* ys, int n, float s1, float sn, float* d2) {
    if (n < 2) return;
    std::vector<float> w(static_cast<size_t>(n));
    resolve_spline(xs, ys, n, s1, sn, d2, w.data());
}

void operacao::spline_tomog(float* xs, float* ys, int n, float s1, float sn, float* d2,
                            float* w) {
    resolve_spline(xs, ys, n, s1, sn, d2, w);
}

void operacao::splint(float* xa, float* ya, float* d2, int n, float x, float* y) {
    // An empty table has no interval to evaluate: report it as a zero-width
    // bracket would be reported, and give NaN without touching the arrays.
    if (n < 1) {
        std::printf("Bad xa input to routine splint");
        *y = std::numeric_limits<float>::quiet_NaN();
        return;
    }

    // Bracket x by bisection. A knot abscissa selects the interval starting
    // there (the last knot the last interval); outside the table the end
    // intervals are used, so the end cubics extrapolate.
    int lo = 1;
    int hi = n;
    while (hi - lo > 1) {
        const int m = lo + (hi - lo) / 2;
        if (xa[m] > x)
            hi = m;
        else
            lo = m;
    }

    const float h = xa[hi] - xa[lo];
    if (h == 0.0f) std::printf("Bad xa input to routine splint");

    const float a = (xa[hi] - x) / h;
    const float b = (x - xa[lo]) / h;
    const float p = ya[lo] * a + ya[hi] * b;
    const float q = ((a * a) * a - a) * d2[lo] + ((b * b) * b - b) * d2[hi];
    const float r = (h * h) * q;
    *y = static_cast<float>(static_cast<double>(p) + static_cast<double>(r) / 6.0);
}
