// Diffraction gathers: scattering grid, diffractor list, RMS velocities, and
// the synthetic gathers checked against the analytic diffraction hyperbola.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using apoio::Grade;

enum class Membro { Nmo, Ab, Nmo1 };

const char* nome_membro(Membro m) {
    switch (m) {
        case Membro::Nmo: return "scattershotnmo";
        case Membro::Ab: return "scattershotnmoab";
        default: return "scattershotnmo1";
    }
}

struct Difrator {
    int ix, iz;
    float vel0;  // background velocity of the cell (grid members); vel differs from it
};

// One modelling job. The velocity model has v1 above row iface and v2 from it
// down. For the grid members each diffractor is a cell whose background
// velocity differs from the model; for scattershotnmo1 the first diffractor is
// the one modelled, with amplitude ampdif.
struct Cenario {
    std::string nome;
    Membro m;
    int nx, nz;
    float v1, v2;
    int iface;
    std::vector<Difrator> difs;
    int ixs;
    float dh;
    int drec;
    float fm, dt;
    int nt, ntr;
    float abertura;
    float ampdif;
};

struct Saida {
    Grade sismo, scat, vrms, lista;
    int nscat = -1;
    float ampdif = 0.0f;
    Saida(const Cenario& c, float fundo)
        : sismo(c.ntr > 0 ? c.ntr : 1, c.nt > 0 ? c.nt : 1, fundo),
          scat(c.nx, c.nz, -7.0f),
          vrms(c.nx, c.nz, -7.0f),
          lista(3, c.nx * c.nz > 0 ? c.nx * c.nz : 1, -7.0f) {}
};

Grade modelo(const Cenario& c) {
    Grade vel(c.nx, c.nz);
    for (int r = 0; r < c.nz; ++r)
        for (int col = 0; col < c.nx; ++col) vel(r, col) = r < c.iface ? c.v1 : c.v2;
    return vel;
}

// Runs the scenario's member; the gather starts filled with `fundo`.
Saida roda(Cenario c, float fundo = 0.0f) {
    operacao op;
    Saida s(c, fundo);
    Grade vel = modelo(c);
    if (c.m == Membro::Nmo1) {
        Grade copia(c.nx, c.nz, -1.0f);
        std::vector<float> trab(c.nt > 0 ? c.nt : 1), pulso(c.nt > 0 ? c.nt : 1);
        float amp = c.ampdif;
        op.scattershotnmo1(c.nx, c.nz, vel.g(), c.difs[0].ix, c.difs[0].iz, copia.g(), c.ixs,
                           c.dh, c.drec, c.fm, c.dt, s.sismo.g(), c.nt, c.ntr, amp, nullptr,
                           trab.data(), pulso.data());
        s.ampdif = amp;
        return s;
    }
    Grade vel0 = modelo(c);
    for (const auto& d : c.difs) vel0(d.iz, d.ix) = d.vel0;
    if (c.m == Membro::Nmo)
        op.scattershotnmo(&c.nx, &c.nz, vel.g(), vel0.g(), s.vrms.g(), &c.ixs, &c.dh, &c.drec,
                          &c.fm, &c.dt, s.sismo.g(), &c.nt, &s.nscat, &c.ntr, s.scat.g(),
                          s.lista.g());
    else
        op.scattershotnmoab(&c.nx, &c.nz, vel.g(), vel0.g(), s.vrms.g(), &c.ixs, &c.dh,
                            &c.drec, &c.fm, &c.dt, s.sismo.g(), &c.nt, &s.nscat, &c.ntr,
                            s.scat.g(), s.lista.g(), &c.abertura);
    return s;
}

