// Ray tracer (rt) and two-point shooting search (rt2pshotrec).
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using apoio::Tabela;
using apoio::tabela_de;  // velocity grids: tabela_de(ncol, nrow, v(row, column))

struct Tracado {
    int npts = -1, narr = -1, npts2 = -1, narr2 = -1, nrays = -1;
    std::string console;
};

Tracado traca(Tabela& vel, int ix0, int iz0, int izend, float ds, float h, float dtheta,
              float theta0, float theta1, Tabela& pts, Tabela& arr) {
    operacao op;
    Tracado t;
    const int ncol = vel.nlin == 0 ? 0 : vel.largura;
    const int nrow = static_cast<int>(vel.nlin);
    apoio::CapturaSaida console(stdout);
    op.rt(ncol, nrow, ix0, iz0, izend, &t.npts, &t.narr, ds, h, dtheta, theta0, theta1, vel.g(),
          pts.g(), arr.g(), &t.npts2, &t.narr2, &t.nrays);
    t.console = console.texto();
    return t;
}

// Sum over the rays of n(n+1)/2, n the ray's number of records.
long long total_passos(Tabela& pts, int npts) {
    long long u = 0, n = 0;
    for (int k = 0; k < npts; ++k) {
        if (k > 0 && pts[k][2] != pts[k - 1][2]) {
            u += n * (n + 1) / 2;
            n = 0;
        }
        ++n;
    }
    return u + n * (n + 1) / 2;
}

std::vector<std::string> linhas_de(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    std::string l;
    while (std::getline(in, l)) v.push_back(l);
    return v;
}

// ---------------------------------------------------------------- rt ------

TEST(RaiosRT, RaioVerticalEmModeloUniforme) {
    Tabela vel = tabela_de(100, 60, [](int, int) { return 2000.0f; });
    Tabela pts(60, 8), arr(1, 3);
    const Tracado t = traca(vel, 50, 40, 10, 5.0f, 10.0f, 1.0f, 90.0f, 91.0f, pts, arr);
    EXPECT_EQ(t.nrays, 1);
    EXPECT_EQ(t.npts, 60);
    EXPECT_EQ(t.npts2, 60);
    EXPECT_EQ(t.narr, 1);
    EXPECT_EQ(t.narr2, 1);
    EXPECT_EQ(t.console, "1830\n");
    float T = 0.0f;
    for (int k = 0; k < 60; ++k) {
        const float* r = pts[k];
        EXPECT_EQ(r[0], 50.0f);
        EXPECT_EQ(r[1], 40.0f);
        EXPECT_EQ(r[2], 0.0f);
        EXPECT_EQ(r[3], 90.0f);
        EXPECT_EQ(r[4], 5.0f);
        EXPECT_EQ(r[5], 40.0f - 0.5f * k) << k;
        EXPECT_EQ(r[6], 50.0f) << k;
        EXPECT_FLOAT_EQ(r[7], 90.0f);
        T = T + 5.0f / 2000.0f;
    }
    EXPECT_EQ(arr[0][0], 0.0f);
    EXPECT_EQ(arr[0][1], T);
    EXPECT_EQ(arr[0][2], 50.0f);
}

TEST(RaiosRT, TamanhoDoLeque) {
    struct Caso {
        float th0, th1, dth;
        int nrays;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Caso casos[] = {
        {-30, 30, 1, 60}, {30, -30, 1, 0}, {10, 10, 1, 0}, {0, 10, 0, 0},   {0, 10, nan, 0},
        {0, 10, -1, 0},   {0, inf, 1, 0},  {0, 10, 4, 2},  {nan, 10, 1, 0},
    };
    Tabela vel = tabela_de(100, 60, [](int, int) { return 1500.0f; });
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.th0 << " " << c.th1 << " " << c.dth);
        Tabela pts(6000, 8), arr(60, 3);
        const Tracado t = traca(vel, 50, 12, 10, 10.0f, 10.0f, c.dth, c.th0, c.th1, pts, arr);
        EXPECT_EQ(t.nrays, c.nrays);
        EXPECT_EQ(t.npts, t.npts2);
        EXPECT_EQ(t.narr, t.narr2);
        EXPECT_EQ(t.console, std::to_string(total_passos(pts, t.npts)) + "\n");
        if (c.nrays == 0) {
            EXPECT_EQ(t.npts, 0);
            EXPECT_EQ(t.narr, 0);
            EXPECT_EQ(t.console, "0\n");
            continue;
        }
        // Every ray steps at least once from the start point; its records are
        // contiguous, in fan order, with its take-off angle.
        int w = -1;
        for (int k = 0; k < t.npts; ++k) {
            const float* r = pts[k];
            if (r[2] != static_cast<float>(w)) {
                ++w;
                ASSERT_EQ(r[2], static_cast<float>(w));
                EXPECT_EQ(r[3], c.th0 + static_cast<float>(w) * c.dth);
                EXPECT_EQ(r[5], 12.0f);
                EXPECT_EQ(r[6], 50.0f);
            }
        }
        EXPECT_EQ(w, c.nrays - 1);
        for (int k = 1; k < t.narr; ++k) EXPECT_LT(arr[k - 1][0], arr[k][0]);
    }
}

