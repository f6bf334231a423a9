// Cubic splines: second derivatives from both solvers, evaluation, the
// 1-based indexing and the zero-width bracket message.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kNatural = 1e30f;
constexpr float kSentinela = -777.25f;

// A knot table in 1-based arrays: element 0 holds a sentinel that must survive.
struct Tabela {
    std::vector<float> xs, ys, d2, w;
    int n;
    Tabela(std::initializer_list<float> x, std::initializer_list<float> y)
        : n(static_cast<int>(x.size())) {
        xs.assign(1, kSentinela);
        xs.insert(xs.end(), x);
        ys.assign(1, kSentinela);
        ys.insert(ys.end(), y);
        d2.assign(static_cast<size_t>(n) + 1, kSentinela);
        w.assign(static_cast<size_t>(n) + 3, kSentinela);  // room beyond w[n-1]
    }
    float avalia(float x) {
        operacao op;
        float y = kSentinela;
        op.splint(xs.data(), ys.data(), d2.data(), n, x, &y);
        return y;
    }
};

}  // namespace

TEST(SplineCubica, NosColinearesDaoUmaReta) {
    operacao op;
    Tabela t({1, 2, 3}, {1, 2, 3});
    op.spline(t.xs.data(), t.ys.data(), t.n, kNatural, kNatural, t.d2.data());
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(t.d2[k], 0.0f) << k;
    // The straight line, inside the table and extrapolated on both sides.
    for (float x : {1.0f, 1.5f, 2.0f, 2.75f, 3.0f, 0.0f, -2.5f, 4.0f, 10.0f})
        EXPECT_FLOAT_EQ(t.avalia(x), x) << x;
}

TEST(SplineCubica, NaturalPorTresPontos) {
    // Through (0,0), (1,1), (2,0): d2 = 0, -3, 0 and the spline is 0.6875 at
    // 0.5 and 1.5; all of these are exact in binary.
    operacao op;
    Tabela t({0, 1, 2}, {0, 1, 0});
    op.spline(t.xs.data(), t.ys.data(), t.n, kNatural, kNatural, t.d2.data());
    EXPECT_EQ(t.d2[1], 0.0f);
    EXPECT_EQ(t.d2[2], -3.0f);
    EXPECT_EQ(t.d2[3], 0.0f);
    EXPECT_EQ(t.avalia(0.5f), 0.6875f);
    EXPECT_EQ(t.avalia(1.5f), 0.6875f);
    EXPECT_EQ(t.avalia(1.0f), 1.0f);
}

TEST(SplineCubica, DoisNosComInclinacoesImpostas) {
    // p(x) = x - 3x^2 + 2x^3 has p(0) = p(1) = 0 and p'(0) = p'(1) = 1, so
    // p''(0) = -6, p''(1) = 6. With two knots the elimination loop is skipped.
    operacao op;
    Tabela t({0, 1}, {0, 0});
    op.spline(t.xs.data(), t.ys.data(), t.n, 1.0f, 1.0f, t.d2.data());
    EXPECT_EQ(t.d2[1], -6.0f);
    EXPECT_EQ(t.d2[2], 6.0f);
    EXPECT_EQ(t.avalia(0.25f), 0.09375f);
    EXPECT_EQ(t.avalia(0.5f), 0.0f);
    EXPECT_EQ(t.avalia(0.75f), -0.09375f);
}

TEST(SplineCubica, RetaComInclinacoesImpostasTemCurvaturaNula) {
    operacao op;
    Tabela t({-1, 0.5f, 2, 4, 7}, {-2, 1, 4, 8, 14});
    op.spline(t.xs.data(), t.ys.data(), t.n, 2.0f, 2.0f, t.d2.data());
    for (int k = 1; k <= t.n; ++k) EXPECT_EQ(t.d2[k], 0.0f) << k;
}

