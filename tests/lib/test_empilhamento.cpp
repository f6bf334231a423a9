// Stacking, element-wise arithmetic, convolution and spike series.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kSentinela = apoio::kGuarda;

template <typename T>
using GradeT = apoio::GradeGuardadaT<T>;
using Grade = apoio::GradeGuardada;
using apoio::Linhas;
using apoio::mesmos_bits;

// Vector of n values followed by one guard element.
std::vector<float> com_guarda(std::vector<float> v) {
    // Appending the guard leaves exactly n writable elements before it, so any write at index n
    // changes the last element and fails the comparison.
    v.push_back(kSentinela);
    return v;
}

// Checks the size with ASSERT first, so a length mismatch returns before the loop can index past
// the shorter vector; each element is then compared with mesmos_bits rather than ==.
void espera_vetor(const std::vector<float>& obtido, const std::vector<float>& esperado) {
    ASSERT_EQ(obtido.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i)
        EXPECT_TRUE(mesmos_bits(obtido[i], esperado[i]))
            << "index " << i << ": got " << obtido[i] << ", expected " << esperado[i];
}

}  // namespace

// ---------------------------------------------------------------- stacking

TEST(EmpilhamentoPilha, SomaCadaLinhaEmOrdemEmPrecisaoSimples) {
    // Each case is one row of samples and the single sum empilha is expected to write for it.
    struct Caso {
        std::vector<float> linha;
        float esperado;
    };
    // Tracing the two 1e8 rows left to right: 1e8 + 1 stays 1e8, minus 1e8 gives 0; but 1e8 - 1e8
    // is 0, plus 1 gives 1, so the results show the order and the float width of the sum.
    const Caso casos[] = {
        {{1, 2, 3}, 6.0f},
        // Each partial sum is rounded: 1e8 + 1 is 1e8 in single precision.
        {{1e8f, 1, -1e8f}, 0.0f},
        {{1e8f, -1e8f, 1}, 1.0f},
        {{-0.0f}, 0.0f},  // starts from +0
    };
    operacao op;
    for (const auto& caso : casos) {
        // Two identical rows, so empilha writes two sums; the argument order is ncol, nrow, grid,
        // output.
        Grade g(Linhas{caso.linha, caso.linha});
        // Prefilled with 9 so an output element that is never written shows up.
        std::vector<float> v = com_guarda({9, 9});
        op.empilha(g.ncol, g.nrow, g.p(), v.data());
        espera_vetor(v, {caso.esperado, caso.esperado, kSentinela});
    }
}

// With ncol 0 each of the three rows still gets a sum, which is zero; with nrow 0 there is no row
// to sum, so the 9s stay.
TEST(EmpilhamentoPilha, SemColunasEscreveZerosSemLinhasNada) {
    operacao op;
    Grade g(3, 3, 5.0f);
    std::vector<float> v = com_guarda({9, 9, 9});
    op.empilha(0, 3, g.p(), v.data());
    espera_vetor(v, {0, 0, 0, kSentinela});
    v = com_guarda({9, 9, 9});
    op.empilha(3, 0, g.p(), v.data());
    espera_vetor(v, {9, 9, 9, kSentinela});
}

// empilha2d copies each float sample into the double grid and sums in double: 0.1f and 0.2f are
// widened before the add, which differs from widening their float sum.
TEST(EmpilhamentoPilha, TotalDuploDeDecimos) {
    operacao op;
    Grade g(Linhas{{0.1f}, {0.2f}});
    GradeT<double> d(1, 2, 5.0);
    // Starts at -1, and the expected total has no -1 in it, so the method sets the total instead
    // of adding to it.
    double total = -1.0;
    op.empilha2d(1, 2, g.p(), d.p(), total);
    EXPECT_EQ(d(0, 0), static_cast<double>(0.1f));
    EXPECT_EQ(d(1, 0), static_cast<double>(0.2f));
    EXPECT_EQ(total, static_cast<double>(0.1f) + static_cast<double>(0.2f));
    EXPECT_NE(total, static_cast<double>(0.1f + 0.2f));
    EXPECT_TRUE(d.guardas_intactas());
}

TEST(EmpilhamentoPilha, TotalDuploTracoAposTraco) {
    // Trace after trace: 2^53 + 1 rounds back to 2^53 (ties to even), so the
    // total is 1; summing row after row would give 2.
    const float p53 = 9007199254740992.0f;
    operacao op;
    // The columns are the traces: column 0 is (2^53, 1) and column 1 is (-2^53, 1), so the running
    // total goes 2^53, 2^53, 0, 1.
    Grade g(Linhas{{p53, -p53}, {1, 1}});
    GradeT<double> d(2, 2);
    double total = 0.0;
    op.empilha2d(2, 2, g.p(), d.p(), total);
    EXPECT_EQ(total, 1.0);
    // d(0, 1) holds -2^53, so d is indexed by row and column like g and each sample is widened
    // exactly.
    EXPECT_EQ(d(0, 0), 9007199254740992.0);
    EXPECT_EQ(d(0, 1), -9007199254740992.0);
    EXPECT_TRUE(d.guardas_intactas());
}