TEST(RaiosRT, DoisRaiosDeTresEQuatroPassos) {
    // 90 degrees: straight up, 3 steps. 120 degrees: the straight part of an
    // angle > 0 is taken backwards, so it goes up and to the right, and the
    // next angle, from the step itself, is -60: 4 steps to the target row.
    Tabela vel = tabela_de(10, 8, [](int, int) { return 1000.0f; });
    Tabela pts(7, 8), arr(2, 3);
    const Tracado t = traca(vel, 5, 5, 2, 1.0f, 1.0f, 30.0f, 90.0f, 150.0f, pts, arr);
    EXPECT_EQ(t.nrays, 2);
    EXPECT_EQ(t.npts, 7);
    EXPECT_EQ(t.narr, 2);
    EXPECT_EQ(t.console, "16\n");
    EXPECT_NEAR(pts[4][6], 5.5f, 1e-5);
    EXPECT_NEAR(pts[4][5], 5.0f - 0.8660254f, 1e-5);
    EXPECT_NEAR(pts[3][7], -60.0f, 1e-3);
    EXPECT_NEAR(arr[1][2], 7.0f, 1e-4);
    float T = 0.0f;
    for (int k = 0; k < 4; ++k) T = T + 1.0f / 1000.0f;
    EXPECT_EQ(arr[1][1], T);
    EXPECT_EQ(arr[1][0], 1.0f);
}

TEST(RaiosRT, SaidaPelosLadosEPasseHorizontal) {
    // -10 degrees leaves through the right side, 10 degrees through the left,
    // 0 degrees runs along its row toward larger columns: records, no arrival.
    Tabela vel = tabela_de(100, 60, [](int, int) { return 2500.0f; });
    Tabela pts(3000, 8), arr(3, 3);
    const Tracado t = traca(vel, 50, 40, 10, 5.0f, 10.0f, 10.0f, -10.0f, 20.0f, pts, arr);
    EXPECT_EQ(t.nrays, 3);
    EXPECT_EQ(t.narr, 0);
    EXPECT_EQ(t.console, std::to_string(total_passos(pts, t.npts)) + "\n");
    int ultimo[3] = {-1, -1, -1};
    for (int k = 0; k < t.npts; ++k) ultimo[static_cast<int>(pts[k][2])] = k;
    ASSERT_GE(ultimo[0], 0);
    ASSERT_GT(ultimo[1], ultimo[0]);
    ASSERT_GT(ultimo[2], ultimo[1]);
    EXPECT_GT(pts[ultimo[0]][6], 95.0f);  // right side
    EXPECT_LT(pts[ultimo[2]][6], 5.0f);   // left side
    // The horizontal ray: same row, columns 50, 50.5, 51, ...
    for (int k = ultimo[0] + 1; k <= ultimo[1]; ++k) {
        const int s = k - (ultimo[0] + 1);
        EXPECT_EQ(pts[k][5], 40.0f);
        EXPECT_EQ(pts[k][6], 50.0f + 0.5f * s);
        EXPECT_EQ(pts[k][7], 0.0f);
    }
    EXPECT_EQ(ultimo[1] - ultimo[0], 100);  // 50 + 0.5*99 < 100 <= 50 + 0.5*100
}

