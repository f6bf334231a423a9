// Grid utilities: extremes, transpose, mirror, copy, linear interpolation,
// edge-replicated border and moving average.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using apoio::Grade;
using apoio::Linhas;

// Fill value for output grids, so a cell still holding it after a call is one the routine did not
// write.
constexpr float kMarca = -999.5f;

// Clamps v into [lo, hi], which replicates the edge cell for any index outside the grid:
// limita(-2, 0, 2) = 0 and limita(4, 0, 2) = 2.
long long limita(long long v, long long lo, long long hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The mean of the 2m x 2m window of edge-extended input with rows r-m..r+m-1
// and columns c-m..c+m-1 (integers here, so every sum is exact).
Linhas media_referencia(const Linhas& in, int m) {
    // Expects at least one row, since the column count is read from in[0].
    const int nrow = static_cast<int>(in.size()), ncol = static_cast<int>(in[0].size());
    Linhas out(static_cast<size_t>(nrow), std::vector<float>(static_cast<size_t>(ncol)));
    for (int r = 0; r < nrow; ++r)
        for (int c = 0; c < ncol; ++c) {
            double s = 0;
            // The window runs from r-m to r+m-1, one cell more before the centre than after it.
            // For {{1,2},{3,4}} with m = 1, cell (0,1) takes rows -1 and 0, both clamped to row 0,
            // and columns 0 and 1, giving (1+2+1+2)/4 = 1.5.
            for (int i = r - m; i < r + m; ++i)
                for (int j = c - m; j < c + m; ++j) s += in[limita(i, 0, nrow - 1)][limita(j, 0, ncol - 1)];
            // 4*m*m is the window's cell count, (2m)², for example 16 when m = 2.
            out[r][c] = static_cast<float>(s) / static_cast<float>(4 * m * m);
        }
    return out;
}

}  // namespace

// ---- determina_extremos ----

TEST(UtilGradeExtremos, GradeVaziaDaValoresIniciais) {
    operacao op;
    Grade g(2, 2, 5.0f);
    struct Caso {
        int ncol, nrow;
    };
    // Each case has a zero or negative column or row count. The outputs start at 0, so reading
    // back -1e30 and 1e30 shows the routine set its starting values and scanned none of the grid's
    // 5.0 cells.
    for (Caso c : {Caso{0, 2}, Caso{2, 0}, Caso{-1, 2}, Caso{2, -4}}) {
        float maior = 0, menor = 0;
        op.determina_extremos(c.ncol, c.nrow, g.g(), maior, menor);
        EXPECT_EQ(maior, -1e30f) << c.ncol << " " << c.nrow;
        EXPECT_EQ(menor, 1e30f) << c.ncol << " " << c.nrow;
    }
}

TEST(UtilGradeExtremos, ValorUnicoENegativos) {
    operacao op;
    Grade um(Linhas{{-3.5f}});
    float maior = 0, menor = 0;
    // With a single cell, both extremes are that cell, negative values included.
    op.determina_extremos(1, 1, um.g(), maior, menor);
    EXPECT_EQ(maior, -3.5f);
    EXPECT_EQ(menor, -3.5f);

    // Sizes are columns then rows; the extremes sit in the last row and column.
    Grade g({{-1, -2, -3}, {-4, -0.5f, -9}});
    op.determina_extremos(3, 2, g.g(), maior, menor);
    EXPECT_EQ(maior, -0.5f);
    EXPECT_EQ(menor, -9.0f);
}

TEST(UtilGradeExtremos, NaNNuncaEExtremo) {
    operacao op;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first cell is NaN, so the extremes must come from the numbers alone, whatever cell the
    // scan starts from.
    Grade g({{nan, 2, 7}, {-1, nan, 3}});
    float maior = 0, menor = 0;
    op.determina_extremos(3, 2, g.g(), maior, menor);
    EXPECT_EQ(maior, 7.0f);
    EXPECT_EQ(menor, -1.0f);
}

// ---- transpor ----

TEST(UtilGradeTranspor, NaoQuadrada) {
    operacao op;
    Grade in({{1, 2, 3}, {4, 5, 6}});  // 3 columns, 2 rows
    // The output is shaped for the transpose: 3 rows of 2 values each.
    Grade out(2, 3, kMarca);
    op.transpor(3, 2, in.g(), out.g());
    EXPECT_EQ(out.linhas, (Linhas{{1, 4}, {2, 5}, {3, 6}}));
    EXPECT_EQ(in.linhas, (Linhas{{1, 2, 3}, {4, 5, 6}}));
}

