// Grid, volume and vector files: layout on disk, round trips, short files and
// paths that cannot be used. Every test works in a scratch folder of its own.
#include "LIBOP0.h"
#include "apoio_testes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Reads the whole file one byte at a time. If the file cannot be opened it returns an empty
// vector, so to callers a missing file looks the same as an empty one.
std::vector<unsigned char> le_bytes(const std::string& path) {
    std::vector<unsigned char> b;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return b;
}

// Writes n raw bytes in binary mode. A failed ASSERT inside this void helper returns from the
// helper only; the calling test keeps running.
void grava_bytes(const std::string& path, const void* p, size_t n) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(p, 1, n, f), n);
    std::fclose(f);
}

// pos counts floats, not bytes, so pos 3 reads bytes 12 to 15. memcpy avoids alignment and
// aliasing problems, and callers check b.size() before indexing.
float float_em(const std::vector<unsigned char>& b, size_t pos) {
    float x;
    std::memcpy(&x, b.data() + 4 * pos, 4);
    return x;
}

using apoio::Grade;
using apoio::bits;
using apoio::de_bits;

// Volume of nj x ni x nk floats addressed volume[j][i][k], as the library
// takes it, owning its storage.
struct Volume {
    int ni, nj, nk;
    std::vector<float> dados;
    std::vector<float*> nivel2;
    std::vector<float**> v;

    // Builds three levels of pointers. dados is one contiguous block, nivel2 holds nj*ni pointers
    // into it, and v holds nj pointers into nivel2, so [j][i][k] is dados[(j*ni+i)*nk+k]. With
    // ni=3, nj=2, nk=2, v[1][2] starts at dados[10].
    Volume(int ni_, int nj_, int nk_, float valor)
        : ni(ni_), nj(nj_), nk(nk_), dados(ni_ * nj_ * nk_, valor), nivel2(nj_ * ni_), v(nj_) {
        for (int j = 0; j < nj; ++j) {
            v[j] = &nivel2[j * ni];
            for (int i = 0; i < ni; ++i) v[j][i] = &dados[(j * ni + i) * nk];
        }
    }
    // Copying is disabled because nivel2 and v point into this object's own vectors; a copy would
    // still point at the original's storage.
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;
};

// A reader of the library seen through the values it leaves, in file order,
// in elements that all held `antes` before the call.
struct Leitor {
    const char* nome;
    int n;  // values the call takes
    std::function<std::vector<float>(operacao&, const std::string&, float antes)> le;
};

// Each lambda fills a fresh grid or volume with antes, reads, then flattens the result in the
// order the file stores it. The 2-D reader goes column after column; the 3-D reader runs j
// fastest, then i, then k. n is 2*3=6 and 3*2*2=12.
std::vector<Leitor> leitores() {
    return {
        {"leitura2df", 6,
         [](operacao& op, const std::string& p, float antes) {
             Grade g(2, 3, antes);
             op.leitura2df(2, 3, g.g(), p.c_str());
             std::vector<float> r;
             for (int c = 0; c < 2; ++c)
                 for (int l = 0; l < 3; ++l) r.push_back(g.linhas[l][c]);
             return r;
         }},
        {"leitura3df", 12,
         [](operacao& op, const std::string& p, float antes) {
             // Arguments are ni=3, nj=2, nk=2, the same extents that are passed to leitura3df.
             Volume w(3, 2, 2, antes);
             op.leitura3df(3, 2, 2, w.v.data(), p.c_str());
             std::vector<float> r;
             for (int k = 0; k < 2; ++k)
                 for (int i = 0; i < 3; ++i)
                     for (int j = 0; j < 2; ++j) r.push_back(w.v[j][i][k]);
             return r;
         }},
    };
}

}  // namespace

// gtest builds a new fixture for each test, so each test gets its own rascunho_, and caminho
// places file names inside it.
class Arquivos : public ::testing::Test {
protected:
    std::string caminho(const std::string& nome) const { return rascunho_.caminho(nome); }

private:
    apoio::Rascunho rascunho_;
};

