// Routines of the modelling program linked into the test: extremes, the
// padded model, the material grids, the wavelet table, the two sweeps and the
// time loop, on tiny grids.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "apoio.h"
#include "sulv2d_p2.h"

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN();

// Every padded grid of the modelling state for a grid of nzb rows by nxb
// columns, owned here and installed in the globals.
struct Estado {
    int nzb, nxb;
    std::vector<std::unique_ptr<Grade>> grades;
    std::vector<float> dx_perfil, dz_perfil;

    Estado(int nzb_, int nxb_) : nzb(nzb_), nxb(nxb_), dx_perfil(nxb_, 1.0f), dz_perfil(nzb_, 1.0f) {
        NZbord = nzb;
        NXbord = nxb;
        float*** todas[] = {&var1, &vp,   &vs,   &ro,  &iro,    &irom,  &iroom,  &iromo, &vpm,
                            &vsm,  &vsmj, &MI,   &MIj, &L,      &Lmais2M, &u1,   &v1,    &u2,
                            &v2,   &sigma1, &tao1, &omega1, &phidro, &amp1, &tt,    &tt2};
        for (float*** g : todas) {
            grades.push_back(std::make_unique<Grade>(nzb, nxb));
            *g = grades.back()->p();
        }
        decaix = dx_perfil.data();
        decaiz = dz_perfil.data();
    }

    static void preenche(float** g, int nr, int nc, float valor) {
        for (int r = 0; r < nr; ++r)
            for (int c = 0; c < nc; ++c) g[r][c] = valor;
    }
    void preenche(float** g, float valor) const { preenche(g, nzb, nxb, valor); }
};

}  // namespace

// ---------------------------------------------------------------------------
// max and min: the first argument only when strictly beyond the second
// ---------------------------------------------------------------------------

TEST(RotinasExtremos, MaxMin) {
    const struct {
        float a, b, maior, menor;
    } casos[] = {
        {3.0f, 1.0f, 3.0f, 1.0f},
        {1.0f, 3.0f, 3.0f, 1.0f},
        {2.0f, nan_f, nan_f, nan_f},  // the second on NaN
        {nan_f, 2.0f, 2.0f, 2.0f},
        {0.0f, -0.0f, -0.0f, -0.0f},  // the second on a tie
        {-0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ(bits(max(c.a, c.b)), bits(c.maior));
        EXPECT_EQ(bits(min(c.a, c.b)), bits(c.menor));
    }
}

// ---------------------------------------------------------------------------
// borda: the padded velocity model
// ---------------------------------------------------------------------------

namespace {

// Runs borda on a file of the given values; returns its console message.
std::string roda_borda(const Trabalho& t, const std::vector<float>& valores, int nx, int nz,
                       int nb) {
    t.floats("vel.bin", valores);
    std::string caminho = t.caminho("vel.bin");
    std::vector<char> nome(caminho.begin(), caminho.end());
    nome.push_back('\0');
    CapturaCout c;
    borda(nx, nz, nb, nome.data(), vp);
    return c.texto();
}

}  // namespace

TEST(RotinasBorda, ColunaAColunaEBordasRepetemAsArestas) {
    Trabalho t;
    Estado e(5, 4);
    e.preenche(vp, -7.0f);  // previous content must not matter
    const std::string msg = roda_borda(t, {1, 2, 3, 4, 5, 6}, 2, 3, 1);
    // Model rows (1, 4), (2, 5), (3, 6).
    const float esperado[5][4] = {
        {1, 1, 4, 4}, {1, 1, 4, 4}, {2, 2, 5, 5}, {3, 3, 6, 6}, {3, 3, 6, 6}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(vp[r][c], esperado[r][c]) << r << "," << c;
    EXPECT_EQ(var1[0][1], 4.0f);
    EXPECT_EQ(var1[2][0], 3.0f);
    EXPECT_EQ(vmax, 6.0f);
    EXPECT_EQ(vmin, 1.0f);
    EXPECT_EQ(msg, "\nBorda de absorcao " + t.caminho("vel.bin") + " gerada. Max = 6 e Min = 1");
}

TEST(RotinasBorda, CantosDaBordaRepetemOsCantosDoModelo) {
    Trabalho t;
    const int nx = 3, nz = 2, nb = 2;
    Estado e(nz + 2 * nb, nx + 2 * nb);
    // Column-major: column 0 = (10, 11), column 1 = (12, 13), column 2 = (14, 15).
    roda_borda(t, {10, 11, 12, 13, 14, 15}, nx, nz, nb);
    const int ultr = nz + 2 * nb - 1, ultc = nx + 2 * nb - 1;
    for (int r = 0; r < nb; ++r)
        for (int c = 0; c < nb; ++c) {
            EXPECT_EQ(vp[r][c], 10.0f);
            EXPECT_EQ(vp[r][ultc - c], 14.0f);
            EXPECT_EQ(vp[ultr - r][c], 11.0f);
            EXPECT_EQ(vp[ultr - r][ultc - c], 15.0f);
        }
    for (int c = 0; c < nx; ++c) {
        EXPECT_EQ(vp[0][c + nb], 10.0f + 2 * c);     // top strip: model row 0
        EXPECT_EQ(vp[ultr][c + nb], 11.0f + 2 * c);  // bottom strip: model row 1
    }
}

TEST(RotinasBorda, ModeloDeUmaCelulaESemBorda) {
    {
        Trabalho t;
        Estado e(5, 5);
        roda_borda(t, {1234.5f}, 1, 1, 2);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) EXPECT_EQ(vp[r][c], 1234.5f);
    }
    {
        Trabalho t;
        Estado e(2, 3);
        roda_borda(t, {1, 2, 3, 4, 5, 6}, 3, 2, 0);
        EXPECT_EQ(vp[0][0], 1.0f);
        EXPECT_EQ(vp[1][0], 2.0f);
        EXPECT_EQ(vp[0][2], 5.0f);
        EXPECT_EQ(vp[1][2], 6.0f);
    }
}

TEST(RotinasBorda, Extremos) {
    const struct {
        std::vector<float> valores;  // a 2 by 2 model
        const char* fim_msg;
        float vmax, vmin;
    } casos[] = {
        // The running extremes start at 0 and 1e20, and are replaced only by a
        // strictly greater or smaller value. (A NaN or a negative velocity
        // stops the run before the message; the process tests show that.)
        {{0, 0, 0, 0}, " gerada. Max = 0 e Min = 0", 0.0f, 0.0f},
        {{2e20f, 3e20f, 4e20f, 5e20f}, " gerada. Max = 5e+20 e Min = 1e+20", 5e20f, 1e20f},
        {{1500, 2500, 0, 2000}, " gerada. Max = 2500 e Min = 0", 2500.0f, 0.0f},
        // Values after the model are ignored, extremes included.
        {{1500, 2500, 2000, 1800, 9999, -5}, " gerada. Max = 2500 e Min = 1500", 2500.0f,
         1500.0f},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fim_msg);
        Trabalho t;
        Estado e(4, 4);
        const std::string msg = roda_borda(t, c.valores, 2, 2, 1);
        EXPECT_EQ(vmax, c.vmax);
        EXPECT_EQ(vmin, c.vmin);
        const std::string fim = c.fim_msg;
        ASSERT_GE(msg.size(), fim.size());
        EXPECT_EQ(msg.substr(msg.size() - fim.size()), fim);
    }
}

