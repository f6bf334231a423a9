// Inputs the program runs on as given but warns of, one line each on standard
// error: a Ricker wavelet cut by its table, and a velocity file longer than
// the model. The console log, the outputs and the exit status stay those of
// the same job without the warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apoio.h"

namespace {

// The default job (NX 6, NZ 5, nbord 2) with a uniform 2000 m/s model and two
// receivers; the sources are the case's.
void prepara(const Trabalho& t, const Parametros& p, const std::vector<Posicao>& fontes) {
    t.parametros(p);
    t.modelo_uniforme(p, 2000.0f);
    t.fontes(fontes);
    t.receptores({{0, 0}, {5, 4}});
}

}  // namespace

// ---------------------------------------------------------------------------
// A wavelet cut by its table
// ---------------------------------------------------------------------------

// Jobs of 1 ms steps with Nam = 20 (a pre-roll of 10 samples): a 94 Hz Ricker
// wavelet is 1.12 % of its peak 9 samples away, a 96 Hz one 0.87 %. Without a
// delay the last sample (9 after the peak) is the larger end; a delay of one
// sample moves the peak one sample earlier, so the first sample lies 9 before
// it instead. The warning comes at 1 % or more of the table's largest value.
TEST(AvisoPulsoCortado, ExtremosDaTabela) {
    const struct {
        const char* nome;
        float v;
        int Nam;
        int wvlt;
        std::vector<Posicao> fontes;
        std::vector<std::string> trechos;  // empty: no warning
    } casos[] = {
        {"fim, logo acima de 1 %", 94.0f, 20, 1, {{2, 2}},
         {"fonte 1: o pulso Ricker termina cortado pela tabela de Nam = 20 amostras: "
          "a ultima amostra vale 1.12 % do pico; a regra Nam/2*dt >= |delay| + 1.5/v pede um "
          "pre-roll de 0.0159574 s (Nam de pelo menos 32), e o pre-roll e de 0.01 s"}},
        {"fim, logo abaixo de 1 %", 96.0f, 20, 1, {{2, 2}}, {}},
        {"inicio, logo acima de 1 %", 94.0f, 20, 1, {{2, 2, 1.0f, 0.001f}},
         {"fonte 1: o pulso Ricker comeca cortado", "a primeira amostra vale 1.12 % do pico",
          "pre-roll de 0.0169574 s (Nam de pelo menos 34)"}},
        {"inicio, logo abaixo de 1 %", 96.0f, 20, 1, {{2, 2, 1.0f, 0.001f}}, {}},
        // A negative delay moves the peak towards the end of the table.
        {"atraso negativo corta o fim", 100.0f, 20, 1, {{2, 2, 1.0f, -0.002f}},
         {"fonte 1: o pulso Ricker termina cortado", "a ultima amostra vale 6.8",
          "|delay| + 1.5/v pede um pre-roll de 0.017 s (Nam de pelo menos 34)"}},
        {"as duas pontas", 25.0f, 4, 1, {{2, 2}},
         {"fonte 1: o pulso Ricker comeca e termina cortado pela tabela de Nam = 4 amostras: "
          "a primeira amostra vale 92.7 % e a ultima amostra vale 98.2 % do pico",
          "pre-roll de 0.06 s (Nam de pelo menos 120), e o pre-roll e de 0.002 s"}},
        // An odd Nam: the table holds Nam - 1 samples of the wavelet and a 0.
        {"Nam impar", 94.0f, 21, 1, {{2, 2}},
         {"fonte 1: o pulso Ricker termina cortado pela tabela de Nam = 21 amostras: "
          "a ultima amostra vale 1.12 % do pico"}},
        {"frequencia zero", 0.0f, 20, 1, {{2, 2}},
         {"comeca e termina cortado", "vale 100 % e a ultima amostra vale 100 % do pico",
          "com a frequencia v = 0 o pulso e constante e nenhum pre-roll o contem"}},
        // The option that writes over the stresses is a Ricker wavelet too;
        // the sine is not one and is never warned of.
        {"opcao 4", 94.0f, 20, 4, {{2, 2}}, {"fonte 1: o pulso Ricker termina cortado"}},
        {"seno", 25.0f, 4, 5, {{2, 2}}, {}},
        // One line per cut source, numbered from 1 in file order.
        {"so a segunda fonte", 96.0f, 20, 1, {{2, 2}, {3, 1, 1.0f, 0.002f}},
         {"fonte 2: o pulso Ricker comeca cortado"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Parametros p;
        p.v = c.v;
        p.Nam = c.Nam;
        p.NT = c.Nam + 4;
        p.wvlt = c.wvlt;
        Trabalho t;
        prepara(t, p, c.fontes);
        const Execucao e = t.roda();
        EXPECT_EQ(e.status, 0) << e.erros;
        if (c.trechos.empty()) {
            EXPECT_EQ(e.erros, "");
        } else {
            EXPECT_EQ(linhas(e.erros), 1u) << e.erros;
            EXPECT_EQ(e.erros.rfind("sulv2d_p2: aviso: ", 0), 0u) << e.erros;
            for (const std::string& s : c.trechos)
                EXPECT_NE(e.erros.find(s), std::string::npos) << e.erros;
        }
        EXPECT_EQ(e.saida.find("cortado"), std::string::npos);
        ASSERT_GE(e.saida.size(), 7u);
        EXPECT_EQ(e.saida.substr(e.saida.size() - 7), "\n\n fim\n");
        EXPECT_EQ(t.tamanho("sismog.bin"), 4LL * 2 * (p.NT - p.Nam / 2));
    }
}

// The example shipped with the program holds every wavelet within its
// pre-roll and reads exactly its model: it runs without a word on standard
// error.
TEST(AvisoPulsoCortado, ExemploFicaEmSilencio) {
    Trabalho t;
    const std::string exemplos = std::string(SULV2D_FONTE) + "/examples/";
    for (const char* nome : {"parsulv.txt", "arqfonte.txt", "arqreceiver.txt"})
        std::filesystem::copy_file(exemplos + nome, t.caminho(nome));
    const Execucao e = t.roda(2, "bash '" + exemplos + "gera_modelo.sh' modelo_vp.bin &&");
    EXPECT_EQ(e.status, 0) << e.erros;
    EXPECT_EQ(e.erros, "");
    EXPECT_EQ(t.tamanho("sismog.bin"), 4LL * 20 * (700 - 200));
}

// ---------------------------------------------------------------------------
// A velocity file longer than the model
// ---------------------------------------------------------------------------

// Values after the model are ignored, with a warning giving both sizes in
// bytes; a file of exactly twice the size is most likely a model written with
// 8-byte values, and the warning says so. The default model is 6 x 5 values,
// 120 bytes.
TEST(AvisoVelocidadesAlemDoModelo, TamanhoDoArquivo) {
    const std::string inicio =
        "sulv2d_p2: aviso: o arquivo de velocidades \"vel.bin\" tem ";
    const std::string meio = " bytes, mas o modelo de NX = 6 por NZ = 5 le so os primeiros 120 "
                             "bytes (30 valores de 4 bytes); o resto e ignorado";
    const std::string dobro = "; exatamente o dobro, o tamanho de um modelo escrito com valores "
                              "de 8 bytes (double) em vez de 4, que lidos aqui dariam "
                              "velocidades sem sentido";
    const struct {
        const char* nome;
        std::string conteudo;  // the velocity file
        std::string aviso;     // the whole of standard error
    } casos[] = {
        {"do tamanho do modelo", std::string(30 * 4, '\0'), ""},
        {"um byte a mais", std::string(30 * 4 + 1, '\0'), inicio + "121" + meio + "\n"},
        {"um valor a mais", std::string(31 * 4, '\0'), inicio + "124" + meio + "\n"},
        {"o dobro", std::string(60 * 4, '\0'), inicio + "240" + meio + dobro + "\n"},
        {"o triplo", std::string(90 * 4, '\0'), inicio + "360" + meio + "\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;
        prepara(t, p, {{2, 2}});
        // The model proper: 2000 m/s, then whatever the case adds (zeros).
        std::string conteudo = c.conteudo;
        const float vp = 2000.0f;
        for (int k = 0; k < 30; ++k) std::memcpy(&conteudo[4 * k], &vp, 4);
        t.texto("vel.bin", conteudo);
        const Execucao e = t.roda();
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.erros, c.aviso);
        EXPECT_EQ(e.saida.find("aviso"), std::string::npos);
        EXPECT_NE(e.saida.find("Max = 2000 e Min = 2000"), std::string::npos);
        EXPECT_EQ(t.tamanho("matriztt.bin"), 4LL * p.NX * p.NZ);
    }
}

// A model exported as 8-byte values: read as 4-byte values, the halves of
// -2000.0 give a negative velocity, which stops the run; the warning on the
// file's size comes first and tells why.
TEST(AvisoVelocidadesAlemDoModelo, DoubleRecusadoDepoisDoAviso) {
    Trabalho t;
    Parametros p;
    prepara(t, p, {{2, 2}});
    const std::vector<double> modelo(30, -2000.0);
    std::string conteudo(modelo.size() * 8, '\0');
    std::memcpy(&conteudo[0], modelo.data(), conteudo.size());
    t.texto("vel.bin", conteudo);
    const Execucao e = t.roda();
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(linhas(e.erros), 2u) << e.erros;
    EXPECT_EQ(e.erros.rfind("sulv2d_p2: aviso: o arquivo de velocidades \"vel.bin\" tem 240 "
                            "bytes", 0),
              0u)
        << e.erros;
    EXPECT_NE(e.erros.find("8 bytes (double)"), std::string::npos) << e.erros;
    EXPECT_NE(e.erros.find("\nsulv2d_p2: o arquivo de velocidades \"vel.bin\" tem 15 valores "
                           "que nao sao uma velocidade"),
              std::string::npos)
        << e.erros;
    EXPECT_FALSE(t.existe("matriztt.bin"));
    EXPECT_FALSE(t.existe("sismog.bin"));
}

// ---------------------------------------------------------------------------
// Sources and receivers on cells the sweeps never reach
// ---------------------------------------------------------------------------

namespace {

// The lines of standard error that hold a fragment.
std::vector<std::string> linhas_com(const std::string& erros, const std::string& trecho) {
    std::vector<std::string> l;
    std::istringstream s(erros);
    for (std::string linha; std::getline(s, linha);)
        if (linha.find(trecho) != std::string::npos) l.push_back(linha);
    return l;
}

bool tudo_zero(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
}

}  // namespace

// A source on every cell of the padded grid in turn, alone in the job: the
// warning that it reaches no updated cell comes exactly when the job's
// outputs (every step's snapshot and a seismogram over the model) stay zero.
// The default job's padded grid is 9 rows by 10 columns, updated in rows 2 to
// 6 and columns 2 to 7. The velocity sweep reads sigma1 from one row above
// those rows to two below them, in their columns, and tao1 from two columns
// left of those columns to one right of them, in their rows. So the cells
// whose injection never acts are row 0; columns 0, 1, 8 and 9 of rows 1, 7
// and 8; and column 9 of rows 2 to 6.
TEST(AvisoPosicoes, FonteEmCadaCelulaDaGrade) {
    Parametros p;
    p.isnapshot = 1;
    const int nzb = p.NZ + 2 * p.nbord, nxb = p.NX + 2 * p.nbord;
    int mudas = 0;
    for (int r = 0; r < nzb; ++r)
        for (int c = 0; c < nxb; ++c) {
            SCOPED_TRACE(testing::Message() << "linha " << r << ", coluna " << c);
            Trabalho t;
            t.parametros(p);
            t.modelo_uniforme(p, 2000.0f);
            t.fontes({{c - p.nbord, r - p.nbord}});
            std::vector<Posicao> rec;
            for (int iz = 0; iz < p.NZ; ++iz)
                for (int ix = 0; ix < p.NX; ++ix) rec.push_back({ix, iz});
            t.receptores(rec);
            const Execucao e = t.roda(1);
            ASSERT_EQ(e.status, 0) << e.erros;
            bool zero = tudo_zero(t.le_floats("sismog.bin"));
            for (const std::string& s : t.arquivos("snap")) zero = zero && tudo_zero(t.le_floats(s));
            const bool nunca_atualizada = r == 0 || (c == nxb - 1 && r < nzb - 2) ||
                                          ((r == 1 || r >= nzb - 2) && (c < 2 || c > nxb - 3));
            EXPECT_EQ(zero, nunca_atualizada);
            const std::vector<std::string> aviso = linhas_com(e.erros, "fonte 1: ");
            if (zero) {
                mudas += 1;
                ASSERT_EQ(aviso.size(), 1u) << e.erros;
                EXPECT_EQ(aviso[0],
                          "sulv2d_p2: aviso: fonte 1: a sua celula fica na beira da grade com "
                          "borda, de onde a injecao nao alcanca nenhuma celula que as varreduras "
                          "atualizam, e a fonte nao gera onda; as varreduras atualizam ix de 0 a "
                          "5 e iz de 0 a 4");
            } else {
                EXPECT_TRUE(aviso.empty()) << e.erros;
            }
            EXPECT_EQ(e.saida.find("aviso"), std::string::npos);
        }
    EXPECT_EQ(mudas, 10 + 3 * 4 + 5);
}

// A receiver on every cell of the padded grid, numbered row after row, with a
// source in the middle: the receivers on cells the sweeps never update are
// named in one warning, and exactly their traces are zero.
TEST(AvisoPosicoes, ReceptorEmCadaCelulaDaGrade) {
    Parametros p;
    const int nzb = p.NZ + 2 * p.nbord, nxb = p.NX + 2 * p.nbord;
    Trabalho t;
    t.parametros(p);
    t.modelo_uniforme(p, 2000.0f);
    t.fontes({{2, 2}});
    std::vector<Posicao> rec;
    for (int r = 0; r < nzb; ++r)
        for (int c = 0; c < nxb; ++c) rec.push_back({c - p.nbord, r - p.nbord});
    t.receptores(rec);
    const Execucao e = t.roda();
    ASSERT_EQ(e.status, 0) << e.erros;
    // Rows 0 and 1 are receivers 1-20, rows 7 and 8 receivers 71-90; in rows
    // 2 to 6 the first two and the last two of every ten.
    EXPECT_EQ(e.erros,
              "sulv2d_p2: aviso: receptores 1-22, 29-32, 39-42, 49-52, 59-62, 69-90: a celula de "
              "cada um fica na beira da grade com borda, que as varreduras nunca atualizam, e o "
              "traco de cada um em \"sismog.bin\" sera todo zero; as varreduras atualizam ix de "
              "0 a 5 e iz de 0 a 4\n");
    const std::vector<float> s = t.le_floats("sismog.bin");
    const size_t amostras = static_cast<size_t>(p.NT - p.Nam / 2);
    ASSERT_EQ(s.size(), rec.size() * amostras);
    for (int r = 0; r < nzb; ++r)
        for (int c = 0; c < nxb; ++c) {
            const size_t k = static_cast<size_t>(r * nxb + c);
            const std::vector<float> traco(s.begin() + k * amostras, s.begin() + (k + 1) * amostras);
            const bool interior = r >= 2 && r <= nzb - 3 && c >= 2 && c <= nxb - 3;
            EXPECT_EQ(tudo_zero(traco), !interior) << "receptor " << k + 1;
        }
}

// Without a border the sweeps cannot update the model's own two outer rows
// and columns: the example's receivers on its second row all record zeros,
// and so does a source on its first row.
TEST(AvisoPosicoes, SemBordaAsArestasDoModelo) {
    Parametros p;
    p.NX = 12;
    p.NZ = 10;
    p.nbord = 0;
    Trabalho t;
    t.parametros(p);
    t.modelo_uniforme(p, 2000.0f);
    t.fontes({{5, 0}, {5, 5}});
    t.receptores({{1, 1}, {5, 1}, {2, 2}, {11, 5}});
    const Execucao e = t.roda();
    ASSERT_EQ(e.status, 0) << e.erros;
    EXPECT_EQ(linhas(e.erros), 2u) << e.erros;
    EXPECT_NE(e.erros.find("aviso: fonte 1: a sua celula fica na beira"), std::string::npos)
        << e.erros;
    EXPECT_NE(e.erros.find("aviso: receptores 1-2, 4: a celula de cada um fica na beira da "
                           "grade com borda, que as varreduras nunca atualizam, e o traco de "
                           "cada um em \"sismog.bin\" sera todo zero; as varreduras atualizam ix "
                           "de 2 a 9 e iz de 2 a 7\n"),
              std::string::npos)
        << e.erros;
}

// ---------------------------------------------------------------------------
// A source that injects nothing
// ---------------------------------------------------------------------------

// amp times the table is 0 in every step: an all-zero table (Nam below 2, a
// Ricker wavelet moved wholly out of its table, a sine of frequency 0) or an
// amplitude of 0. Each such source is named with the cause and what to change;
// a job whose only source is such leaves every output zero. A source that
// injects something is not warned of.
TEST(AvisoInjecaoNula, CausasEOQueMudar) {
    const struct {
        const char* nome;
        int Nam, wvlt;
        float v, amp, delay;
        std::string aviso;  // empty: none
    } casos[] = {
        {"Nam 0", 0, 1, 1000.0f, 1.0f, 0.0f,
         "fonte 1: so injeta zeros (amp vezes o pulso e 0 em todos os passos) e nao gera onda: a "
         "tabela de Nam = 0 amostras nao tem pulso; a regra Nam/2*dt >= |delay| + 1.5/v pede um "
         "pre-roll de 0.0015 s (Nam de pelo menos 4), e o pre-roll e de 0 s"},
        {"Nam 1", 1, 1, 1000.0f, 1.0f, 0.0f, "a tabela de Nam = 1 amostras nao tem pulso"},
        {"Nam 1, seno", 1, 5, 1000.0f, 1.0f, 0.0f,
         "a tabela de Nam = 1 amostras nao tem pulso; o seno pede Nam de pelo menos 2"},
        {"Nam 2", 2, 1, 1000.0f, 1.0f, 0.0f, ""},  // cut (ends at its peak), not empty
        {"pulso fora da tabela", 4, 1, 1000.0f, 1.0f, 0.5f,
         "o atraso delay = 0.5 s leva o pulso Ricker inteiro para fora da tabela de Nam = 4 "
         "amostras; a regra Nam/2*dt >= |delay| + 1.5/v pede um pre-roll de 0.5015 s (Nam de pelo "
         "menos 1004), e o pre-roll e de 0.002 s"},
        {"pulso fora da tabela, opcao 4", 4, 4, 1000.0f, 1.0f, -0.5f, "leva o pulso Ricker"},
        {"amplitude 0", 4, 1, 1000.0f, 0.0f, 0.0f,
         "amp = 0; de a fonte uma amplitude diferente de zero"},
        {"amplitude -0", 4, 1, 1000.0f, -0.0f, 0.0f, "amp = 0"},
        {"seno de frequencia 0", 4, 5, 0.0f, 1.0f, 0.0f,
         "o seno de frequencia v = 0 e nulo em todas as amostras"},
        {"amplitude pequena", 4, 1, 1000.0f, 1e-30f, 0.0f, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Parametros p;
        p.Nam = c.Nam;
        p.wvlt = c.wvlt;
        p.v = c.v;
        p.isnapshot = 1;
        Trabalho t;
        prepara(t, p, {{2, 2, c.amp, c.delay}});
        const Execucao e = t.roda();
        ASSERT_EQ(e.status, 0) << e.erros;
        bool zero = tudo_zero(t.le_floats("sismog.bin"));
        for (const std::string& s : t.arquivos("snap")) zero = zero && tudo_zero(t.le_floats(s));
        if (c.aviso.empty()) {
            EXPECT_EQ(e.erros.find("so injeta zeros"), std::string::npos) << e.erros;
            EXPECT_FALSE(zero);
        } else {
            EXPECT_EQ(linhas(e.erros), 1u) << e.erros;
            EXPECT_EQ(e.erros.rfind("sulv2d_p2: aviso: fonte 1: so injeta zeros", 0), 0u)
                << e.erros;
            EXPECT_NE(e.erros.find(c.aviso), std::string::npos) << e.erros;
            EXPECT_TRUE(zero);
        }
        EXPECT_EQ(e.saida.substr(e.saida.size() - 7), "\n\n fim\n");
    }
}

// Only the sources that inject nothing are named, each by its record number,
// in file order; the others run as given.
TEST(AvisoInjecaoNula, SoAsFontesQueNadaInjetam) {
    Parametros p;
    Trabalho t;
    prepara(t, p, {{2, 2}, {3, 1, 0.0f}, {1, 1}, {4, 3, 1.0f, 0.5f}});
    const Execucao e = t.roda();
    ASSERT_EQ(e.status, 0) << e.erros;
    EXPECT_EQ(linhas(e.erros), 2u) << e.erros;
    EXPECT_EQ(e.erros.rfind("sulv2d_p2: aviso: fonte 2: so injeta zeros", 0), 0u) << e.erros;
    EXPECT_NE(e.erros.find("\nsulv2d_p2: aviso: fonte 4: so injeta zeros"), std::string::npos)
        << e.erros;
}

// ---------------------------------------------------------------------------
// Lists that declare nothing
// ---------------------------------------------------------------------------

// A source or receiver file that declares 0 records is read like a missing
// one, and said so: no source leaves every output zero, no receiver an empty
// seismogram.
TEST(AvisoListaVazia, ZeroFontesOuReceptores) {
    Parametros p;
    Trabalho t;
    t.parametros(p);
    t.modelo_uniforme(p, 2000.0f);
    t.texto("arqfonte.txt", "0\n");
    t.texto("arqreceiver.txt", "0\n");
    const Execucao e = t.roda();
    ASSERT_EQ(e.status, 0) << e.erros;
    EXPECT_EQ(e.erros,
              "sulv2d_p2: aviso: \"arqfonte.txt\": declara 0 fontes; a modelagem segue sem fontes\n"
              "sulv2d_p2: aviso: \"arqreceiver.txt\": declara 0 receptores; a modelagem segue sem "
              "receptores e \"sismog.bin\" fica vazio\n");
    EXPECT_EQ(t.tamanho("sismog.bin"), 0);
    EXPECT_TRUE(tudo_zero(t.le_floats("matriztt.bin")));
}

// ---------------------------------------------------------------------------
// A wave field that turns NaN or infinite
// ---------------------------------------------------------------------------

// Once the field holds a value that is not finite, the run says so once, with
// the step and the output in which it was first seen, and runs to its end:
// - an amplitude beyond single precision turns sigma1 infinite at the source
//   in the pre-roll (padded row 4, column 4), and the stress sweep carries it
//   two rows up, where the peak-time map (matriztt.bin) first reads it;
// - with an empty model (vp 0, so no stress ever changes but by injection) and
//   a spacing of 1e-21 m, the velocities stay finite but phidro, their sum
//   divided by the spacing, overflows: first seen in the seismogram when a
//   receiver lies there, else in snap0 (both only from step 0 on);
// - an unstable time step grows the field until it overflows.
TEST(AvisoNaoFinito, PassoESaidaOndeFoiVisto) {
    const struct {
        const char* nome;
        float vp, grid, amp;
        std::vector<Posicao> receptores;
        std::vector<std::string> trechos;
    } casos[] = {
        {"amplitude alem da precisao simples", 2000.0f, 10.0f, 1e38f, {{0, 0}, {5, 4}},
         {"o campo de ondas deixou de ser finito (NaN ou infinito) no passo -1, visto primeiro "
          "em \"matriztt.bin\" (sigma1, de que saem os tempos de pico, vale ",
          " na linha 2, coluna 4 da grade com borda); as saidas deste passo em diante nao tem "
          "sentido"}},
        {"phidro no receptor", 0.0f, 1e-21f, 1.0f, {{3, 3}, {2, 2}},
         {"no passo 0, visto primeiro em \"sismog.bin\" (o receptor 2 registra -inf)"}},
        {"phidro num snapshot", 0.0f, 1e-21f, 1.0f, {},
         {"no passo 0, visto primeiro em \"snap0\" (phidro vale -inf na linha "}},
        {"passo de tempo instavel", 20000.0f, 10.0f, 1.0f, {{0, 0}},
         {"passo de tempo instavel", "NaN ou infinito", "visto primeiro em \"matriztt.bin\""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Parametros p;
        p.grid = c.grid;
        p.NT = 40;
        Trabalho t;
        t.parametros(p);
        t.modelo_uniforme(p, c.vp);
        t.fontes({{2, 2, c.amp}});
        if (c.receptores.empty())
            t.texto("arqreceiver.txt", "0\n");
        else
            t.receptores(c.receptores);
        const Execucao e = t.roda();
        ASSERT_EQ(e.status, 0) << e.erros;
        EXPECT_EQ(linhas_com(e.erros, "deixou de ser finito (NaN").size(), 1u) << e.erros;
        for (const std::string& s : c.trechos)
            EXPECT_NE(e.erros.find(s), std::string::npos) << e.erros;
        for (const std::string& l : linhas_com(e.erros, ""))
            EXPECT_EQ(l.rfind("sulv2d_p2: aviso: ", 0), 0u) << l;
        EXPECT_EQ(e.saida.substr(e.saida.size() - 7), "\n\n fim\n");
    }
}