// Either size zero resets the total from 42 to 0 and leaves every cell of d at 7.
TEST(EmpilhamentoPilha, TotalDuploSemAmostrasEZeroEGradeIntocada) {
    operacao op;
    Grade g(2, 2, 3.0f);
    for (int caso = 0; caso < 2; ++caso) {
        GradeT<double> d(2, 2, 7.0);
        double total = 42.0;
        if (caso == 0)
            op.empilha2d(0, 2, g.p(), d.p(), total);
        else
            op.empilha2d(2, 0, g.p(), d.p(), total);
        EXPECT_EQ(total, 0.0);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) EXPECT_EQ(d(r, c), 7.0);
    }
}

// ----------------------------------------------------- element-wise arithmetic

TEST(EmpilhamentoAritmetica, Vetores) {
    operacao op;
    const std::vector<float> a = {1, 2, 3.5f}, b = {0.5f, -2, 1};
    std::vector<float> o = com_guarda({9, 9, 9});
    // The methods take non-const pointers, hence the const_cast; the inputs are only read.
    op.soma1d(3, const_cast<float*>(a.data()), const_cast<float*>(b.data()), o.data());
    espera_vetor(o, {1.5f, 0, 4.5f, kSentinela});
    op.diferenca1d(3, const_cast<float*>(a.data()), const_cast<float*>(b.data()), o.data());
    espera_vetor(o, {0.5f, 4, 2.5f, kSentinela});
    // A size of zero or a negative size writes nothing, so o still holds the difference computed
    // just before.
    op.soma1d(0, const_cast<float*>(a.data()), const_cast<float*>(b.data()), o.data());
    op.diferenca1d(-1, const_cast<float*>(a.data()), const_cast<float*>(b.data()), o.data());
    espera_vetor(o, {0.5f, 4, 2.5f, kSentinela});
}

TEST(EmpilhamentoAritmetica, VetoresNoLugar) {
    operacao op;
    std::vector<float> a = com_guarda({1, 2, 3}), b = com_guarda({10, 20, 30});
    // Output aliasing the first input; each element is read before it is written.
    op.soma1d(3, a.data(), b.data(), a.data());  // a += b
    espera_vetor(a, {11, 22, 33, kSentinela});
    op.diferenca1d(3, a.data(), b.data(), b.data());  // b = a - b
    espera_vetor(b, {1, 2, 3, kSentinela});
    // Output one element past the first input: each element sees the value
    // written just before it, giving running sums.
    std::vector<float> buf = com_guarda({1, 0, 0, 0, 0});
    std::vector<float> um = {1, 1, 1, 1};
    // Trace: buf[1] = buf[0] + 1 = 2, then buf[2] = buf[1] + 1 = 3, and so on up to buf[4] = 5;
    // this needs elements processed in ascending order, one at a time.
    op.soma1d(4, buf.data(), um.data(), buf.data() + 1);
    espera_vetor(buf, {1, 2, 3, 4, 5, kSentinela});
}

TEST(EmpilhamentoAritmetica, Grades) {
    operacao op;
    Grade a(Linhas{{1, 2, 3}, {4, 5, 6}});
    Grade b(Linhas{{0.5f, 0.5f, 0.5f}, {-1, -2, -3}});
    // Each row of o carries its own guard at the end, so comparing a whole row also checks that
    // row's guard.
    Grade o(3, 2, 99.0f);
    op.soma2d(3, 2, a.p(), b.p(), o.p());
    EXPECT_EQ(o.linhas[0], (std::vector<float>{1.5f, 2.5f, 3.5f, kSentinela}));
    EXPECT_EQ(o.linhas[1], (std::vector<float>{3, 3, 3, kSentinela}));
    op.diferenca2d(3, 2, a.p(), b.p(), o.p());
    EXPECT_EQ(o.linhas[0], (std::vector<float>{0.5f, 1.5f, 2.5f, kSentinela}));
    EXPECT_EQ(o.linhas[1], (std::vector<float>{5, 7, 9, kSentinela}));
    EXPECT_TRUE(o.guardas_intactas());
    // Sizes of zero leave the output alone.
    op.soma2d(0, 2, a.p(), b.p(), o.p());
    op.diferenca2d(3, 0, a.p(), b.p(), o.p());
    EXPECT_EQ(o.linhas[1], (std::vector<float>{5, 7, 9, kSentinela}));
    // In place: A = A - B, then A = A + B gives A back.
    op.diferenca2d(3, 2, a.p(), b.p(), a.p());
    EXPECT_EQ(a.linhas[1], (std::vector<float>{5, 7, 9, kSentinela}));
    op.soma2d(3, 2, a.p(), b.p(), a.p());
    EXPECT_EQ(a.linhas[0], (std::vector<float>{1, 2, 3, kSentinela}));
    EXPECT_EQ(a.linhas[1], (std::vector<float>{4, 5, 6, kSentinela}));
    EXPECT_TRUE(a.guardas_intactas());
}

