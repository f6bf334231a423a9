// Static shifts, vertical mutes and the up-down flip of a grid.
//
// A static counts in samples and moves a trace by its whole part (truncated
// toward zero). Every sample of a column moves by the same number of rows, so
// each column is walked in the direction that reads every sample before its
// place can be written: this keeps the shifts right when the output grid is
// the input grid. Target rows are formed in 64 bits, so no constant shift or
// static can overflow them.
#include "LIBOP0.h"
#include "interno.h"

namespace {

// Whole part of a static, or false when it is not finite or does not fit an
// int; the samples of such a trace have nowhere to go and are dropped.
inline bool parte_inteira(float s, long long& q) {
    int i;
    if (!interno::trunca_int(s, i)) return false;
    q = static_cast<long long>(i);
    return true;
}

// Moves column i of entrada into saida by `desl` rows (input row j goes to
// row j + desl), keeping only targets within [0, nsaida). With `divide` set,
// each moved value is divided by `divisor`; otherwise it is copied bit for bit.
void desloca_coluna(int i, int nrow, long long desl, long long nsaida, float** entrada,
                    float** saida, bool divide, float divisor) {
    // Input rows whose target lies inside the output.
    long long j0 = -desl;
    if (j0 < 0) j0 = 0;
    long long j1 = nsaida - 1 - desl;
    if (j1 > nrow - 1) j1 = nrow - 1;
    if (j0 > j1) return;
    if (desl > 0) {
        // Moving away from row 0: last sample first.
        for (long long j = j1; j >= j0; --j) {
            const float x = entrada[j][i];
            saida[j + desl][i] = divide ? x / divisor : x;
        }
    } else {
        for (long long j = j0; j <= j1; ++j) {
            const float x = entrada[j][i];
            saida[j + desl][i] = divide ? x / divisor : x;
        }
    }
}

}  // namespace

void operacao::redatum(int ncol, int nrow, int h, float* s, float** entrada, float** saida) {
    if (ncol <= 0 || nrow <= 0) return;
    for (int i = 0; i < ncol; ++i) {
        long long q;
        if (!parte_inteira(s[i], q)) continue;
        desloca_coluna(i, nrow, -static_cast<long long>(h) - q, nrow, entrada, saida, false, 0.0f);
    }
}

void operacao::shiftz(int ncol, int nrow, int h, float* s, float** entrada, float** saida) {
    if (ncol <= 0 || nrow <= 0) return;
    for (int i = 0; i < ncol; ++i) {
        long long q;
        if (!parte_inteira(s[i], q)) continue;
        desloca_coluna(i, nrow, -static_cast<long long>(h) + q, nrow, entrada, saida, false, 0.0f);
    }
}

// Output of 2*nrow - 1 rows; with no shift input row j lands on row j + nrow - 2.
void operacao::redatum2(int ncol, int nrow, int h, float* s, float** entrada, float** saida) {
    if (ncol <= 0 || nrow <= 0) return;
    const long long nsaida = 2LL * nrow - 1;
    for (int i = 0; i < ncol; ++i) {
        long long q;
        if (!parte_inteira(s[i], q)) continue;
        const long long desl = static_cast<long long>(nrow) - h - q - 2;
        desloca_coluna(i, nrow, desl, nsaida, entrada, saida, false, 0.0f);
    }
}

// One static v for every trace; each moved sample is divided by v in single
// precision (v = 0 gives IEEE infinities, NaN for a zero sample).
void operacao::redatumconst(int ncol, int nrow, int h, float& v, float** entrada,
                            float** saida) {
    if (ncol <= 0 || nrow <= 0) return;
    const float divisor = v;
    long long q;
    if (!parte_inteira(divisor, q)) return;
    const long long desl = -static_cast<long long>(h) - q;
    for (int i = 0; i < ncol; ++i)
        desloca_coluna(i, nrow, desl, nrow, entrada, saida, true, divisor);
}

// Keeps the traces up to and including column k (mantem != 0) or from column k
// on (mantem == 0), and zeroes the others.
void operacao::mutevertical(int ncol, int nrow, int k, int mantem, float** entrada,
                            float** saida) {
    for (int j = 0; j < nrow; ++j) {
        for (int c = 0; c < ncol; ++c) {
            const bool fica = mantem != 0 ? c <= k : c >= k;
            saida[j][c] = fica ? entrada[j][c] : 0.0f;
        }
    }
}

// Reverses the order of the rows. Rows j and nrow-1-j are read before either is
// written, so flipping a grid onto itself swaps them in place.
void operacao::updown(int ncol, int nrow, float** entrada, float** saida) {
    if (ncol <= 0 || nrow <= 0) return;
    for (int j = 0, jj = nrow - 1; j <= jj; ++j, --jj) {
        for (int i = 0; i < ncol; ++i) {
            const float cima = entrada[j][i];
            const float baixo = entrada[jj][i];
            saida[j][i] = baixo;
            saida[jj][i] = cima;
        }
    }
}