TEST(SplineCubica, ReproduzCubicaComInclinacoesExatas) {
    // A clamped spline through samples of a cubic, with the cubic's own end
    // slopes, is that cubic: d2 = 6x at the knots, on an uneven table.
    operacao op;
    Tabela t({0, 0.5f, 1.5f, 2, 3}, {0, 0.125f, 3.375f, 8, 27});
    op.spline(t.xs.data(), t.ys.data(), t.n, 0.0f, 27.0f, t.d2.data());
    for (int k = 1; k <= t.n; ++k) EXPECT_NEAR(t.d2[k], 6.0f * t.xs[k], 1e-4f) << k;
    for (float x : {0.25f, 1.0f, 1.8f, 2.6f}) EXPECT_NEAR(t.avalia(x), x * x * x, 1e-4f) << x;
}

TEST(SplineCubica, ExtremosNaturaisSaoZeroExato) {
    operacao op;
    Tabela t({0, 0.3f, 1.1f, 1.7f, 2.9f, 4}, {1, -2, 0.5f, 3, 3.25f, -1});
    op.spline(t.xs.data(), t.ys.data(), t.n, kNatural, kNatural, t.d2.data());
    EXPECT_EQ(t.d2[1], 0.0f);
    EXPECT_EQ(t.d2[t.n], 0.0f);
    EXPECT_NE(t.d2[3], 0.0f);
}

TEST(SplineCubica, LimiarDoExtremoNaturalEmDupla) {
    // The float nearest 0.99e30 lies above the double 9.9e29 and already
    // selects the natural end; the float just below it is a (huge) slope.
    const float limiar = 0.99e30f;
    ASSERT_GT(static_cast<double>(limiar), 9.9e29);
    const float abaixo = std::nextafter(limiar, 0.0f);
    ASSERT_LT(static_cast<double>(abaixo), 9.9e29);

    operacao op;
    Tabela a({0, 1, 2}, {0, 1, 0});
    op.spline(a.xs.data(), a.ys.data(), a.n, limiar, limiar, a.d2.data());
    EXPECT_EQ(a.d2[1], 0.0f);
    EXPECT_EQ(a.d2[2], -3.0f);
    EXPECT_EQ(a.d2[3], 0.0f);

    Tabela b({0, 1, 2}, {0, 1, 0});
    op.spline(b.xs.data(), b.ys.data(), b.n, abaixo, kNatural, b.d2.data());
    EXPECT_NE(b.d2[1], 0.0f);
    EXPECT_EQ(b.d2[3], 0.0f);

    Tabela c({0, 1, 2}, {0, 1, 0});
    op.spline(c.xs.data(), c.ys.data(), c.n, kNatural, abaixo, c.d2.data());
    EXPECT_EQ(c.d2[1], 0.0f);
    EXPECT_NE(c.d2[3], 0.0f);
}

TEST(SplineCubica, OsDoisSolucionadoresConcordamBitABit) {
    struct Caso {
        float s1, sn;
    };
    for (Caso caso : {Caso{kNatural, kNatural}, Caso{0.3f, -1.7f}, Caso{kNatural, 2.5f},
                      Caso{-4.0f, kNatural}}) {
        operacao op;
        Tabela a({0, 0.3f, 1.1f, 1.7f, 2.9f, 4, 4.2f}, {1, -2, 0.5f, 3, 3.25f, -1, 0.1f});
        Tabela b = a;
        op.spline(a.xs.data(), a.ys.data(), a.n, caso.s1, caso.sn, a.d2.data());
        op.spline_tomog(b.xs.data(), b.ys.data(), b.n, caso.s1, caso.sn, b.d2.data(),
                        b.w.data());
        EXPECT_EQ(std::memcmp(a.d2.data(), b.d2.data(), a.d2.size() * sizeof(float)), 0)
            << caso.s1 << " " << caso.sn;
    }
}