// Analytic gather in double precision: for every trace the sum over the
// diffractors of s/((4 pi d1)(4 pi d2)) times a Ricker pulse centred at
// (d1 + d2)/v, with v the RMS velocity down to the diffractor (the cell
// velocity for scattershotnmo1). A diffractor with a zero leg is left out of
// the trace; for scattershotnmoab so is one outside the receiver's aperture,
// |ix - xr| <= trunc(iz*tan(aperture)).
std::vector<std::vector<double>> referencia(const Cenario& c, const Saida& s) {
    const double pi = std::acos(-1.0);
    std::vector<std::vector<double>> g(c.nt, std::vector<double>(c.ntr, 0.0));
    const Grade vel = modelo(c);
    for (const auto& d : c.difs) {
        double v, forca;
        if (c.m == Membro::Nmo1) {
            v = vel(d.iz, d.ix);
            forca = s.ampdif;
        } else {
            double soma = 0.0;
            for (int r = 0; r <= d.iz; ++r) soma += double(vel(r, d.ix)) * vel(r, d.ix);
            v = std::sqrt(soma / (d.iz + 1));
            forca = 1.0 - double(vel(d.iz, d.ix)) / d.vel0;
        }
        for (int tr = 0; tr < c.ntr; ++tr) {
            const double xr = double(tr) * c.drec;
            const double d1 = c.dh * std::hypot(double(d.ix) - c.ixs, double(d.iz));
            const double d2 = c.dh * std::hypot(double(d.ix) - xr, double(d.iz));
            if (d1 == 0.0 || d2 == 0.0) continue;
            if (c.m == Membro::Ab) {
                const float theta = (c.abertura * 3.1415927f) / 180.0f;
                const double a = std::trunc(d.iz * std::tan(double(theta)));
                if (!(std::fabs(d.ix - xr) <= a)) continue;
            }
            const double T = (d1 + d2) / v;
            const double A = forca / ((4 * pi * d1) * (4 * pi * d2));
            for (int j = 0; j < c.nt; ++j) {
                const double a = pi * c.fm * (j * double(c.dt) - T);
                g[j][tr] += A * (1 - 2 * a * a) * std::exp(-a * a);
            }
        }
        if (c.m == Membro::Nmo1) break;
    }
    return g;
}

// Every sample of the gather, less the value it started with, within a small
// fraction of the largest reference amplitude.
void confere_com_referencia(const Cenario& c, const Saida& s, float fundo = 0.0f) {
    const auto ref = referencia(c, s);
    double maior = 0.0;
    for (const auto& l : ref)
        for (double x : l) maior = std::max(maior, std::fabs(x));
    ASSERT_GT(maior, 0.0) << c.nome << ": scenario without signal";
    for (int j = 0; j < c.nt; ++j)
        for (int tr = 0; tr < c.ntr; ++tr) {
            ASSERT_TRUE(std::isfinite(s.sismo(j, tr))) << c.nome << " j=" << j << " tr=" << tr;
            ASSERT_NEAR(double(s.sismo(j, tr)) - fundo, ref[j][tr], 1e-4 * maior)
                << c.nome << " j=" << j << " tr=" << tr;
        }
}

// Two-layer model, two diffractors, source off the diffractors' columns.
Cenario base(Membro m) {
    Cenario c;
    c.nome = nome_membro(m);
    c.m = m;
    c.nx = 30;
    c.nz = 25;
    c.v1 = 1500.0f;
    c.v2 = 2500.0f;
    c.iface = 10;
    c.difs = {{12, 15, 3000.0f}, {20, 20, 2000.0f}};
    c.ixs = 4;
    c.dh = 10.0f;
    c.drec = 2;
    c.fm = 25.0f;
    c.dt = 0.001f;
    c.nt = 400;
    c.ntr = 15;
    c.abertura = 89.99999f;  // tangent about 1.3e7: every diffractor in every aperture
    c.ampdif = 2500.0f * 2500.0f * 0.3f;
    return c;
}

const Membro kMembros[] = {Membro::Nmo, Membro::Ab, Membro::Nmo1};

int pico(const Saida& s, int nt, int tr) {
    int jm = 0;
    for (int j = 1; j < nt; ++j)
        if (std::fabs(s.sismo(j, tr)) > std::fabs(s.sismo(jm, tr))) jm = j;
    return jm;
}

}  // namespace

// ---------------------------------------------------------------------------
// Gathers against the analytic diffraction hyperbola.

TEST(DifracaoHiperbole, GatherIgualAoModeloAnalitico) {
    for (Membro m : kMembros) {
        Cenario c = base(m);
        Saida s = roda(c);
        confere_com_referencia(c, s);
    }
}

// The gather is the same whatever the gather held before for the assigning
// members; the aperture member adds onto it.
TEST(DifracaoHiperbole, FundoDoGatherPorMembro) {
    for (Membro m : kMembros) {
        Cenario c = base(m);
        // A background small enough that adding the pulses to it loses
        // nothing, but far above the tolerance.
        const float fundo = 1e-9f;
        Saida s = roda(c, fundo);
        confere_com_referencia(c, s, m == Membro::Ab ? fundo : 0.0f);
    }
}