// -------------------------------------------------------------- convolution

TEST(EmpilhamentoConvo, TabelaConvo1d1d) {
    // o_antes is the output's content before the call and o_depois after; the output holds la + lb
    // - 1 samples and the convolution is added into it.
    struct Caso {
        const char* nome;
        std::vector<float> a, b, o_antes, o_depois;  // o without its guard
    };
    const Caso casos[] = {
        {"basic", {1, 2}, {1, 1, 1}, {0, 0, 0, 0}, {1, 3, 3, 2}},
        {"adds into output", {1, 2}, {1, 1, 1}, {1, 3, 3, 2}, {2, 6, 6, 4}},
        {"unit b adds a", {3, -4, 5}, {1}, {1, 1, 1}, {4, -3, 6}},
        {"single samples", {2}, {3}, {1}, {7}},
        // Output sample 1 gets 1 + 1e8 first (rounds to 1e8), then -1e8.
        {"terms in ascending i after the old value", {1e8f, -1e8f}, {1, 1}, {0, 1, 0},
         {1e8f, 0, -1e8f}},
    };
    operacao op;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The guard sits after la + lb - 1 output samples, so a write past the convolution's
        // length fails the check.
        std::vector<float> o = com_guarda(c.o_antes);
        op.convo1d1d(static_cast<int>(c.a.size()), const_cast<float*>(c.a.data()),
                     static_cast<int>(c.b.size()), const_cast<float*>(c.b.data()), o.data());
        espera_vetor(o, com_guarda(c.o_depois));
    }
}

// With la = 2 only the other length is zero or negative; swapping the arguments checks that either
// input position can turn the call into a no-op.
TEST(EmpilhamentoConvo, Convo1d1dTamanhoNuloNaoMexe) {
    operacao op;
    std::vector<float> a = {1, 2}, b = {1, 1};
    for (int la : {0, -3, 2}) {
        for (int lb : {0, -1}) {
            std::vector<float> o = com_guarda({5, 5, 5});
            op.convo1d1d(la, a.data(), lb, b.data(), o.data());
            espera_vetor(o, {5, 5, 5, kSentinela});
            o = com_guarda({5, 5, 5});
            op.convo1d1d(lb, a.data(), la, b.data(), o.data());
            espera_vetor(o, {5, 5, 5, kSentinela});
        }
    }
}

// The expected values are the old content plus the convolution of the inputs as they were before
// the call, so the method's own writes must not feed back into later terms.
TEST(EmpilhamentoConvo, Convo1d1dSaidaIgualAEntrada) {
    operacao op;
    // Output is a: a holds la samples followed by room for the rest.
    std::vector<float> a = com_guarda({1, 2, 0, 0});
    std::vector<float> b = {1, 1, 1};
    op.convo1d1d(2, a.data(), 3, b.data(), a.data());
    espera_vetor(a, {1 + 1, 2 + 3, 0 + 3, 0 + 2, kSentinela});

    // Output is b.
    std::vector<float> a2 = {1, 2};
    std::vector<float> b2 = com_guarda({1, 1, 1, 0});
    op.convo1d1d(2, a2.data(), 3, b2.data(), b2.data());
    espera_vetor(b2, {1 + 1, 1 + 3, 1 + 3, 0 + 2, kSentinela});

    // Output is both inputs: (1, 2) with itself is (1, 4, 4).
    std::vector<float> s = com_guarda({1, 2, 0});
    op.convo1d1d(2, s.data(), 2, s.data(), s.data());
    espera_vetor(s, {1 + 1, 2 + 4, 0 + 4, kSentinela});
}

