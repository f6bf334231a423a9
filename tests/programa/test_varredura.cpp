// Randomised sweep over broken inputs: a small valid job whose parameter,
// source and receiver files are mutated (cut short, fields swapped, dropped,
// repeated, replaced by words or by huge, tiny or negative numbers). Every
// mutant must either complete normally or stop with status 1 and one line on
// standard error, leaving no output file; never a signal, and, in the
// sanitizer build, never a sanitizer report. The base job is so small that
// any mutant the program accepts ends in a fraction of a second: sizes grow
// only by a few cells (a larger model is refused for its short velocity
// file), and the huge values are refused outright or need far more memory
// than a machine has.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "apoio.h"

namespace {

const char* const kParametros = "6 5 10 8 4 1000 3 2 0.1 0.001 1 1 vel.bin\n";
const char* const kFontes = "2\n2 2 0 1 0\n4 1 0 -0.5 0.0005\n";
const char* const kReceptores = "3\n0 0 0 0 0\n5 4 0 0 0\n-2 6 0 1.5 2.5\n";

const std::vector<std::string> kPalavras = {"abc", "1.5", "1e", "--3", "0x10", "nan", "inf",
                                            "-",   ".",   "1,5", "vel.bin", "7e-3x", "+", "1e+"};
const std::vector<std::string> kNumeros = {
    "2147483647", "-2147483648", "2147483648", "-2147483649", "99999999999", "-1",  "0",
    "-0",         "+7",          "1e30",       "-1e30",       "1e-30",       "1e39", "-1e39",
    "1e-50",      "3.4e38",      "-3.4e38",    "0000000000000000000000000000000000000001"};

std::vector<std::string> campos(const std::string& texto) {
    std::vector<std::string> c;
    std::string atual;
    for (char ch : texto) {
        if (ch == ' ' || ch == '\n' || ch == '\t') {
            if (!atual.empty()) c.push_back(atual);
            atual.clear();
        } else {
            atual += ch;
        }
    }
    if (!atual.empty()) c.push_back(atual);
    return c;
}

bool inteiro(const std::string& s) {
    if (s.empty()) return false;
    size_t k = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (k == s.size() || s.size() > 9) return false;
    for (; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    return true;
}

// One to three mutations of the fields, joined by random blanks, and now and
// then cut short at a random byte.
std::string muta(const std::string& texto, std::mt19937& g) {
    std::vector<std::string> c = campos(texto);
    auto sorteia = [&g](size_t n) { return static_cast<size_t>(g() % n); };
    bool corta = false;
    const int vezes = 1 + static_cast<int>(g() % 3);
    for (int m = 0; m < vezes; ++m) {
        if (c.empty()) c.push_back("0");
        const size_t k = sorteia(c.size());
        switch (g() % 8) {
            case 0: corta = true; break;
            case 1: c[k] = kPalavras[sorteia(kPalavras.size())]; break;
            case 2: c[k] = kNumeros[sorteia(kNumeros.size())]; break;
            case 3: std::swap(c[k], c[sorteia(c.size())]); break;
            case 4: c.erase(c.begin() + static_cast<long>(k)); break;
            case 5: c.insert(c.begin() + static_cast<long>(sorteia(c.size() + 1)), c[k]); break;
            case 6:
                if (inteiro(c[k])) c[k] = std::to_string(std::stol(c[k]) + static_cast<long>(g() % 9) - 4);
                break;
            default:
                c.insert(c.begin() + static_cast<long>(sorteia(c.size() + 1)),
                         g() % 2 ? kNumeros[sorteia(kNumeros.size())]
                                 : kPalavras[sorteia(kPalavras.size())]);
                break;
        }
    }
    static const char* const separadores[] = {" ", "\n", "\t", "  \n"};
    std::string s;
    for (const std::string& campo : c) s += campo + separadores[g() % 4];
    if (corta) s.resize(sorteia(s.size() + 1));
    return s;
}

// The lines of standard error, each without its line end.
std::vector<std::string> linhas_de(const std::string& texto) {
    std::vector<std::string> l;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos) fim = texto.size();
        l.push_back(texto.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    return l;
}

bool e_aviso(const std::string& linha) { return linha.rfind("sulv2d_p2: aviso: ", 0) == 0; }

struct Contagem {
    int completos = 0, recusados = 0;
};

// Runs one mutant and checks how it ended.
void roda_mutante(const std::string& parsulv, const std::string& fontes,
                  const std::string& receptores, Contagem& conta) {
    Trabalho t;
    t.texto("parsulv.txt", parsulv);
    t.floats("vel.bin", std::vector<float>(30, 2000.0f));
    t.texto("arqfonte.txt", fontes);
    t.texto("arqreceiver.txt", receptores);
    // A distinct exit status for sanitizer reports, which otherwise end with 1.
    const Execucao e = t.roda(1, "ASAN_OPTIONS=exitcode=99 UBSAN_OPTIONS=exitcode=99");
    const std::string entradas = "parsulv.txt: [" + parsulv + "]\narqfonte.txt: [" + fontes +
                                 "]\narqreceiver.txt: [" + receptores + "]\nstderr: " + e.erros;
    ASSERT_TRUE(e.status == 0 || e.status == 1) << "status " << e.status << "\n" << entradas;
    EXPECT_EQ(e.erros.find("Sanitizer"), std::string::npos) << entradas;
    EXPECT_EQ(e.erros.find("runtime error"), std::string::npos) << entradas;
    if (e.status == 0) {
        ++conta.completos;
        // A mutant may cut its wavelet or leave values after the model: the
        // run goes on with a warning, and standard error holds nothing else.
        for (const std::string& l : linhas_de(e.erros)) EXPECT_TRUE(e_aviso(l)) << entradas;
        if (!e.erros.empty()) {
            EXPECT_EQ(e.erros.back(), '\n') << entradas;
        }
        ASSERT_GE(e.saida.size(), 7u) << entradas;
        EXPECT_EQ(e.saida.substr(e.saida.size() - 7), "\n\n fim\n") << entradas;
        EXPECT_TRUE(t.existe("matriztt.bin")) << entradas;
        EXPECT_TRUE(t.existe("sismog.bin")) << entradas;
    } else {
        ++conta.recusados;
        // One refusal, last, after any warnings of the inputs read before it.
        const std::vector<std::string> l = linhas_de(e.erros);
        ASSERT_FALSE(l.empty()) << entradas;
        EXPECT_EQ(l.back().rfind("sulv2d_p2: ", 0), 0u) << entradas;
        EXPECT_FALSE(e_aviso(l.back())) << entradas;
        for (size_t k = 0; k + 1 < l.size(); ++k) EXPECT_TRUE(e_aviso(l[k])) << entradas;
        EXPECT_EQ(e.erros.back(), '\n') << entradas;
        EXPECT_EQ(e.saida.find(" Passo "), std::string::npos) << entradas;
        EXPECT_FALSE(t.existe("matriztt.bin")) << entradas;
        EXPECT_FALSE(t.existe("sismog.bin")) << entradas;
        EXPECT_TRUE(t.arquivos("snap").empty()) << entradas;
    }
}

// escolha: which of the three files (bits 1, 2, 4) each mutant changes; 0
// draws a different non-empty choice for every mutant.
void varre(unsigned semente, int quantos, int escolha) {
    std::mt19937 g(semente);
    Contagem conta;
    for (int k = 0; k < quantos && !testing::Test::HasFatalFailure(); ++k) {
        SCOPED_TRACE(testing::Message() << "mutante " << k << " da semente " << semente);
        const int mutar = escolha != 0 ? escolha : 1 + static_cast<int>(g() % 7);
        const std::string p = (mutar & 1) ? muta(kParametros, g) : kParametros;
        const std::string f = (mutar & 2) ? muta(kFontes, g) : kFontes;
        const std::string r = (mutar & 4) ? muta(kReceptores, g) : kReceptores;
        roda_mutante(p, f, r, conta);
    }
    // The sweep must reach both ends.
    EXPECT_GT(conta.completos, 0);
    EXPECT_GT(conta.recusados, 0);
}

}  // namespace

TEST(VarreduraEntradas, Parametros) { varre(20261212u, 120, 1); }
TEST(VarreduraEntradas, Fontes) { varre(7001u, 100, 2); }
TEST(VarreduraEntradas, Receptores) { varre(9103u, 100, 4); }
TEST(VarreduraEntradas, ArquivosSorteados) { varre(4242u, 120, 0); }