// A ray bends toward the slower side: toward the low velocities.
TEST(RaiosRT, CurvaturaNoGradienteDeVelocidade) {
    struct Caso {
        const char* nome;
        std::function<float(int, int)> v;
        int ix0;
        float angulo;
        // checks on the last ray-point record and the arrival
        std::function<void(const float*, const float*)> verifica;
    };
    const Caso casos[] = {
        {"uniforme -45: reto", [](int, int) { return 2000.0f; }, 10, -45.0f,
         [](const float* p, const float* a) {
             EXPECT_NEAR(p[7], -45.0f, 1e-3);
             EXPECT_NEAR(a[2], 10.0f + 40.0f, 0.6f);
         }},
        {"lenta a esquerda, raio vertical",
         [](int, int c) { return 1000.0f + 40.0f * c; }, 30, 90.0f,
         [](const float*, const float* a) { EXPECT_LT(a[2], 29.0f); }},
        {"lenta a direita, raio vertical",
         [](int, int c) { return 4000.0f - 40.0f * c; }, 30, 90.0f,
         [](const float*, const float* a) { EXPECT_GT(a[2], 31.0f); }},
        {"lenta em cima, -45 fica mais ingreme",
         [](int r, int) { return 1000.0f + 40.0f * r; }, 10, -45.0f,
         [](const float* p, const float* a) {
             EXPECT_LT(p[7], -50.0f);
             EXPECT_LT(a[2], 10.0f + 40.0f - 2.0f);
         }},
        {"lenta em cima, 45 fica mais ingreme",
         [](int r, int) { return 1000.0f + 40.0f * r; }, 50, 45.0f,
         [](const float* p, const float* a) {
             EXPECT_GT(p[7], 50.0f);
             EXPECT_GT(a[2], 50.0f - 40.0f + 2.0f);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Tabela vel = tabela_de(60, 60, c.v);
        Tabela pts(2000, 8), arr(1, 3);
        const Tracado t =
            traca(vel, c.ix0, 50, 10, 5.0f, 10.0f, 1.0f, c.angulo, c.angulo + 1.0f, pts, arr);
        ASSERT_EQ(t.nrays, 1);
        ASSERT_EQ(t.narr, 1);
        ASSERT_GT(t.npts, 0);
        for (int k = 0; k < t.npts; ++k) EXPECT_EQ(pts[k][7], pts[t.npts - 1][7]);
        c.verifica(pts[t.npts - 1], arr[0]);
    }
}

TEST(RaiosRT, RaiosNasBordasNaoLeemForaDaGrade) {
    // Start next to the corner, target rows at, next to and beyond the top edge:
    // the means near the edge repeat the edge cells, and a ray that rises past
    // the top of the grid ends there without an arrival.
    struct Caso {
        int ix0, iz0, izend;
        float th0, th1, dth;
    };
    const Caso casos[] = {
        {1, 6, 0, -80, 100, 10}, {6, 6, 1, -80, 100, 10}, {1, 1, 0, 0, 180, 15},
        {4, 6, -3, 60, 120, 5},  {6, 4, -50, -90, 90, 7},
    };
    Tabela vel = tabela_de(8, 8, [](int r, int c) { return 1000.0f + 100.0f * r + 37.0f * c; });
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.ix0 << "," << c.iz0 << " -> " << c.izend);
        Tabela pts(64 * 63, 8), arr(64, 3);
        const Tracado t =
            traca(vel, c.ix0, c.iz0, c.izend, 2.0f, 10.0f, c.dth, c.th0, c.th1, pts, arr);
        EXPECT_GT(t.nrays, 0);
        for (int k = 0; k < t.npts; ++k) {
            EXPECT_GE(pts[k][5], 0.0f);
            EXPECT_LT(pts[k][5], 8.0f);
            EXPECT_GT(pts[k][6], 0.0f);
            EXPECT_LT(pts[k][6], 8.0f);
        }
        for (int k = 0; k < t.narr; ++k) {
            EXPECT_GT(arr[k][2], 0.0f);
            EXPECT_LT(arr[k][2], 8.0f);
        }
        if (c.izend < -1) {
            EXPECT_EQ(t.narr, 0);
        }
    }
}

TEST(RaiosRT, RaioParadoParaNoLimiteDosBuffers) {
    // A zero step never moves: each ray ends after ncol*nrow-1 steps with no arrival.
    Tabela vel = tabela_de(6, 5, [](int, int) { return 1000.0f; });
    Tabela pts(2 * 29, 8), arr(2, 3);
    const Tracado t = traca(vel, 3, 3, 1, 0.0f, 10.0f, 5.0f, 80.0f, 90.0f, pts, arr);
    EXPECT_EQ(t.nrays, 2);
    EXPECT_EQ(t.npts, 58);
    EXPECT_EQ(t.narr, 0);
    EXPECT_EQ(t.console, "870\n");  // 2 * 29*30/2
}

TEST(RaiosRT, LequeMaiorQueOsBuffersFicaNoQueCabe) {
    Tabela vel = tabela_de(4, 4, [](int, int) { return 1000.0f; });
    Tabela pts(16 * 15, 8), arr(16, 3);
    const Tracado t = traca(vel, 2, 2, 1, 10.0f, 10.0f, 1.0f, 0.0f, 1.0e6f, pts, arr);
    EXPECT_EQ(t.nrays, 16);
    EXPECT_EQ(pts[t.npts - 1][2], 15.0f);
    EXPECT_EQ(t.console, std::to_string(total_passos(pts, t.npts)) + "\n");
}