// Column 0 holds 1, 2, 3 and column 1 holds 4, 5, 6, so the file reads 1..6 only if columns are
// stored one after the other. 24 bytes means six floats and no header.
TEST_F(Arquivos, Grade2x3ColunaAposColuna) {
    operacao op;
    Grade g(2, 3);
    for (int r = 0; r < 3; ++r) {
        g.linhas[r][0] = static_cast<float>(r + 1);
        g.linhas[r][1] = static_cast<float>(r + 4);
    }
    const std::string p = caminho("grade2x3.bin");
    op.escreve2df(2, 3, g.g(), p.c_str());
    auto b = le_bytes(p);
    ASSERT_EQ(b.size(), 24u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(float_em(b, k), static_cast<float>(k + 1)) << k;
    // Little-endian IEEE single: 1.0f is 00 00 80 3f.
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[2], 0x80);
    EXPECT_EQ(b[3], 0x3f);
}

// bits() compares bit patterns, so the round trip must preserve every bit of each value, not
// merely give a value that compares equal.
TEST_F(Arquivos, Grade2dIdaEVoltaBitABit) {
    operacao op;
    const int nc = 5, nr = 7;
    Grade g(nc, nr);
    const uint32_t especiais[] = {0x80000000u, 0x00000001u, 0x7fc00001u, 0xff800000u, 0x7f7fffffu};
    for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nc; ++c)
            g.linhas[r][c] = (r + c) % 3 == 0 ? de_bits(especiais[(r * nc + c) % 5])
                                              : std::sin(static_cast<float>(r * nc + c));
    const std::string p = caminho("ida_volta.bin");
    op.escreve2df(nc, nr, g.g(), p.c_str());
    // h starts at -1 so that any element the read skips stands out.
    Grade h(nc, nr, -1);
    op.leitura2df(nc, nr, h.g(), p.c_str());
    for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nc; ++c) EXPECT_EQ(bits(h.linhas[r][c]), bits(g.linhas[r][c]));
    // Byte offset 4*(c*nrow + r).
    auto b = le_bytes(p);
    ASSERT_EQ(b.size(), 4u * nc * nr);
    // For c=3, r=4 and nrow=7 the float index is 3*7+4=25, which is byte offset 100.
    EXPECT_EQ(bits(float_em(b, 3 * nr + 4)), bits(g.linhas[4][3]));
}

// A zero column count and a negative length must both leave an existing file empty. The junk is
// written again before the second call so that check does not depend on the first.
TEST_F(Arquivos, TamanhoZeroTruncaArquivoExistente) {
    operacao op;
    const std::string p = caminho("vazio.bin");
    const char lixo[] = "conteudo antigo";
    grava_bytes(p, lixo, sizeof lixo);
    Grade g(3, 3);
    // g is 3x3, but nc=0 is passed, so no values should be written.
    op.escreve2df(0, 3, g.g(), p.c_str());
    EXPECT_EQ(le_bytes(p).size(), 0u);
    grava_bytes(p, lixo, sizeof lixo);
    float v[1] = {1};
    op.escreve1df(-2, v, p.c_str());
    EXPECT_EQ(le_bytes(p).size(), 0u);
}

// Each value encodes its indices as 100j+10i+k, for example v[1][2][3]=123. Its float index in the
// file is (k*ni+i)*nj+j, here (3*3+2)*2+1=23, the last of 24.
TEST_F(Arquivos, VolumeLayoutEIdaEVolta) {
    operacao op;
    const int ni = 3, nj = 2, nk = 4;
    std::vector<float> dados(ni * nj * nk);
    std::vector<float*> nivel2(nj * ni);
    std::vector<float**> v(nj);
    for (int j = 0; j < nj; ++j) {
        v[j] = &nivel2[j * ni];
        for (int i = 0; i < ni; ++i) {
            v[j][i] = &dados[(j * ni + i) * nk];
            for (int k = 0; k < nk; ++k) v[j][i][k] = static_cast<float>(100 * j + 10 * i + k);
        }
    }
    const std::string p = caminho("volume.bin");
    op.escreve3df(ni, nj, nk, v.data(), p.c_str());
    auto b = le_bytes(p);
    ASSERT_EQ(b.size(), 4u * ni * nj * nk);
    EXPECT_EQ(float_em(b, 0), v[0][0][0]);
    EXPECT_EQ(float_em(b, 1), v[1][0][0]);          // j runs fastest
    EXPECT_EQ(float_em(b, nj), v[0][1][0]);         // then i
    EXPECT_EQ(float_em(b, ni * nj), v[0][0][1]);    // k slowest
    for (int k = 0; k < nk; ++k)
        for (int i = 0; i < ni; ++i)
            for (int j = 0; j < nj; ++j) EXPECT_EQ(float_em(b, (k * ni + i) * nj + j), v[j][i][k]);

    // copia starts at -7 so any element leitura3df leaves unwritten would differ. Comparing the
    // flat vectors works because both use the (j*ni+i)*nk layout.
    std::vector<float> copia(dados.size(), -7);
    std::vector<float*> n2(nj * ni);
    std::vector<float**> w(nj);
    for (int j = 0; j < nj; ++j) {
        w[j] = &n2[j * ni];
        for (int i = 0; i < ni; ++i) w[j][i] = &copia[(j * ni + i) * nk];
    }
    op.leitura3df(ni, nj, nk, w.data(), p.c_str());
    EXPECT_EQ(copia, dados);
}

