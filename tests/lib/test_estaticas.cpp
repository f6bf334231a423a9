// Static shifts, vertical mutes and the up-down flip.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using apoio::kGuarda;
using Grade = apoio::GradeGuardada;

// Grid whose cell [r][c] holds 100*c + r + 1, all distinct and non-zero.
Grade numerada(int ncol, int nrow) {
    // Each value encodes where it came from: 100*c + r + 1, so 203 is column 2, row 2; the tests
    // use this to tell which input cell reached each output cell.
    Grade g(ncol, nrow);
    for (int r = 0; r < nrow; ++r)
        for (int c = 0; c < ncol; ++c) g(r, c) = static_cast<float>(100 * c + r + 1);
    return g;
}

// Names the four shift methods so one table or loop can drive them all through desloca.
enum Membro { REDATUM, SHIFTZ, REDATUM2, REDATUMCONST };

const char* nome(Membro m) {
    switch (m) {
        case REDATUM: return "redatum";
        case SHIFTZ: return "shiftz";
        case REDATUM2: return "redatum2";
        case REDATUMCONST: return "redatumconst";
    }
    return "?";
}

// redatum2 writes 2*nrow - 1 rows, so 9 for a five-sample trace; the other three write nrow rows.
int linhas_saida(Membro m, int nrow) { return m == REDATUM2 ? 2 * nrow - 1 : nrow; }

// Calls one of the shifts; redatumconst takes s[0] as its single static.
void desloca(Membro m, int ncol, int nrow, int h, float* s, float** e, float** o) {
    operacao op;
    switch (m) {
        case REDATUM: op.redatum(ncol, nrow, h, s, e, o); break;
        case SHIFTZ: op.shiftz(ncol, nrow, h, s, e, o); break;
        case REDATUM2: op.redatum2(ncol, nrow, h, s, e, o); break;
        // redatumconst takes one static value instead of a per-trace array, so only s[0] is
        // passed.
        case REDATUMCONST: op.redatumconst(ncol, nrow, h, s[0], e, o); break;
    }
}

}  // namespace

// ------------------------------------------------------------ static shifts