TEST(RaiosRT, PontoDePartidaForaDosLimitesNaoDaChegada) {
    struct Caso {
        int ncol, nrow, ix0, iz0, izend;
    };
    const Caso casos[] = {
        {10, 10, 5, 3, 3},  {10, 10, 5, 2, 7},   {10, 10, 0, 5, 2}, {10, 10, 10, 5, 2},
        {10, 10, -4, 5, 2}, {10, 10, 5, 15, 2},  {10, 10, 5, -2, -9}, {0, 0, 0, 0, -1},
        {10, 10, 5, 10, 2}, {0, 10, 5, 5, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.ncol << "x" << c.nrow << " (" << c.ix0 << ","
                                          << c.iz0 << ") -> " << c.izend);
        Tabela vel = tabela_de(c.ncol, c.nrow, [](int, int) { return 1000.0f; });
        Tabela pts(1, 8), arr(1, 3);
        const Tracado t =
            traca(vel, c.ix0, c.iz0, c.izend, 1.0f, 1.0f, 10.0f, 60.0f, 120.0f, pts, arr);
        EXPECT_EQ(t.npts, 0);
        EXPECT_EQ(t.narr, 0);
        EXPECT_EQ(t.console, "0\n");
        EXPECT_EQ(t.nrays, c.ncol * c.nrow > 0 ? 6 : 0);
        EXPECT_EQ(pts[0][0], -7.0f);
        EXPECT_EQ(arr[0][0], -7.0f);
    }
}

TEST(RaiosRT, CoordenadaNaoFinitaTerminaSemChegada) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Caso {
        const char* nome;
        std::function<float(int, int)> v;
        float h;
    };
    const Caso casos[] = {
        {"linha de velocidade NaN", [nan](int r, int) { return r == 20 ? nan : 2000.0f; }, 10.0f},
        {"linha de velocidade zero", [](int r, int) { return r == 20 ? 0.0f : 2000.0f; }, 10.0f},
        {"espacamento zero", [](int, int) { return 2000.0f; }, 0.0f},
        {"espacamento NaN", [](int, int) { return 2000.0f; }, nan},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Tabela vel = tabela_de(40, 40, c.v);
        Tabela pts(40 * 40 * 3, 8), arr(3, 3);
        const Tracado t = traca(vel, 20, 30, 5, 5.0f, c.h, 10.0f, 80.0f, 110.0f, pts, arr);
        EXPECT_EQ(t.nrays, 3);
        EXPECT_EQ(t.narr, 0);
        EXPECT_EQ(t.console, std::to_string(total_passos(pts, t.npts)) + "\n");
    }
}

// --------------------------------------------------------- rt2pshotrec ----

struct Busca {
    std::vector<std::string> linhas;
    float rec[2][8];
};

Busca busca(Tabela& vel, int ix0, int iz0, int ixr, int izr, int ixs, int izs, float ds, float h,
            float dtheta, float half, float tol) {
    operacao op;
    Busca b;
    for (auto& l : b.rec)
        for (float& x : l) x = -7.0f;
    float* rec2p[2] = {b.rec[0], b.rec[1]};
    const int ncol = vel.largura;
    const int nrow = static_cast<int>(vel.nlin);
    apoio::CapturaSaida console(stdout);
    op.rt2pshotrec(ncol, nrow, ix0, iz0, ixr, izr, ixs, izs, ds, h, dtheta, vel.g(), rec2p, half,
                   tol);
    b.linhas = linhas_de(console.texto());
    return b;
}

// The errors printed after `rotulo`, in order.
std::vector<float> erros(const Busca& b, const std::string& rotulo) {
    std::vector<float> e;
    for (const auto& l : b.linhas)
        if (l.rfind(rotulo, 0) == 0) e.push_back(std::stof(l.substr(rotulo.size())));
    return e;
}

// A float as the console writes it.
std::string texto(float x) {
    std::ostringstream o;
    o << x;
    return o.str();
}

// The record line as printed: each field followed by two blanks and a tab.
std::string linha_registro(const float* r) {
    std::ostringstream o;
    for (int i = 0; i < 8; ++i) o << r[i] << "  \t";
    return o.str();
}

