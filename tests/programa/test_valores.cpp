// The values of the output files of one small job, pinned bit for bit: the
// seismogram "sismog.bin" and the travel-time file "matriztt.bin".
//
// The job is an impulse: under the sine option with Nam = 2 the wavelet table
// holds 0 (row 0, the pre-roll step) and sin(2 pi fm dt) * 10000 (row 1, step
// 0), and fm dt = 0.25 makes that sine exactly 1. So the source adds exactly
// amp * 10000 to both normal stresses at step 0 and nothing at any other
// step, and no value of the job depends on the math library. The border is
// 2 cells wide, so every cell the sweeps update has a damping of exactly 1.
// The model has two layers: in a homogeneous one the divergence recorded in
// phidro feels only lambda + 2 mu = density vp^2, whatever the S velocity;
// the faster layer under the source makes the shear modulus show in it.
//
// Where the pinned values come from:
// - sample 0 of both traces is the first step worked by hand below: the
//   impulse through one velocity sweep (times dt/grid and the buoyancy
//   1/1000) and the divergence over the grid spacing;
// - every sample is linear in the source amplitude: a run with amp = -2 gives
//   exactly -2 times each sample and the same times;
// - the later samples carry the stresses of step 0, formed with the Lame
//   parameters of vs = 0.6 vp and a density of 1000; the same job run through
//   the program's routines, with that material set here, reproduces every
//   pinned value, the times included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "apoio.h"
#include "sulv2d_p2.h"