// ---------------------------------------------------------------------------
// grid_auxiliar: the material grids
// ---------------------------------------------------------------------------

namespace {

void material(Estado& e, float vp0) {
    e.preenche(vp, vp0);
    e.preenche(vs, vp0 * 0.6f);
    e.preenche(ro, 1000.0f);
}

}  // namespace

TEST(RotinasMaterial, ModeloUniforme) {
    Estado e(5, 6);
    material(e, 2000.0f);
    grid_auxiliar();
    const float vs0 = 2000.0f * 0.6f;
    const double vs2 = static_cast<double>(vs0) * vs0, vp2 = 2000.0 * 2000.0;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            for (float** g : {iro, irom, iroom, iromo}) EXPECT_EQ(g[r][c], 1.0f / 1000.0f);
            EXPECT_NEAR(MI[r][c], 1000.0 * vs2, 1e-6 * 1000.0 * vs2);
            EXPECT_NEAR(MIj[r][c], 1000.0 * vs2, 1e-6 * 1000.0 * vs2);
            EXPECT_NEAR(L[r][c], 1000.0 * (vp2 - 2.0 * vs2), 1e-6 * 1000.0 * vp2);
            EXPECT_NEAR(Lmais2M[r][c], 1000.0 * vp2, 1e-6 * 1000.0 * vp2);
            // lambda + 2 mu is formed from the stored single-precision lambda.
            EXPECT_EQ(Lmais2M[r][c], static_cast<float>(static_cast<double>(L[r][c]) +
                                                         2.0 * static_cast<double>(MI[r][c])));
        }
}