// One diffractor under the source: the earliest arrival is at the receiver
// above it and each trace peaks at the sample nearest the analytic time.
TEST(DifracaoHiperbole, ApiceEMoveout) {
    for (Membro m : kMembros) {
        Cenario c = base(m);
        c.difs = {{14, 12, 3000.0f}};
        c.ixs = 14;
        c.drec = 1;
        c.ntr = 29;
        Saida s = roda(c);
        const Grade vel = modelo(c);
        double v = vel(12, 14);
        if (m != Membro::Nmo1) {
            double soma = 0.0;
            for (int r = 0; r <= 12; ++r) soma += double(vel(r, 14)) * vel(r, 14);
            v = std::sqrt(soma / 13.0);
        }
        std::vector<int> jp(c.ntr);
        for (int tr = 0; tr < c.ntr; ++tr) {
            const double T = (c.dh * 12.0 + c.dh * std::hypot(14.0 - tr, 12.0)) / v;
            jp[tr] = pico(s, c.nt, tr);
            EXPECT_EQ(jp[tr], std::lround(T / c.dt)) << nome_membro(m) << " tr=" << tr;
        }
        // Arrivals grow later away from the apex on both sides.
        for (int tr = 0; tr < 14; ++tr) EXPECT_GE(jp[tr], jp[tr + 1]) << nome_membro(m);
        for (int tr = 14; tr + 1 < c.ntr; ++tr) EXPECT_LE(jp[tr], jp[tr + 1]) << nome_membro(m);
        EXPECT_GT(jp[0], jp[14] + 20) << nome_membro(m);
        // Symmetric about the apex.
        for (int k = 1; k <= 14; ++k)
            for (int j = 0; j < c.nt; ++j)
                ASSERT_EQ(s.sismo(j, 14 - k), s.sismo(j, 14 + k)) << nome_membro(m);
    }
}

// Uniform model, one diffractor 15 cells under source and receiver: both legs
// are 120 m and the diffraction time 0.125 s falls on sample 128, where the
// pulse equals its amplitude, formed as the product of the two spreading
// factors (each in double precision, stored as single) and the strength. At
// 120 m that rounding differs from a single-precision 1/(4 pi d).
TEST(DifracaoHiperbole, AmostraExataNoApiceModeloUniforme) {
    const double quatropi = double(apoio::pi_simples()) * 4.0;
    const float g = static_cast<float>(1.0 / (120.0 * quatropi));
    const float A = (g * g) * 0.5f;
    const float g_simples = 1.0f / (120.0f * static_cast<float>(quatropi));
    ASSERT_NE(A, (g_simples * g_simples) * 0.5f);
    for (Membro m : kMembros) {
        Cenario c = base(m);
        c.v1 = c.v2 = 1920.0f;
        c.difs = {{5, 15, 3840.0f}};  // scattering value 1 - 1920/3840 = 0.5
        c.ampdif = 0.5f * 1920.0f * 1920.0f;
        c.ixs = 5;
        c.dh = 8.0f;
        c.drec = 1;
        c.ntr = 11;
        c.dt = 1.0f / 1024.0f;
        c.nt = 256;
        c.fm = 20.0f;
        Saida s = roda(c);
        EXPECT_EQ(s.sismo(128, 5), A) << nome_membro(m);
        EXPECT_EQ(pico(s, c.nt, 5), 128) << nome_membro(m);
        for (int tr = 0; tr < c.ntr; ++tr)
            for (int j = 0; j < c.nt; ++j)
                ASSERT_LE(std::fabs(s.sismo(j, tr)), A) << nome_membro(m);
        if (m != Membro::Nmo1) {
            for (int r = 0; r < c.nz; ++r)
                for (int col = 0; col < c.nx; ++col) ASSERT_EQ(s.vrms(r, col), 1920.0f);
        } else {
            EXPECT_EQ(s.ampdif, 0.5f);
        }
    }
}

TEST(DifracaoHiperbole, DrecZeroRepeteOTraco) {
    for (Membro m : kMembros) {
        Cenario c = base(m);
        c.drec = 0;
        c.ntr = 4;
        Saida s = roda(c);
        for (int tr = 1; tr < c.ntr; ++tr)
            for (int j = 0; j < c.nt; ++j) ASSERT_EQ(s.sismo(j, tr), s.sismo(j, 0));
        confere_com_referencia(c, s);
    }
}

// ---------------------------------------------------------------------------
// Scattering grid, diffractor list and RMS velocities.

namespace {

// A single column of two cells, v1 over v2, without diffractors.
Cenario coluna_de_duas_camadas(Membro m, float v1, float v2) {
    Cenario c = base(m);
    c.nx = 1;
    c.nz = 2;
    c.v1 = v1;
    c.v2 = v2;
    c.iface = 1;
    c.difs = {};
    return c;
}

}  // namespace