// Re-traces the fan of the search's last pass and checks the record against
// the ray it names: take-off, final angle, travel time, miss and the printed index.
void confere_raio(Tabela& vel, int ix0, int iz0, int xt, int zt, float ds, float h, float dtheta,
                  float half, const float* rec, int npassos, const std::string& linha_indice,
                  float erro_impresso) {
    const float pi = apoio::pi_simples();
    const double q = static_cast<double>(iz0 - zt) / static_cast<double>(ix0 - xt);
    const float A = static_cast<float>(std::atan(q) * 180.0 / static_cast<double>(pi));
    float passo = dtheta, a0 = A - half, a1 = A + half;
    for (int k = 1; k < npassos; ++k) {
        passo = 0.5f * passo;
        a0 = static_cast<float>(static_cast<double>(A) - (static_cast<double>(half) - 0.5));
        a1 = static_cast<float>(static_cast<double>(A) + (static_cast<double>(half) - 0.5));
    }
    const int nr = static_cast<int>((a1 - a0) / passo);
    // A rising ray crosses at most ncol + nrow cells.
    const long long passos = static_cast<long long>(
        (static_cast<size_t>(vel.largura) + static_cast<size_t>(vel.nlin)) * h / ds);
    Tabela pts(static_cast<long long>(nr) * passos, 8), arr(nr, 3);
    const Tracado t = traca(vel, ix0, iz0, zt, ds, h, passo, a0, a1, pts, arr);
    ASSERT_EQ(t.nrays, nr);
    const float b = rec[0];
    int ultimo = -1, chegada = -1;
    for (int k = 0; k < t.npts; ++k)
        if (pts[k][2] == b) ultimo = k;
    for (int k = 0; k < t.narr; ++k)
        if (arr[k][0] == b) chegada = k;
    ASSERT_GE(ultimo, 0);
    ASSERT_GE(chegada, 0);
    EXPECT_EQ(linha_indice, std::to_string(ultimo));
    EXPECT_EQ(rec[5], pts[ultimo][3]);
    EXPECT_EQ(rec[6], pts[ultimo][7]);
    EXPECT_EQ(rec[7], arr[chegada][1]);
    const float d = arr[chegada][2] - static_cast<float>(xt);
    const float e = static_cast<float>(static_cast<double>(d) * d);
    EXPECT_EQ(texto(static_cast<float>(std::sqrt(static_cast<double>(e)) * h)),
              texto(erro_impresso));
    // No other arrival of that fan lies closer to the target.
    for (int k = 0; k < t.narr; ++k) EXPECT_GE(std::fabs(arr[k][2] - xt), std::fabs(d));
}

TEST(RaiosBusca2P, AnguloDeMiraDaPrimeiraPassada) {
    // In a uniform model the ray aimed straight at the target is the closest of
    // the first fan; with a loose tolerance the search stops there.
    struct Caso {
        int dx, dz;
        float A;
    };
    const Caso casos[] = {{10, 10, 45.0f}, {20, 50, 68.199f}, {-20, 50, -68.199f},
                          {40, 20, 26.565f}};
    Tabela vel = tabela_de(100, 60, [](int, int) { return 2000.0f; });
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dz);
        const int ix0 = 50, iz0 = 55;
        const Busca b = busca(vel, ix0, iz0, ix0 - c.dx, iz0 - c.dz, ix0 - c.dx, iz0 - c.dz, 5.0f,
                              10.0f, 1.0f, 10.0f, 20.0f);
        ASSERT_EQ(b.linhas.size(), 8u);
        EXPECT_EQ(b.linhas[1].rfind(" erro rec = ", 0), 0u);
        EXPECT_EQ(b.linhas[4].rfind(" erro fonte = ", 0), 0u);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(b.rec[r][0], 10.0f);
            EXPECT_NEAR(b.rec[r][5], c.A, 5e-4);
            EXPECT_EQ(b.rec[r][1], static_cast<float>(ix0));
            EXPECT_EQ(b.rec[r][2], static_cast<float>(iz0));
            EXPECT_EQ(b.rec[r][3], static_cast<float>(ix0 - c.dx));
            EXPECT_EQ(b.rec[r][4], static_cast<float>(iz0 - c.dz));
            EXPECT_EQ(b.linhas[6 + r], linha_registro(b.rec[r]));
        }
    }
}