// A contrast between two columns shows in the left column of the pair only; a
// contrast between two rows in the upper row only, and only in vsmj and MIj.
TEST(RotinasMaterial, ContrastesAparecemSoDoLadoCerto) {
    const int nz = 4, nx = 5;
    // Column contrast between columns 1 and 2.
    {
        Estado e(nz, nx);
        material(e, 2000.0f);
        for (int r = 0; r < nz; ++r)
            for (int c = 2; c < nx; ++c) {
                vp[r][c] = 3000.0f;
                vs[r][c] = 3000.0f * 0.6f;
            }
        grid_auxiliar();
        for (int r = 0; r < nz; ++r) {
            EXPECT_EQ(vpm[r][0], 2000.0f);
            EXPECT_EQ(vpm[r][1], 2500.0f);
            EXPECT_EQ(vpm[r][2], 3000.0f);
            EXPECT_EQ(vsm[r][1], (vs[r][2] + vs[r][1]) * 0.5f);
            EXPECT_EQ(vsm[r][2], vs[r][2]);
            EXPECT_NE(MI[r][1], MI[r][0]);
            EXPECT_NE(MI[r][1], MI[r][2]);
            EXPECT_EQ(MI[r][2], MI[r][3]);  // both right of the contrast
            EXPECT_NE(L[r][1], L[r][0]);
            EXPECT_NE(L[r][1], L[r][2]);
            EXPECT_NE(Lmais2M[r][1], Lmais2M[r][2]);
            EXPECT_EQ(MIj[r][1], MIj[r][0]);  // MIj sees no column contrast
            for (int c = 0; c < nx; ++c) EXPECT_EQ(vsmj[r][c], vs[r][c]);  // no row contrast
        }
    }
    // Row contrast between rows 1 and 2.
    {
        Estado e(nz, nx);
        material(e, 2000.0f);
        for (int r = 2; r < nz; ++r)
            for (int c = 0; c < nx; ++c) {
                vp[r][c] = 3000.0f;
                vs[r][c] = 3000.0f * 0.6f;
            }
        grid_auxiliar();
        for (int c = 0; c < nx; ++c) {
            EXPECT_EQ(vsmj[1][c], (vs[2][c] + vs[1][c]) * 0.5f);
            EXPECT_EQ(vsmj[0][c], vs[0][c]);
            EXPECT_EQ(vsmj[2][c], vs[2][c]);
            EXPECT_NE(MIj[1][c], MIj[0][c]);
            EXPECT_NE(MIj[1][c], MIj[2][c]);
            EXPECT_EQ(vpm[1][c], vp[1][c]);  // column averages see no row contrast
            EXPECT_EQ(vpm[2][c], vp[2][c]);
        }
    }
}

// A density contrast between two rows: the shear modulus between a cell and
// the cell below (MIj) takes the mean density of the two rows; the moduli
// between a cell and its right neighbour (MI, L and Lmais2M) take the density
// of the cell's own row. The last row has no cell below and takes its own
// density for all of them.
TEST(RotinasMaterial, ContrasteDeDensidadeEntreDuasLinhas) {
    const int nz = 2, nx = 3;
    Estado e(nz, nx);
    material(e, 2000.0f);
    for (int c = 0; c < nx; ++c) ro[1][c] = 3000.0f;  // row 0 keeps 1000
    grid_auxiliar();
    const float vs0 = 2000.0f * 0.6f;
    const double vs2 = static_cast<double>(vs0) * vs0, vp2 = 2000.0 * 2000.0;
    const double densidade_mi[2] = {1000.0, 3000.0};
    const double densidade_mij[2] = {2000.0, 3000.0};
    for (int r = 0; r < nz; ++r)
        for (int c = 0; c < nx; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            EXPECT_EQ(iromo[r][c], 1.0f / static_cast<float>(densidade_mi[r]));
            EXPECT_EQ(iroom[r][c], r == 0 ? 2.0f / 4000.0f : 1.0f / 3000.0f);
            const double mi = densidade_mi[r] * vs2, mij = densidade_mij[r] * vs2;
            EXPECT_NEAR(MI[r][c], mi, 1e-6 * mi);
            EXPECT_NEAR(MIj[r][c], mij, 1e-6 * mij);
            const double lam = densidade_mi[r] * (vp2 - 2.0 * vs2);
            EXPECT_NEAR(L[r][c], lam, 1e-6 * densidade_mi[r] * vp2);
            EXPECT_NEAR(Lmais2M[r][c], densidade_mi[r] * vp2, 1e-6 * densidade_mi[r] * vp2);
        }
}