namespace {

// A 6 by 5 model, border 2 (padded 10 columns by 9 rows), five steps of which
// the first is the pre-roll; vp dt / grid is at most 0.3.
Parametros parametros_fixados() {
    Parametros p;
    p.NX = 6;
    p.NZ = 5;
    p.grid = 10.0f;
    p.NT = 5;
    p.Nam = 2;
    p.v = 250.0f;
    p.isnapshot = 100;  // no snapshot
    p.nbord = 2;
    p.varalfa = 0.1f;
    p.dt = 0.001f;
    p.wvlt = 5;
    return p;
}

// P velocity of model row z: 2000 m/s in rows 0 to 2, 3000 m/s in rows 3 and 4.
float vp_da_linha(int z) { return z >= 3 ? 3000.0f : 2000.0f; }
const Posicao kFonte = {2, 2};                          // padded cell (4, 4)
const std::vector<Posicao> kReceptores = {{2, 2}, {3, 2}};  // (4, 4) and (4, 5)
const int kAmostras = 4;                                // NT - Nam/2

// sismog.bin: trace of receiver 0 (at the source), then receiver 1 (one cell
// to the right), steps 0 to 3.
const uint32_t kSismograma[2][kAmostras] = {
    {0xBA04E478u, 0xBAB36346u, 0xBB19155Cu, 0xBB4E6791u},  // -5.069e-4 .. -3.149e-3
    {0x390E8A73u, 0x39B570C3u, 0x3A0C1388u, 0x3A206678u},  // 1.359e-4 .. 6.119e-4
};

// matriztt.bin as the step of the largest |sigma1| of each model cell
// [row][column]; the file holds dt times that step, the product formed in
// single precision. The source cell peaks with its impulse at step 0; most
// of this small box still grows at the end. Columns 0 to 4 are symmetric
// about the source's column 2; the rows above and below the source differ,
// the two below lying in the faster layer.
const int kPassoDoPico[5][6] = {
    {2, 2, 3, 2, 2, 3},
    {3, 3, 3, 3, 3, 3},
    {3, 2, 0, 2, 3, 3},
    {2, 3, 3, 3, 2, 3},
    {3, 3, 3, 3, 3, 2},
};

struct Saidas {
    std::vector<float> sismo, tt;
};

Saidas roda_fixado(float amp) {
    Trabalho t;
    const Parametros p = parametros_fixados();
    t.parametros(p);
    std::vector<float> modelo;  // column after column
    for (int c = 0; c < p.NX; ++c)
        for (int z = 0; z < p.NZ; ++z) modelo.push_back(vp_da_linha(z));
    t.floats(p.arquivo, modelo);
    Posicao f = kFonte;
    f.amp = amp;
    t.fontes({f});
    t.receptores(kReceptores);
    const Execucao e = t.roda();
    EXPECT_EQ(e.status, 0) << e.erros;
    EXPECT_EQ(e.erros, "");  // a stable job: no warning
    return {t.le_floats("sismog.bin"), t.le_floats("matriztt.bin")};
}

// Sample 0 worked by hand, in the program's single-precision order. The
// impulse s sits in sigma1 and tao1 at (i0, j0). The velocity sweep gives u1
// down column j0 (rows i0-2 .. i0+1) and v1 along row i0 (columns j0-1 ..
// j0+2) the values -A1, +A2, -A2, +A1, with Ak = ((s ck) dt/grid) times the
// buoyancy 1/density: both directions have the same factor and, the density
// being uniform, the same buoyancy; the velocities of the model play no part
// yet. u2 and v2 are those values. Then phidro = (Dr-(u2) + Dc+(v2)) / grid.
void primeiro_passo(float s, float& na_fonte, float& ao_lado) {
    const float dtg = 0.001f / 10.0f;  // dtpordx = dtpordz
    const float iro0 = 1.0f / 1000.0f;  // iro = irom with a uniform density
    const float umdx = 1.0f / 10.0f;
    const float a1 = ((s * c1) * dtg) * iro0;
    const float a2 = ((s * c2) * dtg) * iro0;
    // At the source both differences are (-A1 - A1) c1 + (-A2 - A2) c2.
    const float d = (-a1 - a1) * c1 + (-a2 - a2) * c2;
    na_fonte = d * umdx + d * umdx;
    // One column right: nothing down the column; along the row
    // (v2[j0] - v2[j0+3]) c1 + (v2[j0+2] - v2[j0+1]) c2.
    const float dc = (a2 - 0.0f) * c1 + (a1 - -a2) * c2;
    ao_lado = 0.0f * umdx + dc * umdx;
}

// The pinned job through the program's routines, with the material set here:
// vs = 0.6 vp and a density of 1000 in every padded cell.
Saidas roda_pelas_rotinas() {
    const Parametros p = parametros_fixados();
    int nb = p.nbord, nt = p.NT, nam = p.Nam, meio = p.Nam / 2, w = p.wvlt, izg0 = 0;
    int nzb = p.NZ + 2 * nb, nxb = p.NX + 2 * nb;
    NZbord = nzb;
    NXbord = nxb;
    std::vector<Grade> grades;
    grades.reserve(25);
    float*** todas[] = {&vp, &vs, &ro, &iro, &irom, &iroom, &iromo, &vpm, &vsm, &vsmj, &MI,
                        &MIj, &L, &Lmais2M, &u1, &v1, &u2, &v2, &sigma1, &tao1, &omega1,
                        &phidro, &amp1, &tt};
    for (float*** g : todas) {
        grades.emplace_back(nzb, nxb);
        *g = grades.back().p();
    }
    for (int r = 0; r < nzb; ++r)
        for (int c = 0; c < nxb; ++c) {
            // The border repeats the model's top and bottom rows.
            vp[r][c] = vp_da_linha(std::min(std::max(r - nb, 0), p.NZ - 1));
            vs[r][c] = vp[r][c] * 0.6f;
            ro[r][c] = 1000.0f;
        }
    grid_auxiliar();
    std::vector<float> px(nxb), pz(nzb);
    op.decaimento(p.NX, p.NZ, nb, p.varalfa, px.data(), pz.data());
    Grade tabela(nt, 1);
    tabela[1][0] = 10000.0f;  // the impulse of the sine option, as pinned above
    Grade sismo(nt, nxb);
    sismog = sismo.p();
    SOURCE fonte = {kFonte.ix, kFonte.iz, 0, 1.0f, 0.0f};
    std::vector<REC> recs;
    for (const Posicao& q : kReceptores) recs.push_back({q.ix, q.iz, 0, 0.0f, 0.0f});
    int nf = 1, nr = static_cast<int>(recs.size());
    float ddx = p.grid, ddt = p.dt, fator = p.dt / p.grid, vmx = 3000.0f;
    float fator_z = fator;
    {
        CapturaCout silencio;
        mod_sulv2(nxb, nzb, nt, nam, meio, nf, &fonte, nb, ddx, ddt, izg0, vmx, sigma1, tao1,
                  omega1, phidro, u1, u2, v1, v2, px.data(), pz.data(), iro, irom, fator,
                  fator_z, w, tabela.p(), c1, c2, amp1, nr, recs.data(), tt, 100);
    }
    Saidas s;
    for (int k = 0; k < nr; ++k)
        for (int n = 0; n < kAmostras; ++n) s.sismo.push_back(sismog[n][k]);
    for (int c = 0; c < p.NX; ++c)
        for (int r = 0; r < p.NZ; ++r) s.tt.push_back(tt[r + nb][c + nb]);
    sismog = nullptr;
    return s;
}

// Expects the outputs of the job to be the pinned values, bit for bit.
void confere_fixados(const Saidas& s) {
    ASSERT_EQ(s.sismo.size(), 2u * kAmostras);
    ASSERT_EQ(s.tt.size(), 30u);
    for (int k = 0; k < 2; ++k)
        for (int n = 0; n < kAmostras; ++n)
            EXPECT_EQ(bits(s.sismo[k * kAmostras + n]), kSismograma[k][n])
                << "receptor " << k << ", passo " << n << ": " << s.sismo[k * kAmostras + n];
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(bits(s.tt[c * 5 + r]), bits(0.001f * static_cast<float>(kPassoDoPico[r][c])))
                << "linha " << r << ", coluna " << c << ": " << s.tt[c * 5 + r];
}

}  // namespace