TEST(EstaticasDeslocamento, TracoDeCincoAmostras) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every output sample starts at X, so X in an expected column marks a sample the call leaves
    // untouched.
    const float X = -1.0f;  // output content before the call
    struct Caso {
        Membro m;
        int h;
        float s;
        std::vector<float> esperado;
    };
    // Traced from the rows: redatum output row r takes input row r + h + s truncated toward zero
    // (h 0, s 2.7 gives 2, like h 2); shiftz takes row r + h - trunc(s); redatumconst shifts like
    // redatum and divides by s, so s = 2 gives 30/2, 40/2, 50/2 = 15, 20, 25.
    const Caso casos[] = {
        {REDATUM, 0, 0.0f, {10, 20, 30, 40, 50}},
        {REDATUM, 2, 0.0f, {30, 40, 50, X, X}},
        {REDATUM, 0, 2.7f, {30, 40, 50, X, X}},
        {REDATUM, 0, -2.7f, {X, X, 10, 20, 30}},
        {REDATUM, -1, 0.9f, {X, 10, 20, 30, 40}},
        {REDATUM, 1, -3.0f, {X, X, 10, 20, 30}},
        {REDATUM, 5, 0.0f, {X, X, X, X, X}},
        {REDATUM, -5, 0.0f, {X, X, X, X, X}},
        {SHIFTZ, 0, 1.9f, {X, 10, 20, 30, 40}},
        {SHIFTZ, 0, -1.9f, {20, 30, 40, 50, X}},
        {SHIFTZ, 2, 2.0f, {10, 20, 30, 40, 50}},
        {SHIFTZ, 1, 0.0f, {20, 30, 40, 50, X}},
        {REDATUM2, 0, 0.0f, {X, X, X, 10, 20, 30, 40, 50, X}},
        {REDATUM2, 3, 0.0f, {10, 20, 30, 40, 50, X, X, X, X}},
        {REDATUM2, 0, -0.5f, {X, X, X, 10, 20, 30, 40, 50, X}},
        {REDATUM2, 0, -3.2f, {X, X, X, X, X, X, 10, 20, 30}},
        {REDATUM2, 6, 0.0f, {40, 50, X, X, X, X, X, X, X}},
        {REDATUMCONST, 0, 2.0f, {15, 20, 25, X, X}},
        {REDATUMCONST, 0, -2.0f, {X, X, -5, -10, -15}},
        {REDATUMCONST, 0, 0.5f, {20, 40, 60, 80, 100}},
        {REDATUMCONST, -2, 2.0f, {5, 10, 15, 20, 25}},
        // Statics that are not finite or do not fit an int: the trace is dropped.
        {REDATUM, 0, nan, {X, X, X, X, X}},
        {REDATUM, 0, inf, {X, X, X, X, X}},
        {SHIFTZ, 0, -inf, {X, X, X, X, X}},
        {SHIFTZ, 0, 3e9f, {X, X, X, X, X}},
        {REDATUM2, 0, -3e9f, {X, X, X, X, X, X, X, X, X}},
        {REDATUM, 0, 2147483648.0f, {X, X, X, X, X}},
        {REDATUMCONST, 0, nan, {X, X, X, X, X}},
        {REDATUMCONST, 0, -inf, {X, X, X, X, X}},
        // Extreme but valid shifts: target rows cannot overflow.
        {REDATUM, INT_MAX, -2147483648.0f, {X, 10, 20, 30, 40}},
        {REDATUM, INT_MIN, 0.0f, {X, X, X, X, X}},
        {SHIFTZ, INT_MIN, -2147483648.0f, {10, 20, 30, 40, 50}},
        {SHIFTZ, INT_MAX, 2147483520.0f, {X, X, X, X, X}},
        {REDATUM2, INT_MIN, -2147483648.0f, {X, X, X, X, X, X, X, X, X}},
        {REDATUMCONST, INT_MIN, -2147483648.0f, {X, X, X, X, X}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(nome(c.m)) + " h=" + std::to_string(c.h) +
                     " s=" + std::to_string(c.s));
        Grade e(1, 5);
        for (int r = 0; r < 5; ++r) e(r, 0) = static_cast<float>(10 * (r + 1));
        Grade o(1, linhas_saida(c.m, 5), X);
        // One static for the single trace, followed by a guard value.
        float s[2] = {c.s, kGuarda};
        desloca(c.m, 1, 5, c.h, s, e.p(), o.p());
        EXPECT_EQ(o.coluna(0), c.esperado);
        EXPECT_TRUE(o.guardas_intactas());
    }
}