// Last row and column take the cell's own values; the mean density of four
// cells adds the cell below, the cell, the right and the diagonal neighbour in
// that order.
TEST(RotinasMaterial, UltimaLinhaColunaEOrdemDasSomas) {
    Estado e(3, 3);
    material(e, 2000.0f);
    // Densities around cell (0, 0): below 1, cell 1, right 1e8, diagonal -1e8.
    // ((1 + 1) + 1e8) rounds to 1e8, so the sum is 0 and the buoyancy infinite;
    // any other order would give 4/2.
    ro[0][0] = 1.0f;
    ro[1][0] = 1.0f;
    ro[0][1] = 1e8f;
    ro[1][1] = -1e8f;
    vs[2][1] = 100.0f;
    vp[1][2] = 500.0f;
    grid_auxiliar();
    EXPECT_TRUE(std::isinf(irom[0][0]));
    EXPECT_GT(irom[0][0], 0.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(irom[2][k], 1.0f / ro[2][k]);
        EXPECT_EQ(irom[k][2], 1.0f / ro[k][2]);
        EXPECT_EQ(iroom[2][k], 1.0f / ro[2][k]);
        EXPECT_EQ(iromo[k][2], 1.0f / ro[k][2]);
        EXPECT_EQ(vsm[k][2], vs[k][2]);
        EXPECT_EQ(vpm[k][2], vp[k][2]);
        EXPECT_EQ(vsmj[2][k], vs[2][k]);
    }
    // Last row: MIj = vs^2 * ro up to rounding.
    EXPECT_NEAR(MIj[2][1], 100.0 * 100.0 * 1000.0, 1e-2);
    // Last column: L from the cell's own vp.
    const double esperado_L = 500.0 * 500.0 / (1.0 / 1000.0) - 2.0 * MI[1][2];
    EXPECT_NEAR(L[1][2], esperado_L, 1e-6 * std::fabs(esperado_L));
}

TEST(RotinasMaterial, UmaSoColunaOuUmaSoLinha) {
    for (const auto& forma : {std::pair<int, int>{4, 1}, std::pair<int, int>{1, 4}}) {
        Estado e(forma.first, forma.second);
        material(e, 1800.0f);
        grid_auxiliar();
        const float vs0 = 1800.0f * 0.6f;
        for (int r = 0; r < forma.first; ++r)
            for (int c = 0; c < forma.second; ++c) {
                EXPECT_EQ(irom[r][c], 1.0f / 1000.0f);
                EXPECT_EQ(vsm[r][c], vs0);
                EXPECT_EQ(vsmj[r][c], vs0);
                EXPECT_EQ(vpm[r][c], 1800.0f);
            }
    }
}

// ---------------------------------------------------------------------------
// Wavelet table
// ---------------------------------------------------------------------------

namespace {

struct Tabela {
    std::vector<float> buffer;
    std::vector<SOURCE> fontes;
    Tabela(int nt, int nam, int w, std::vector<float> atrasos) : buffer(nam) {
        NT = nt;
        Nam = nam;
        wvlt = w;
        v = 25.0f;
        dt = 0.001f;
        for (float a : atrasos) fontes.push_back({0, 0, 0, 1.0f, a});
        n_fonte = static_cast<int>(fontes.size());
        fonteb = fontes.data();
        f = buffer.data();
        monta_fonteareal();
    }
    ~Tabela() {
        for (int t = 0; t < NT; ++t) delete[] fonteareal[t];
        delete[] fonteareal;
        fonteareal = nullptr;
    }
};

}  // namespace

TEST(RotinasTabelaDePulsos, RickerDeTamanhoImparEZerosDepois) {
    Tabela tab(120, 101, 1, {0.0f, 0.0031f});  // second source: 3 samples earlier
    std::vector<float> ricker(101, 0.0f);
    op.rickerdelay(101, 25.0f, 0.001f, ricker.data(), 0.0f);
    for (int t = 0; t < 100; ++t) EXPECT_EQ(fonteareal[t][0], ricker[t]) << t;
    EXPECT_EQ(fonteareal[50][0], 10000.0f);  // peak at Nam/2
    EXPECT_EQ(fonteareal[47][1], 10000.0f);
    for (int t = 0; t + 3 < 100; ++t) EXPECT_EQ(fonteareal[t][1], ricker[t + 3]) << t;
    for (int t = 100; t < 120; ++t) {
        EXPECT_EQ(fonteareal[t][0], 0.0f) << t;
        EXPECT_EQ(fonteareal[t][1], 0.0f) << t;
    }
}

TEST(RotinasTabelaDePulsos, SenoIgualEmTodasAsColunas) {
    Tabela tab(12, 12, 5, {0.0f, 0.004f, -0.002f});  // Nam = NT: no trailing rows
    std::vector<float> seno(12);
    op.fonte_seno(12, 25.0f, 0.001f, seno.data());
    for (int t = 0; t < 12; ++t)
        for (int s = 0; s < 3; ++s) EXPECT_EQ(fonteareal[t][s], seno[t]) << t << "," << s;
    EXPECT_NE(fonteareal[11][0], 0.0f);
}

// ---------------------------------------------------------------------------
// The two sweeps
// ---------------------------------------------------------------------------