TEST(RaiosBusca2P, ConvergeNoReceptorENaFonte) {
    struct Caso {
        const char* nome;
        std::function<float(int, int)> v;
    };
    const Caso casos[] = {
        {"uniforme", [](int, int) { return 2000.0f; }},
        {"gradiente", [](int r, int c) { return 1500.0f + 25.0f * r + 5.0f * c; }},
    };
    const int ix0 = 40, iz0 = 50, ixr = 20, izr = 5, ixs = 65, izs = 8;
    const float ds = 5.0f, h = 10.0f, dtheta = 2.0f, half = 10.0f, tol = 0.5f;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Tabela vel = tabela_de(80, 60, c.v);
        const Busca b = busca(vel, ix0, iz0, ixr, izr, ixs, izs, ds, h, dtheta, half, tol);
        const std::vector<float> er = erros(b, " erro rec = ");
        const std::vector<float> ef = erros(b, " erro fonte = ");
        ASSERT_GE(er.size(), 2u);
        ASSERT_GE(ef.size(), 2u);
        for (size_t k = 0; k + 1 < er.size(); ++k) EXPECT_GT(er[k], tol);
        for (size_t k = 0; k + 1 < ef.size(); ++k) EXPECT_GT(ef[k], tol);
        EXPECT_LE(er.back(), tol);
        EXPECT_LE(ef.back(), tol);
        // Layout: per pass a tracer line and an error line, then the index line.
        const size_t nr = 2 * er.size() + 1, nf = 2 * ef.size() + 1;
        ASSERT_EQ(b.linhas.size(), nr + nf + 2);
        for (size_t k = 0; k < er.size(); ++k) {
            EXPECT_EQ(b.linhas[2 * k].find_first_not_of("0123456789"), std::string::npos);
            EXPECT_EQ(b.linhas[2 * k + 1].rfind(" erro rec = ", 0), 0u);
        }
        EXPECT_EQ(b.rec[0][1], 40.0f);
        EXPECT_EQ(b.rec[0][2], 50.0f);
        EXPECT_EQ(b.rec[0][3], 20.0f);
        EXPECT_EQ(b.rec[0][4], 5.0f);
        EXPECT_EQ(b.rec[1][3], 65.0f);
        EXPECT_EQ(b.rec[1][4], 8.0f);
        confere_raio(vel, ix0, iz0, ixr, izr, ds, h, dtheta, half, b.rec[0],
                     static_cast<int>(er.size()), b.linhas[nr - 1], er.back());
        confere_raio(vel, ix0, iz0, ixs, izs, ds, h, dtheta, half, b.rec[1],
                     static_cast<int>(ef.size()), b.linhas[nr + nf - 1], ef.back());
        EXPECT_EQ(b.linhas[nr + nf], linha_registro(b.rec[0]));
        EXPECT_EQ(b.linhas[nr + nf + 1], linha_registro(b.rec[1]));
    }
}

TEST(RaiosBusca2P, FonteRecomecaDoPassoInicial) {
    // The same target for both searches: the source search repeats the
    // receiver's passes line for line, so it starts again from dtheta and the
    // full first fan.
    Tabela vel = tabela_de(80, 60, [](int r, int) { return 1500.0f + 25.0f * r; });
    const Busca b = busca(vel, 40, 50, 20, 5, 20, 5, 5.0f, 10.0f, 2.0f, 10.0f, 0.5f);
    const size_t n = (b.linhas.size() - 2) / 2;
    ASSERT_GE(n, 5u);
    for (size_t k = 0; k < n; ++k) {
        if (b.linhas[k].rfind(" erro rec = ", 0) == 0) {
            EXPECT_EQ(b.linhas[n + k], " erro fonte = " + b.linhas[k].substr(12));
        } else {
            EXPECT_EQ(b.linhas[n + k], b.linhas[k]);
        }
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b.rec[1][i], b.rec[0][i]);
}