TEST(UtilGradeTranspor, QuadradaNoLugar) {
    operacao op;
    Grade g({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // For a square grid, the same row pointers are passed as input and output, so the routine must
    // transpose in place.
    op.transpor(3, 3, g.g(), g.g());
    EXPECT_EQ(g.linhas, (Linhas{{1, 4, 7}, {2, 5, 8}, {3, 6, 9}}));
}

TEST(UtilGradeTranspor, NaoQuadradaNoLugarRecusa) {
    operacao op;
    Grade g({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    const Linhas antes = g.linhas;
    apoio::CapturaSaida erros(stderr);
    // Asks for an in-place transpose with 3 columns and 2 rows. The test requires a message on
    // standard error and the grid left exactly as it was.
    op.transpor(3, 2, g.g(), g.g());
    EXPECT_NE(erros.texto(), "");
    EXPECT_EQ(g.linhas, antes);
}

TEST(UtilGradeTranspor, TamanhosNulosNaoEscrevem) {
    operacao op;
    Grade in(2, 2, 1.0f), out(2, 2, kMarca);
    // A zero column count and a negative row count must each leave every output cell at kMarca.
    op.transpor(0, 2, in.g(), out.g());
    op.transpor(2, -1, in.g(), out.g());
    EXPECT_EQ(out.linhas, Grade(2, 2, kMarca).linhas);
}

// ---- trocaxoxf ----

TEST(UtilGradeEspelho, CadaLinhaInvertida) {
    operacao op;
    Grade in({{1, 2, 3}, {4, 5, 6}});
    Grade out(3, 2, kMarca);
    // Reverses the order of each row's values; the row order stays the same.
    op.trocaxoxf(3, 2, in.g(), out.g());
    EXPECT_EQ(out.linhas, (Linhas{{3, 2, 1}, {6, 5, 4}}));
    EXPECT_EQ(in.linhas, (Linhas{{1, 2, 3}, {4, 5, 6}}));
}

TEST(UtilGradeEspelho, NoLugarLarguraParEImpar) {
    operacao op;
    // In place, an odd width keeps its middle value, an even width swaps every pair, and width 1
    // leaves the grid unchanged.
    Grade impar({{1, 2, 3}, {4, 5, 6}});
    op.trocaxoxf(3, 2, impar.g(), impar.g());
    EXPECT_EQ(impar.linhas, (Linhas{{3, 2, 1}, {6, 5, 4}}));
    Grade par({{1, 2, 3, 4}});
    op.trocaxoxf(4, 1, par.g(), par.g());
    EXPECT_EQ(par.linhas, (Linhas{{4, 3, 2, 1}}));
    Grade um(Linhas{{7}, {8}});
    op.trocaxoxf(1, 2, um.g(), um.g());
    EXPECT_EQ(um.linhas, (Linhas{{7}, {8}}));
}

// ---- igual2d ----

TEST(UtilGradeCopia, BitABitIncluindoNaNEZeroNegativo) {
    operacao op;
    uint32_t bits_nan = 0x7fc01234u;  // a NaN with a payload
    float nan;
    std::memcpy(&nan, &bits_nan, 4);
    // Holds a NaN payload, a negative zero and a subnormal, values that a float comparison would
    // not tell apart or would never call equal. memcmp checks the copy bit by bit.
    Grade in({{nan, -0.0f, 1e-42f}, {3, 4, -5}});
    Grade out(3, 2, kMarca);
    op.igual2d(3, 2, in.g(), out.g());
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(std::memcmp(in.linhas[r].data(), out.linhas[r].data(), 3 * sizeof(float)), 0) << r;

    // Copying a grid onto itself must leave its bits unchanged. They are compared with the earlier
    // copy in out.
    op.igual2d(3, 2, in.g(), in.g());
    EXPECT_EQ(std::memcmp(in.linhas[0].data(), out.linhas[0].data(), 3 * sizeof(float)), 0);
}

TEST(UtilGradeCopia, SoAParteNomeada) {
    operacao op;
    Grade in({{1, 2, 3}, {4, 5, 6}});
    Grade out(3, 2, kMarca);
    // Copies only the first 2 columns of the first row; every other cell keeps kMarca.
    op.igual2d(2, 1, in.g(), out.g());
    EXPECT_EQ(out.linhas, (Linhas{{1, 2, kMarca}, {kMarca, kMarca, kMarca}}));
}

// ---- interpolin ----

TEST(UtilGradeInterpolin, InterpolaEExtrapola) {
    operacao op;
    float x1 = 2, x2 = 6, y1 = 10, y2 = 30, y = kMarca;
    struct Caso {
        float x, esperado;
    };
    // This is the line through (2,10) and (6,30), slope 5. For example, x = 3 gives 10 +
    // (3-2)*20/4 = 15. x = 8, 0 and -2 lie outside [2, 6] and are extrapolated.
    for (Caso c : {Caso{2, 10}, Caso{6, 30}, Caso{3, 15}, Caso{5.5f, 27.5f}, Caso{8, 40},
                   Caso{0, 0}, Caso{-2, -10}}) {
        op.interpolin(x1, x2, y1, y2, c.x, y);
        EXPECT_EQ(y, c.esperado) << c.x;
    }
    // Inputs are left as they were.
    EXPECT_EQ(x1, 2.0f);
    EXPECT_EQ(x2, 6.0f);
    EXPECT_EQ(y1, 10.0f);
    EXPECT_EQ(y2, 30.0f);
}

TEST(UtilGradeInterpolin, ProdutoAntesDaDivisao) {
    // Here (x - x1)*(y2 - y1) then /(x2 - x1) rounds differently from dividing first.
    operacao op;
    float x1 = 3, x2 = 9, y1 = 9, y2 = 4, x = 10, y = 0;
    // Here (10-3)*(4-9) = -35, then -35/6 is added to 9.
    op.interpolin(x1, x2, y1, y2, x, y);
    // volatile makes these operands be read at run time, so both expected values are computed in
    // float, in the order written.
    volatile float a = 7.0f, b = -5.0f, d = 6.0f;
    EXPECT_EQ(y, 9.0f + (a * b) / d);
    EXPECT_NE(y, 9.0f + a * (b / d));
}

// ---- borda ----

TEST(UtilGradeBorda, Grade2x2ComBordaUm) {
    operacao op;
    Grade in({{1, 2}, {3, 4}});
    Grade out(4, 4, kMarca);
    int ncol = 2, nrow = 2, nb = 1;
    float maior = kMarca, menor = kMarca;
    // Every border cell takes the value of the nearest cell of the 2x2 input. The sizes are passed
    // as modifiable variables and must come back unchanged.
    op.borda(ncol, nrow, nb, in.g(), out.g(), maior, menor);
    EXPECT_EQ(out.linhas, (Linhas{{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
    EXPECT_EQ(maior, 4.0f);
    EXPECT_EQ(menor, 1.0f);
    EXPECT_EQ(ncol, 2);
    EXPECT_EQ(nrow, 2);
    EXPECT_EQ(nb, 1);
}

TEST(UtilGradeBorda, NaoQuadradaSegueAReplicacaoDasBordas) {
    operacao op;
    Grade in({{1, 2, 3}, {4, 5, 6}});  // 3 columns, 2 rows
    int ncol = 3, nrow = 2, nb = 2;
    // With nb = 2, the 3x2 input becomes 7 columns by 6 rows. Each corner block repeats the
    // matching corner value.
    Grade out(ncol + 2 * nb, nrow + 2 * nb, kMarca);
    float maior, menor;
    op.borda(ncol, nrow, nb, in.g(), out.g(), maior, menor);
    const Linhas esperado{{1, 1, 1, 2, 3, 3, 3}, {1, 1, 1, 2, 3, 3, 3}, {1, 1, 1, 2, 3, 3, 3},
                          {4, 4, 4, 5, 6, 6, 6}, {4, 4, 4, 5, 6, 6, 6}, {4, 4, 4, 5, 6, 6, 6}};
    EXPECT_EQ(out.linhas, esperado);
    EXPECT_EQ(maior, 6.0f);
    EXPECT_EQ(menor, 1.0f);
}

TEST(UtilGradeBorda, ExtremosPartemDeZeroEDe1e20) {
    operacao op;
    struct Caso {
        Linhas in;
        float maior, menor;
    };
    const Caso casos[] = {
        {{{-3, -1}, {-7, -2}}, 0.0f, -7.0f},  // all negative: largest stays 0
        {{{2e20f, 5e20f}}, 5e20f, 1e20f},     // all above 1e20: smallest stays 1e20
        {{{0.5f}}, 0.5f, 0.5f},
    };
    for (const Caso& c : casos) {
        Grade in(c.in);
        // The column count comes from the first row. nb = 0 makes the output the same size as the
        // input.
        int nrow = static_cast<int>(c.in.size()), ncol = static_cast<int>(c.in[0].size()), nb = 0;
        Grade out(ncol, nrow, kMarca);
        float maior = kMarca, menor = kMarca;
        op.borda(ncol, nrow, nb, in.g(), out.g(), maior, menor);
        EXPECT_EQ(maior, c.maior);
        EXPECT_EQ(menor, c.menor);
        EXPECT_EQ(out.linhas, c.in);  // no border: a plain copy
    }
}

TEST(UtilGradeBorda, GradeVaziaNaoEscreveGrade) {
    operacao op;
    Grade in(2, 2, 1.0f);
    Grade out(4, 4, kMarca);
    struct Caso {
        int ncol, nrow;
    };
    // Zero or negative sizes leave the grid unwritten, but the extremes are still set to their
    // starting values 0 and 1e20.
    for (Caso c : {Caso{0, 2}, Caso{2, 0}, Caso{-2, 2}}) {
        int nb = 1;
        float maior = kMarca, menor = kMarca;
        op.borda(c.ncol, c.nrow, nb, in.g(), out.g(), maior, menor);
        EXPECT_EQ(out.linhas, Grade(4, 4, kMarca).linhas) << c.ncol << " " << c.nrow;
        EXPECT_EQ(maior, 0.0f);
        EXPECT_EQ(menor, 1e20f);
    }
}

// ---- mediamovel2d ----

TEST(UtilGradeMediaMovel, Grade2x2JanelaAssimetrica) {
    operacao op;
    Grade in({{1, 2}, {3, 4}});
    Grade out(2, 2, kMarca);
    int nm = 1;
    // With nm = 1 each window is 2x2, reaching one row and column back. Cell (0,1) clamps to
    // 1,2,1,2 → 1.5, and cell (1,1) covers 1+2+3+4 → 2.5.
    op.mediamovel2d(2, 2, nm, in.g(), out.g());
    EXPECT_EQ(out.linhas, (Linhas{{1, 1.5f}, {2, 2.5f}}));
}

TEST(UtilGradeMediaMovel, CantoInferiorDireitoContaQuatroVezes) {
    operacao op;
    Grade in({{0, 0, 0}, {0, 0, 0}, {0, 0, 16}});
    Grade out(3, 3, kMarca);
    int nm = 2;
    // With nm = 2, cell (2,2) takes rows and columns 0..3, clamped to 0,1,2,2. The 16 is therefore
    // counted 2×2 = 4 times: 64/16 = 4.
    op.mediamovel2d(3, 3, nm, in.g(), out.g());
    EXPECT_EQ(out.linhas[2][2], 4.0f);
    EXPECT_EQ(out.linhas[0][0], 0.0f);
    EXPECT_EQ(out.linhas, media_referencia(in.linhas, 2));
}

TEST(UtilGradeMediaMovel, NaoQuadradaContraReferencia) {
    operacao op;
    const Linhas g{{3, -1, 4, 1, -5}, {9, 2, -6, 5, 3}, {5, 8, -9, 7, 9}};  // 5 columns, 3 rows
    // m = 5 makes a window wider than both the 3 rows and the 5 columns, so clamping happens on
    // every side. The input must also stay unchanged.
    for (int m : {1, 2, 3, 5}) {
        Grade in(g);
        Grade out(5, 3, kMarca);
        int nm = m;
        op.mediamovel2d(5, 3, nm, in.g(), out.g());
        EXPECT_EQ(out.linhas, media_referencia(g, m)) << m;
        EXPECT_EQ(in.linhas, g) << m;
    }
}

TEST(UtilGradeMediaMovel, ConstanteFicaConstante) {
    operacao op;
    Grade in(6, 4, 0.1f);
    Grade out(6, 4, kMarca);
    int nm = 3;
    op.mediamovel2d(6, 4, nm, in.g(), out.g());
    // EXPECT_NEAR is used because sums of 0.1f in float are not exact.
    for (const auto& l : out.linhas)
        for (float v : l) EXPECT_NEAR(v, 0.1f, 1e-6f);
}

TEST(UtilGradeMediaMovel, NoLugar) {
    operacao op;
    const Linhas g{{3, -1, 4, 1}, {9, 2, -6, 5}, {5, 8, -9, 7}};
    Grade a(g);
    int nm = 2;
    // The result must match the reference built from the untouched g, so averages already written
    // must not feed later windows.
    op.mediamovel2d(4, 3, nm, a.g(), a.g());
    EXPECT_EQ(a.linhas, media_referencia(g, 2));
}

TEST(UtilGradeMediaMovel, SemJanelaCopia) {
    operacao op;
    const Linhas g{{1, 2, 3}, {4, 5, 6}};
    for (int m : {0, -1, -4}) {
        Grade in(g);
        Grade out(3, 2, kMarca);
        int nm = m;
        // A zero or negative window size copies the input, both into a separate grid and onto
        // itself.
        op.mediamovel2d(3, 2, nm, in.g(), out.g());
        EXPECT_EQ(out.linhas, g) << m;
        op.mediamovel2d(3, 2, nm, in.g(), in.g());
        EXPECT_EQ(in.linhas, g) << m;
    }
}

TEST(UtilGradeMediaMovel, GradeVaziaNaoEscreve) {
    operacao op;
    Grade in(2, 2, 1.0f);
    Grade out(2, 2, kMarca);
    int nm = 1;
    // Zero and negative sizes must leave every output cell at kMarca.
    op.mediamovel2d(0, 2, nm, in.g(), out.g());
    op.mediamovel2d(2, 0, nm, in.g(), out.g());
    op.mediamovel2d(-1, -1, nm, in.g(), out.g());
    EXPECT_EQ(out.linhas, Grade(2, 2, kMarca).linhas);
}
