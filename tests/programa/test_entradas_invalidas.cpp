// The modelling program on inputs it cannot run on and on outputs it cannot
// write: one message on standard error naming the file, the field or record
// and what is wrong, exit status 1, and no output file for an input error.
// Also the inputs at the edge of what it accepts, which must run as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "apoio.h"

namespace fs = std::filesystem;

namespace {

// The default job of Parametros (NX 6, NZ 5, nbord 2, NT 8, Nam 4), with one
// source and two receivers.
void prepara_padrao(const Trabalho& t, const Parametros& p) {
    t.parametros(p);
    t.modelo_uniforme(p, 2000.0f);
    t.texto("arqfonte.txt", "1\n2 2 0 1 0\n");
    t.texto("arqreceiver.txt", "2\n0 0 0 0 0\n5 4 0 0 0\n");
}

double memoria_fisica() {
    const long paginas = ::sysconf(_SC_PHYS_PAGES), pagina = ::sysconf(_SC_PAGESIZE);
    return paginas > 0 && pagina > 0 ? static_cast<double>(paginas) * pagina : 0.0;
}

// An input error: status 1, one line on standard error from the program
// holding every fragment, no "fim", and no output file at all.
void espera_recusa(const Trabalho& t, const Execucao& e, const std::vector<std::string>& trechos) {
    EXPECT_EQ(e.status, 1) << e.erros;
    EXPECT_EQ(e.erros.rfind("sulv2d_p2: ", 0), 0u) << e.erros;
    EXPECT_EQ(linhas(e.erros), 1u) << e.erros;
    for (const std::string& s : trechos) EXPECT_NE(e.erros.find(s), std::string::npos) << e.erros;
    EXPECT_EQ(e.saida.find("fim"), std::string::npos);
    EXPECT_EQ(e.saida.find(" Passo "), std::string::npos);
    EXPECT_FALSE(t.existe("matriztt.bin"));
    EXPECT_FALSE(t.existe("sismog.bin"));
    EXPECT_TRUE(t.arquivos("snap").empty());
}

// The thirteen fields of the default job as text, one per line, with field k
// (from 1) replaced by novo; novo of nullptr drops the fields from k on.
std::string parsulv_com(int k, const char* novo) {
    const std::vector<std::string> campos = {"6",  "5",   "10",    "8", "4", "1000",   "3",
                                             "2",  "0.1", "0.001", "1", "1", "vel.bin"};
    std::string s;
    for (int q = 1; q <= 13; ++q) {
        if (q == k && !novo) break;
        s += (q == k ? std::string(novo) : campos[q - 1]) + "\n";
    }
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Parameter file
// ---------------------------------------------------------------------------

TEST(EntradaInvalidaParametros, CamposAusentesOuQueNaoSaoNumeros) {
    const struct {
        const char* nome;
        std::string texto;
        std::vector<std::string> trechos;
    } casos[] = {
        {"vazio", "", {"\"parsulv.txt\"", "campo 1, NX", "encontrados 0"}},
        {"so brancos", " \n\t\n", {"campo 1, NX", "encontrados 0"}},
        {"quatro campos", parsulv_com(5, nullptr), {"campo 5, Nam", "esperados 13 campos, encontrados 4"}},
        {"sem o nome", parsulv_com(13, nullptr), {"campo 13, filevp", "encontrados 12"}},
        {"NX 1.5", parsulv_com(1, "1.5"), {"campo 1, NX", "esperado um numero inteiro", "\"1.5\""}},
        {"NZ 5x", parsulv_com(2, "5x"), {"campo 2, NZ", "\"5x\""}},
        {"NT 1e3", parsulv_com(4, "1e3"), {"campo 4, NT", "esperado um numero inteiro", "\"1e3\""}},
        {"grid palavra", parsulv_com(3, "dez"), {"campo 3, grid", "esperado um numero real", "\"dez\""}},
        {"v nan", parsulv_com(6, "nan"), {"campo 6, v", "\"nan\""}},
        {"dt inf", parsulv_com(10, "inf"), {"campo 10, dt", "\"inf\""}},
        {"dt hexadecimal", parsulv_com(10, "0x1p-10"), {"campo 10, dt", "\"0x1p-10\""}},
        {"varalfa com virgula", parsulv_com(9, "0,1"), {"campo 9, varalfa", "\"0,1\""}},
        {"expoente sem digitos", parsulv_com(9, "1e"), {"campo 9, varalfa", "\"1e\""}},
        {"wvlt sinal duplo", parsulv_com(12, "--1"), {"campo 12, wvlt", "\"--1\""}},
        {"NT alem do int", parsulv_com(4, "2147483648"),
         {"campo 4, NT", "\"2147483648\" fora do alcance de um inteiro"}},
        {"nbord muito negativo", parsulv_com(8, "-99999999999"), {"campo 8, nbord", "fora do alcance"}},
        {"dt alem do float", parsulv_com(10, "1e39"),
         {"campo 10, dt", "\"1e39\" fora do alcance de um real"}},
        // A field is read up to 4096 characters; one longer is no number.
        {"campo de 4096 digitos", parsulv_com(7, std::string(4096, '7').c_str()),
         {"campo 7, isnapshot", "\"7777777777777777777777777777777777777777...\" (4096 caracteres)"}},
        {"campo muito longo", parsulv_com(7, std::string(5000, '7').c_str()),
         {"campo 7, isnapshot", "esperado um numero inteiro", "(mais de 4096 caracteres)"}},
        {"real de 4097 caracteres", parsulv_com(10, ("0." + std::string(4094, '0') + "1").c_str()),
         {"campo 10, dt", "esperado um numero real", "(mais de 4096 caracteres)"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        t.texto("parsulv.txt", c.texto);
        espera_recusa(t, t.roda(), c.trechos);
    }
}

TEST(EntradaInvalidaParametros, ValoresForaDosLimites) {
    const struct {
        const char* nome;
        std::function<void(Parametros&)> muda;
        std::vector<std::string> trechos;
    } casos[] = {
        {"grid negativo", [](Parametros& p) { p.grid = -10.0f; }, {"grid", "lido -10"}},
        {"dt negativo", [](Parametros& p) { p.dt = -0.001f; }, {"dt", "lido -0.001"}},
        {"NZ com borda alem do int", [](Parametros& p) { p.NZ = 2147483647; },
         {"NZ + 2*nbord = 2147483651"}},
        // Sizes that fit the index type but not any machine: refused before
        // anything is allocated, with both figures.
        {"grade maior que a memoria", [](Parametros& p) { p.NX = 1000000; p.NZ = 1000000; p.nbord = 0; },
         {"memoria insuficiente", "1000000 x 1000000", "MiB", "memoria fisica"}},
        // About 200 GB of seismogram and wavelet-table rows.
        {"NT maior que a memoria", [](Parametros& p) { p.NT = 2147483647; },
         {"memoria insuficiente", "NT = 2147483647"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (std::string(c.nome) == "NT maior que a memoria" && memoria_fisica() > 150e9) continue;
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        c.muda(p);
        t.parametros(p);
        espera_recusa(t, t.roda(), c.trechos);
    }
}

TEST(EntradaInvalidaParametros, ArquivoIlegivel) {
    Trabalho t;
    Parametros p;
    prepara_padrao(t, p);
    fs::remove(t.caminho("parsulv.txt"));
    fs::create_directory(t.caminho("parsulv.txt"));
    espera_recusa(t, t.roda(), {"\"parsulv.txt\"", std::strerror(EISDIR)});
}

// Fields written in other valid forms give the same run, log included;
// whatever follows the thirteenth field is ignored.
TEST(EntradaInvalidaParametros, FormasValidasDosNumerosDaoOMesmoTrabalho) {
    Trabalho a;
    Parametros p;
    prepara_padrao(a, p);
    const Execucao ea = a.roda();
    ASSERT_EQ(ea.status, 0) << ea.erros;

    Trabalho b;
    prepara_padrao(b, p);
    b.texto("parsulv.txt",
            "+6 05\t10. 8 4 1.0e3 +3 2 .1 1E-3 1 +1 vel.bin mais campos 1.5 que sobram\n");
    const Execucao eb = b.roda();
    ASSERT_EQ(eb.status, 0) << eb.erros;
    EXPECT_EQ(eb.erros, "");
    EXPECT_EQ(eb.saida, ea.saida);
    for (const std::string nome : {"matriztt.bin", "sismog.bin", "snap0", "snap3"})
        EXPECT_EQ(b.bytes(nome), a.bytes(nome)) << nome;
}

// A frequency of 0 and a decay that underflows to 0 are values like any other.
TEST(EntradaInvalidaParametros, FrequenciaZeroESubfluxoRodam) {
    Trabalho t;
    Parametros p;
    prepara_padrao(t, p);
    t.texto("parsulv.txt", "6 5 10 8 4 0 3 2 1e-60 0.001 1 1 vel.bin\n");
    const Execucao e = t.roda();
    ASSERT_EQ(e.status, 0) << e.erros;
    EXPECT_NE(e.saida.find("(calculado):\t0\n"), std::string::npos);
    EXPECT_NE(e.saida.find("das bordas:\t0\n"), std::string::npos);
    EXPECT_EQ(t.tamanho("sismog.bin"), 4LL * 2 * 6);
}

// ---------------------------------------------------------------------------
// Velocity file
// ---------------------------------------------------------------------------

TEST(EntradaInvalidaVelocidades, CurtoIlegivelOuNomeLongo) {
    const struct {
        const char* nome;
        std::function<void(const Trabalho&, Parametros&)> prepara;
        std::vector<std::string> trechos;
    } casos[] = {
        {"29 de 30 valores",
         [](const Trabalho& t, Parametros&) { t.floats("vel.bin", std::vector<float>(29, 2000.0f)); },
         {"\"vel.bin\" tem 29 valores", "NX = 6 por NZ = 5 precisa de 30"}},
        {"29 valores e meio",
         [](const Trabalho& t, Parametros&) {
             t.texto("vel.bin", std::string(29 * 4 + 2, '\0'));
         },
         {"tem 29 valores", "precisa de 30"}},
        {"vazio", [](const Trabalho& t, Parametros&) { t.texto("vel.bin", ""); },
         {"tem 0 valores"}},
        {"diretorio",
         [](const Trabalho& t, Parametros&) {
             fs::remove(t.caminho("vel.bin"));
             fs::create_directory(t.caminho("vel.bin"));
         },
         {"\"vel.bin\"", std::strerror(EISDIR)}},
        {"nome de 5000 caracteres",
         [](const Trabalho& t, Parametros& p) {
             p.arquivo = std::string(5000, 'v');
             t.parametros(p);
         },
         {"campo 13, filevp", "nome com mais de 4096 caracteres (maximo 99)"}},
        {"nome de 4096 caracteres",
         [](const Trabalho& t, Parametros& p) {
             p.arquivo = std::string(4096, 'v');
             t.parametros(p);
         },
         {"campo 13, filevp", "nome com 4096 caracteres (maximo 99)"}},
        // The first length that no longer fits, refused where the name is read.
        {"nome de 100 caracteres",
         [](const Trabalho& t, Parametros& p) {
             p.arquivo = std::string(96, 'v') + ".bin";
             t.parametros(p);
         },
         {"campo 13, filevp", "nome com 100 caracteres (maximo 99)"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        c.prepara(t, p);
        espera_recusa(t, t.roda(), c.trechos);
    }
}

// The longest name that fits is read and used.
TEST(EntradaInvalidaVelocidades, NomeDe99CaracteresServe) {
    Trabalho t;
    Parametros p;
    p.arquivo = std::string(95, 'm') + ".bin";
    prepara_padrao(t, p);
    const Execucao e = t.roda();
    ASSERT_EQ(e.status, 0) << e.erros;
    EXPECT_NE(e.saida.find("\nArquivo de VP: " + p.arquivo + "\n"), std::string::npos);
}

// A NaN, an infinity or a negative value in the velocity file is refused,
// naming how many there are and where the first one (in file order: column
// after column) lies in the model. The default model is 6 columns by 5 rows.
TEST(EntradaInvalidaVelocidades, ValoresQueNaoSaoVelocidades) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* nome;
        std::vector<std::pair<int, float>> trocas;  // value number in the file, new value
        std::vector<std::string> trechos;
    } casos[] = {
        {"um NaN", {{3 * 5 + 2, nan}},
         {"tem 1 valor que nao e uma velocidade", "o primeiro e nan",
          "coluna x = 3 e linha z = 2 do modelo"}},
        {"infinito e negativo", {{25, -1500.0f}, {4, inf}},
         {"tem 2 valores que nao sao", "o primeiro e inf", "coluna x = 0 e linha z = 4"}},
        {"menos infinito no ultimo valor", {{29, -inf}},
         {"tem 1 valor", "o primeiro e -inf", "coluna x = 5 e linha z = 4"}},
        {"negativo pequeno", {{11, -1e-3f}}, {"o primeiro e -0.001", "coluna x = 2 e linha z = 1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        std::vector<float> modelo(30, 2000.0f);
        for (const auto& [k, valor] : c.trocas) modelo[k] = valor;
        t.floats("vel.bin", modelo);
        std::vector<std::string> trechos = c.trechos;
        trechos.push_back("\"vel.bin\"");
        espera_recusa(t, t.roda(), trechos);
    }
    // Every value negative: all of them are counted.
    Trabalho t;
    Parametros p;
    prepara_padrao(t, p);
    t.floats("vel.bin", std::vector<float>(30, -2000.0f));
    espera_recusa(t, t.roda(), {"tem 30 valores", "o primeiro e -2000", "coluna x = 0 e linha z = 0"});
}

// A zero velocity (of either sign) is an empty cell, not an error: the run
// goes on and says nothing on standard error.
TEST(EntradaInvalidaVelocidades, ZeroEUmaCelulaVazia) {
    Trabalho t;
    Parametros p;
    prepara_padrao(t, p);
    std::vector<float> modelo(30, 2000.0f);
    modelo[7] = 0.0f;
    modelo[8] = -0.0f;
    t.floats("vel.bin", modelo);
    const Execucao e = t.roda();
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.erros, "");
    EXPECT_EQ(t.tamanho("matriztt.bin"), 4LL * p.NX * p.NZ);
}

// A time step at or above the stability limit of the scheme,
// dt*vpmax/grid >= 1/(sqrt(2)*(9/8 + 1/24)) = 0.606092, runs as given with one
// warning line on standard error; a step below it prints nothing there. The
// default job has dt = 0.001 s and grid = 10 m, so the figure is vp/10000.
TEST(EntradaInvalidaParametros, PassoDeTempoInstavelAvisaESegue) {
    const struct {
        float vp;
        const char* numero;  // nullptr: no warning
    } casos[] = {
        {2000.0f, nullptr},
        {6060.0f, nullptr},   // 0.6060, just below
        {6061.0f, "0.6061"},  // just above
        {14000.0f, "1.4"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vp);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        t.modelo_uniforme(p, c.vp);
        const Execucao e = t.roda();
        EXPECT_EQ(e.status, 0);
        if (c.numero)
            EXPECT_EQ(e.erros, std::string("sulv2d_p2: aviso: passo de tempo instavel: "
                                           "dt*Vpmax/grid = ") +
                                   c.numero + " (dt = 0.001 s, Vpmax = " +
                                   testing::PrintToString(c.vp) +
                                   " m/s, grid = 10 m) nao esta abaixo do limite de "
                                   "estabilidade 0.606092 do esquema; o campo de ondas deve "
                                   "crescer sem limite ate NaN\n");
        else
            EXPECT_EQ(e.erros, "");
        // The console log and the outputs are those of any run.
        EXPECT_EQ(e.saida.find("instavel"), std::string::npos);
        EXPECT_EQ(e.saida.substr(e.saida.size() - 7), "\n\n fim\n");
        EXPECT_EQ(t.tamanho("matriztt.bin"), 4LL * p.NX * p.NZ);
        EXPECT_EQ(t.tamanho("sismog.bin"), 4LL * 2 * (p.NT - p.Nam / 2));
    }
}

// ---------------------------------------------------------------------------
// Source and receiver files
// ---------------------------------------------------------------------------

TEST(EntradaInvalidaFontesReceptores, RegistrosIncompletosOuInvalidos) {
    const struct {
        const char* nome;
        const char* arquivo;
        const char* texto;
        std::vector<std::string> trechos;
    } casos[] = {
        {"fontes vazio", "arqfonte.txt", "", {"\"arqfonte.txt\": arquivo vazio", "numero de fontes"}},
        {"fontes so brancos", "arqfonte.txt", "\n \n", {"arquivo vazio"}},
        {"contagem palavra", "arqfonte.txt", "duas\n2 2 0 1 0\n",
         {"numero de fontes: esperado um numero inteiro", "\"duas\""}},
        {"contagem real", "arqfonte.txt", "1.0\n2 2 0 1 0\n", {"numero de fontes", "\"1.0\""}},
        {"faltam registros", "arqfonte.txt", "3\n2 2 0 1 0\n3 3 0 1 0\n",
         {"fonte 3, campo ix", "declara 3 fontes e traz 2 registros completos"}},
        {"registro cortado", "arqfonte.txt", "1\n2 2 0\n", {"fonte 1, campo amp", "termina antes"}},
        {"contagem enorme", "arqfonte.txt", "2147483647\n2 2 0 1 0\n",
         {"fonte 2, campo ix", "declara 2147483647 fontes e traz 1"}},
        {"contagem alem do int", "arqfonte.txt", "4294967296\n", {"numero de fontes", "fora do alcance"}},
        {"amp palavra", "arqfonte.txt", "1\n2 2 0 um 0\n", {"fonte 1, campo amp", "\"um\""}},
        {"ix real", "arqfonte.txt", "2\n2 2 0 1 0\n2.5 2 0 1 0\n",
         {"fonte 2, campo ix", "esperado um numero inteiro", "\"2.5\""}},
        {"delay alem do float", "arqfonte.txt", "1\n2 2 0 1 1e40\n",
         {"fonte 1, campo delay", "fora do alcance de um real"}},
        {"receptores vazio", "arqreceiver.txt", "", {"\"arqreceiver.txt\": arquivo vazio"}},
        {"receptor faltando", "arqreceiver.txt", "2\n0 0 0 0 0\n",
         {"receptor 2, campo ix", "declara 2 receptores e traz 1"}},
        {"receptor iz palavra", "arqreceiver.txt", "1\n0 fundo 0 0 0\n",
         {"receptor 1, campo iz", "\"fundo\""}},
        {"spare_b alem do float", "arqreceiver.txt", "1\n0 0 0 0 -1e39\n",
         {"receptor 1, campo spare_b", "fora do alcance"}},
        {"spare_i real", "arqreceiver.txt", "1\n0 0 0.5 0 0\n", {"receptor 1, campo spare_i"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        t.texto(c.arquivo, c.texto);
        std::vector<std::string> trechos = c.trechos;
        trechos.push_back(std::string("\"") + c.arquivo + "\"");
        espera_recusa(t, t.roda(), trechos);
    }
}

TEST(EntradaInvalidaFontesReceptores, ArquivoQueExisteMasNaoSeLe) {
    for (const char* arquivo : {"arqfonte.txt", "arqreceiver.txt"}) {
        SCOPED_TRACE(arquivo);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        fs::remove(t.caminho(arquivo));
        fs::create_directory(t.caminho(arquivo));
        espera_recusa(t, t.roda(), {std::string("\"") + arquivo + "\"", std::strerror(EISDIR)});
    }
}

// A missing file is no sources or no receivers, with a one-line warning each;
// the run completes and writes both files.
TEST(EntradaInvalidaFontesReceptores, ArquivoAusenteAvisaESegue) {
    const struct {
        const char* ausente;
        const char* aviso;
        long long sismo;
    } casos[] = {
        {"arqfonte.txt",
         "sulv2d_p2: aviso: \"arqfonte.txt\" nao encontrado; a modelagem segue sem fontes\n",
         4LL * 2 * 6},
        {"arqreceiver.txt",
         "sulv2d_p2: aviso: \"arqreceiver.txt\" nao encontrado; a modelagem segue sem receptores "
         "e \"sismog.bin\" fica vazio\n",
         0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ausente);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        fs::remove(t.caminho(c.ausente));
        const Execucao e = t.roda();
        ASSERT_EQ(e.status, 0) << e.erros;
        EXPECT_EQ(e.erros, c.aviso);
        EXPECT_EQ(e.saida.substr(e.saida.size() - 7), "\n\n fim\n");
        EXPECT_EQ(t.tamanho("matriztt.bin"), 4LL * p.NX * p.NZ);
        EXPECT_EQ(t.tamanho("sismog.bin"), c.sismo);
    }
}

// Records after the count are ignored, like anything after the last field.
TEST(EntradaInvalidaFontesReceptores, RegistrosAlemDaContagemSaoIgnorados) {
    Trabalho a, b;
    Parametros p;
    prepara_padrao(a, p);
    prepara_padrao(b, p);
    b.texto("arqfonte.txt", "1\n2 2 0 1 0\n3 3 0 5 0 lixo\n");
    b.texto("arqreceiver.txt", "2\n0 0 0 0 0\n5 4 0 0 0\n99 99 0 0 0 e mais\n");
    const Execucao ea = a.roda(), eb = b.roda();
    ASSERT_EQ(eb.status, 0) << eb.erros;
    EXPECT_EQ(eb.saida, ea.saida);
    EXPECT_EQ(b.bytes("sismog.bin"), a.bytes("sismog.bin"));
    EXPECT_EQ(b.bytes("matriztt.bin"), a.bytes("matriztt.bin"));
}

// More receivers than the padded grid has columns: every receiver gets its
// trace, and the traces are those that the receivers give on their own.
TEST(EntradaInvalidaFontesReceptores, MaisReceptoresQueColunas) {
    Parametros p;  // NXbord = 10
    std::vector<Posicao> muitos;
    for (int k = 0; k < 13; ++k) muitos.push_back({k % 6, k / 6});
    const std::vector<Posicao> primeiros(muitos.begin(), muitos.begin() + 10);
    const std::vector<Posicao> ultimos(muitos.begin() + 10, muitos.end());
    std::string tracos[3];
    const std::vector<Posicao>* listas[3] = {&muitos, &primeiros, &ultimos};
    for (int q = 0; q < 3; ++q) {
        Trabalho t;
        prepara_padrao(t, p);
        t.receptores(*listas[q]);
        const Execucao e = t.roda();
        ASSERT_EQ(e.status, 0) << e.erros;
        EXPECT_NE(e.saida.find("\n Numero de receptores ....... " +
                               std::to_string(listas[q]->size()) + "\n"),
                  std::string::npos);
        tracos[q] = t.bytes("sismog.bin");
    }
    const size_t por_traco = 4 * static_cast<size_t>(p.NT - p.Nam / 2);
    ASSERT_EQ(tracos[0].size(), 13 * por_traco);
    EXPECT_EQ(tracos[0], tracos[1] + tracos[2]);
    EXPECT_NE(tracos[2], std::string(tracos[2].size(), '\0'));
}

// ---------------------------------------------------------------------------
// What a message shows of a field
// ---------------------------------------------------------------------------

namespace {

// Whether a text holds only printable ASCII and line ends: what any terminal
// shows as it is.
bool so_imprimivel(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char ch) {
        const unsigned char c = static_cast<unsigned char>(ch);
        return c == '\n' || (c >= 0x20 && c < 0x7F);
    });
}

}  // namespace

// A field quoted in a message shows every byte that does not print as \xHH,
// so that what the file holds can be seen; a leading UTF-8 byte-order mark,
// which an editor may add unseen, is named as such.
TEST(EntradaInvalidaTexto, BytesQueNaoSeImprimemSaoMostrados) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string nome_bom =
        " (comeca com a marca de ordem de bytes do UTF-8, BOM, invisivel num editor; grave o "
        "arquivo como texto sem BOM)";
    std::string quarenta;  // 40 control bytes \x02 as a message shows them
    for (int q = 0; q < 40; ++q) quarenta += "\\x02";
    const struct {
        const char* nome;
        const char* arquivo;
        std::string texto;
        std::vector<std::string> trechos;
    } casos[] = {
        {"parametros com BOM", "parsulv.txt", bom + parsulv_com(0, ""),
         {"campo 1, NX (numero de amostras em X): esperado um numero inteiro, encontrado "
          "\"\\xEF\\xBB\\xBF6\"" + nome_bom}},
        {"fontes com BOM", "arqfonte.txt", bom + "1\n2 2 0 1 0\n",
         {"\"arqfonte.txt\": numero de fontes: esperado um numero inteiro, encontrado "
          "\"\\xEF\\xBB\\xBF1\"" + nome_bom}},
        {"receptores com BOM", "arqreceiver.txt", bom + "1\n0 0 0 0 0\n",
         {"numero de receptores", "\"\\xEF\\xBB\\xBF1\"" + nome_bom}},
        {"caractere de controle", "parsulv.txt", parsulv_com(2, "5\x01"),
         {"campo 2, NZ", "encontrado \"5\\x01\"\n"}},
        {"byte nulo", "parsulv.txt",
         [] {
             std::string s = parsulv_com(4, "8@");
             s[s.find('@')] = '\0';
             return s;
         }(),
         {"campo 4, NT", "encontrado \"8\\x00\"\n"}},
        {"DEL e espaco sem quebra", "parsulv.txt", parsulv_com(10, "0.001\x7F\xC2\xA0"),
         {"campo 10, dt", "encontrado \"0.001\\x7F\\xC2\\xA0\"\n"}},
        {"campo longo de controles", "arqfonte.txt", "1\n2 2 0 " + std::string(50, '\x02') + " 0\n",
         {"fonte 1, campo amp", "encontrado \"" + quarenta + "...\" (50 caracteres)"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        t.texto(c.arquivo, c.texto);
        const Execucao e = t.roda();
        espera_recusa(t, e, c.trechos);
        EXPECT_TRUE(so_imprimivel(e.erros)) << e.erros;
    }
}

// A text input that never ends (here a link to /dev/zero, whose bytes are
// one endless field) is read only up to the bound of a field and refused:
// it takes no more memory or time than a short file.
TEST(EntradaInvalidaTexto, ArquivoSemFimERecusado) {
    if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    const struct {
        const char* arquivo;
        std::string trecho;
    } casos[] = {
        {"parsulv.txt", "campo 1, NX (numero de amostras em X): esperado um numero inteiro"},
        {"arqfonte.txt", "\"arqfonte.txt\": numero de fontes: esperado um numero inteiro"},
        {"arqreceiver.txt", "\"arqreceiver.txt\": numero de receptores: esperado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        fs::remove(t.caminho(c.arquivo));
        fs::create_symlink("/dev/zero", t.caminho(c.arquivo));
        std::string zeros;
        for (int q = 0; q < 40; ++q) zeros += "\\x00";
        // A run that reads on without bound is stopped after a minute.
        espera_recusa(t, t.roda(1, "timeout 60 env"),
                      {c.trecho, "encontrado \"" + zeros + "...\" (mais de 4096 caracteres)"});
    }
}

// ---------------------------------------------------------------------------
// Output files that cannot be written
// ---------------------------------------------------------------------------

namespace {

bool tem_dev_full() {
    FILE* f = std::fopen("/dev/full", "wb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Every name in the job's folder, hidden ones included, sorted.
std::vector<std::string> listagem(const Trabalho& t) {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(t.pasta()))
        nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// The command prefix (for Trabalho::roda) that runs the program as a user whom
// file permissions bind: none when the test's user is not root; as root, the
// unprivileged user 65534 through setpriv, which drops every capability with
// root's identity. False, with the reason, when there is no such user here.
bool usuario_sem_privilegio(std::string& prefixo, std::string& motivo) {
    if (::geteuid() != 0) {
        prefixo.clear();
        return true;
    }
    const std::string setpriv = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    if (std::system((setpriv + " true >/dev/null 2>&1").c_str()) != 0) {
        motivo = "the tests run as root, whom file permissions do not bind, and setpriv "
                 "(util-linux) cannot switch to the unprivileged user 65534 here, so no "
                 "folder or file can be made that the program may not write";
        return false;
    }
    prefixo = setpriv + " env";
    return true;
}

// As root, the folder to make the permission test's scratch folders in: the
// first temporary folder under which user 65534 (through prefixo) can reach a
// job opened to others and run the program's copy there. The temporary folder
// comes first; the system's own follow, for a temporary folder (or a path to
// it) that only root may enter. False, with the folders tried, when user 65534
// can enter none of them.
bool pasta_para_outro_usuario(const std::string& prefixo, std::string& base, std::string& motivo) {
    std::vector<std::string> candidatas;
    std::error_code e;
    for (const fs::path& c : {fs::temp_directory_path(e), fs::path("/tmp"), fs::path("/var/tmp"),
                              fs::path("/dev/shm")}) {
        const fs::path real = fs::canonical(c, e);
        if (e || !fs::is_directory(real, e)) continue;
        if (std::find(candidatas.begin(), candidatas.end(), real.string()) == candidatas.end())
            candidatas.push_back(real.string());
    }
    for (const std::string& c : candidatas) {
        try {
            Trabalho t(c);
            t.texto("parsulv.txt", "");
            const std::string programa = t.abre_a_outros();
            fs::permissions(t.pasta(), fs::perms(0755));
            const std::string prova = prefixo + " test -x '" + programa + "' -a -r '" +
                                      t.caminho("parsulv.txt") + "'";
            if (std::system(prova.c_str()) == 0) {
                base = c;
                return true;
            }
        } catch (const std::exception&) {
            // A folder root cannot write in either: try the next one.
        }
    }
    motivo = "user 65534 can enter none of the temporary folders tried:";
    for (const std::string& c : candidatas) motivo += " " + c;
    return false;
}

// Puts the output nome on a full device: a link to /dev/full, which opens for
// writing and fails when written.
void em_dispositivo_cheio(const Trabalho& t, const std::string& nome) {
    fs::create_symlink("/dev/full", t.caminho(nome));
}

}  // namespace

// Every name the job will write, checked before the time loop: an output that
// is there and cannot be overwritten (here a folder of that name, which root
// cannot overwrite either) stops the job with one line naming it, before the
// first step, and nothing in the folder is written, changed or removed: an
// earlier job's outputs stay as they were. The default job writes snap0 and
// snap3 (isnapshot 3, steps 0 to 5), matriztt.bin and sismog.bin.
TEST(SaidaInvalida, ConferidasAntesDoLaco) {
    const char* const nomes[] = {"snap0", "snap3", "matriztt.bin", "sismog.bin"};
    for (const char* obstaculo : nomes) {
        SCOPED_TRACE(obstaculo);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        for (const char* n : nomes)
            if (std::string(n) != obstaculo) t.texto(n, std::string("antigo ") + n);
        fs::create_directory(t.caminho(obstaculo));
        const std::vector<std::string> antes = listagem(t);
        const Execucao e = t.roda();
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.erros, std::string("sulv2d_p2: a saida \"") + obstaculo +
                               "\" ja existe e nao pode ser sobrescrita: " +
                               std::strerror(EISDIR) + "\n");
        EXPECT_EQ(e.saida.find(" Passo "), std::string::npos);
        EXPECT_EQ(e.saida.find("fim"), std::string::npos);
        EXPECT_EQ(listagem(t), antes);
        for (const char* n : nomes) {
            if (std::string(n) != obstaculo) {
                EXPECT_EQ(t.bytes(n), std::string("antigo ") + n) << n;
            }
        }
    }
}

// Only the snapshots the job takes are checked. With NT 8 and Nam 4 the steps
// run from 0 to 5, and at most NT/isnapshot snapshots are taken: a folder
// named like a snapshot outside that schedule is no output of the job, which
// runs and leaves it alone (and leaves no probe file behind).
TEST(SaidaInvalida, SoOsSnapshotsDoTrabalhoSaoConferidos) {
    const struct {
        int isnapshot;
        const char* pasta;
        std::vector<std::string> snapshots;  // those the job writes
    } casos[] = {
        {3, "snap1", {"snap0", "snap3"}},
        {3, "snap6", {"snap0", "snap3"}},  // a third snapshot: beyond NT/isnapshot = 2
        {1, "snap6", {"snap0", "snap1", "snap2", "snap3", "snap4", "snap5"}},  // past step 5
        {0, "snap0", {}},                  // no snapshots at all
        {5, "snap5", {"snap0"}},           // step 5 is run, but NT/isnapshot = 1
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "isnapshot " << c.isnapshot << ", " << c.pasta);
        Trabalho t;
        Parametros p;
        p.isnapshot = c.isnapshot;
        prepara_padrao(t, p);
        fs::create_directory(t.caminho(c.pasta));
        const Execucao e = t.roda();
        EXPECT_EQ(e.status, 0) << e.erros;
        EXPECT_EQ(e.erros, "");
        std::vector<std::string> esperados = {"arqfonte.txt", "arqreceiver.txt", "matriztt.bin",
                                              "parsulv.txt",  "sismog.bin",      "vel.bin",
                                              c.pasta};
        esperados.insert(esperados.end(), c.snapshots.begin(), c.snapshots.end());
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(listagem(t), esperados);
        EXPECT_TRUE(fs::is_directory(t.caminho(c.pasta)));
    }
}

// A folder that takes no new file, or an output there that the user may not
// overwrite, can only be shown to a user whom the file permissions bind: the
// test's own user when it is not root, or else the unprivileged user 65534
// through setpriv. That user is given what it needs on purpose, whatever the
// umask and wherever the build lies: a scratch folder it may enter, a copy of
// the program it may run, and inputs it may read.
TEST(SaidaInvalida, PermissoesDoUsuario) {
    std::string prefixo, motivo, base;
    if (!usuario_sem_privilegio(prefixo, motivo)) GTEST_SKIP() << motivo;
    if (!prefixo.empty() && !pasta_para_outro_usuario(prefixo, base, motivo))
        GTEST_SKIP() << motivo;
    const struct {
        const char* nome;
        fs::perms pasta;
        const char* existente;  // an output already there, read-only; nullptr: none
        fs::perms modo;
        std::string erro;  // empty: the job runs
    } casos[] = {
        {"pasta sem escrita", fs::perms(0555), nullptr, fs::perms(0),
         "nao e possivel criar a saida \"snap0\" na pasta de trabalho \"{pasta}\": " +
             std::string(std::strerror(EACCES))},
        {"saida somente para leitura", fs::perms(0777), "sismog.bin", fs::perms(0444),
         "a saida \"sismog.bin\" ja existe e nao pode ser sobrescrita: " +
             std::string(std::strerror(EACCES))},
        {"snapshot somente para leitura", fs::perms(0777), "snap3", fs::perms(0444),
         "a saida \"snap3\" ja existe e nao pode ser sobrescrita: " +
             std::string(std::strerror(EACCES))},
        // Every output already there and writable: nothing new to create, so a
        // folder that takes no new file is no obstacle.
        {"pasta sem escrita e saidas que se sobrescrevem", fs::perms(0555), "*",
         fs::perms(0666), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t(base);
        Parametros p;
        prepara_padrao(t, p);
        if (!prefixo.empty()) t.abre_a_outros();
        std::vector<std::string> existentes;
        if (c.existente && std::string(c.existente) == "*")
            existentes = {"snap0", "snap3", "matriztt.bin", "sismog.bin"};
        else if (c.existente)
            existentes = {c.existente};
        for (const std::string& n : existentes) {
            t.texto(n, "antigo");
            fs::permissions(t.caminho(n), c.modo);
        }
        fs::permissions(t.pasta(), c.pasta);
        const std::vector<std::string> antes = listagem(t);
        const Execucao e = t.roda(2, prefixo);
        if (c.erro.empty()) {
            EXPECT_EQ(e.status, 0) << e.erros;
            EXPECT_EQ(e.erros, "");
            EXPECT_EQ(listagem(t), antes);
            EXPECT_EQ(t.tamanho("sismog.bin"), 4LL * 2 * (p.NT - p.Nam / 2));
            continue;
        }
        std::string erro = c.erro;
        const size_t k = erro.find("{pasta}");
        if (k != std::string::npos) erro.replace(k, 7, fs::canonical(t.pasta()).string());
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.erros, "sulv2d_p2: " + erro + "\n");
        EXPECT_EQ(e.saida.find(" Passo "), std::string::npos);
        EXPECT_EQ(listagem(t), antes);  // no output, and no probe file left
        for (const std::string& n : existentes) EXPECT_EQ(t.bytes(n), "antigo") << n;
    }
}

// A device that fills during the run cannot be seen beforehand: "matriztt.bin"
// or "sismog.bin" on a full device passes the check and fails when written,
// after the time loop; the library's writer says what failed, the program adds
// nothing and stops with status 1 before the closing lines.
TEST(SaidaInvalida, ArquivosFinais) {
    if (!tem_dev_full()) GTEST_SKIP() << "/dev/full not available: no device here is full";
    for (const char* nome : {"matriztt.bin", "sismog.bin"}) {
        SCOPED_TRACE(nome);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        em_dispositivo_cheio(t, nome);
        const Execucao e = t.roda();
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(linhas(e.erros), 1u) << e.erros;
        EXPECT_NE(e.erros.find(std::string("\"") + nome + "\""), std::string::npos) << e.erros;
        EXPECT_NE(e.erros.find("erro ao fechar"), std::string::npos) << e.erros;
        EXPECT_NE(e.erros.find(std::strerror(ENOSPC)), std::string::npos) << e.erros;
        EXPECT_NE(e.saida.find(" Passo 5 de 6\n"), std::string::npos);
        EXPECT_EQ(e.saida.find("Campo de ondas gerado"), std::string::npos);
        EXPECT_EQ(e.saida.find("fim"), std::string::npos);
        const bool primeiro = std::string(nome) == "matriztt.bin";
        // The seismogram is written only after the travel-time file.
        EXPECT_EQ(t.existe("sismog.bin"), !primeiro);
        EXPECT_EQ(e.saida.find(" Escrevendo sismograma ") != std::string::npos, !primeiro);
    }
}

// A snapshot on a full device stops the run at its step, with one message:
// a small one fails when it is closed, a large one while it is written.
TEST(SaidaInvalida, SnapshotEmDispositivoCheio) {
    if (!tem_dev_full()) GTEST_SKIP() << "/dev/full not available";
    const struct {
        int NX, NZ;
        const char* motivo;
    } casos[] = {
        {6, 5, "erro ao fechar o snapshot \"snap3\""},    // 10 x 9 values: one buffer
        {40, 40, "erro ao escrever o snapshot \"snap3\""},  // 44 x 44 values: more
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        Trabalho t;
        Parametros p;
        p.NX = c.NX;
        p.NZ = c.NZ;
        prepara_padrao(t, p);
        em_dispositivo_cheio(t, "snap3");
        const Execucao e = t.roda();
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.erros, std::string("sulv2d_p2: ") + c.motivo + ": " + std::strerror(ENOSPC) + "\n");
        EXPECT_NE(e.saida.find(" Passo 3 de 6\n"), std::string::npos);
        EXPECT_EQ(e.saida.find(" Passo 4 de 6"), std::string::npos);
        EXPECT_EQ(e.saida.find("fim"), std::string::npos);
        EXPECT_TRUE(t.existe("snap0"));
        EXPECT_FALSE(t.existe("matriztt.bin"));
    }
}

// ---------------------------------------------------------------------------
// Outputs that are inputs, links to nothing, and the console
// ---------------------------------------------------------------------------

namespace {

// What the job's folder holds: every name with its kind, a link's target and
// a file's bytes (read through links).
std::vector<std::string> estado(const Trabalho& t) {
    std::vector<std::string> e;
    for (const std::string& n : listagem(t)) {
        const fs::path c = t.caminho(n);
        std::string linha = n;
        if (fs::is_symlink(c)) linha += " -> " + fs::read_symlink(c).string();
        if (fs::is_regular_file(c)) linha += ": " + t.bytes(n);
        e.push_back(linha);
    }
    return e;
}

// A refused job: status 1, exactly the one line, no step run, and the folder
// as it was.
void espera_recusa_sem_mudanca(const Trabalho& t, const Execucao& e, const std::string& linha,
                               const std::vector<std::string>& antes) {
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.erros, "sulv2d_p2: " + linha + "\n");
    EXPECT_EQ(e.saida.find(" Passo "), std::string::npos);
    EXPECT_EQ(e.saida.find("fim"), std::string::npos);
    EXPECT_EQ(estado(t), antes);
}

}  // namespace

// An output that is the same file as one of the job's inputs (the velocity
// file or a text file), by another spelling of its name, through a symbolic
// link in either direction or as a hard link, would destroy that input when
// written; so would two outputs that are one file destroy each other, also
// when that file is still to be made (links to nothing that lead to it). The job
// is refused before anything is written, with one line naming both, and every
// file stays as it was. The default job writes snap0, snap3, matriztt.bin and
// sismog.bin, in that order.
TEST(SaidaInvalida, SaidaQueEUmaEntrada) {
    const std::string fim = ", que ela apagaria; de a uma das duas outro arquivo";
    const auto nada = [](const Trabalho&) {};
    const struct {
        const char* nome;
        const char* modelo;  // the velocity file's name in parsulv.txt
        std::function<void(const Trabalho&)> prepara;
        std::string linha;
    } casos[] = {
        {"modelo chamado matriztt.bin", "matriztt.bin", nada,
         "a saida \"matriztt.bin\" e o mesmo arquivo que a entrada \"matriztt.bin\" (arquivo "
         "de velocidades)" + fim},
        {"modelo chamado ./sismog.bin", "./sismog.bin", nada,
         "a saida \"sismog.bin\" e o mesmo arquivo que a entrada \"./sismog.bin\" (arquivo de "
         "velocidades)" + fim},
        {"modelo chamado ../trabalho/snap3", "../trabalho/snap3", nada,
         "a saida \"snap3\" e o mesmo arquivo que a entrada \"../trabalho/snap3\" (arquivo de "
         "velocidades)" + fim},
        {"sismog.bin, link para o modelo", "vel.bin",
         [](const Trabalho& t) { fs::create_symlink("vel.bin", t.caminho("sismog.bin")); },
         "a saida \"sismog.bin\" e o mesmo arquivo que a entrada \"vel.bin\" (arquivo de "
         "velocidades)" + fim},
        {"snap0, outro nome do modelo", "vel.bin",
         [](const Trabalho& t) {
             fs::create_hard_link(t.caminho("vel.bin"), t.caminho("snap0"));
         },
         "a saida \"snap0\" e o mesmo arquivo que a entrada \"vel.bin\" (arquivo de "
         "velocidades)" + fim},
        {"modelo, link para matriztt.bin", "vel.bin",
         [](const Trabalho& t) {
             fs::rename(t.caminho("vel.bin"), t.caminho("matriztt.bin"));
             fs::create_symlink("matriztt.bin", t.caminho("vel.bin"));
         },
         "a saida \"matriztt.bin\" e o mesmo arquivo que a entrada \"vel.bin\" (arquivo de "
         "velocidades)" + fim},
        {"snap3, link para parsulv.txt pelo caminho absoluto", "vel.bin",
         [](const Trabalho& t) {
             fs::create_symlink(t.caminho("parsulv.txt"), t.caminho("snap3"));
         },
         "a saida \"snap3\" e o mesmo arquivo que a entrada \"parsulv.txt\"" + fim},
        {"matriztt.bin, outro nome de arqfonte.txt", "vel.bin",
         [](const Trabalho& t) {
             fs::create_hard_link(t.caminho("arqfonte.txt"), t.caminho("matriztt.bin"));
         },
         "a saida \"matriztt.bin\" e o mesmo arquivo que a entrada \"arqfonte.txt\"" + fim},
        {"sismog.bin, link para arqreceiver.txt", "vel.bin",
         [](const Trabalho& t) {
             fs::create_symlink("arqreceiver.txt", t.caminho("sismog.bin"));
         },
         "a saida \"sismog.bin\" e o mesmo arquivo que a entrada \"arqreceiver.txt\"" + fim},
        {"sismog.bin, link para matriztt.bin", "vel.bin",
         [](const Trabalho& t) {
             t.texto("matriztt.bin", "antigo");
             fs::create_symlink("matriztt.bin", t.caminho("sismog.bin"));
         },
         "a saida \"sismog.bin\" e o mesmo arquivo que a saida \"matriztt.bin\"" + fim},
        {"sismog.bin, link para snap0, que o trabalho cria", "vel.bin",
         [](const Trabalho& t) { fs::create_symlink("snap0", t.caminho("sismog.bin")); },
         "a saida \"sismog.bin\" e o mesmo arquivo que a saida \"snap0\"" + fim},
        {"snap3 e matriztt.bin, links para um mesmo arquivo novo", "vel.bin",
         [](const Trabalho& t) {
             fs::create_directory(t.caminho("saidas"));
             fs::create_symlink("saidas/novo.bin", t.caminho("snap3"));
             fs::create_symlink(t.caminho("saidas/../saidas/novo.bin"), t.caminho("matriztt.bin"));
         },
         "a saida \"matriztt.bin\" e o mesmo arquivo que a saida \"snap3\"" + fim},
        {"snap3, outro nome de snap0", "vel.bin",
         [](const Trabalho& t) {
             t.texto("snap0", "antigo");
             fs::create_hard_link(t.caminho("snap0"), t.caminho("snap3"));
         },
         "a saida \"snap3\" e o mesmo arquivo que a saida \"snap0\"" + fim},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;
        p.arquivo = c.modelo;
        prepara_padrao(t, p);
        c.prepara(t);
        const std::vector<std::string> antes = estado(t);
        espera_recusa_sem_mudanca(t, t.roda(), c.linha, antes);
    }
}

// An output that is a symbolic link to a path that does not exist is created
// where the link leads, which needs a folder there: a link into a folder that
// is not there (or through a file) is refused before the first step, naming
// where the link leads; a link into a folder that is there runs, and the
// output is written there, the link kept.
TEST(SaidaInvalida, LinkParaONada) {
    const struct {
        const char* nome;
        const char* saida;
        std::string alvo;  // {pasta}: the job folder
        std::string linha;  // empty: the job runs
    } casos[] = {
        {"pasta que falta", "sismog.bin", "falta/sismog.bin",
         "a saida \"sismog.bin\" e um link para \"falta/sismog.bin\", que nao pode ser criado: " +
             std::string(std::strerror(ENOENT))},
        {"caminho absoluto", "snap3", "{pasta}/falta/snap3",
         "a saida \"snap3\" e um link para \"{pasta}/falta/snap3\", que nao pode ser criado: " +
             std::string(std::strerror(ENOENT))},
        {"cadeia de links", "matriztt.bin", "elo",
         "a saida \"matriztt.bin\" e um link para \"falta/tt.bin\", que nao pode ser criado: " +
             std::string(std::strerror(ENOENT))},
        {"atraves de um arquivo", "sismog.bin", "arqfonte.txt/sismog.bin",
         "a saida \"sismog.bin\" e um link para \"arqfonte.txt/sismog.bin\", que nao pode ser "
         "escrito: " +
             std::string(std::strerror(ENOTDIR))},
        {"pasta que existe", "sismog.bin", "saidas/sismog.bin", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;
        prepara_padrao(t, p);
        auto troca = [&t](std::string s) {
            const size_t k = s.find("{pasta}");
            if (k != std::string::npos) s.replace(k, 7, t.pasta());
            return s;
        };
        fs::create_symlink(troca(c.alvo), t.caminho(c.saida));
        if (std::string(c.alvo) == "elo") fs::create_symlink("falta/tt.bin", t.caminho("elo"));
        fs::create_directory(t.caminho("saidas"));
        const std::vector<std::string> antes = estado(t);
        const Execucao e = t.roda();
        if (c.linha.empty()) {
            EXPECT_EQ(e.status, 0) << e.erros;
            EXPECT_EQ(e.erros, "");
            EXPECT_EQ(fs::read_symlink(t.caminho(c.saida)).string(), c.alvo);
            EXPECT_EQ(t.tamanho(std::string("saidas/") + c.saida), 4LL * 2 * (p.NT - p.Nam / 2));
            continue;
        }
        espera_recusa_sem_mudanca(t, e, troca(c.linha), antes);
    }
}

// The console log is an output too: standard output on a full device, closed,
// or over its size limit makes the run say so on standard error and end with
// status 1, at the first line that cannot be written (the first one flushed
// comes with the wavelet option, before any file is read or written).
TEST(SaidaInvalida, ConsoleQueNaoSeEscreve) {
    const std::string linha = "sulv2d_p2: nao foi possivel escrever o registro do console na "
                              "saida padrao: ";
    struct Caso {
        const char* nome;
        const char* antes;
        const char* saida_padrao;
        std::string motivo;
    };
    std::vector<Caso> casos = {
        {"fechada", "", ">&-", std::strerror(EBADF)},
        // 1024 bytes at most (2 blocks of 512 for the shell), with the signal
        // that would kill the program ignored: a write past it fails with EFBIG
        // in the middle of the time loop.
        {"alem do limite de tamanho", "trap '' XFSZ; ulimit -f 2;", "", std::strerror(EFBIG)},
    };
    if (tem_dev_full()) casos.push_back({"dispositivo cheio", "", ">/dev/full", std::strerror(ENOSPC)});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Trabalho t;
        Parametros p;
        p.NT = 200;
        prepara_padrao(t, p);
        const Execucao e = t.roda(2, c.antes, c.saida_padrao);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.erros, linha + c.motivo + "\n");
        EXPECT_FALSE(t.existe("matriztt.bin"));
        EXPECT_FALSE(t.existe("sismog.bin"));
        if (std::string(c.saida_padrao).empty()) {
            // Stopped in the loop, at the step whose line did not fit.
            EXPECT_EQ(e.saida.size(), 1024u);
            EXPECT_NE(e.saida.find(" Passo 0 de 198\n"), std::string::npos);
            EXPECT_EQ(e.saida.find(" Passo 190 de 198\n"), std::string::npos);
        } else {
            EXPECT_TRUE(t.arquivos("snap").empty());
        }
    }
}

// ---------------------------------------------------------------------------
// An allocation that fails despite the memory check
// ---------------------------------------------------------------------------

// Under a limit on the address space, a model that the machine could hold
// fails to allocate: a message with the grid size, not an uncaught exception.
// (Under AddressSanitizer a failed allocation aborts by design, and its shadow
// memory does not fit such a limit.)
TEST(SaidaInvalida, AlocacaoQueFalhaDaMensagem) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a failing allocation cannot be shown under AddressSanitizer: it aborts the "
                    "process on a failed allocation by design, and its shadow memory does not "
                    "fit under the address-space limit that makes the allocation fail; the "
                    "optimised build runs this test";
#endif
    if (memoria_fisica() < 8e9)
        GTEST_SKIP() << "needs a machine with 8 GB of memory, so that the model passes the "
                        "program's memory check and only the address-space limit stops it";
    Trabalho t;
    Parametros p;
    p.NX = 6000;  // 144 MB a grid, 3.7 GB in all
    p.NZ = 6000;
    p.nbord = 0;
    t.parametros(p);
    t.texto("arqfonte.txt", "1\n2 2 0 1 0\n");
    t.texto("arqreceiver.txt", "1\n0 0 0 0 0\n");
    espera_recusa(t, t.roda(2, "ulimit -v 300000 &&"),
                  {"memoria insuficiente: uma alocacao falhou", "6000 x 6000"});
}