namespace {

const float DX = 0.25f;  // factor on the row differences (dtpordx)
const float DZ = 0.5f;   // factor on the column differences (dtpordz)
const float UMDX = 0.125f;

void velocidades(const Estado& e) {
    varredura_velocidades(e.nxb, e.nzb, sigma1, tao1, omega1, u1, u2, v1, v2, decaix, decaiz,
                          iro, irom, DX, DZ, c1, c2, chunk);
}

void tensoes(const Estado& e) {
    varredura_tensoes(e.nxb, e.nzb, sigma1, tao1, omega1, phidro, u1, u2, v1, v2, decaix, decaiz,
                      DX, DZ, UMDX, c1, c2, chunk);
}

// Expects g to be zero except at the listed cells.
void so_nas_celulas(float** g, const Estado& e, const std::vector<std::pair<std::pair<int, int>, float>>& celulas,
                    const char* nome) {
    for (int r = 0; r < e.nzb; ++r)
        for (int c = 0; c < e.nxb; ++c) {
            float esperado = 0.0f;
            for (const auto& cel : celulas)
                if (cel.first.first == r && cel.first.second == c) esperado = cel.second;
            EXPECT_EQ(g[r][c], esperado) << nome << "[" << r << "][" << c << "]";
        }
}

}  // namespace

TEST(RotinasVarreduras, Coeficientes) {
    EXPECT_EQ(bits(c1), 0x3D2AAAABu);
    EXPECT_EQ(c2, 1.125f);
    EXPECT_EQ(chunk, 0);
}

TEST(RotinasVarreduras, CamposNulosFicamNulos) {
    Estado e(9, 10);
    e.preenche(iro, 1.0f);
    e.preenche(irom, 1.0f);
    e.preenche(MIj, 3.0f);
    e.preenche(L, 5.0f);
    e.preenche(Lmais2M, 7.0f);
    e.preenche(phidro, 9.0f);  // rebuilt from u2 and v2, whatever it held
    velocidades(e);
    tensoes(e);
    for (float** g : {u1, u2, v1, v2, sigma1, tao1, omega1})
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 10; ++c) EXPECT_EQ(g[r][c], 0.0f);
    for (int r = 2; r < 7; ++r)
        for (int c = 2; c < 8; ++c) EXPECT_EQ(phidro[r][c], 0.0f);
}

// An impulse in one stress reaches the velocities on the four cells of its
// stencil, with the signs and coefficients of the staggered differences, the
// factor of its direction, the buoyancy of the receiving cell and its damping.
TEST(RotinasVarreduras, ImpulsoNasTensoes) {
    const int i0 = 5, j0 = 6;
    const float s = 64.0f;
    const struct {
        float*** campo;
        const char* nome;
    } impulsos[] = {{&sigma1, "sigma1"}, {&tao1, "tao1"}, {&omega1, "omega1"}};
    for (const auto& imp : impulsos) {
        SCOPED_TRACE(imp.nome);
        Estado e(11, 12);
        e.preenche(iro, 2.0f);
        e.preenche(irom, 4.0f);
        e.dz_perfil[i0 - 1] = 0.5f;
        e.dx_perfil[j0 + 1] = 0.25f;
        (*imp.campo)[i0][j0] = s;
        velocidades(e);
        const float dz[11] = {1, 1, 1, 1, 0.5f, 1, 1, 1, 1, 1, 1};
        auto amort = [&](int r, int c) { return dz[r] * e.dx_perfil[c]; };
        std::vector<std::pair<std::pair<int, int>, float>> eu, ev;
        if (imp.campo == &sigma1) {
            // u1 = Dr+(sigma1) * dtpordx * iro, rows i0-2 .. i0+1 of column j0.
            const int r[4] = {i0 - 2, i0 - 1, i0, i0 + 1};
            const float k[4] = {-c1, c2, -c2, c1};
            for (int q = 0; q < 4; ++q) eu.push_back({{r[q], j0}, k[q] * s * DX * 2.0f * amort(r[q], j0)});
        } else if (imp.campo == &tao1) {
            // v1 = Dc-(tao1) * dtpordz * irom, columns j0-1 .. j0+2 of row i0.
            const int c[4] = {j0 - 1, j0, j0 + 1, j0 + 2};
            const float k[4] = {-c1, c2, -c2, c1};
            for (int q = 0; q < 4; ++q) ev.push_back({{i0, c[q]}, k[q] * s * DZ * 4.0f * amort(i0, c[q])});
        } else {
            // v1 = Dr-(omega1) * dtpordx * irom, rows i0-1 .. i0+2 of column j0;
            // u1 = Dc+(omega1) * dtpordz * iro, columns j0-2 .. j0+1 of row i0.
            const int r[4] = {i0 - 1, i0, i0 + 1, i0 + 2};
            const float kr[4] = {-c1, c2, -c2, c1};
            for (int q = 0; q < 4; ++q) ev.push_back({{r[q], j0}, kr[q] * s * DX * 4.0f * amort(r[q], j0)});
            const int c[4] = {j0 - 2, j0 - 1, j0, j0 + 1};
            const float kc[4] = {-c1, c2, -c2, c1};
            for (int q = 0; q < 4; ++q) eu.push_back({{i0, c[q]}, kc[q] * s * DZ * 2.0f * amort(i0, c[q])});
        }
        so_nas_celulas(u1, e, eu, "u1");
        so_nas_celulas(u2, e, eu, "u2");
        so_nas_celulas(v1, e, ev, "v1");
        so_nas_celulas(v2, e, ev, "v2");
    }
}

