// Tomography cells (upaelementos, downelementos), ray-to-cell mapping
// (mapeiaraio) and the tomography matrix (montamatriz).
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Marks grid cells that no element covers, and ranges that are not finite; once NaN reaches a
// mean, the mean is NaN as well, so a stray read cannot go unnoticed.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

using apoio::Tabela;
using apoio::tabela_de;

// Both upaelementos and downelementos print this header, starting with a blank line, before the
// element count.
const std::string cabecalho = "\nMODULO PARA REDUCAO DO NUMERO DE ELEMENTOS (CELULAS)\n";

// Harmonic mean of a block as the library forms it: columns outer, rows inner,
// reciprocals summed in double and rounded to single after every term.
float media_harmonica(Tabela& vel, int c0, int c1, int r0, int r1) {
    float s = 0.0f;
    int n = 0;
    for (int c = c0; c < c1; ++c)
        for (int r = r0; r < r1; ++r) {
            // The cast back to float after every term copies the library's rounding, so callers
            // can compare with EXPECT_EQ; for 1000 and 2000, s is float(0.001) and then float(s +
            // 0.0005).
            s = static_cast<float>(static_cast<double>(s) + 1.0 / vel[r][c]);
            ++n;
        }
    // An empty block leaves n at 0, so this would be 0/0 and the result NaN; the tests here never
    // pass one.
    const float m = s / static_cast<float>(n);
    return 1.0f / m;
}

// Runs f while stdout is captured and returns the captured text; several calls ignore the result
// just to keep the library's printing out of the test log.
std::string captura(const std::function<void()>& f) {
    apoio::CapturaSaida console(stdout);
    f();
    return console.texto();
}

// ------------------------------------------------------ elements ----------

TEST(TomografiaCelulas, BlocosERegistros) {
    // b1 is the block width in columns and b2 the height in rows; nx and nz are the expected
    // element counts, ncol/b1 and nrow/b2 truncated, e.g. 10x7 in 3x2 blocks gives 3x3 with row 6
    // left over, and 2 columns in blocks 3 wide give nx = 0.
    struct Caso {
        int ncol, nrow, b1, b2, nx, nz;
    };
    const Caso casos[] = {{10, 6, 3, 2, 3, 3}, {10, 7, 3, 2, 3, 3}, {9, 6, 3, 6, 3, 1},
                          {4, 4, 1, 1, 4, 4}, {2, 5, 3, 2, 0, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.ncol << "x" << c.nrow << " / " << c.b1 << "x"
                                          << c.b2);
        // Cells outside every element are NaN: reading one would spoil a mean.
        Tabela vel = tabela_de(c.ncol, c.nrow, [&](int r, int k) {
            // Leftover cells: with 10 columns and b1 = 3, column 9 belongs to no element.
            if (k >= c.nx * c.b1 || r >= c.nz * c.b2) return NaN;
            return 1000.0f + 37.0f * r + 11.0f * k;
        });
        // Zero for the last case, so el has no rows and the printed count is 0.
        const int n = c.nx * c.nz;
        // velc is nz rows by nx columns; el holds one 6-field record per element.
        Tabela velc(c.nz, c.nx), el(n, 6);
        operacao op;
        const std::string s =
            captura([&] { op.upaelementos(c.ncol, c.nrow, vel.g(), velc.g(), el.g(), c.b1, c.b2); });
        EXPECT_EQ(s, cabecalho + " Numero de elementos = " + std::to_string(n) + "\n");
        for (int iz = 0; iz < c.nz; ++iz) {
            for (int ix = 0; ix < c.nx; ++ix) {
                // Records run row by row over the elements, index iz*nx + ix, with fields id,
                // first column, end column (exclusive), first row, end row and mean; in 10x6 with
                // 3x2 blocks, ix = 1 and iz = 1 give id 4, columns 3 to 6 and rows 2 to 4.
                const float* e = el[iz * c.nx + ix];
                EXPECT_EQ(e[0], static_cast<float>(iz * c.nx + ix));
                EXPECT_EQ(e[1], static_cast<float>(ix * c.b1));
                EXPECT_EQ(e[2], static_cast<float>((ix + 1) * c.b1));
                EXPECT_EQ(e[3], static_cast<float>(iz * c.b2));
                EXPECT_EQ(e[4], static_cast<float>((iz + 1) * c.b2));
                // The mean is recomputed in the library's order, so the exact comparisons below
                // hold.
                const float m = media_harmonica(vel, ix * c.b1, (ix + 1) * c.b1, iz * c.b2,
                                                (iz + 1) * c.b2);
                EXPECT_EQ(velc[iz][ix], m);
                EXPECT_EQ(e[5], m);
            }
        }
    }
}