// Argument order, as the three convott calls use it: an unread first value, rows of a, a, column
// count, rows of b, b, output.
TEST(EmpilhamentoConvo, ConvottColunaPorColuna) {
    operacao op;
    // Column 0: (1, 2) * (1, 1, 1) = (1, 3, 3, 2); column 1: (0, 1) * (1, 2, 3) = (0, 1, 2, 3).
    Grade a(Linhas{{1, 0}, {2, 1}});
    Grade b(Linhas{{1, 1}, {1, 2}, {1, 3}});
    // Three different first arguments must give the same result, so that value does not affect the
    // output.
    for (int ignorado : {0, 2, -12345}) {
        SCOPED_TRACE(ignorado);
        Grade o(2, 4, 10.0f);
        op.convott(ignorado, 2, a.p(), 2, 3, b.p(), o.p());
        // Each entry is the prefill 10 plus the column's convolution from the comment above.
        const float esperado[4][2] = {{11, 10}, {13, 11}, {13, 12}, {12, 13}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) EXPECT_EQ(o(r, c), esperado[r][c]) << r << "," << c;
        EXPECT_TRUE(o.guardas_intactas());
        // Called again it adds the convolution once more.
        op.convott(ignorado, 2, a.p(), 2, 3, b.p(), o.p());
        // Both entries were 13 and gain 3 more from the second call: 13 + 3 = 16.
        EXPECT_EQ(o(1, 0), 16.0f);
        EXPECT_EQ(o(3, 1), 16.0f);
    }
}

TEST(EmpilhamentoConvo, ConvottUmaLinhaEProdutoElementoAElemento) {
    operacao op;
    Grade a(Linhas{{2, -3, 0.5f}});
    Grade b(Linhas{{4, 5, 6}});
    Grade o(3, 1, 1.0f);
    // With one row in each input, every column gets 1 + a*b: 1 + 8 = 9, 1 - 15 = -14, 1 + 3 = 4.
    op.convott(999, 1, a.p(), 3, 1, b.p(), o.p());
    EXPECT_EQ(o.linhas[0], (std::vector<float>{9, -14, 4, kSentinela}));
    EXPECT_TRUE(o.guardas_intactas());
}

TEST(EmpilhamentoConvo, ConvottTamanhoNuloNaoMexe) {
    operacao op;
    Grade a(2, 2, 1.0f), b(2, 2, 1.0f);
    // Each triple is {column count, rows of a, rows of b}; one zero or negative entry in any
    // position must leave the output untouched.
    const int tamanhos[][3] = {{0, 2, 2}, {2, 0, 2}, {2, 2, 0}, {-1, 2, 2}};
    for (const auto& t : tamanhos) {
        Grade o(2, 3, 5.0f);
        op.convott(2, t[1], a.p(), t[0], t[2], b.p(), o.p());
        for (int r = 0; r < 3; ++r) EXPECT_EQ(o.linhas[r], (std::vector<float>{5, 5, kSentinela}));
    }
}

// ------------------------------------------------------------- spike series

TEST(EmpilhamentoSpiking, TabelaDeSeries) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // s is the input series; p and d are the expected contents of the two outputs, passed to
    // spiking as d first, then p.
    struct Caso {
        const char* nome;
        std::vector<float> s, p, d;
    };
    const Caso casos[] = {
        {"peak and trough", {0, 1, 0, -1, 0}, {0, 1, 0, -1, -1}, {1, 0, -1, -1, -1}},
        {"starts at its top", {5, 3, 1}, {0, 0, 0}, {0, 0, 0}},
        {"plateau kept nowhere", {0, 2, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"first sample never kept", {3, 1, 3}, {0, 1, 1}, {1, 1, 1}},
        {"two samples", {1, 4}, {0, 0}, {0, 0}},
        {"NaN slopes keep nothing", {0, nan, 0, 1, 0}, {0, 0, 0, 1, 1}, {0, 0, 1, 1, 1}},
    };
    operacao op;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const int n = static_cast<int>(c.s.size());
        // Both outputs are prefilled with 9, so every index the method fails to write shows up
        // against the expected table.
        std::vector<float> d = com_guarda(std::vector<float>(n, 9.0f));
        std::vector<float> p = com_guarda(std::vector<float>(n, 9.0f));
        op.spiking(n, const_cast<float*>(c.s.data()), d.data(), p.data());
        espera_vetor(p, com_guarda(c.p));
        espera_vetor(d, com_guarda(c.d));
    }
}

TEST(EmpilhamentoSpiking, MenosDeDuasAmostras) {
    operacao op;
    // One sample: nothing can be an extremum; both outputs get a zero.
    std::vector<float> s = {4}, d = com_guarda({9}), p = com_guarda({9});
    // With n = 1, both single outputs change from 9 to 0.
    op.spiking(1, s.data(), d.data(), p.data());
    espera_vetor(p, {0, kSentinela});
    espera_vetor(d, {0, kSentinela});
    // No sample: nothing is written.
    for (int n : {0, -2}) {
        std::vector<float> d0 = com_guarda({9}), p0 = com_guarda({9});
        op.spiking(n, s.data(), d0.data(), p0.data());
        espera_vetor(p0, {9, kSentinela});
        espera_vetor(d0, {9, kSentinela});
    }
}