// An impulse in one velocity reaches the stresses: sigma1 takes lambda + 2 mu
// on the row difference of u1 and lambda on the column difference of v1,
// tao1 the reverse, omega1 mu on both cross differences.
TEST(RotinasVarreduras, ImpulsoNasVelocidades) {
    const int i0 = 5, j0 = 6;
    const float s = 32.0f;
    const float lam = 3.0f, l2m = 5.0f, mu = 7.0f;
    for (const bool em_u : {true, false}) {
        SCOPED_TRACE(em_u ? "u1" : "v1");
        Estado e(11, 12);
        e.preenche(MIj, mu);
        e.preenche(L, lam);
        e.preenche(Lmais2M, l2m);
        e.dz_perfil[i0 + 1] = 0.5f;
        (em_u ? u1 : v1)[i0][j0] = s;
        tensoes(e);
        auto amort = [&](int r, int c) { return e.dz_perfil[r] * e.dx_perfil[c]; };
        std::vector<std::pair<std::pair<int, int>, float>> es, et, eo;
        const float k[4] = {-c1, c2, -c2, c1};
        if (em_u) {
            // b = Dr-(u1): rows i0-1 .. i0+2 of column j0.
            const int r[4] = {i0 - 1, i0, i0 + 1, i0 + 2};
            const float kb[4] = {-c1, c2, -c2, c1};
            for (int q = 0; q < 4; ++q) {
                const float b = kb[q] * s;
                es.push_back({{r[q], j0}, (l2m * DX) * b * amort(r[q], j0)});
                et.push_back({{r[q], j0}, (DX * lam) * b * amort(r[q], j0)});
            }
            // omega1 = Dc-(u1) * dtpordz * mu: columns j0-1 .. j0+2 of row i0.
            const int c[4] = {j0 - 1, j0, j0 + 1, j0 + 2};
            for (int q = 0; q < 4; ++q) eo.push_back({{i0, c[q]}, k[q] * s * DZ * mu * amort(i0, c[q])});
        } else {
            // a = Dc+(v1): columns j0-2 .. j0+1 of row i0.
            const int c[4] = {j0 - 2, j0 - 1, j0, j0 + 1};
            for (int q = 0; q < 4; ++q) {
                const float a = k[q] * s;
                et.push_back({{i0, c[q]}, (DZ * l2m) * a * amort(i0, c[q])});
                es.push_back({{i0, c[q]}, (lam * DZ) * a * amort(i0, c[q])});
            }
            // omega1 = Dr+(v1) * dtpordx * mu: rows i0-2 .. i0+1 of column j0.
            const int r[4] = {i0 - 2, i0 - 1, i0, i0 + 1};
            for (int q = 0; q < 4; ++q) eo.push_back({{r[q], j0}, k[q] * s * DX * mu * amort(r[q], j0)});
        }
        so_nas_celulas(sigma1, e, es, "sigma1");
        so_nas_celulas(tao1, e, et, "tao1");
        so_nas_celulas(omega1, e, eo, "omega1");
    }
}

// phidro is the divergence of the summed velocities over the spacing: u2 down
// the rows (Dr-) and v2 along the columns (Dc+). In the border it is damped
// like every other field, by its row's and its column's profile.
TEST(RotinasVarreduras, ImpulsoNasSomasFormaPhidro) {
    const int i0 = 5, j0 = 6;
    const float s = 16.0f;
    const float k[4] = {-c1, c2, -c2, c1};
    for (const bool em_u : {true, false}) {
        SCOPED_TRACE(em_u ? "u2" : "v2");
        Estado e(11, 12);
        e.preenche(phidro, 99.0f);
        e.dx_perfil[j0] = 0.5f;
        e.dz_perfil[i0] = 0.25f;
        (em_u ? u2 : v2)[i0][j0] = s;
        tensoes(e);
        auto amort = [&](int r, int c) { return e.dz_perfil[r] * e.dx_perfil[c]; };
        std::vector<std::pair<std::pair<int, int>, float>> ep;
        if (em_u) {
            const int r[4] = {i0 - 1, i0, i0 + 1, i0 + 2};
            const float kb[4] = {-c1, c2, -c2, c1};
            for (int q = 0; q < 4; ++q) ep.push_back({{r[q], j0}, kb[q] * s * UMDX * amort(r[q], j0)});
        } else {
            const int c[4] = {j0 - 2, j0 - 1, j0, j0 + 1};
            for (int q = 0; q < 4; ++q) ep.push_back({{i0, c[q]}, k[q] * s * UMDX * amort(i0, c[q])});
        }
        // The frame keeps what it held; every interior cell is rebuilt.
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 12; ++c) {
                const bool interior = r >= 2 && r < 9 && c >= 2 && c < 10;
                float esperado = interior ? 0.0f : 99.0f;
                for (const auto& cel : ep)
                    if (cel.first.first == r && cel.first.second == c) esperado = cel.second;
                EXPECT_EQ(phidro[r][c], esperado) << r << "," << c;
            }
    }
}

