// The modelling program run as a process on small jobs in scratch folders:
// console log, output files and their sizes and layouts, the snapshot
// schedule, the wavelet options, inputs it refuses, determinism across thread
// counts, and the physics of a homogeneous model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "apoio.h"

namespace {

const std::string kAvisoSemFontes =
    "sulv2d_p2: aviso: \"arqfonte.txt\" nao encontrado; a modelagem segue sem fontes\n";
const std::string kAvisoSemReceptores =
    "sulv2d_p2: aviso: \"arqreceiver.txt\" nao encontrado; a modelagem segue sem receptores e "
    "\"sismog.bin\" fica vazio\n";

// A run that must have ended normally and printed nothing on standard error
// but the warnings for a missing source or receiver file and, in this order,
// one warning line holding each fragment of avisos.
void espera_sucesso(const Execucao& e, const std::vector<std::string>& avisos = {}) {
    ASSERT_EQ(e.status, 0) << e.erros;
    std::string erros = e.erros;
    for (const std::string* a : {&kAvisoSemFontes, &kAvisoSemReceptores}) {
        const size_t k = erros.find(*a);
        if (k != std::string::npos) erros.erase(k, a->size());
    }
    EXPECT_EQ(linhas(erros), avisos.size()) << e.erros;
    size_t inicio = 0;
    for (const std::string& a : avisos) {
        const size_t fim = erros.find('\n', inicio);
        const std::string linha = erros.substr(inicio, fim - inicio);
        EXPECT_EQ(linha.rfind("sulv2d_p2: aviso: ", 0), 0u) << linha;
        EXPECT_NE(linha.find(a), std::string::npos) << linha;
        if (fim == std::string::npos) break;
        inicio = fim + 1;
    }
    ASSERT_GE(e.saida.size(), 7u);
    EXPECT_EQ(e.saida.substr(e.saida.size() - 7), "\n\n fim\n");
}

// Velocity model of p.NX by p.NZ values, value k = base + k * passo.
std::vector<float> rampa(const Parametros& p, float base, float passo) {
    std::vector<float> m(static_cast<size_t>(p.NX) * p.NZ);
    for (size_t k = 0; k < m.size(); ++k) m[k] = base + passo * static_cast<float>(k);
    return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// Console log
// ---------------------------------------------------------------------------

TEST(ProgramaConsole, LogDeUmTrabalhoPequenoByteAByte) {
    Trabalho t;
    // Fields spread over lines and tabs; grid 10.0 echoes as 10, dt 1e-5 as 1e-05,
    // v 1e5 as 100000 (a Ricker wavelet that the pre-roll of 2e-5 s holds).
    t.texto("parsulv.txt", "4 3\n10.0\t5   4\n1e5 2 2 0.1 1e-5\n1 1\nvel.bin\n");
    std::vector<float> m;
    for (int k = 0; k < 12; ++k) m.push_back(1500.0f + 100.0f * static_cast<float>(k));
    t.floats("vel.bin", m);
    t.texto("arqfonte.txt", "1\n1 1 0 1.0 0.0\n");
    t.texto("arqreceiver.txt", "2\n0 0 0 0 0\n3 2 0 0 0\n");
    const Execucao e = t.roda();
    ASSERT_EQ(e.status, 0) << e.erros;
    EXPECT_EQ(e.erros, "");
    const std::string esperado =
        "\n\n MODELAGEM ACUSTICA COM ALGORITMO ELASTICO PARA PROPAGACAO DE ONDAS\n"
        "\n\n\n\n\n\n"
        "\nNumero de amostras em X:\t4"
        "\nNumero de amostras em Z:\t3"
        "\nDimensao do grid (m):\t10"
        "\nNumero de passos no snapshot:\t5"
        "\nNumero de amostras do pulso:\t4"
        "\nFrequencia dominante do pulso de entrada(calculado):\t100000"
        "\nisnapshot=intervalo de snapshots (output):\t2"
        "\nbord=numero de amostras na borda de atenuacao:\t2"
        "\nalfa=parametro de decaimento das bordas:\t0.1"
        "\nAmostragem temporal (dt):\t1e-05"
        "\nSubamostragem temporal para o sismograma (subdt):\t1"
        "\nPulso de entrada: Ricker opcao \t1\n"
        "\nArquivo de VP: vel.bin"
        "\nGerando borda de absorcao.\n"
        "\nBorda de absorcao vel.bin gerada. Max = 2600 e Min = 1500"
        "\nArquivo de Vp lido\n"
        "\n\n Vpmax=\t2600 m/s"
        "\n Vsmin=\t0 m/s\n"
        "\nGrid deslocado calculado\n"
        "\nBorda de amortecimento calculada\n"
        "\n Numero de fontes sismicas....... 1\n"
        "\n Numero de receptores ....... 2\n"
        "calculando os vetores u e v(aguarde)\n"
        " Passo -2 de 3\n"
        " Passo -1 de 3\n"
        " Passo 0 de 3\n"
        " Passo 1 de 3\n"
        " Passo 2 de 3\n"
        " Escrevendo sismograma \n"
        "\n"
        "Campo de ondas gerado\n"
        "\n\n fim\n";
    EXPECT_EQ(e.saida, esperado);
}

// The option line of the echo, between the subdt line and the file name.
TEST(ProgramaConsole, LinhaDaOpcaoDePulso) {
    const struct {
        int wvlt;
        const char* linha;
    } casos[] = {
        {0, ""},
        {1, "\nPulso de entrada: Ricker opcao \t1\n"},
        {2, "\nPulso de entrada: Cunha opcao \t2\n"},
        {3, "\nPulso de entrada: Externo opcao \t3\n"},
        {4, "\nPulso de entrada: Ricker nao aditiva \t4\n"},
        {5, "\nPulso de entrada: Senoidal\t5\n"},
        {6, ""},
        {-1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.wvlt);
        Trabalho t;
        Parametros p;
        p.NT = 2;
        p.Nam = 2;
        p.wvlt = c.wvlt;
        t.parametros(p);
        t.modelo_uniforme(p, 2000.0f);
        const Execucao e = t.roda();
        espera_sucesso(e);
        const std::string antes = "(subdt):\t1";
        const std::string depois = "\nArquivo de VP: vel.bin\n";
        const size_t a = e.saida.find(antes);
        const size_t d = e.saida.find(depois);
        ASSERT_NE(a, std::string::npos);
        ASSERT_NE(d, std::string::npos);
        EXPECT_EQ(e.saida.substr(a + antes.size(), d - a - antes.size()), c.linha);
    }
}

// Without source and receiver files the run goes on with none of either.
TEST(ProgramaConsole, SemArquivosDeFonteEReceptor) {
    Trabalho t;
    Parametros p;
    t.parametros(p);
    t.modelo_uniforme(p, 2000.0f);
    const Execucao e = t.roda();
    espera_sucesso(e);
    EXPECT_EQ(e.erros, kAvisoSemFontes + kAvisoSemReceptores);
    EXPECT_NE(e.saida.find("\n Numero de fontes sismicas....... 0\n"), std::string::npos);
    EXPECT_NE(e.saida.find("\n Numero de receptores ....... 0\n"), std::string::npos);
    EXPECT_EQ(t.tamanho("sismog.bin"), 0);
    EXPECT_EQ(t.tamanho("matriztt.bin"), 4LL * p.NX * p.NZ);
    for (float val : t.le_floats("matriztt.bin")) EXPECT_EQ(val, 0.0f);
}

// ---------------------------------------------------------------------------
// Output files
// ---------------------------------------------------------------------------

// The jobs at the edges run, each with the warnings that say why an output is
// empty or zero: the source or receivers on cells the sweeps never update (a
// padded grid of 5 x 5 updates only its middle cell, one of 4 x 5 none), a
// source of no wavelet (Nam below 2), no time step.
TEST(ProgramaSaidas, TamanhosDosArquivos) {
    const struct {
        int NX, NZ, nbord, NT, Nam, nrec, isnap;
        long long tt, sismo, snap;
        std::vector<std::string> avisos;
    } casos[] = {
        // 3 receivers, NT = 1000, Nam = 61: three traces of 970 samples.
        {3, 3, 1, 1000, 61, 3, 2000, 36, 11640, -1, {"fonte 1: a sua celula", "receptores 1-3: "}},
        {4, 3, 2, 5, 4, 2, 2, 48, 24, 4 * 8 * 7, {}},
        // no border: padded grid = model
        {5, 4, 0, 6, 1, 1, 1, 80, 24, 80,
         {"fonte 1: so injeta zeros", "fonte 1: a sua celula", "receptor 1: a sua celula"}},
        {2, 2, 3, 0, 0, 2, 1, 16, 0, -1, {"NT = 0: "}},  // no time step at all
        // as many receivers as NXbord
        {7, 1, 2, 3, 0, 11, 1, 28, 4 * 11 * 3, 4 * 11 * 5, {"fonte 1: so injeta zeros"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "NX=" << c.NX << " NZ=" << c.NZ << " NT=" << c.NT);
        Trabalho t;
        Parametros p;
        p.NX = c.NX;
        p.NZ = c.NZ;
        p.nbord = c.nbord;
        p.NT = c.NT;
        p.Nam = c.Nam;
        p.isnapshot = c.isnap;
        t.parametros(p);
        t.modelo_uniforme(p, 1800.0f);
        t.fontes({{0, 0}});
        std::vector<Posicao> rec;
        for (int k = 0; k < c.nrec; ++k) rec.push_back({k % c.NX, 0});
        t.receptores(rec);
        espera_sucesso(t.roda(), c.avisos);
        EXPECT_EQ(t.tamanho("matriztt.bin"), c.tt);
        EXPECT_EQ(t.tamanho("sismog.bin"), c.sismo);
        EXPECT_EQ(t.tamanho("snap0"), c.snap);
    }
}

// A snapshot holds phidro column after column over the whole padded grid, and
// a seismogram sample is phidro at the receiver's padded cell in the same step.
TEST(ProgramaSaidas, SnapshotESismogramaConcordam) {
    Trabalho t;
    Parametros p;
    p.NX = 9;
    p.NZ = 6;
    p.nbord = 3;  // padded 15 columns by 12 rows
    p.NT = 14;
    p.Nam = 8;
    p.isnapshot = 3;
    t.parametros(p);
    t.floats(p.arquivo, rampa(p, 1500.0f, 10.0f));
    t.fontes({{4, 2, 1.0f}, {7, 4, -0.5f, 0.001f}});
    const std::vector<Posicao> rec = {{1, 1}, {6, 2}, {8, 5}, {-3, 0}, {2, 8}};
    t.receptores(rec);
    // The last two lie in the frame (padded column 0, padded row 11).
    espera_sucesso(t.roda(), {"receptores 4-5: a celula de cada um fica na beira"});
    const int nzb = p.NZ + 2 * p.nbord, nxb = p.NX + 2 * p.nbord;
    const int ntsismo = p.NT - p.Nam / 2;
    const std::vector<float> sismo = t.le_floats("sismog.bin");
    ASSERT_EQ(sismo.size(), rec.size() * ntsismo);
    ASSERT_EQ(t.arquivos("snap"), (std::vector<std::string>{"snap0", "snap3", "snap6", "snap9"}));
    bool algum_nao_nulo = false;
    for (int n : {0, 3, 6, 9}) {
        const std::vector<float> s = t.le_floats("snap" + std::to_string(n));
        ASSERT_EQ(s.size(), static_cast<size_t>(nxb * nzb));
        for (size_t k = 0; k < rec.size(); ++k) {
            const int r = rec[k].iz + p.nbord, c = rec[k].ix + p.nbord;
            EXPECT_EQ(s[static_cast<size_t>(c) * nzb + r], sismo[k * ntsismo + n])
                << "snap" << n << " receptor " << k;
        }
        // The two outer rows and columns are never updated: they stay zero.
        for (int c = 0; c < nxb; ++c)
            for (int r = 0; r < nzb; ++r) {
                const float val = s[static_cast<size_t>(c) * nzb + r];
                if (r < 2 || r >= nzb - 2 || c < 2 || c >= nxb - 2)
                    EXPECT_EQ(val, 0.0f) << "r=" << r << " c=" << c;
                else if (val != 0.0f)
                    algum_nao_nulo = true;
            }
    }
    EXPECT_TRUE(algum_nao_nulo);
}

// ---------------------------------------------------------------------------
// Snapshot schedule: steps k*isnap for k = 0 .. NT/isnap - 1 that the loop reaches
// ---------------------------------------------------------------------------

TEST(ProgramaSnapshots, Agenda) {
    const struct {
        int NT, Nam, isnap;
        std::vector<std::string> snaps;
    } casos[] = {
        {10, 0, 3, {"snap0", "snap3", "snap6"}},  // step 9 is reached but writes none
        {10, 1, 3, {"snap0", "snap3", "snap6"}},
        {5, 4, 1, {"snap0", "snap1", "snap2"}},   // pre-roll of 2 writes nothing
        {5, 5, 1, {"snap0", "snap1", "snap2"}},
        {10, 6, 2, {"snap0", "snap2", "snap4", "snap6"}},
        {12, 0, 6, {"snap0", "snap6"}},
        {4, 0, 5, {}},  // interval longer than the run: not even snap0
        {6, 0, 0, {}},  // interval 0: no snapshots
        {6, 0, -2, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "NT=" << c.NT << " Nam=" << c.Nam << " isnap=" << c.isnap);
        Trabalho t;
        Parametros p;
        p.NX = 3;
        p.NZ = 3;
        p.nbord = 1;
        p.NT = c.NT;
        p.Nam = c.Nam;
        p.isnapshot = c.isnap;
        t.parametros(p);
        t.modelo_uniforme(p, 2000.0f);
        espera_sucesso(t.roda());
        EXPECT_EQ(t.arquivos("snap"), c.snaps);
    }
}

// ---------------------------------------------------------------------------
// Wavelet options
// ---------------------------------------------------------------------------

namespace {

struct Saidas {
    std::string sismo, tt;
};

Saidas roda_opcao(int wvlt, const std::vector<Posicao>& fontes) {
    Trabalho t;
    Parametros p;
    p.NX = 12;
    p.NZ = 10;
    p.nbord = 3;
    p.NT = 30;
    p.Nam = 10;
    p.isnapshot = -1;
    p.wvlt = wvlt;
    t.parametros(p);
    t.floats(p.arquivo, rampa(p, 1600.0f, 5.0f));
    t.fontes(fontes);
    t.receptores({{2, 2}, {5, 4}, {9, 7}});
    espera_sucesso(t.roda());
    return {t.bytes("sismog.bin"), t.bytes("matriztt.bin")};
}

bool tudo_zero(const std::string& b) {
    return std::all_of(b.begin(), b.end(), [](char c) { return c == 0; });
}

}  // namespace

// Two sources on one cell with opposite amplitudes cancel when added; under
// option 4 the later one overwrites the stresses and alone makes the field.
TEST(ProgramaPulso, Opcao4SobrescreveAsOutrasSomam) {
    const std::vector<Posicao> par = {{5, 4, 1.0f}, {5, 4, -1.0f}};
    const Saidas soma = roda_opcao(1, par);
    EXPECT_TRUE(tudo_zero(soma.sismo));
    EXPECT_TRUE(tudo_zero(soma.tt));

    const Saidas sobre = roda_opcao(4, par);
    const Saidas so_ultima = roda_opcao(4, {{5, 4, -1.0f}});
    EXPECT_FALSE(tudo_zero(sobre.sismo));
    EXPECT_EQ(sobre.sismo, so_ultima.sismo);
    EXPECT_EQ(sobre.tt, so_ultima.tt);

    // With one source, overwriting what the sweeps left differs from adding to it.
    EXPECT_NE(so_ultima.sismo, roda_opcao(1, {{5, 4, -1.0f}}).sismo);
}

// Options 2 and 3 and values outside 1 to 5 run exactly as option 1; option 5
// (the sine) differs and ignores the sources' delays.
TEST(ProgramaPulso, OpcoesEquivalentes) {
    const std::vector<Posicao> fontes = {{5, 4, 1.0f, 0.0f}, {8, 2, 0.5f, 0.002f}};
    const Saidas ricker = roda_opcao(1, fontes);
    EXPECT_FALSE(tudo_zero(ricker.sismo));
    for (int w : {2, 3, 0, 6, -3}) {
        SCOPED_TRACE(w);
        const Saidas s = roda_opcao(w, fontes);
        EXPECT_EQ(s.sismo, ricker.sismo);
        EXPECT_EQ(s.tt, ricker.tt);
    }
    const Saidas seno = roda_opcao(5, fontes);
    EXPECT_FALSE(tudo_zero(seno.sismo));
    EXPECT_NE(seno.sismo, ricker.sismo);
    const Saidas seno_sem_atraso = roda_opcao(5, {{5, 4, 1.0f, 0.0f}, {8, 2, 0.5f, 0.0f}});
    EXPECT_EQ(seno.sismo, seno_sem_atraso.sismo);
    // The Ricker wavelet does take the delay.
    EXPECT_NE(roda_opcao(1, {{5, 4, 1.0f, 0.0f}, {8, 2, 0.5f, 0.0f}}).sismo, ricker.sismo);
}

// ---------------------------------------------------------------------------
// Inputs the program cannot run on: a message on standard error, status 1,
// and no output file
// ---------------------------------------------------------------------------

TEST(ProgramaEntradaInvalida, ParaComMensagem) {
    struct Caso {
        const char* nome;
        void (*prepara)(Parametros&);
        const char* fontes;     // nullptr: the default one source
        const char* receptores; // nullptr: the default two receivers
        bool sem_parsulv;
        const char* trecho;     // expected in the message
    };
    const Caso casos[] = {
        {"sem parsulv", [](Parametros&) {}, nullptr, nullptr, true, "parsulv.txt"},
        {"NX 0", [](Parametros& p) { p.NX = 0; }, nullptr, nullptr, false, "NX"},
        {"NZ negativo", [](Parametros& p) { p.NZ = -1; }, nullptr, nullptr, false, "NZ"},
        {"grid 0", [](Parametros& p) { p.grid = 0.0f; }, nullptr, nullptr, false, "grid"},
        {"NT negativo", [](Parametros& p) { p.NT = -1; p.Nam = 0; }, nullptr, nullptr, false, "NT"},
        {"Nam maior que NT", [](Parametros& p) { p.Nam = p.NT + 1; }, nullptr, nullptr, false, "Nam"},
        {"Nam negativo", [](Parametros& p) { p.Nam = -2; }, nullptr, nullptr, false, "Nam"},
        {"nbord negativo", [](Parametros& p) { p.nbord = -1; }, nullptr, nullptr, false, "nbord"},
        {"dt 0", [](Parametros& p) { p.dt = 0.0f; }, nullptr, nullptr, false, "dt"},
        {"grade com borda transborda int",
         [](Parametros& p) { p.NX = 2147483000; p.nbord = 1000; }, nullptr, nullptr, false,
         "nbord"},
        {"arquivo de velocidades ausente", [](Parametros& p) { p.arquivo = "nao_existe.bin"; },
         nullptr, nullptr, false, "nao_existe.bin"},
        {"nome de arquivo longo demais",
         [](Parametros& p) { p.arquivo = std::string(100, 'a'); }, nullptr, nullptr, false,
         "caracteres"},
        {"fonte a direita da grade", [](Parametros&) {}, "1\n8 0 0 1 0\n", nullptr, false,
         "arqfonte.txt"},
        {"fonte acima da grade", [](Parametros&) {}, "2\n0 0 0 1 0\n0 -3 0 1 0\n", nullptr,
         false, "fonte 2: posicao"},
        {"numero de fontes negativo", [](Parametros&) {}, "-1\n", nullptr, false,
         "arqfonte.txt"},
        {"receptor abaixo da grade", [](Parametros&) {}, nullptr, "1\n0 7 0 0 0\n", false,
         "arqreceiver.txt"},
        {"receptor a esquerda da grade", [](Parametros&) {}, nullptr, "1\n-3 0 0 0 0\n", false,
         "receptor 1: posicao"},
        {"numero de receptores negativo", [](Parametros&) {}, nullptr, "-4\n", false,
         "arqreceiver.txt"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;  // NX 6, NZ 5, nbord 2: padded 10 by 9
        c.prepara(p);
        if (!c.sem_parsulv) t.parametros(p);
        // The model always lies in "vel.bin", whatever name the case gives.
        if (p.NX > 0 && p.NZ > 0 && p.NX < 1000)
            t.floats("vel.bin", std::vector<float>(static_cast<size_t>(p.NX) * p.NZ, 2000.0f));
        t.texto("arqfonte.txt", c.fontes ? c.fontes : "1\n2 2 0 1 0\n");
        t.texto("arqreceiver.txt", c.receptores ? c.receptores : "2\n0 0 0 0 0\n5 4 0 0 0\n");
        const Execucao e = t.roda();
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.erros.rfind("sulv2d_p2: ", 0), 0u) << e.erros;
        EXPECT_NE(e.erros.find(c.trecho), std::string::npos) << e.erros;
        EXPECT_EQ(std::count(e.erros.begin(), e.erros.end(), '\n'), 1) << e.erros;
        EXPECT_EQ(e.saida.find("fim"), std::string::npos);
        EXPECT_FALSE(t.existe("matriztt.bin"));
        EXPECT_FALSE(t.existe("sismog.bin"));
        EXPECT_TRUE(t.arquivos("snap").empty());
    }
}

// Sources and receivers on the outermost padded cells are inside the grid.
TEST(ProgramaEntradaInvalida, PosicoesNosCantosDaGradeComBorda) {
    Trabalho t;
    Parametros p;  // padded columns ix = -2 .. 7, rows iz = -2 .. 6
    t.parametros(p);
    t.modelo_uniforme(p, 2000.0f);
    t.fontes({{-2, -2}, {7, 6}, {-2, 6}, {7, -2}});
    t.receptores({{-2, -2}, {7, 6}});
    // No sweep reads or writes a corner cell of the frame: each gets its word.
    espera_sucesso(t.roda(),
                   {"fontes 1-4: a celula de cada uma fica na beira da grade com borda, de onde a "
                    "injecao nao alcanca nenhuma celula que as varreduras atualizam, e nenhuma "
                    "delas gera onda; as varreduras atualizam ix de 0 a 5 e iz de 0 a 4",
                    "receptores 1-2: a celula de cada um fica na beira da grade com borda, que "
                    "as varreduras nunca atualizam, e o traco de cada um em \"sismog.bin\" sera "
                    "todo zero; as varreduras atualizam ix de 0 a 5 e iz de 0 a 4"});
    EXPECT_EQ(t.tamanho("sismog.bin"), 4LL * 2 * (p.NT - p.Nam / 2));
}

// ---------------------------------------------------------------------------
// Determinism
// ---------------------------------------------------------------------------

TEST(ProgramaDeterminismo, MesmosArquivosCom1_3e8Threads) {
    Parametros p;
    p.NX = 30;
    p.NZ = 23;
    p.nbord = 5;
    p.NT = 104;
    p.Nam = 104;  // a pre-roll of 52 ms: the 2 ms delay + 1.5/v
    p.isnapshot = 7;
    p.v = 30.0f;
    const std::vector<Posicao> fontes = {{10, 5, 1.0f}, {20, 15, -0.7f, 0.002f}};
    // Receivers in the model and one in the border, which records it.
    const std::vector<Posicao> rec = {{0, 0}, {15, 3}, {29, 22}, {-3, 10}};
    std::vector<std::vector<std::string>> conteudos;
    std::vector<std::string> nomes;
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        Trabalho t;
        t.parametros(p);
        t.floats(p.arquivo, rampa(p, 1500.0f, 1.5f));
        t.fontes(fontes);
        t.receptores(rec);
        const Execucao e = t.roda(threads);
        espera_sucesso(e);
        std::vector<std::string> arquivos = t.arquivos("snap");
        arquivos.push_back("sismog.bin");
        arquivos.push_back("matriztt.bin");
        std::vector<std::string> c = {e.saida};
        for (const std::string& a : arquivos) c.push_back(t.bytes(a));
        if (nomes.empty()) nomes = arquivos;
        EXPECT_EQ(arquivos, nomes);
        conteudos.push_back(c);
    }
    ASSERT_EQ(nomes.size(), 10u);  // snap0 .. snap49 and the two files
    EXPECT_TRUE(conteudos[0] == conteudos[1]);
    EXPECT_TRUE(conteudos[0] == conteudos[2]);
    EXPECT_FALSE(tudo_zero(conteudos[0][nomes.size() - 1]));  // sismog.bin
}

// ---------------------------------------------------------------------------
// Physics in a homogeneous model
// ---------------------------------------------------------------------------

namespace {

// A point source in the middle of a homogeneous 2000 m/s model, receivers on
// its row at 10 to 35 cells to the right, snapshots every 30 steps.
struct Homogeneo {
    static constexpr float vp = 2000.0f;
    static constexpr int n = 81;  // model cells a side
    static constexpr int centro = 40;
    Parametros p;
    std::vector<int> distancias = {10, 15, 20, 25, 30, 35};

    explicit Homogeneo(int nbord) {
        p.NX = n;
        p.NZ = n;
        p.grid = 10.0f;
        p.dt = 0.002f;  // vp*dt/grid = 0.4
        p.v = 10.0f;
        p.Nam = 120;
        p.NT = 60 + 420;
        p.isnapshot = 30;
        p.nbord = nbord;
        p.varalfa = 0.015f;
    }

    void prepara(const Trabalho& t) const {
        t.parametros(p);
        t.modelo_uniforme(p, vp);
        t.fontes({{centro, centro}});
        std::vector<Posicao> rec;
        for (int d : distancias) rec.push_back({centro + d, centro});
        t.receptores(rec);
    }

    // Sum of phidro squared over the model's own cells in a snapshot.
    double energia_no_modelo(const Trabalho& t, int passo) const {
        const std::vector<float> s = t.le_floats("snap" + std::to_string(passo));
        const int nzb = n + 2 * p.nbord;
        double e = 0.0;
        for (int c = p.nbord; c < n + p.nbord; ++c)
            for (int r = p.nbord; r < n + p.nbord; ++r) {
                const double val = s[static_cast<size_t>(c) * nzb + r];
                e += val * val;
            }
        return e;
    }
};

}  // namespace

// The peak of each trace arrives later with distance, at close to the P velocity.
TEST(ProgramaFisica, PicoChegaComAVelocidadeP) {
    Homogeneo h(30);
    Trabalho t;
    h.prepara(t);
    espera_sucesso(t.roda(4));
    const int ns = h.p.NT - h.p.Nam / 2;
    const std::vector<float> sismo = t.le_floats("sismog.bin");
    ASSERT_EQ(sismo.size(), h.distancias.size() * ns);
    std::vector<double> tempos;
    for (size_t k = 0; k < h.distancias.size(); ++k) {
        int melhor = 0;
        for (int s = 1; s < ns; ++s)
            if (std::fabs(sismo[k * ns + s]) > std::fabs(sismo[k * ns + melhor])) melhor = s;
        tempos.push_back(melhor * static_cast<double>(h.p.dt));
    }
    for (size_t k = 1; k < tempos.size(); ++k)
        EXPECT_GT(tempos[k], tempos[k - 1]) << "receptor " << k;
    // Least-squares slope of time against distance.
    double sd = 0, st = 0, sdd = 0, sdt = 0;
    const double m = static_cast<double>(tempos.size());
    for (size_t k = 0; k < tempos.size(); ++k) {
        const double d = h.distancias[k] * static_cast<double>(h.p.grid);
        sd += d;
        st += tempos[k];
        sdd += d * d;
        sdt += d * tempos[k];
    }
    const double inclinacao = (m * sdt - sd * st) / (m * sdd - sd * sd);
    const double velocidade = 1.0 / inclinacao;
    EXPECT_NEAR(velocidade, Homogeneo::vp, 0.05 * Homogeneo::vp);
}

// Once the wave has left the model (the P wave crosses it from the centre in
// about 100 steps) the absorbing border leaves almost nothing behind; without
// a border the frame reflects the wave and the model keeps ringing.
TEST(ProgramaFisica, BordaAbsorve) {
    double razao[2];
    const int bordas[2] = {30, 0};
    for (int b = 0; b < 2; ++b) {
        Homogeneo h(bordas[b]);
        Trabalho t;
        h.prepara(t);
        espera_sucesso(t.roda(4));
        double pico = 0.0;
        for (int passo = 0; passo <= 90; passo += 30)
            pico = std::max(pico, h.energia_no_modelo(t, passo));
        ASSERT_GT(pico, 0.0);
        razao[b] = h.energia_no_modelo(t, 390) / pico;
    }
    EXPECT_LT(razao[0], 1e-3) << "com borda";
    EXPECT_GT(razao[1], 0.3) << "sem borda";
}