TEST(TomografiaCelulas, ElementoQuatroDaGradeDezPorSeis) {
    Tabela vel = tabela_de(10, 6, [](int, int) { return 1500.0f; });
    Tabela velc(3, 3), el(9, 6);
    operacao op;
    captura([&] { op.upaelementos(10, 6, vel.g(), velc.g(), el.g(), 3, 2); });
    // Element 4 is the middle one of the 3x3 layout; FLOAT_EQ is used because the mean of six
    // equal reciprocals goes through rounding.
    const float esperado[6] = {4, 3, 6, 2, 4, 1500};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(el[4][i], esperado[i]);
}

TEST(TomografiaCelulas, MediaHarmonicaNaoAritmetica) {
    struct Caso {
        std::vector<float> v;  // one row
        float esperado;
    };
    // 2/(1/1000 + 1/2000): the sum rounded to single after each term.
    float soma = static_cast<float>(0.0 + 1.0 / 1000.0);
    soma = static_cast<float>(static_cast<double>(soma) + 1.0 / 2000.0);
    const float h = 1.0f / (soma / 2.0f);
    const Caso casos[] = {{{1000, 2000}, h}, {{2500, 2500, 2500, 2500}, 2500.0f}};
    for (const Caso& c : casos) {
        const int n = static_cast<int>(c.v.size());
        Tabela vel(1, n);
        for (int k = 0; k < n; ++k) vel[0][k] = c.v[k];
        Tabela velc(1, 1), el(1, 6);
        operacao op;
        // A block as wide as the single row makes the whole row one element.
        captura([&] { op.upaelementos(n, 1, vel.g(), velc.g(), el.g(), n, 1); });
        EXPECT_FLOAT_EQ(velc[0][0], c.esperado);
        EXPECT_EQ(el[0][5], velc[0][0]);
    }
    Tabela vel(1, 2);
    vel[0][0] = 1000;
    vel[0][1] = 2000;
    Tabela velc(1, 1), el(1, 6);
    operacao op;
    captura([&] { op.upaelementos(2, 1, vel.g(), velc.g(), el.g(), 2, 1); });
    EXPECT_NEAR(velc[0][0], 1333.333f, 0.01f);
    // The loose check shows the value is the harmonic mean; the exact one shows it carries the
    // same per-term rounding as h.
    EXPECT_EQ(velc[0][0], h);
}