namespace {

void aleatorio(Estado& e, unsigned semente) {
    std::mt19937 g(semente);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (float** m : {u1, u2, v1, v2, sigma1, tao1, omega1, phidro, iro, irom, MIj, L, Lmais2M})
        for (int r = 0; r < e.nzb; ++r)
            for (int c = 0; c < e.nxb; ++c) m[r][c] = d(g);
    for (float& p : e.dx_perfil) p = 0.5f + 0.5f * std::fabs(d(g));
    for (float& p : e.dz_perfil) p = 0.5f + 0.5f * std::fabs(d(g));
}

std::vector<float> retrato(const Estado& e) {
    std::vector<float> r;
    for (float** m : {u1, u2, v1, v2, sigma1, tao1, omega1, phidro})
        for (int i = 0; i < e.nzb; ++i) r.insert(r.end(), m[i], m[i] + e.nxb);
    return r;
}

}  // namespace

// Grids of 5 or fewer rows or columns: only the centre cell of a 5 by 5 grid
// is interior, and a grid of 4 has no interior at all. The frame is never written.
TEST(RotinasVarreduras, SoOInteriorEAtualizado) {
    const struct {
        int nz, nx;
    } casos[] = {{5, 5}, {4, 9}, {9, 4}, {7, 8}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.nz << "x" << c.nx);
        Estado e(c.nz, c.nx);
        aleatorio(e, 7);
        const std::vector<float> antes = retrato(e);
        velocidades(e);
        tensoes(e);
        const std::vector<float> depois = retrato(e);
        size_t k = 0;
        for (int g = 0; g < 8; ++g)
            for (int r = 0; r < c.nz; ++r)
                for (int col = 0; col < c.nx; ++col, ++k) {
                    const bool interior = r >= 2 && r < c.nz - 2 && col >= 2 && col < c.nx - 2;
                    if (!interior)
                        EXPECT_EQ(bits(depois[k]), bits(antes[k])) << g << ":" << r << "," << col;
                    else
                        EXPECT_NE(depois[k], antes[k]) << g << ":" << r << "," << col;
                }
    }
}

TEST(RotinasVarreduras, MesmoResultadoParaQualquerNumeroDeThreads) {
    const int antes = omp_get_max_threads();
    std::vector<std::vector<float>> resultados;
    for (int n : {1, 3, 8}) {
        omp_set_num_threads(n);
        Estado e(23, 17);
        aleatorio(e, 11);
        for (int passo = 0; passo < 3; ++passo) {
            velocidades(e);
            tensoes(e);
        }
        resultados.push_back(retrato(e));
    }
    omp_set_num_threads(antes);
    ASSERT_EQ(resultados[0].size(), resultados[1].size());
    EXPECT_EQ(std::memcmp(resultados[0].data(), resultados[1].data(), resultados[0].size() * 4), 0);
    EXPECT_EQ(std::memcmp(resultados[0].data(), resultados[2].data(), resultados[0].size() * 4), 0);
}

// The worker threads run with denormals flushed to zero: a column of tiny
// (normal) stresses whose differences times dtpordx fall below the smallest
// normal float gives velocities of exactly 0; ten times larger stresses give
// normal, nonzero velocities.
TEST(RotinasVarreduras, DenormaisViramZeroNasThreads) {
    const int antes = omp_get_max_threads();
    omp_set_num_threads(4);
    for (const float escala : {1.0f, 10.0f}) {
        SCOPED_TRACE(escala);
        Estado e(12, 9);
        e.preenche(iro, 1.0f);
        e.preenche(irom, 1.0f);
        for (int r = 0; r < 12; ++r) sigma1[r][4] = 2e-38f * escala;
        sigma1[5][4] = 4e-38f * escala;
        velocidades(e);
        // Row 4: (4e-38 - 2e-38) * c2 * 0.25 = 5.6e-39 before flushing.
        if (escala == 1.0f) {
            for (int r = 0; r < 12; ++r)
                for (int c = 0; c < 9; ++c) EXPECT_EQ(bits(u1[r][c]), 0u) << r << "," << c;
        } else {
            EXPECT_GE(std::fabs(u1[4][4]), std::numeric_limits<float>::min());
        }
    }
    omp_set_num_threads(antes);
}

// ---------------------------------------------------------------------------
// The time loop
// ---------------------------------------------------------------------------