TEST(DifracaoGrades, RmsDeDuasCamadas) {
    for (Membro m : {Membro::Nmo, Membro::Ab}) {
        Saida s = roda(coluna_de_duas_camadas(m, 1000.0f, 3000.0f));
        EXPECT_EQ(s.vrms(0, 0), 1000.0f);
        EXPECT_EQ(s.vrms(1, 0), std::sqrt(5.0e6f));
    }
}

// The running sum adds each square in double precision before rounding: with
// velocities 1 and 4097 that keeps the odd total 16785410, which a purely
// single-precision sum would round to 16785408.
TEST(DifracaoGrades, RmsSomaEmDupla) {
    const float dupla = static_cast<float>(1.0 + 4097.0 * 4097.0);
    const float simples = 1.0f + 4097.0f * 4097.0f;
    ASSERT_NE(std::sqrt(dupla / 2.0f), std::sqrt(simples / 2.0f));
    for (Membro m : {Membro::Nmo, Membro::Ab}) {
        Saida s = roda(coluna_de_duas_camadas(m, 1.0f, 4097.0f));
        EXPECT_EQ(s.vrms(1, 0), std::sqrt(dupla / 2.0f)) << nome_membro(m);
    }
}

// Diffractors are listed column by column, top to bottom within a column; an
// infinite or NaN scattering value (zero background) counts as a diffractor.
TEST(DifracaoGrades, ListaColunaAColunaEScat) {
    for (Membro m : {Membro::Nmo, Membro::Ab}) {
        Cenario c = base(m);
        c.nx = 7;
        c.nz = 6;
        c.v1 = c.v2 = 2000.0f;
        c.difs = {{4, 1, 2500.0f}, {3, 5, 1600.0f}, {3, 2, 4000.0f}, {6, 0, 0.0f}};
        c.ntr = 0;
        operacao op;
        Saida s(c, 0.0f);
        Grade vel = modelo(c), vel0 = modelo(c);
        for (const auto& d : c.difs) vel0(d.iz, d.ix) = d.vel0;
        vel(3, 0) = 0.0f;  // 0/0: NaN
        vel0(3, 0) = 0.0f;
        if (m == Membro::Nmo)
            op.scattershotnmo(&c.nx, &c.nz, vel.g(), vel0.g(), s.vrms.g(), &c.ixs, &c.dh,
                              &c.drec, &c.fm, &c.dt, s.sismo.g(), &c.nt, &s.nscat, &c.ntr,
                              s.scat.g(), s.lista.g());
        else
            op.scattershotnmoab(&c.nx, &c.nz, vel.g(), vel0.g(), s.vrms.g(), &c.ixs, &c.dh,
                                &c.drec, &c.fm, &c.dt, s.sismo.g(), &c.nt, &s.nscat, &c.ntr,
                                s.scat.g(), s.lista.g(), &c.abertura);
        ASSERT_EQ(s.nscat, 5) << nome_membro(m);
        const float esperado[5][2] = {{0, 3}, {3, 2}, {3, 5}, {4, 1}, {6, 0}};
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(s.lista(k, 0), esperado[k][0]) << k;
            EXPECT_EQ(s.lista(k, 1), esperado[k][1]) << k;
        }
        EXPECT_TRUE(std::isnan(s.lista(0, 2)));
        EXPECT_EQ(s.lista(1, 2), 1.0f - 2000.0f / 4000.0f);
        EXPECT_EQ(s.lista(2, 2), 1.0f - 2000.0f / 1600.0f);
        EXPECT_EQ(s.lista(3, 2), 1.0f - 2000.0f / 2500.0f);
        EXPECT_EQ(s.lista(4, 2), -std::numeric_limits<float>::infinity());
        for (int k = 5; k < c.nx * c.nz; ++k) ASSERT_EQ(s.lista(k, 0), -7.0f);
        for (int r = 0; r < c.nz; ++r)
            for (int col = 0; col < c.nx; ++col) {
                if (r == 3 && col == 0) continue;
                ASSERT_EQ(s.scat(r, col), 1.0f - vel(r, col) / vel0(r, col));
            }
    }
}