TEST(RaiosBusca2P, EmpateNaDistanciaFicaComOUltimoRaio) {
    // The aim angles round to exactly 45 and -45 in single precision. The fan
    // spans four units of the last place of 45 (u = 2^-18) on each side in
    // steps of u/16: some sixteen neighbouring take-off angles round to the
    // same float, so those rays are one ray traced again and land on one
    // column. (Here the whole spread of 8u moves the arrival by less than a
    // last place of its column, so all 128 rays of the fan tie.) Of arrivals
    // equally close to the target the search keeps the later record.
    Tabela vel = tabela_de(100, 60, [](int, int) { return 2000.0f; });
    const int ix0 = 50, iz0 = 55;
    const int alvo[2][2] = {{40, 45}, {60, 45}};  // receiver, source
    const float ds = 5.0f, h = 10.0f, u = 0x1p-18f, half = 4 * u, dtheta = u / 16;
    const Busca b = busca(vel, ix0, iz0, alvo[0][0], alvo[0][1], alvo[1][0], alvo[1][1], ds, h,
                          dtheta, half, 5.0f);
    ASSERT_EQ(erros(b, " erro rec = ").size(), 1u);
    ASSERT_EQ(erros(b, " erro fonte = ").size(), 1u);
    for (int r = 0; r < 2; ++r) {
        const int xt = alvo[r][0], zt = alvo[r][1];
        const float A = r == 0 ? 45.0f : -45.0f;
        SCOPED_TRACE(A);
        // The fan of the one pass, traced again.
        Tabela pts(128 * 60, 8), arr(128, 3);
        const Tracado t = traca(vel, ix0, iz0, zt, ds, h, dtheta, A - half, A + half, pts, arr);
        ASSERT_EQ(t.nrays, 128);
        ASSERT_EQ(t.narr, 128);
        // The arrivals closest to the target column, and the last of them.
        float menor = std::numeric_limits<float>::infinity();
        for (int j = 0; j < t.narr; ++j) menor = std::min(menor, std::fabs(arr[j][2] - xt));
        int empatados = 0, ultimo = -1;
        for (int j = 0; j < t.narr; ++j)
            if (std::fabs(arr[j][2] - xt) == menor) {
                ++empatados;
                ultimo = j;
            }
        ASSERT_GE(empatados, 2) << "no tie: the case shows nothing";
        EXPECT_EQ(b.rec[r][0], arr[ultimo][0]) << empatados << " arrivals tie at the least distance";
        EXPECT_EQ(b.rec[r][7], arr[ultimo][1]);
    }
}

TEST(RaiosBusca2P, AlvoNaVerticalDoPonto) {
    // ix0 = ixr: aimed straight up; the vertical ray of the first fan hits.
    Tabela vel = tabela_de(60, 60, [](int, int) { return 2000.0f; });
    const Busca b = busca(vel, 30, 50, 30, 10, 30, 10, 5.0f, 10.0f, 1.0f, 10.0f, 0.5f);
    const std::vector<float> er = erros(b, " erro rec = ");
    ASSERT_EQ(er.size(), 1u);
    EXPECT_EQ(er[0], 0.0f);
    EXPECT_EQ(b.rec[0][0], 10.0f);
    EXPECT_EQ(b.rec[0][5], 90.0f);
    EXPECT_FLOAT_EQ(b.rec[0][6], 90.0f);
    EXPECT_GT(b.rec[0][7], 0.0f);
}

TEST(RaiosBusca2P, TerminaEmTempoFinitoComOMelhorPasse) {
    // A tolerance no pass can meet (0, NaN, negative): the fans double until the
    // next would not fit the lists; the record is the pass with the least error.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Tabela vel = tabela_de(60, 40, [](int r, int) { return 1500.0f + 20.0f * r; });
    for (float tol : {0.0f, nan, -1.0f}) {
        SCOPED_TRACE(tol);
        const Busca b = busca(vel, 30, 35, 17, 4, 41, 6, 5.0f, 10.0f, 1.0f, 10.0f, tol);
        const std::vector<float> er = erros(b, " erro rec = ");
        const std::vector<float> ef = erros(b, " erro fonte = ");
        ASSERT_GE(er.size(), 3u);
        ASSERT_GE(ef.size(), 3u);
        size_t melhor = 0;
        for (size_t k = 0; k < er.size(); ++k)
            if (er[k] <= er[melhor]) melhor = k;
        // Re-trace the best pass and compare.
        confere_raio(vel, 30, 35, 17, 4, 5.0f, 10.0f, 1.0f, 10.0f, b.rec[0],
                     static_cast<int>(melhor) + 1, b.linhas[2 * er.size()], er[melhor]);
    }
}

