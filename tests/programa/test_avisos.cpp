// Inputs the program runs on as given but warns of, one line each on standard
// error: a Ricker wavelet cut by its table, and a velocity file longer than
// the model. The console log, the outputs and the exit status stay those of
// the same job without the warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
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