// Model and background agree: no diffractor. The assigning member writes
// silent traces; the aperture member leaves the gather as it was.
TEST(DifracaoGrades, SemDifratoresQuandoAsGradesConcordam) {
    for (Membro m : {Membro::Nmo, Membro::Ab}) {
        Cenario c = base(m);
        c.difs = {};
        Saida s = roda(c, 7.0f);
        EXPECT_EQ(s.nscat, 0);
        for (int r = 0; r < c.nz; ++r)
            for (int col = 0; col < c.nx; ++col) {
                ASSERT_EQ(s.scat(r, col), 0.0f);
                ASSERT_GT(s.vrms(r, col), 0.0f);
            }
        for (int k = 0; k < c.nx * c.nz; ++k) ASSERT_EQ(s.lista(k, 0), -7.0f);
        const float esperado = m == Membro::Nmo ? 0.0f : 7.0f;
        for (int j = 0; j < c.nt; ++j)
            for (int tr = 0; tr < c.ntr; ++tr) ASSERT_EQ(s.sismo(j, tr), esperado);
    }
}

// No columns or no rows: the scattering grid is not written and there is no
// diffractor; the traces are silent (scattershotnmo) or untouched (aperture).
TEST(DifracaoGrades, GradeSemColunasOuLinhas) {
    const int formas[][2] = {{0, 3}, {3, 0}, {-2, 3}, {3, -1}};
    for (Membro m : {Membro::Nmo, Membro::Ab})
        for (const auto& f : formas) {
            operacao op;
            int nx = f[0], nz = f[1];
            Grade vel(3, 3, 2000.0f), vel0(3, 3, 1000.0f), vrms(3, 3, -7.0f),
                scat(3, 3, -7.0f), lista(3, 9, -7.0f), sismo(3, 20, 4.0f);
            int ixs = 0, drec = 1, nt = 20, ntr = 3, nscat = 99;
            float dh = 10.0f, fm = 25.0f, dt = 0.001f, ab = 45.0f;
            if (m == Membro::Nmo)
                op.scattershotnmo(&nx, &nz, vel.g(), vel0.g(), vrms.g(), &ixs, &dh, &drec, &fm,
                                  &dt, sismo.g(), &nt, &nscat, &ntr, scat.g(), lista.g());
            else
                op.scattershotnmoab(&nx, &nz, vel.g(), vel0.g(), vrms.g(), &ixs, &dh, &drec,
                                    &fm, &dt, sismo.g(), &nt, &nscat, &ntr, scat.g(),
                                    lista.g(), &ab);
            EXPECT_EQ(nscat, 0);
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col) ASSERT_EQ(scat(r, col), -7.0f);
            for (int j = 0; j < nt; ++j)
                for (int tr = 0; tr < ntr; ++tr)
                    ASSERT_EQ(sismo(j, tr), m == Membro::Nmo ? 0.0f : 4.0f);
        }
}

// ---------------------------------------------------------------------------
// Repeated calls.

TEST(DifracaoRepeticao, AberturaSomaAssinanteRepete) {
    for (Membro m : {Membro::Nmo, Membro::Ab}) {
        Cenario c = base(m);
        c.difs = {{12, 15, 3000.0f}};
        operacao op;
        Saida s(c, 0.0f);
        Grade vel = modelo(c), vel0 = modelo(c);
        vel0(15, 12) = 3000.0f;
        std::vector<Grade> apos;
        for (int vez = 0; vez < 2; ++vez) {
            if (m == Membro::Nmo)
                op.scattershotnmo(&c.nx, &c.nz, vel.g(), vel0.g(), s.vrms.g(), &c.ixs, &c.dh,
                                  &c.drec, &c.fm, &c.dt, s.sismo.g(), &c.nt, &s.nscat, &c.ntr,
                                  s.scat.g(), s.lista.g());
            else
                op.scattershotnmoab(&c.nx, &c.nz, vel.g(), vel0.g(), s.vrms.g(), &c.ixs,
                                    &c.dh, &c.drec, &c.fm, &c.dt, s.sismo.g(), &c.nt,
                                    &s.nscat, &c.ntr, s.scat.g(), s.lista.g(), &c.abertura);
            apos.push_back(s.sismo);
        }
        const float fator = m == Membro::Ab ? 2.0f : 1.0f;
        bool algum = false;
        for (int j = 0; j < c.nt; ++j)
            for (int tr = 0; tr < c.ntr; ++tr) {
                ASSERT_EQ(apos[1](j, tr), fator * apos[0](j, tr)) << nome_membro(m);
                algum = algum || apos[0](j, tr) != 0.0f;
            }
        EXPECT_TRUE(algum);
    }
}