// A 1-D vector has no reordering; 12 bytes means three floats in index order.
TEST_F(Arquivos, VetorEmOrdemDeIndice) {
    operacao op;
    float v[3] = {1.5f, -2.0f, 3.25f};
    const std::string p = caminho("vetor.bin");
    op.escreve1df(3, v, p.c_str());
    auto b = le_bytes(p);
    ASSERT_EQ(b.size(), 12u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(float_em(b, i), v[i]);
}

TEST_F(Arquivos, LeituraDeArquivoCurtoPreservaORestante) {
    operacao op;
    // Four whole values and two bytes of a fifth.
    const float vals[4] = {1, 2, 3, 4};
    // The two trailing 0xff bytes are nonzero, so storing a partial fifth value would show.
    std::vector<unsigned char> b(18, 0xff);
    std::memcpy(b.data(), vals, 16);
    const std::string p = caminho("curto.bin");
    grava_bytes(p, b.data(), b.size());
    Grade g(2, 3, 9);
    // Reading fills column 0 with 1, 2, 3 and then linhas[0][1] with 4. The incomplete fifth value
    // is not stored, so the rest keep 9.
    op.leitura2df(2, 3, g.g(), p.c_str());
    EXPECT_EQ(g.linhas[0][0], 1);
    EXPECT_EQ(g.linhas[1][0], 2);
    EXPECT_EQ(g.linhas[2][0], 3);
    EXPECT_EQ(g.linhas[0][1], 4);
    EXPECT_EQ(g.linhas[1][1], 9);  // only half a value in the file
    EXPECT_EQ(g.linhas[2][1], 9);
}

// Each failing call must print exactly one stderr line naming the function. Only the writers raise
// operacao_falhas_de_escrita, by one each. The reads use a missing parent folder and the writes an
// existing directory.
TEST_F(Arquivos, CaminhoInutilizavelNaoTransfereEAvisa) {
    operacao op;
    const std::string dir = caminho("um_diretorio");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    const std::string inexistente = caminho("nao/existe.bin");
    Grade g(2, 2, 5);
    float v[2] = {5, 5};
    // vol is a 1x1x2 volume whose only row is v.
    std::vector<float*> n2 = {v};
    std::vector<float**> vol = {n2.data()};

    struct Caso {
        const char* nome;
        std::function<void()> chama;
        bool escrita;
    };
    const std::vector<Caso> casos = {
        {"leitura2df", [&] { op.leitura2df(2, 2, g.g(), inexistente.c_str()); }, false},
        {"leitura3df", [&] { op.leitura3df(1, 1, 2, vol.data(), inexistente.c_str()); }, false},
        {"escreve2df", [&] { op.escreve2df(2, 2, g.g(), dir.c_str()); }, true},
        {"escreve3df", [&] { op.escreve3df(1, 1, 2, vol.data(), dir.c_str()); }, true},
        {"escreve1df", [&] { op.escreve1df(2, v, inexistente.c_str()); }, true},
    };
    for (const auto& c : casos) {
        // The counter is not reset between cases, so each case compares against its value just
        // before the call.
        const int antes = operacao_falhas_de_escrita();
        apoio::CapturaSaida erros(stderr);
        c.chama();
        const std::string err = erros.texto();
        EXPECT_NE(err.find(c.nome), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(operacao_falhas_de_escrita() - antes, c.escrita ? 1 : 0) << c.nome;
    }
    // After every case the data still holds 5, so no failed call moved any values.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(g.linhas[r][c], 5);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[1], 5);
}

// /dev/full accepts the open but fails writes. 64*64 floats are 16384 bytes, so the failure can
// show up during writing and not only at close; it must still be counted and reported once.
TEST_F(Arquivos, DispositivoCheioContaUmaFalha) {
    FILE* teste = std::fopen("/dev/full", "wb");
    if (!teste) GTEST_SKIP() << "/dev/full not available";
    std::fclose(teste);
    operacao op;
    Grade g(64, 64, 1);  // more than one stdio buffer
    const int antes = operacao_falhas_de_escrita();
    apoio::CapturaSaida erros(stderr);
    op.escreve2df(64, 64, g.g(), "/dev/full");
    const std::string err = erros.texto();
    EXPECT_EQ(operacao_falhas_de_escrita() - antes, 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("/dev/full"), std::string::npos);
}

// A folder path must give the "Is a directory" read message. Short and complete files give no
// message, because reaching end of file is not reported as an error.
TEST_F(Arquivos, LeituraAvisaErroDeLeituraNaoFimDeArquivo) {
    const std::string pasta = caminho("uma_pasta");
    ASSERT_EQ(::mkdir(pasta.c_str(), 0755), 0);
    // File values: NaN payloads, a signed zero, a denormal, ordinary values.
    std::vector<float> no_arquivo;
    const uint32_t especiais[] = {0x7fc00001u, 0x80000000u, 0x00000001u, 0xff800003u};
    // Every third value comes from especiais[m/3] and the others are cos(1+m); 12 values cover the
    // larger reader.
    for (int m = 0; m < 12; ++m)
        no_arquivo.push_back(m % 3 == 0 ? de_bits(especiais[m / 3]) : std::cos(1.0f + m));
    const float antes = -7.0f;

    struct Caso {
        const char* tipo;
        int inteiros;  // whole values in the file; -1 for a folder
        int sobra;     // bytes of a further value at the end
    };
    const Caso casos[] = {
        {"pasta", -1, 0},
        {"curto", 4, 2},
        {"completo", 0, 0},  // 0: as many values as the call takes
    };
    for (const Leitor& l : leitores()) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(l.nome) + " " + c.tipo);
            // For "pasta", p stays the folder and lidos stays 0, so every element must keep antes.
            std::string p = pasta;
            int lidos = 0;
            if (c.inteiros >= 0) {
                // "curto" writes 4*4+2=18 bytes; "completo" writes 4*n bytes, which is 24 for
                // leitura2df and 48 for leitura3df.
                lidos = c.inteiros > 0 ? c.inteiros : l.n;
                p = caminho(std::string(l.nome) + "_" + c.tipo + ".bin");
                grava_bytes(p, no_arquivo.data(), 4 * lidos + c.sobra);
            }
            operacao op;
            apoio::CapturaSaida erros(stderr);
            const std::vector<float> depois = l.le(op, p, antes);
            const std::string err = erros.texto();
            if (c.inteiros < 0)
                EXPECT_EQ(err, std::string(l.nome) + ": erro ao ler o arquivo \"" + p +
                                   "\": Is a directory\n");
            else
                EXPECT_EQ(err, "");
            ASSERT_EQ(depois.size(), static_cast<size_t>(l.n));
            for (int m = 0; m < l.n; ++m)
                EXPECT_EQ(bits(depois[m]), bits(m < lidos ? no_arquivo[m] : antes)) << m;
        }
    }
}