TEST(ProgramaValores, SismogramaETemposFixados) {
    // The premise of the job: the wavelet table is 0, then exactly 10000.
    float pulso[2] = {-1.0f, -1.0f};
    op.fonte_seno(2, 250.0f, 0.001f, pulso);
    ASSERT_EQ(pulso[0], 0.0f);
    ASSERT_EQ(pulso[1], 10000.0f);

    const Saidas s = roda_fixado(1.0f);
    confere_fixados(s);
    ASSERT_EQ(s.sismo.size(), 2u * kAmostras);

    // Sample 0 of both traces is the first step worked by hand.
    float na_fonte, ao_lado;
    primeiro_passo(10000.0f, na_fonte, ao_lado);
    EXPECT_EQ(bits(s.sismo[0]), bits(na_fonte)) << s.sismo[0] << " " << na_fonte;
    EXPECT_EQ(bits(s.sismo[kAmostras]), bits(ao_lado)) << s.sismo[kAmostras] << " " << ao_lado;
}

// Every sample is linear in the source amplitude (a factor of -2 is exact in
// floating point); the times of the peaks do not depend on it.
TEST(ProgramaValores, AmostrasEscalamComAAmplitude) {
    const Saidas um = roda_fixado(1.0f);
    const Saidas menos_dois = roda_fixado(-2.0f);
    ASSERT_EQ(um.sismo.size(), menos_dois.sismo.size());
    for (size_t k = 0; k < um.sismo.size(); ++k)
        EXPECT_EQ(bits(menos_dois.sismo[k]), bits(-2.0f * um.sismo[k])) << k;
    EXPECT_EQ(menos_dois.tt, um.tt);
}

// The routines, given vs = 0.6 vp and a density of 1000, give the pinned
// values: what the program writes is the scheme run on that material.
TEST(ProgramaValores, RotinasComOMaterialDoProgramaDaoOsValoresFixados) {
    confere_fixados(roda_pelas_rotinas());
}