// scattershotnmo1 divides the caller's amplitude by the squared velocity of
// the cell on every call, so a second call with the same variable is weaker
// by 1/u^2 (u = 2048: an exact power of two).
TEST(DifracaoUnico, AmplitudeDivididaACadaChamada) {
    Cenario c = base(Membro::Nmo1);
    c.v1 = c.v2 = 2048.0f;
    operacao op;
    Grade vel = modelo(c), copia(c.nx, c.nz, -1.0f), s1(c.ntr, c.nt), s2(c.ntr, c.nt);
    std::vector<float> trab(c.nt, 9.0f), pulso(c.nt);
    float amp = 3.0f;
    op.scattershotnmo1(c.nx, c.nz, vel.g(), c.difs[0].ix, c.difs[0].iz, copia.g(), c.ixs, c.dh,
                       c.drec, c.fm, c.dt, s1.g(), c.nt, c.ntr, amp, nullptr, trab.data(),
                       pulso.data());
    EXPECT_EQ(amp, 3.0f / (2048.0f * 2048.0f));
    for (float x : trab) ASSERT_EQ(x, 0.0f);
    // pulso holds the last trace's pulse.
    for (int j = 0; j < c.nt; ++j) ASSERT_EQ(pulso[j], s1(j, c.ntr - 1));
    for (int r = 0; r < c.nz; ++r)
        for (int col = 0; col < c.nx; ++col) ASSERT_EQ(copia(r, col), vel(r, col));
    op.scattershotnmo1(c.nx, c.nz, vel.g(), c.difs[0].ix, c.difs[0].iz, copia.g(), c.ixs, c.dh,
                       c.drec, c.fm, c.dt, s2.g(), c.nt, c.ntr, amp, nullptr, trab.data(),
                       pulso.data());
    EXPECT_EQ(amp, 3.0f / (2048.0f * 2048.0f) / (2048.0f * 2048.0f));
    const float k = 1.0f / (2048.0f * 2048.0f);
    float maior = 0.0f;
    for (int j = 0; j < c.nt; ++j)
        for (int tr = 0; tr < c.ntr; ++tr) maior = std::max(maior, std::fabs(s1(j, tr)));
    ASSERT_GT(maior, 0.0f);
    // Scaling by a power of two is exact, except in the far tails of the
    // pulses where intermediate products of the weaker gather turn subnormal.
    for (int j = 0; j < c.nt; ++j)
        for (int tr = 0; tr < c.ntr; ++tr) {
            if (std::fabs(s1(j, tr)) >= 1e-6f * maior)
                ASSERT_EQ(s2(j, tr), s1(j, tr) * k);
            else
                ASSERT_NEAR(s2(j, tr), s1(j, tr) * k, 1e-6f * maior * k);
        }
}

// No traces: the copy and the division still happen, the gather is untouched.
TEST(DifracaoUnico, SemTracosCopiaEDivide) {
    for (int ntr : {0, -3}) {
        Cenario c = base(Membro::Nmo1);
        operacao op;
        Grade vel = modelo(c), copia(c.nx, c.nz, -1.0f), sismo(2, c.nt, 6.0f);
        std::vector<float> trab(c.nt, 9.0f), pulso(c.nt, 9.0f);
        float amp = 5.0f;
        op.scattershotnmo1(c.nx, c.nz, vel.g(), c.difs[0].ix, c.difs[0].iz, copia.g(), c.ixs,
                           c.dh, c.drec, c.fm, c.dt, sismo.g(), c.nt, ntr, amp, nullptr,
                           trab.data(), pulso.data());
        EXPECT_EQ(amp, 5.0f / (2500.0f * 2500.0f));
        for (int r = 0; r < c.nz; ++r)
            for (int col = 0; col < c.nx; ++col) ASSERT_EQ(copia(r, col), vel(r, col));
        for (int j = 0; j < c.nt; ++j) {
            ASSERT_EQ(sismo(j, 0), 6.0f);
            ASSERT_EQ(trab[j], 9.0f);
            ASSERT_EQ(pulso[j], 9.0f);
        }
    }
}