// With redatum, column 1 (static 1) takes rows 1 and 2, giving 102 and 103; column 2 (static -1)
// takes rows 0 and 1 shifted down one row; the NaN column stays at -1.
TEST(EstaticasDeslocamento, CadaTracoComSuaEstatica) {
    // Statics 0, 1, -1, NaN on four traces: the NaN trace is left alone.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float s[4] = {0.0f, 1.0f, -1.0f, nan};
    Grade e = numerada(4, 3);
    Grade o(4, 3, -1.0f);
    desloca(REDATUM, 4, 3, 0, s, e.p(), o.p());
    EXPECT_EQ(o.coluna(0), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(o.coluna(1), (std::vector<float>{102, 103, -1}));
    EXPECT_EQ(o.coluna(2), (std::vector<float>{-1, 201, 202}));
    EXPECT_EQ(o.coluna(3), (std::vector<float>{-1, -1, -1}));
    EXPECT_TRUE(o.guardas_intactas());

    Grade o2(4, 3, -1.0f);
    // shiftz moves the opposite way from redatum for the same static, which is why columns 1 and 2
    // swap patterns.
    desloca(SHIFTZ, 4, 3, 0, s, e.p(), o2.p());
    EXPECT_EQ(o2.coluna(1), (std::vector<float>{-1, 101, 102}));
    EXPECT_EQ(o2.coluna(2), (std::vector<float>{202, 203, -1}));
}

TEST(EstaticasDeslocamento, AmostrasCopiadasBitABit) {
    // A NaN payload, a negative zero and a denormal go through unchanged.
    const float valores[3] = {std::nanf("0x2a"), -0.0f, 1e-42f};
    Grade e(1, 3);
    for (int r = 0; r < 3; ++r) e(r, 0) = valores[r];
    Grade o(1, 3, 5.0f);
    float s[1] = {0.0f};
    desloca(SHIFTZ, 1, 3, 0, s, e.p(), o.p());
    // memcmp because == would fail on the NaN and would treat -0 as +0.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(std::memcmp(&o(r, 0), &valores[r], 4), 0) << r;
}

TEST(EstaticasDeslocamento, RedatumconstDivisaoPorZero) {
    Grade e(1, 3);
    e(0, 0) = 0.0f;
    e(1, 0) = 3.0f;
    e(2, 0) = -3.0f;
    Grade o(1, 3, -1.0f);
    float v = 0.0f;
    operacao op;
    // Static 0 with h 1: output row 0 takes 3/0 = +inf, row 1 takes -3/0 = -inf, and row 2 has no
    // source row, so it stays -1.
    op.redatumconst(1, 3, 1, v, e.p(), o.p());
    // Shift of one row toward row 0; each sample divided by zero.
    EXPECT_TRUE(std::isinf(o(0, 0)) && o(0, 0) > 0);
    EXPECT_TRUE(std::isinf(o(1, 0)) && o(1, 0) < 0);
    EXPECT_EQ(o(2, 0), -1.0f);
    EXPECT_EQ(v, 0.0f);
    // With no shift, row 0 gets 0/0, which is NaN.
    op.redatumconst(1, 3, 0, v, e.p(), o.p());
    EXPECT_TRUE(std::isnan(o(0, 0)));
}

TEST(EstaticasDeslocamento, TamanhosNulosNaoEscrevem) {
    float s[3] = {0, 0, 0};
    for (Membro m : {REDATUM, SHIFTZ, REDATUM2, REDATUMCONST}) {
        SCOPED_TRACE(nome(m));
        Grade e = numerada(3, 3);
        // Five rows leave room for redatum2's 2*3 - 1 output rows, so a stray write in any of them
        // would be seen.
        Grade o(3, 5, -1.0f);
        desloca(m, 0, 3, 0, s, e.p(), o.p());
        desloca(m, 3, 0, 0, s, e.p(), o.p());
        desloca(m, -2, 3, 0, s, e.p(), o.p());
        desloca(m, 3, -1, 0, s, e.p(), o.p());
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(o.linhas[r], (std::vector<float>{-1, -1, -1, kGuarda}));
    }
}

TEST(EstaticasDeslocamento, SaidaIgualAEntrada) {
    // In place the result must be that of shifting into a separate grid that
    // held a copy of the input, whichever way each trace moves.
    const int ncol = 5, nrow = 6;
    for (Membro m : {REDATUM, SHIFTZ, REDATUM2, REDATUMCONST}) {
        for (int h : {-2, 0, 1, 4}) {
            float estaticas[ncol] = {-2.5f, 0.0f, 1.2f, 3.0f, -7.0f};
            float conjunto[4] = {-2.5f, 0.5f, 2.0f, 3.0f};
            // redatumconst takes a single static, so it is run once for each of four values, with
            // s pointing at one element at a time.
            const int nconj = m == REDATUMCONST ? 4 : 1;
            for (int q = 0; q < nconj; ++q) {
                float* s = m == REDATUMCONST ? &conjunto[q] : estaticas;
                SCOPED_TRACE(std::string(nome(m)) + " h=" + std::to_string(h) +
                             " s0=" + std::to_string(s[0]));
                const int R = linhas_saida(m, nrow);
                // The grid has R rows, which is 11 for redatum2, while only the first nrow rows
                // are passed as input.
                Grade grade = numerada(ncol, R);
                // The copies are taken before the in-place call overwrites grade; esperado starts
                // with the same content, so cells the shift leaves untouched match as well.
                Grade entrada(grade), esperado(grade);
                desloca(m, ncol, nrow, h, s, entrada.p(), esperado.p());
                desloca(m, ncol, nrow, h, s, grade.p(), grade.p());
                EXPECT_EQ(grade.linhas, esperado.linhas);
            }
        }
    }
}

// ---------------------------------------------------------------------- mute

TEST(EstaticasMute, TabelaDeColunasMantidas) {
    struct Caso {
        int k, flag;
        std::vector<bool> mantida;  // per column of five
    };
    // In these cases a nonzero flag keeps columns 0 through k, and flag 0 keeps columns k through
    // the last; k = -1, 5, INT_MIN or INT_MAX fall outside 0..4, so the whole grid is kept or
    // muted.
    const Caso casos[] = {
        {2, 1, {true, true, true, false, false}},
        {2, 0, {false, false, true, true, true}},
        {2, -3, {true, true, true, false, false}},
        {0, 1, {true, false, false, false, false}},
        {4, 0, {false, false, false, false, true}},
        {-1, 1, {false, false, false, false, false}},
        {-1, 0, {true, true, true, true, true}},
        {5, 1, {true, true, true, true, true}},
        {5, 0, {false, false, false, false, false}},
        {INT_MIN, 0, {true, true, true, true, true}},
        {INT_MAX, 1, {true, true, true, true, true}},
    };
    operacao op;
    for (const auto& c : casos) {
        SCOPED_TRACE("k=" + std::to_string(c.k) + " flag=" + std::to_string(c.flag));
        // Each case is run once with a separate output and once in place, and both must give the
        // same grid.
        for (bool no_lugar : {false, true}) {
            Grade e = numerada(5, 3);
            Grade o(5, 3, 99.0f);
            Grade& saida = no_lugar ? e : o;
            op.mutevertical(5, 3, c.k, c.flag, e.p(), saida.p());
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 5; ++col)
                    EXPECT_EQ(saida(r, col),
                              c.mantida[col] ? static_cast<float>(100 * col + r + 1) : 0.0f)
                        << r << "," << col;
            EXPECT_TRUE(saida.guardas_intactas());
        }
    }
}