TEST(RaiosBusca2P, LequeDegeneradoNaoInventaResultado) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Caso {
        const char* nome;
        float dtheta, half, ds;
        size_t passes;  // error lines of the receiver search
    };
    const Caso casos[] = {
        {"meia largura 0.5: um passe", 1.0f, 0.5f, 5.0f, 1},
        {"meia largura 0", 1.0f, 0.0f, 5.0f, 0},
        {"meia largura negativa", 1.0f, -3.0f, 5.0f, 0},
        {"passo zero", 0.0f, 10.0f, 5.0f, 0},
        {"passo NaN", nan, 10.0f, 5.0f, 0},
        {"passo de raio zero", 1.0f, 10.0f, 0.0f, 0},
        {"passo de raio maior que a diagonal", 1.0f, 10.0f, 1.0e6f, 0},
    };
    Tabela vel = tabela_de(60, 60, [](int, int) { return 2000.0f; });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Busca b = busca(vel, 30, 50, 10, 30, 10, 30, c.ds, 10.0f, c.dtheta, c.half, 0.1f);
        const std::vector<float> er = erros(b, " erro rec = ");
        EXPECT_EQ(er.size(), c.passes);
        ASSERT_EQ(b.linhas.size(), 2 * (2 * c.passes + 1) + 2);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(b.rec[r][1], 30.0f);
            EXPECT_EQ(b.rec[r][4], 30.0f);
            if (c.passes == 0) {
                EXPECT_EQ(b.linhas[r], "-1");
                EXPECT_TRUE(std::isnan(b.rec[r][0]));
                EXPECT_TRUE(std::isnan(b.rec[r][5]));
                EXPECT_TRUE(std::isnan(b.rec[r][6]));
                EXPECT_TRUE(std::isnan(b.rec[r][7]));
            } else {
                EXPECT_EQ(b.rec[r][0], 0.0f);
                EXPECT_NEAR(b.rec[r][5], 45.0f - 0.5f, 1e-4);
            }
        }
    }
}

TEST(RaiosBusca2P, AlvoInalcancavelNaoDevolveValoresVelhos) {
    // The receiver is found; the source row lies above the grid, so no ray of
    // any pass arrives: its record must not repeat the receiver's ray.
    Tabela vel = tabela_de(40, 40, [](int, int) { return 2000.0f; });
    const Busca b = busca(vel, 20, 35, 10, 5, 25, -8, 5.0f, 10.0f, 1.0f, 10.0f, 2.0f);
    const std::vector<float> ef = erros(b, " erro fonte = ");
    ASSERT_GE(ef.size(), 2u);
    for (float e : ef) EXPECT_FLOAT_EQ(e, 1e16f);
    EXPECT_FALSE(std::isnan(b.rec[0][0]));
    EXPECT_TRUE(std::isnan(b.rec[1][0]));
    EXPECT_TRUE(std::isnan(b.rec[1][5]));
    EXPECT_TRUE(std::isnan(b.rec[1][6]));
    EXPECT_TRUE(std::isnan(b.rec[1][7]));
    EXPECT_EQ(b.rec[1][3], 25.0f);
    EXPECT_EQ(b.rec[1][4], -8.0f);
    EXPECT_EQ(b.linhas[b.linhas.size() - 3], "-1");
}

}  // namespace

namespace {

TEST(RaiosBusca2P, ParaQuandoOProximoLequeNaoCabeNasListas) {
    // One step crosses the whole model (D = 1), so the lists hold 20 * 1000 * 1
    // records: fans of 20, 38, 76, ..., 19456 rays fit, the next (38912) does not.
    Tabela vel = tabela_de(200, 200, [](int, int) { return 2000.0f; });
    const Busca b = busca(vel, 190, 150, 140, 100, 140, 100, 250.0f, 1.0f, 1.0f, 10.0f, -1.0f);
    EXPECT_EQ(erros(b, " erro rec = ").size(), 11u);
    EXPECT_EQ(erros(b, " erro fonte = ").size(), 11u);
    EXPECT_FALSE(std::isnan(b.rec[0][7]));
}

TEST(RaiosBusca2P, PasseFinalSemChegadaDevolveOMelhorPasseAnterior) {
    // One step crosses the model. Aimed at -39.806 degrees, only the ray at
    // A - 1 of the first fan lands inside (column 199.3); every later fan starts
    // at A - 0.5 and leaves through the right side. The search runs out of room
    // and reports the first pass's ray, not values left from the last pass.
    Tabela vel = tabela_de(200, 200, [](int, int) { return 2000.0f; });
    const Busca b = busca(vel, 10, 190, 118, 100, 118, 100, 250.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    const std::vector<float> er = erros(b, " erro rec = ");
    ASSERT_GE(er.size(), 3u);
    EXPECT_NEAR(er[0], 81.3f, 0.1f);
    for (size_t k = 1; k < er.size(); ++k) EXPECT_FLOAT_EQ(er[k], 1e15f);
    const float pi = apoio::pi_simples();
    const float A = static_cast<float>(std::atan(90.0 / -108.0) * 180.0 / static_cast<double>(pi));
    EXPECT_EQ(b.linhas[2 * er.size()], "0");
    EXPECT_EQ(b.rec[0][0], 0.0f);
    EXPECT_EQ(b.rec[0][5], A - 1.0f);
    EXPECT_EQ(b.rec[0][7], 250.0f / 2000.0f);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b.rec[1][i], b.rec[0][i]);
}

}  // namespace