// A diffractor outside the grid is never read: the copy is made, the amplitude
// is left alone (there is no velocity to divide by) and the traces are silent.
TEST(DifracaoUnico, DifratorForaDaGrade) {
    const int fora[][2] = {{-1, 3}, {30, 3}, {5, -1}, {5, 25}, {INT_MIN, INT_MAX}};
    for (const auto& f : fora) {
        Cenario c = base(Membro::Nmo1);
        c.difs = {{f[0], f[1], 0.0f}};
        operacao op;
        Grade vel = modelo(c), copia(c.nx, c.nz, -1.0f), sismo(c.ntr, c.nt, 6.0f);
        std::vector<float> trab(c.nt, 9.0f), pulso(c.nt, 9.0f);
        float amp = 5.0f;
        op.scattershotnmo1(c.nx, c.nz, vel.g(), c.difs[0].ix, c.difs[0].iz, copia.g(), c.ixs,
                           c.dh, c.drec, c.fm, c.dt, sismo.g(), c.nt, c.ntr, amp, nullptr,
                           trab.data(), pulso.data());
        EXPECT_EQ(amp, 5.0f) << f[0] << "," << f[1];
        for (int r = 0; r < c.nz; ++r)
            for (int col = 0; col < c.nx; ++col) ASSERT_EQ(copia(r, col), vel(r, col));
        for (int j = 0; j < c.nt; ++j) {
            ASSERT_EQ(trab[j], 0.0f);
            ASSERT_EQ(pulso[j], 0.0f);
            for (int tr = 0; tr < c.ntr; ++tr) ASSERT_EQ(sismo(j, tr), 0.0f);
        }
    }
}

// ---------------------------------------------------------------------------
// Aperture of scattershotnmoab.