// ---------------------------------------------------------------------- flip

TEST(EstaticasUpdown, InverteEVoltaAoOriginal) {
    operacao op;
    for (int nrow : {1, 2, 5, 6}) {
        SCOPED_TRACE(nrow);
        Grade e = numerada(3, nrow);
        Grade o(3, nrow, -1.0f), volta(3, nrow, -1.0f);
        op.updown(3, nrow, e.p(), o.p());
        for (int r = 0; r < nrow; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(o(r, c), e(nrow - 1 - r, c));
        // For odd nrow the middle row maps to itself.
        if (nrow % 2 == 1) {
            EXPECT_EQ(o.linhas[nrow / 2], e.linhas[nrow / 2]);
        }
        // Flipping the flipped grid must give back the input.
        op.updown(3, nrow, o.p(), volta.p());
        EXPECT_EQ(volta.linhas, e.linhas);
        EXPECT_TRUE(o.guardas_intactas());
    }
}

TEST(EstaticasUpdown, NoLugarTrocaLinhas) {
    operacao op;
    for (int nrow : {1, 4, 7}) {
        SCOPED_TRACE(nrow);
        Grade g = numerada(3, nrow);
        const Grade original(g);
        float** linhas_antes = g.p();
        // A copy of the row pointers, to check that the in-place flip swaps values between rows
        // rather than swapping the row pointers.
        std::vector<float*> ponteiros(g.ptr);
        op.updown(3, nrow, g.p(), g.p());
        for (int r = 0; r < nrow; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(g(r, c), static_cast<float>(100 * c + (nrow - 1 - r) + 1));
        EXPECT_EQ(g.p(), linhas_antes);
        EXPECT_EQ(g.ptr, ponteiros);  // values move, not row pointers
        EXPECT_TRUE(g.guardas_intactas());
        op.updown(3, nrow, g.p(), g.p());
        EXPECT_EQ(g.linhas, original.linhas);
    }
}

TEST(EstaticasUpdown, TamanhosNulosNaoEscrevem) {
    operacao op;
    Grade e = numerada(2, 2);
    Grade o(2, 2, -1.0f);
    // Zero or negative sizes write nothing, so o keeps its -1 prefill and its guards.
    op.updown(0, 2, e.p(), o.p());
    op.updown(2, 0, e.p(), o.p());
    op.updown(2, -1, e.p(), o.p());
    for (int r = 0; r < 2; ++r) EXPECT_EQ(o.linhas[r], (std::vector<float>{-1, -1, kGuarda}));
}