TEST(SplineCubica, IndiceZeroEAlemDoTrabalhoIntocados) {
    operacao op;
    Tabela t({0, 0.3f, 1.1f, 1.7f, 2.9f}, {1, -2, 0.5f, 3, 3.25f});
    op.spline_tomog(t.xs.data(), t.ys.data(), t.n, 0.5f, -0.5f, t.d2.data(), t.w.data());
    EXPECT_EQ(t.xs[0], kSentinela);
    EXPECT_EQ(t.ys[0], kSentinela);
    EXPECT_EQ(t.d2[0], kSentinela);
    EXPECT_EQ(t.w[0], kSentinela);
    for (int k = 1; k <= t.n - 1; ++k) EXPECT_NE(t.w[k], kSentinela) << k;
    for (size_t k = static_cast<size_t>(t.n); k < t.w.size(); ++k)
        EXPECT_EQ(t.w[k], kSentinela) << k;

    Tabela s({0, 0.3f, 1.1f, 1.7f, 2.9f}, {1, -2, 0.5f, 3, 3.25f});
    op.spline(s.xs.data(), s.ys.data(), s.n, kNatural, kNatural, s.d2.data());
    EXPECT_EQ(s.d2[0], kSentinela);
}

TEST(SplineCubica, MenosDeDoisNosNaoEscreveNada) {
    operacao op;
    for (int n : {1, 0, -1, -5}) {
        std::vector<float> xs{kSentinela, 1.0f, 2.0f}, ys{kSentinela, 3.0f, 4.0f};
        std::vector<float> d2(3, kSentinela), w(3, kSentinela);
        op.spline(xs.data(), ys.data(), n, 0.5f, 0.5f, d2.data());
        op.spline_tomog(xs.data(), ys.data(), n, 0.5f, 0.5f, d2.data(), w.data());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(d2[k], kSentinela) << n << " " << k;
            EXPECT_EQ(w[k], kSentinela) << n << " " << k;
        }
    }
}

TEST(SplineCubica, NosDevolvemSuasOrdenadasExatas) {
    operacao op;
    Tabela t({0, 0.3f, 1.1f, 1.7f, 2.9f, 4}, {1, -2, 0.5f, 3, 3.25f, -1});
    op.spline(t.xs.data(), t.ys.data(), t.n, 0.7f, kNatural, t.d2.data());
    apoio::CapturaSaida console(stdout);
    for (int k = 1; k <= t.n; ++k) EXPECT_EQ(t.avalia(t.xs[k]), t.ys[k]) << k;
    EXPECT_EQ(console.texto(), "");
    EXPECT_EQ(t.xs[0], kSentinela);
}

TEST(SplineCubica, AbscissasIguaisAvisamEDaoNaN) {
    // Equal neighbouring abscissae around x: zero-width bracket.
    Tabela t({0, 1, 1}, {0, 1, 2});
    std::fill(t.d2.begin() + 1, t.d2.end(), 0.0f);
    apoio::CapturaSaida console(stdout);
    const float y1 = t.avalia(1.0f);
    const float y2 = t.avalia(1.0f);
    const std::string saida = console.texto();
    // Once per call, with no line end, so the next text continues the line.
    EXPECT_EQ(saida, "Bad xa input to routine splintBad xa input to routine splint");
    EXPECT_TRUE(std::isnan(y1));
    EXPECT_TRUE(std::isnan(y2));
}

TEST(SplineCubica, UmNoSoAvisaEDaNaN) {
    Tabela t({2}, {5});
    t.d2[1] = 0.0f;
    for (float x : {2.0f, 1.0f, 3.0f}) {
        apoio::CapturaSaida console(stdout);
        const float y = t.avalia(x);
        EXPECT_EQ(console.texto(), "Bad xa input to routine splint");
        EXPECT_TRUE(std::isnan(y)) << x;
    }
}

TEST(SplineCubica, TabelaVaziaAvisaSemLerOsVetores) {
    operacao op;
    for (int n : {0, -3}) {
        float y = kSentinela;
        apoio::CapturaSaida console(stdout);
        // Null arrays: any read would fault.
        op.splint(nullptr, nullptr, nullptr, n, 1.0f, &y);
        EXPECT_EQ(console.texto(), "Bad xa input to routine splint");
        EXPECT_TRUE(std::isnan(y)) << n;
    }
}