// One diffractor; which traces receive it. The window half-width is
// trunc(iz*tan(aperture)); a negative width admits nothing; the window is cut
// at the grid's edges, but a receiver beyond them still sees its inner part.
TEST(DifracaoAbertura, TracosQueRecebemODifrator) {
    struct Caso {
        const char* nome;
        float abertura;
        int ix, iz, drec, ntr;
        std::vector<int> recebem;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Caso> casos = {
        {"45 graus", 45.0f, 5, 3, 1, 12, {2, 3, 4, 5, 6, 7, 8}},
        {"30 graus, a = 4", 30.0f, 5, 7, 1, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"zero: so a coluna do receptor", 0.0f, 5, 3, 1, 12, {5}},
        {"receptor alem da borda direita", 45.0f, 9, 3, 1, 14, {6, 7, 8, 9, 10, 11, 12}},
        {"receptor alem da borda esquerda", 45.0f, 0, 3, -1, 6, {0, 1, 2, 3}},
        {"tangente negativa, a = 0", -10.0f, 5, 3, 1, 12, {5}},
        {"tangente negativa, a = -1", -10.0f, 5, 10, 1, 12, {}},
        {"90 graus: tangente negativa", 90.0f, 5, 3, 1, 12, {}},
        {"NaN", nan, 5, 3, 1, 12, {}},
    };
    for (const auto& k : casos) {
        Cenario c = base(Membro::Ab);
        c.nx = 10;
        c.nz = 12;
        c.difs = {{k.ix, k.iz, 3000.0f}};
        c.ixs = 2;
        c.dh = 5.0f;
        c.drec = k.drec;
        c.ntr = k.ntr;
        c.nt = 200;
        c.abertura = k.abertura;
        Saida s = roda(c);
        std::vector<int> recebem;
        for (int tr = 0; tr < c.ntr; ++tr) {
            bool sinal = false;
            for (int j = 0; j < c.nt; ++j) sinal = sinal || s.sismo(j, tr) != 0.0f;
            if (sinal) recebem.push_back(tr);
        }
        EXPECT_EQ(recebem, k.recebem) << k.nome;
    }
}

// Near 90 degrees the half-width iz*tan(aperture) (about 2.6e9 here) exceeds
// every int: the window covers the grid and the gather matches the one without
// aperture.
TEST(DifracaoAbertura, QuaseNoventaGrausNaoTransborda) {
    Cenario c = base(Membro::Ab);
    c.nx = 3;
    c.nz = 201;
    c.v1 = c.v2 = 2000.0f;
    c.difs = {{0, 200, 2500.0f}};
    c.ixs = 1;
    c.dh = 1.0f;
    c.drec = 1;
    c.ntr = 3;
    c.dt = 0.005f;
    c.nt = 64;
    c.abertura = 89.99999f;
    const float theta = (c.abertura * 3.1415927f) / 180.0f;
    ASSERT_GT(200.0 * std::tan(double(theta)), double(INT_MAX));
    Saida s = roda(c);
    confere_com_referencia(c, s);
}

// ---------------------------------------------------------------------------
// Faults kept out of the gather.

// A diffractor in row 0 under a receiver (or under the source) has a leg of
// zero length; it is left out of that trace (of every trace) instead of
// filling it with infinities, and the other diffractors still arrive.
TEST(DifracaoPernaNula, DifratorNaSuperficieFicaFora) {
    for (Membro m : kMembros) {
        for (bool sob_fonte : {false, true}) {
            Cenario c = base(m);
            c.drec = 1;
            c.ntr = 8;
            if (m == Membro::Nmo1)
                c.difs = {{sob_fonte ? c.ixs : 6, 0, 3000.0f}};
            else
                c.difs = {{sob_fonte ? c.ixs : 6, 0, 1800.0f}, {12, 15, 3000.0f}};
            Saida s = roda(c, 1e-9f);
            const float fundo = m == Membro::Ab ? 1e-9f : 0.0f;
            for (int j = 0; j < c.nt; ++j)
                for (int tr = 0; tr < c.ntr; ++tr)
                    ASSERT_TRUE(std::isfinite(s.sismo(j, tr)))
                        << nome_membro(m) << " j=" << j << " tr=" << tr;
            if (m == Membro::Nmo1) {
                // Single diffractor: the trace over it (all, under the source) is silent.
                for (int tr = 0; tr < c.ntr; ++tr) {
                    const bool silencioso = sob_fonte || tr == 6;
                    bool sinal = false;
                    for (int j = 0; j < c.nt; ++j) sinal = sinal || s.sismo(j, tr) != 0.0f;
                    EXPECT_EQ(sinal, !silencioso) << "tr=" << tr << " sob_fonte=" << sob_fonte;
                }
            } else {
                confere_com_referencia(c, s, fundo);
            }
        }
    }
}

// A negative sample count allocates nothing and writes no sample; the grids
// and the list are still produced.
TEST(DifracaoAmostras, ContagemNegativaNaoEscreve) {
    for (Membro m : kMembros) {
        Cenario c = base(m);
        c.nt = -5;
        Saida s(c, 0.0f);
        EXPECT_NO_THROW(s = roda(c, 8.0f)) << nome_membro(m);
        for (int tr = 0; tr < c.ntr; ++tr) ASSERT_EQ(s.sismo(0, tr), 8.0f);
        if (m == Membro::Nmo1) {
            EXPECT_EQ(s.ampdif, c.ampdif / (2500.0f * 2500.0f));
        } else {
            EXPECT_EQ(s.nscat, 2);
            EXPECT_EQ(s.lista(0, 0), 12.0f);
            EXPECT_EQ(s.vrms(0, 0), 1500.0f);
        }
    }
}

TEST(DifracaoAmostras, NenhumaAmostraNaoEscreve) {
    for (Membro m : kMembros) {
        Cenario c = base(m);
        c.nt = 0;
        Saida s = roda(c, 8.0f);
        for (int tr = 0; tr < c.ntr; ++tr) ASSERT_EQ(s.sismo(0, tr), 8.0f);
    }
}

// Source and receiver columns far from the diffractor: squared offsets of
// 1e10 and 3.6e9 that no int holds. dh is small so the pulses stay in the
// record.
TEST(DifracaoDeslocamentos, AfastamentosGrandes) {
    for (Membro m : kMembros) {
        Cenario c = base(m);
        c.v1 = c.v2 = 2000.0f;
        c.difs = {{3, 5, 2500.0f}};
        c.ixs = 100000;
        c.dh = 0.01f;
        c.drec = 60000;
        c.ntr = 2;
        c.nt = 1000;
        Saida s = roda(c);
        confere_com_referencia(c, s);
        // The far receiver's pulse is really there.
        const int jp = pico(s, c.nt, 1);
        EXPECT_NEAR(jp * c.dt, (1000.0 + 600.0) / 2000.0, 2 * c.dt) << nome_membro(m);
    }
}

// Receiver columns tr*drec beyond the int range (2^31 and beyond): no
// overflow, and the far traces are finite (their pulses arrive long after the
// record ends).
TEST(DifracaoDeslocamentos, ColunaDoReceptorForaDoInt) {
    for (Membro m : kMembros) {
        for (int drec : {1 << 30, INT_MAX, INT_MIN}) {
            Cenario c = base(m);
            c.difs = {{3, 5, 2500.0f}};
            c.ixs = 3;
            c.drec = drec;
            c.ntr = 3;
            c.nt = 300;
            Saida s = roda(c);
            bool sinal0 = false;
            for (int j = 0; j < c.nt; ++j) {
                sinal0 = sinal0 || s.sismo(j, 0) != 0.0f;
                for (int tr = 1; tr < c.ntr; ++tr) ASSERT_EQ(s.sismo(j, tr), 0.0f);
            }
            EXPECT_TRUE(sinal0) << nome_membro(m) << " drec=" << drec;
        }
    }
}
