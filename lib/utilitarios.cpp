// Whole-grid bookkeeping on row-pointer grids: extremes, transpose, left-right
// mirror, copy, two-point linear interpolation, edge-replicated border and a
// two-dimensional moving average. Grids are indexed [row][column] and every
// member takes the number of columns first, then the number of rows.
#include "LIBOP0.h"
#include "interno.h"

#include <iostream>
#include <utility>

namespace {

// Index of the input row or column that an edge-replicated cell repeats.
long long limita(long long v, long long lo, long long hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

using interno::GradeTrabalho;

}  // namespace

void operacao::determina_extremos(int ncol, int nrow, float** grid, float& maior, float& menor) {
    float mx = -1e30f;
    float mn = 1e30f;
    if (ncol > 0 && nrow > 0) {
        for (int r = 0; r < nrow; ++r) {
            const float* linha = grid[r];
            for (int c = 0; c < ncol; ++c) {
                const float v = linha[c];
                // Strict tests: a NaN never becomes an extreme.
                if (v > mx) mx = v;
                if (v < mn) mn = v;
            }
        }
    }
    maior = mx;
    menor = mn;
}

void operacao::transpor(int ncol, int nrow, float** entrada, float** saida) {
    if (ncol <= 0 || nrow <= 0) return;
    if (entrada == saida) {
        // In place: only a square grid can hold its own transpose.
        if (ncol != nrow) {
            std::cerr << "transpor: grade de " << ncol << " colunas e " << nrow
                      << " linhas nao pode ser transposta sobre si mesma" << std::endl;
            return;
        }
        for (int i = 0; i < nrow; ++i)
            for (int j = i + 1; j < ncol; ++j) std::swap(entrada[i][j], entrada[j][i]);
        return;
    }
    for (int i = 0; i < nrow; ++i)
        for (int j = 0; j < ncol; ++j) saida[j][i] = entrada[i][j];
}

void operacao::trocaxoxf(int ncol, int nrow, float** entrada, float** saida) {
    if (ncol <= 0 || nrow <= 0) return;
    for (int r = 0; r < nrow; ++r) {
        float* in = entrada[r];
        float* out = saida[r];
        if (in == out) {
            // The row is its own output: reverse it by swapping its two halves.
            for (int c = 0, d = ncol - 1; c < d; ++c, --d) std::swap(in[c], in[d]);
        } else {
            for (int c = 0; c < ncol; ++c) out[ncol - 1 - c] = in[c];
        }
    }
}

void operacao::igual2d(int ncol, int nrow, float** origem, float** destino) {
    if (ncol <= 0 || nrow <= 0) return;
    for (int r = 0; r < nrow; ++r) {
        const float* o = origem[r];
        float* d = destino[r];
        if (o == d) continue;
        for (int c = 0; c < ncol; ++c) d[c] = o[c];
    }
}

void operacao::interpolin(float& x1, float& x2, float& y1, float& y2, float& x, float& y) {
    const float a = x - x1;
    const float b = y2 - y1;
    y = y1 + (a * b) / (x2 - x1);
}

void operacao::borda(int& ncol, int& nrow, int& nb, float** entrada, float** saida, float& maior,
                     float& menor) {
    maior = 0.0f;
    menor = 1e20f;
    if (ncol <= 0 || nrow <= 0) return;

    for (int c = 0; c < ncol; ++c) {
        for (int r = 0; r < nrow; ++r) {
            const float v = entrada[r][c];
            if (v > maior) maior = v;
            if (v < menor) menor = v;
        }
    }

    const long long n = nb;
    const long long ncolb = static_cast<long long>(ncol) + 2 * n;
    const long long nrowb = static_cast<long long>(nrow) + 2 * n;
    for (long long j = 0; j < ncolb; ++j) {
        const long long cj = limita(j - n, 0, ncol - 1);
        for (long long i = 0; i < nrowb; ++i)
            saida[i][j] = entrada[limita(i - n, 0, nrow - 1)][cj];
    }
}

void operacao::mediamovel2d(int ncol, int nrow, int& nm, float** entrada, float** saida) {
    if (ncol <= 0 || nrow <= 0) return;
    const long long m = nm;
    if (m <= 0) {
        // No window to average over: the grid passes through unchanged.
        for (int r = 0; r < nrow; ++r) {
            if (entrada[r] == saida[r]) continue;
            for (int c = 0; c < ncol; ++c) saida[r][c] = entrada[r][c];
        }
        return;
    }

    const long long nlinp = static_cast<long long>(nrow) + 2 * m;
    const long long ncolp = static_cast<long long>(ncol) + 2 * m;
    GradeTrabalho P(nlinp, ncolp);
    GradeTrabalho M(nlinp, ncolp);

    // Padded copy of the input by edge replication, corner blocks included.
    for (long long i = 0; i < nlinp; ++i) {
        const float* origem = entrada[limita(i - m, 0, nrow - 1)];
        float* destino = P.linhas[static_cast<size_t>(i)];
        for (long long j = 0; j < ncolp; ++j) destino[j] = origem[limita(j - m, 0, ncol - 1)];
    }

    // Mean over the 2m x 2m window of rows p-m..p+m-1 and columns q-m..q+m-1:
    // m samples before the centre and m-1 after it on each axis.
    const float k = static_cast<float>(4ULL * static_cast<unsigned long long>(m * m));
    for (long long q = m; q < ncol + m; ++q) {
        for (long long p = m; p < nrow + m; ++p) {
            float s = 0.0f;
            for (long long r = p - m; r < p + m; ++r) {
                const float* linha = P.linhas[static_cast<size_t>(r)];
                for (long long c = q - m; c < q + m; ++c) s += linha[c];
            }
            M.linhas[static_cast<size_t>(p)][q] = s / k;
        }
    }

    // The whole input sits in P, so the output may be the input grid itself.
    for (int c = 0; c < ncol; ++c)
        for (int r = 0; r < nrow; ++r) saida[r][c] = M.linhas[static_cast<size_t>(r + m)][c + m];
}