namespace {

struct Laco {
    Estado e;
    std::vector<SOURCE> fontes;
    std::vector<REC> recs;
    Grade tabela;
    Grade sismo;
    int nt, meio, nf, nr, w, nb = 2;
    float ddx = 10.0f, ddt = 0.5f, fx = 0.25f, fz = 0.25f;
    int nam = 0, z = 0;
    float vmx = 0.0f;

    Laco(int nzb, int nxb, int nt_, int meio_, int w_, std::vector<float> pulso,
         std::vector<SOURCE> f, std::vector<REC> r = {})
        : e(nzb, nxb), fontes(f), recs(r), tabela(nt_, std::max<size_t>(f.size(), 1)),
          sismo(std::max(nt_, 1), nxb), nt(nt_), meio(meio_), nf(static_cast<int>(f.size())),
          nr(static_cast<int>(r.size())), w(w_) {
        for (int t = 0; t < nt && t < static_cast<int>(pulso.size()); ++t)
            for (int s = 0; s < nf; ++s) tabela[t][s] = pulso[t];
        sismog = sismo.p();
    }

    std::string roda(int snap = -1) {
        CapturaCout c;
        mod_sulv2(e.nxb, e.nzb, nt, nam, meio, nf, fontes.data(), nb, ddx, ddt, z, vmx, sigma1,
                  tao1, omega1, phidro, u1, u2, v1, v2, decaix, decaiz, iro, irom, fx, fz, w,
                  tabela.p(), c1, c2, amp1, nr, recs.data(), tt, snap);
        return c.texto();
    }
};

}  // namespace

TEST(RotinasLaco, LinhasDeProgressoESemPassos) {
    {
        Laco l(6, 6, 5, 2, 1, {}, {});
        EXPECT_EQ(l.roda(), " Passo -2 de 3\n Passo -1 de 3\n Passo 0 de 3\n Passo 1 de 3\n"
                            " Passo 2 de 3\n");
    }
    {
        Laco l(6, 6, 0, 0, 1, {5.0f}, {{0, 0, 0, 1.0f, 0.0f}});
        EXPECT_EQ(l.roda(), "");
        EXPECT_EQ(sigma1[2][2], 0.0f);
    }
}

// A source in the frame, which no sweep updates: with option 4 the stresses
// end at the last sample times amp; otherwise they add up every sample.
TEST(RotinasLaco, InjecaoNaMolduraOpcao4ESoma) {
    const std::vector<float> pulso = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f};
    for (int w : {4, 1, 5}) {
        SCOPED_TRACE(w);
        // Source at padded cell (1, 3): ix = 1, iz = -1 with nbord 2.
        Laco l(8, 9, 6, 1, w, pulso, {{1, -1, 0, 0.5f, 0.0f}});
        l.roda();
        const float esperado = w == 4 ? 16.0f : 31.5f;
        EXPECT_EQ(sigma1[1][3], esperado);
        EXPECT_EQ(tao1[1][3], esperado);
    }
}

// With no material the sweeps keep the stresses as they are, so sigma1 at an
// interior source follows the injection alone: the peak-time map keeps the
// first step of the strictly largest magnitude, negative in the pre-roll.
TEST(RotinasLaco, MapaDeTempoDoPico) {
    // Steps -2 .. 2 set sigma1 to 1, -3, 3, 2, 0 (option 4).
    Laco l(7, 7, 5, 2, 4, {1.0f, -3.0f, 3.0f, 2.0f, 0.0f}, {{1, 1, 0, 1.0f, 0.0f}},
           {{1, 1, 0, 0.0f, 0.0f}, {0, 0, 0, 0.0f, 0.0f}});
    l.roda();
    EXPECT_EQ(amp1[3][3], 3.0f);
    EXPECT_EQ(tt[3][3], -0.5f);  // step -1 times dt 0.5
    EXPECT_EQ(sigma1[3][3], 0.0f);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (r != 3 || c != 3) {
                EXPECT_EQ(amp1[r][c], 0.0f);
                EXPECT_EQ(tt[r][c], 0.0f);
            }
    // Seismogram rows are the steps 0 .. 2; phidro stays 0 here.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(sismog[n][0], 0.0f);
}

// A peak in the last step after the pre-roll gets a positive time; the frame
// of the map is never written.
TEST(RotinasLaco, MapaDeTempoPositivoEMolduraIntocada) {
    Laco l(7, 7, 4, 1, 4, {1.0f, 2.0f, -2.0f, 5.0f}, {{1, 1, 0, 1.0f, 0.0f}, {-2, -2, 0, 1.0f, 0.0f}});
    l.roda();
    EXPECT_EQ(amp1[3][3], 5.0f);
    EXPECT_EQ(tt[3][3], 1.0f);  // step 2 times dt 0.5
    EXPECT_EQ(amp1[0][0], 0.0f);
    EXPECT_EQ(tt[0][0], 0.0f);
    EXPECT_EQ(sigma1[0][0], 5.0f);
}