TEST(TomografiaCelulas, BlocoNaoPositivoNaoDaElementos) {
    struct Caso {
        int ncol, nrow, b1, b2;
        const char* impresso;  // the product of the two quotients, 0 for a zero block size
    };
    // The count is the product of the truncated quotients: 10/-3 = -3 and 6/2 = 3 give -9; -10/3 =
    // -3 and -6/2 = -3 give 9.
    const Caso casos[] = {{10, 6, 0, 2, "0"},   {10, 6, 3, 0, "0"},   {10, 6, 0, 0, "0"},
                          {10, 6, -3, -2, "9"}, {10, 6, -3, 2, "-9"}, {-10, -6, 3, 2, "9"},
                          {0, 0, 3, 2, "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.b1 << "," << c.b2);
        Tabela vel = tabela_de(10, 6, [](int, int) { return 1000.0f; });
        Tabela velc(1, 1), el(1, 6);
        operacao op;
        const std::string s =
            captura([&] { op.upaelementos(c.ncol, c.nrow, vel.g(), velc.g(), el.g(), c.b1, c.b2); });
        EXPECT_EQ(s, cabecalho + " Numero de elementos = " + c.impresso + "\n");
        // Every slot is expected to hold -7, so even the cases that print a positive count write
        // no element.
        EXPECT_EQ(velc[0][0], -7.0f);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(el[0][i], -7.0f);
    }
}

TEST(TomografiaCelulas, IdaEVoltaPreservaCelulasDescobertas) {
    Tabela vel = tabela_de(10, 7, [](int r, int c) { return 1000.0f + 50.0f * r + 10.0f * c; });
    Tabela velc(3, 3), el(9, 6);
    operacao op;
    captura([&] { op.upaelementos(10, 7, vel.g(), velc.g(), el.g(), 3, 2); });
    Tabela fina = tabela_de(10, 7, [](int, int) { return -1.0f; });
    // downelementos paints each record's value over its block of fina; the same header and count,
    // nbx*nbz = 9, are printed.
    const std::string s = captura([&] { op.downelementos(3, 3, fina.g(), el.g(), 0, 0); });
    EXPECT_EQ(s, cabecalho + " Numero de elementos = 9\n");
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 10; ++c) {
            // Row 6 and column 9 lie outside every 3x2 block, so they keep the -1 they started
            // with.
            if (r >= 6 || c >= 9) {
                EXPECT_EQ(fina[r][c], -1.0f) << r << "," << c;
            } else {
                // r/2 and c/3 map a fine cell to the row and column of its element in velc.
                EXPECT_EQ(fina[r][c], velc[r / 2][c / 3]) << r << "," << c;
            }
        }
}

