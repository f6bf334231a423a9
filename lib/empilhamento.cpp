// Stacking, element-wise arithmetic, convolution and spike series of traces
// and grids. Arithmetic is single precision, each operation rounded and stored
// in turn, except empilha2d, which widens the samples and totals them in double.
#include "LIBOP0.h"

namespace {

// Index range of the terms a[i]*b[m-i] that reach output sample m of a full
// convolution of la by lb samples: i from lo to hi, ascending.
inline void termos(long long m, int la, int lb, long long& lo, long long& hi) {
    lo = m - (lb - 1);
    if (lo < 0) lo = 0;
    hi = m;
    if (hi > la - 1) hi = la - 1;
}

}  // namespace

void operacao::empilha2d(int ncol, int nrow, float** G, double** D, double& total) {
    if (ncol < 1 || nrow < 1) {
        total = 0.0;
        return;
    }
    // Exact copy into double, trace after trace.
    for (int c = 0; c < ncol; ++c)
        for (int r = 0; r < nrow; ++r) D[r][c] = static_cast<double>(G[r][c]);
    // Double-precision total in the same trace-after-trace order.
    double t = 0.0;
    for (int c = 0; c < ncol; ++c)
        for (int r = 0; r < nrow; ++r) t = t + D[r][c];
    total = t;
}

void operacao::empilha(int ncol, int nrow, float** G, float* v) {
    for (int r = 0; r < nrow; ++r) {
        // Each partial sum rounded to single precision, traces added left to right.
        float soma = 0.0f;
        for (int c = 0; c < ncol; ++c) soma = soma + G[r][c];
        v[r] = soma;
    }
}

// The element-wise members keep their ascending loops: an output that is one of
// the inputs, or overlaps one at an offset, sees each element computed from
// the values present when its turn comes.
void operacao::soma1d(int n, float* a, float* b, float* o) {
    for (int i = 0; i < n; ++i) o[i] = a[i] + b[i];
}

void operacao::diferenca1d(int n, float* a, float* b, float* o) {
    for (int i = 0; i < n; ++i) o[i] = a[i] - b[i];
}

void operacao::soma2d(int ncol, int nrow, float** A, float** B, float** O) {
    if (ncol <= 0) return;
    for (int r = 0; r < nrow; ++r)
        for (int c = 0; c < ncol; ++c) O[r][c] = A[r][c] + B[r][c];
}

void operacao::diferenca2d(int ncol, int nrow, float** A, float** B, float** O) {
    if (ncol <= 0) return;
    for (int r = 0; r < nrow; ++r)
        for (int c = 0; c < ncol; ++c) O[r][c] = A[r][c] - B[r][c];
}

// Full linear convolution added into o. Every output sample starts from the
// value it holds and receives its terms a[i]*b[m-i] in ascending i, product and
// sum each rounded to single precision. The output samples are finished from
// the last one down to the first: sample m reads only a[0..m], b[0..m] and its
// own old value, none of which has been rewritten yet, so o may be a or b (or
// both) and the result is that of convolving copies of the inputs.
void operacao::convo1d1d(int la, float* a, int lb, float* b, float* o) {
    if (la <= 0 || lb <= 0) return;
    const long long ultimo = static_cast<long long>(la) + lb - 2;
    for (long long m = ultimo; m >= 0; --m) {
        long long lo, hi;
        termos(m, la, lb, lo, hi);
        float acc = o[m];
        for (long long i = lo; i <= hi; ++i) {
            const float p = a[i] * b[m - i];
            acc = acc + p;
        }
        o[m] = acc;
    }
}

// The same convolution along the rows of every column on its own, added into O.
void operacao::convott(int /*naousado*/, int nrowa, float** A, int ncol, int nrowb, float** B,
                       float** O) {
    if (ncol <= 0 || nrowa <= 0 || nrowb <= 0) return;
    const long long ultimo = static_cast<long long>(nrowa) + nrowb - 2;
    for (int c = 0; c < ncol; ++c) {
        for (long long m = ultimo; m >= 0; --m) {
            long long lo, hi;
            termos(m, nrowa, nrowb, lo, hi);
            float acc = O[m][c];
            for (long long g = lo; g <= hi; ++g) {
                const float p = A[g][c] * B[m - g][c];
                acc = acc + p;
            }
            O[m][c] = acc;
        }
    }
}

// Spike series: keeps the samples where the trace turns (a strict peak or a
// strict trough), zero elsewhere. d first holds the slopes and is then
// overwritten with the spike series advanced by one sample.
void operacao::spiking(int n, float* s, float* d, float* p) {
    if (n <= 0) return;
    if (n == 1) {
        // A single sample has no slope on either side: nothing to keep.
        p[0] = 0.0f;
        d[0] = 0.0f;
        return;
    }
    for (int k = 1; k < n; ++k) d[k] = s[k] - s[k - 1];
    d[0] = d[1];
    for (int e = 0; e <= n - 2; ++e) {
        const bool pico = d[e] > 0.0f && d[e + 1] < 0.0f;
        const bool vale = d[e] < 0.0f && d[e + 1] > 0.0f;
        p[e] = (pico || vale) ? s[e] : 0.0f;
    }
    p[n - 1] = p[n - 2];
    for (int k = 0; k <= n - 2; ++k) d[k] = p[k + 1];
    d[n - 1] = p[n - 2];
}