TEST_F(Arquivos, LeituraAvisaErroDeEntradaESaida) {
    // Offset 0 of a process's own memory is never mapped: reading it fails
    // with EIO, a read error of a regular path that is no folder.
    FILE* teste = std::fopen("/proc/self/mem", "r");
    if (!teste) GTEST_SKIP() << "/proc/self/mem not available";
    float x;
    // The skip is avoided only if fread fails, the stream's error flag is set and errno is EIO.
    const bool eio = std::fread(&x, 4, 1, teste) != 1 && std::ferror(teste) && errno == EIO;
    std::fclose(teste);
    if (!eio) GTEST_SKIP() << "reading /proc/self/mem at offset 0 gives no EIO here";
    for (const Leitor& l : leitores()) {
        operacao op;
        apoio::CapturaSaida erros(stderr);
        // The expected message must carry strerror(EIO), and since nothing is read every element
        // keeps 3.0f.
        const std::vector<float> depois = l.le(op, "/proc/self/mem", 3.0f);
        EXPECT_EQ(erros.texto(), std::string(l.nome) +
                                     ": erro ao ler o arquivo \"/proc/self/mem\": " +
                                     std::strerror(EIO) + "\n");
        for (float v : depois) EXPECT_EQ(v, 3.0f) << l.nome;
    }
}