TEST(TomografiaCelulas, DownelementosIgnoraRegistrosInvalidos) {
    // 1x4 records on a 4x4 grid: two valid ones that overlap (the later value
    // stays), and records whose ranges are negative, not finite or beyond any int.
    struct Caso {
        const char* nome;
        std::vector<float> e;
    };
    const Caso casos[] = {
        {"negativo", {0, -2, 2, 0, 2, 9}},      {"NaN", {0, 0, NaN, 0, 2, 9}},
        {"infinito", {0, 0, 2, 0, Inf, 9}},     {"enorme", {0, 0, 2, 0, 3e9f, 9}},
        {"meio negativo", {0, -0.5f, 2, 0, 2, 9}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Record 0 fills columns 0-2 and rows 0-2 with 5; record 2 fills columns 1-3 and rows 1-3
        // with 6 and wins where they overlap; record 3 has equal column bounds (3 and 3), so it is
        // empty and 8 never appears.
        Tabela el({{0, 0, 2, 0, 2, 5}, c.e, {0, 1, 3, 1, 3, 6}, {0, 3, 3, 0, 4, 8}}, 6);
        Tabela vel = tabela_de(4, 4, [](int, int) { return 0.0f; });
        operacao op;
        const std::string s = captura([&] { op.downelementos(2, 2, vel.g(), el.g(), 0, 0); });
        // The count is nbx*nbz = 4 whatever the records hold.
        EXPECT_EQ(s, cabecalho + " Numero de elementos = 4\n");
        // The invalid record's value, 9, must appear nowhere, the -0.5 start included.
        const float esperado[4][4] = {{5, 5, 0, 0}, {5, 6, 6, 0}, {0, 6, 6, 0}, {0, 0, 0, 0}};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(vel[r][k], esperado[r][k]) << r << "," << k;
    }
    // No element at all: the count printed and nothing written.
    struct SemElemento {
        int nbx, nbz;
        const char* impresso;
    };
    // Printed counts are again nbx*nbz: 0*3, -2*-2 and 3*-1; the record is filled with 1.0 so any
    // write would show.
    for (const SemElemento& nb : {SemElemento{0, 3, "0"}, {-2, -2, "4"}, {3, -1, "-3"}}) {
        Tabela el(1, 6, 1.0f);
        Tabela vel = tabela_de(4, 4, [](int, int) { return 0.0f; });
        operacao op;
        const std::string s =
            captura([&] { op.downelementos(nb.nbx, nb.nbz, vel.g(), el.g(), 0, 0); });
        EXPECT_EQ(s, cabecalho + " Numero de elementos = " + nb.impresso + "\n");
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(vel[r][k], 0.0f);
    }
}

// -------------------------------------------------- ray-to-cell map -------

// Ray-point record {start col, start row, ray, take-off, ds, row, col, final}.
std::vector<float> ponto(float raio, float ds, float z, float x) {
    // The fixed fields are never checked by these tests; only the ray number, step length, row and
    // column vary.
    return {50, 40, raio, 90, ds, z, x, 90};
}

TEST(TomografiaMapa, PontosPorElementoEComprimentos) {
    // Elements of the 10x6 grid in 3x2 blocks.
    Tabela vel = tabela_de(10, 6, [](int, int) { return 1000.0f; });
    Tabela velc(3, 3), el(9, 6);
    operacao op;
    captura([&] { op.upaelementos(10, 6, vel.g(), velc.g(), el.g(), 3, 2); });

    // Element bounds include the start and exclude the end: the point at row 4, column 6 misses
    // element 4 and falls in element 8.
    Tabela pts({ponto(0, 2.5f, 2.0f, 3.0f),   // element 4, on its first row and column
                ponto(0, 2.5f, 3.9f, 5.5f),   // element 4
                ponto(0, 2.5f, 2.5f, 4.0f),   // element 4
                ponto(1, 1.5f, 4.0f, 6.0f),   // element 8: end row/column of element 4
                ponto(1, 1.5f, 3.0f, 9.5f),   // column 9: no element
                ponto(2, 0.5f, 1.0f, 4.0f)},  // element 1
               8);
    Tabela er(5, 3);
    Tabela len = tabela_de(3, 9, [](int, int) { return 1.0f; });
    // ner starts at -1 so the test can see it overwritten with the number of mapped points.
    int npts = 6, nel = 9, ner = -1;
    const std::string s =
        captura([&] { op.mapeiaraio(&npts, &nel, &ner, pts.g(), el.g(), er.g(), len.g()); });
    // Records come out ordered by element, not by input order: the element-1 point, last in the
    // input, is printed first.
    EXPECT_EQ(s, "NEL = 9\n1\t2\t0.5\n4\t0\t2.5\n4\t0\t2.5\n4\t0\t2.5\n8\t1\t1.5\n");
    EXPECT_EQ(ner, 5);
    const float esperado[5][3] = {{1, 2, 0.5f}, {4, 0, 2.5f}, {4, 0, 2.5f}, {4, 0, 2.5f},
                                  {8, 1, 1.5f}};
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(er[k][i], esperado[k][i]);
    // Lengths added into what the matrix held.
    for (int e = 0; e < 9; ++e)
        for (int r = 0; r < 3; ++r) {
            float v = 1.0f;
            if (e == 4 && r == 0) v = 1.0f + 2.5f + 2.5f + 2.5f;
            if (e == 8 && r == 1) v = 1.0f + 1.5f;
            if (e == 1 && r == 2) v = 1.0f + 0.5f;
            EXPECT_EQ(len[e][r], v) << e << "," << r;
        }
}

TEST(TomografiaMapa, NumeroDeRaioInvalidoNaoEscreveNaMatriz) {
    Tabela el({{0, 0, 4, 0, 4, 1000}}, 6);
    // Points with ray -1, NaN, 3e9 and a NaN row, then one valid point; the NaN-row point matches
    // no element, so the valid point ends up in er[3].
    Tabela pts({ponto(-1, 1, 1, 1), ponto(NaN, 1, 1, 1), ponto(3e9f, 1, 1, 1),
                ponto(1, 1, NaN, 1), ponto(1, 1, 1, 1)},
               8);
    Tabela er(4, 3), len(1, 2, 0.0f);
    int npts = 5, nel = 1;
    operacao op;
    // A null ner pointer is passed here; the count is not read back.
    captura([&] { op.mapeiaraio(&npts, &nel, nullptr, pts.g(), el.g(), er.g(), len.g()); });
    // The ray field is still copied into er for bad ray numbers, but nothing is added to len.
    EXPECT_EQ(er[0][1], -1.0f);
    EXPECT_TRUE(std::isnan(er[1][1]));
    EXPECT_EQ(er[3][1], 1.0f);
    EXPECT_EQ(len[0][0], 0.0f);
    EXPECT_EQ(len[0][1], 1.0f);
}

// ----------------------------------------------------- tomography matrix --

struct Montagem {
    std::string console;
    // Starts at -1 so a missing write is visible.
    int neq = -1;
};

Montagem monta(Tabela& reg1, Tabela& reg2, Tabela& saida, Tabela& mat, std::vector<float>& tvec,
               int nel, int nray) {
    operacao op;
    Montagem m;
    // Record counts come from the tables' row counts; mat has one row per equation and one column
    // per element.
    int n1 = static_cast<int>(reg1.nlin), n2 = static_cast<int>(reg2.nlin);
    m.console = captura([&] {
        op.montamatriz(nullptr, &nel, &nray, &n1, &n2, reg1.g(), reg2.g(), saida.g(), mat.g(),
                       tvec.data(), &m.neq);
    });
    return m;
}

std::string mensagens(int n1, int n2, int nsaida, int nel, int nray, int neq) {
    // Only the equation count has a space after the equals sign.
    return "\nMODULO MONTAGEM DA MATRIZ RAIO X ELEMENTOS X L\n Numero de registros reg1 =" +
           std::to_string(n1) + "\n Numero de registros reg2 =" + std::to_string(n2) +
           "\n Numero de registros saida =" + std::to_string(nsaida) +
           "\n\n Numero de elementos =" + std::to_string(nel) + "\n Numero de raios =" +
           std::to_string(nray) + "\n Numero de equacoes = " + std::to_string(neq) + "\n";
}

TEST(TomografiaMatriz, RaiosTresEQuatro) {
    const float T = 0.125f, x = 17.5f;
    Tabela reg1({{3, T, x}}, 3);
    // reg1 rows are arrivals {ray, time, x}; reg2 rows are {element, ray, length}. Only the three
    // ray-3 records are joined, giving three saida rows {ray, element, length, x, time}.
    Tabela reg2({{5, 3, 10}, {5, 3, 10}, {6, 3, 10}, {2, 4, 10}}, 3);
    Tabela saida(3, 5), mat(1, 9, 7.0f);
    std::vector<float> tvec(1, -1.0f);
    const Montagem m = monta(reg1, reg2, saida, mat, tvec, 9, 5);
    EXPECT_EQ(m.console, mensagens(1, 4, 3, 9, 5, 1));
    EXPECT_EQ(m.neq, 1);
    const float esperado[3][5] = {{3, 5, 10, x, T}, {3, 5, 10, x, T}, {3, 6, 10, x, T}};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(saida[k][i], esperado[k][i]);
    for (int e = 0; e < 9; ++e) {
        // The first joined record of a ray assigns and the later ones add: element 5 gets 10 then
        // 10 more (20), while element 6 adds 10 onto the 7 already there (17); the rest keep 7.
        const float v = e == 5 ? 20.0f : e == 6 ? 17.0f : 7.0f;
        EXPECT_EQ(mat[0][e], v) << e;
    }
    EXPECT_EQ(tvec[0], T);
}

TEST(TomografiaMatriz, DuasEquacoesNaOrdemDasChegadas) {
    // Arrivals of rays 4 and then 1; a zero-length record is not joined, a NaN
    // length counts as nonzero.
    Tabela reg1({{4, 0.5f, 3}, {1, 0.25f, 8}}, 3);
    Tabela reg2({{0, 1, 2}, {2, 1, 0}, {1, 1, 3}, {1, 4, 5}, {2, 4, 6}, {3, 7, 9}, {3, 4, NaN}},
                3);
    Tabela saida(5, 5), mat(2, 4, 0.0f);
    std::vector<float> tvec(2, -1.0f);
    const Montagem m = monta(reg1, reg2, saida, mat, tvec, 4, 8);
    EXPECT_EQ(m.console, mensagens(2, 7, 5, 4, 8, 2));
    EXPECT_EQ(m.neq, 2);
    EXPECT_EQ(tvec[0], 0.5f);
    EXPECT_EQ(tvec[1], 0.25f);
    // Ray 4: element 1 is assigned 5, element 2 adds 6 onto 0, and the NaN length is joined into
    // element 3.
    EXPECT_EQ(mat[0][1], 5.0f);
    EXPECT_EQ(mat[0][2], 6.0f);
    EXPECT_TRUE(std::isnan(mat[0][3]));
    EXPECT_EQ(mat[0][0], 0.0f);
    // Ray 1: the zero-length record is skipped, so element 0 is assigned 2 and element 1 adds 3.
    EXPECT_EQ(mat[1][0], 2.0f);
    EXPECT_EQ(mat[1][1], 3.0f);
    EXPECT_EQ(mat[1][2], 0.0f);
    EXPECT_EQ(mat[1][3], 0.0f);
}

TEST(TomografiaMatriz, SemRegistroUnidoNaoHaEquacao) {
    struct Caso {
        const char* nome;
        std::vector<std::vector<float>> r1, r2;
    };
    const Caso casos[] = {
        {"sem chegadas", {}, {{0, 1, 2}}},
        {"sem registros de elemento", {{1, 0.5f, 3}}, {}},
        {"raios diferentes", {{1, 0.5f, 3}}, {{0, 2, 2}, {1, 3, 2}}},
        {"so comprimento zero", {{1, 0.5f, 3}}, {{0, 1, 0}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Tabela reg1(static_cast<long long>(c.r1.size()), 3), reg2(static_cast<long long>(c.r2.size()), 3);
        for (size_t i = 0; i < c.r1.size(); ++i)
            for (int j = 0; j < 3; ++j) reg1[i][j] = c.r1[i][j];
        for (size_t i = 0; i < c.r2.size(); ++i)
            for (int j = 0; j < 3; ++j) reg2[i][j] = c.r2[i][j];
        // Zero-row outputs and an empty tvec: with no joined record nothing may be written.
        Tabela saida(0, 5), mat(0, 4);
        std::vector<float> tvec;
        const Montagem m = monta(reg1, reg2, saida, mat, tvec, 4, 3);
        EXPECT_EQ(m.neq, 0);
        EXPECT_EQ(m.console, mensagens(static_cast<int>(c.r1.size()),
                                       static_cast<int>(c.r2.size()), 0, 4, 3, 0));
    }
}

TEST(TomografiaMatriz, IndiceDeElementoInvalidoNaoEscreve) {
    // Ray 2's first record names no valid element: its equation still exists
    // with its time, and its later records add into the row the caller cleared.
    Tabela reg1({{2, 0.5f, 3}, {5, 0.75f, 4}}, 3);
    // For ray 2, the -1 and NaN records are skipped and the two element-1 records add 3 + 2 = 5;
    // ray 5's two records (3e9 and infinity) are both skipped, so its row stays zero.
    Tabela reg2({{-1, 2, 4}, {1, 2, 3}, {NaN, 2, 1}, {1, 2, 2}, {3e9f, 5, 8}, {Inf, 5, 8}}, 3);
    Tabela saida(6, 5), mat(2, 3, 0.0f);
    std::vector<float> tvec(2, -1.0f);
    const Montagem m = monta(reg1, reg2, saida, mat, tvec, 3, 6);
    EXPECT_EQ(m.neq, 2);
    EXPECT_EQ(m.console, mensagens(2, 6, 6, 3, 6, 2));
    EXPECT_EQ(tvec[0], 0.5f);
    EXPECT_EQ(tvec[1], 0.75f);
    EXPECT_EQ(mat[0][0], 0.0f);
    EXPECT_EQ(mat[0][1], 5.0f);
    EXPECT_EQ(mat[0][2], 0.0f);
    for (int e = 0; e < 3; ++e) EXPECT_EQ(mat[1][e], 0.0f);
}

// ------------------------------------------------------- end to end -------

TEST(TomografiaPontaAPonta, MatrizVezesVagarosidadeDaOsTempos) {
    // Two blocks side by side, 2000 and 3000 m/s. Rays from the lower left
    // rise to the right, many crossing into the faster block.
    const int ncol = 60, nrow = 40;
    // Columns 0-29 are 2000 m/s and columns 30-59 are 3000 m/s.
    Tabela vel = tabela_de(ncol, nrow, [](int, int c) { return c < 30 ? 2000.0f : 3000.0f; });
    operacao op;
    Tabela velc(1, 2), el(2, 6);
    // Blocks of 30x40 make exactly two elements, side by side.
    captura([&] { op.upaelementos(ncol, nrow, vel.g(), velc.g(), el.g(), 30, 40); });
    // 1200 equal cells: their mean only carries the rounding of the sum.
    EXPECT_NEAR(velc[0][0], 2000.0f, 0.1f);
    EXPECT_NEAR(velc[0][1], 3000.0f, 0.1f);

    const int nraios = 30;
    Tabela pts(nraios * 200, 8), arr(nraios, 3);
    int npts = 0, narr = 0, npts2 = 0, narr2 = 0, nr = 0;
    captura([&] {
        // rt fills pts with ray-point records and arr with arrivals {ray, time, x}; nr must come
        // back as 30.
        op.rt(ncol, nrow, 10, 35, 5, &npts, &narr, 5.0f, 10.0f, 1.0f, -75.0f, -45.0f, vel.g(),
              pts.g(), arr.g(), &npts2, &narr2, &nr);
    });
    ASSERT_EQ(nr, nraios);
    ASSERT_GT(narr, 10);

    int nel = 2, ner = 0;
    Tabela er(npts, 3);
    // Two element rows by 30 ray columns, cleared so the sums are pure lengths.
    Tabela len(2, nraios, 0.0f);
    captura([&] { op.mapeiaraio(&npts, &nel, &ner, pts.g(), el.g(), er.g(), len.g()); });
    EXPECT_EQ(ner, npts);  // every point lies in one of the two blocks

    // One equation row per arrival and two element columns, cleared before the lengths are added
    // in.
    Tabela saida(ner, 5), mat(narr, 2, 0.0f);
    std::vector<float> tvec(narr, 0.0f);
    int neq = 0;
    std::string s = captura([&] {
        op.montamatriz(nullptr, &nel, &nr, &narr, &ner, arr.g(), er.g(), saida.g(), mat.g(),
                       tvec.data(), &neq);
    });
    ASSERT_EQ(neq, narr);
    int cruzam = 0, longe = 0;
    for (int w = 0; w < neq; ++w) {
        const int raio = static_cast<int>(arr[w][0]);
        EXPECT_EQ(tvec[w], arr[w][1]);
        // The equation row is the ray's column of the length matrix.
        EXPECT_FLOAT_EQ(mat[w][0], len[0][raio]);
        EXPECT_FLOAT_EQ(mat[w][1], len[1][raio]);
        if (mat[w][1] > 0.0f) ++cruzam;
        // Predicted time is the sum of length over velocity for each block, i.e. the matrix row
        // times the slowness vector.
        const double previsto =
            static_cast<double>(mat[w][0]) / velc[0][0] + static_cast<double>(mat[w][1]) / velc[0][1];
        // Only the steps next to the block boundary see a mixed mean velocity;
        // a ray that stays clear of it matches to rounding.
        const double tolerancia = arr[w][2] < 28.0f ? 1e-4 : 1e-2;
        EXPECT_NEAR(previsto, tvec[w], tolerancia * tvec[w]) << "raio " << raio;
        if (arr[w][2] < 28.0f) ++longe;
    }
    // Requiring more than five of each makes sure both the crossing case and the far,
    // tight-tolerance case are really exercised.
    EXPECT_GT(cruzam, 5);
    EXPECT_GT(longe, 5);
}

}  // namespace
