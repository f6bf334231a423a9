// Grid, volume and vector files: headerless 4-byte floats in the byte order of
// the machine (little-endian here), one value per stdio call, in file order.
#include "LIBOP0.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

thread_local int falhas_de_escrita = 0;

// Open for writing; on failure report it once and count it.
FILE* abre_escrita(const char* membro, const char* path, const char* modo) {
    FILE* f = std::fopen(path, modo);
    if (!f) {
        std::fprintf(stderr, "%s: nao foi possivel criar o arquivo \"%s\": %s\n", membro, path,
                     std::strerror(errno));
        ++falhas_de_escrita;
    }
    return f;
}

FILE* abre_leitura(const char* membro, const char* path) {
    FILE* f = std::fopen(path, "r");
    if (!f)
        std::fprintf(stderr, "%s: nao foi possivel abrir o arquivo \"%s\": %s\n", membro, path,
                     std::strerror(errno));
    return f;
}

// Writes one value unless an earlier value of this file already failed; the
// first failure is reported and counted, the later values are skipped.
inline void grava(const float& x, FILE* f, bool& falhou, const char* membro, const char* path) {
    if (falhou) return;
    if (std::fwrite(&x, 4, 1, f) != 1) {
        std::fprintf(stderr, "%s: erro ao escrever o arquivo \"%s\": %s\n", membro, path,
                     std::strerror(errno));
        ++falhas_de_escrita;
        falhou = true;
    }
}

void fecha_escrita(FILE* f, bool falhou, const char* membro, const char* path) {
    if (std::fclose(f) != 0 && !falhou) {
        std::fprintf(stderr, "%s: erro ao fechar o arquivo \"%s\": %s\n", membro, path,
                     std::strerror(errno));
        ++falhas_de_escrita;
    }
}

// Reads one value unless an earlier value of this file already failed. An
// element for which the file holds no complete value keeps what it had: the
// end of the file is silent, a read error (a folder, an I/O error) is
// reported once and the later values are skipped.
inline void le(float& x, FILE* f, bool& falhou, const char* membro, const char* path) {
    if (falhou) return;
    float t;
    if (std::fread(&t, 4, 1, f) == 1) {
        x = t;
    } else if (std::ferror(f)) {
        std::fprintf(stderr, "%s: erro ao ler o arquivo \"%s\": %s\n", membro, path,
                     std::strerror(errno));
        falhou = true;
    }
}

}  // namespace

int operacao_falhas_de_escrita() { return falhas_de_escrita; }

void operacao::escreve2df(int ncol, int nrow, float** grid, const char* path) {
    FILE* f = abre_escrita("escreve2df", path, "wb");
    if (!f) return;
    bool falhou = false;
    for (int c = 0; c < ncol; ++c)
        for (int r = 0; r < nrow; ++r) grava(grid[r][c], f, falhou, "escreve2df", path);
    fecha_escrita(f, falhou, "escreve2df", path);
}

void operacao::leitura2df(int ncol, int nrow, float** grid, const char* path) {
    FILE* f = abre_leitura("leitura2df", path);
    if (!f) return;
    bool falhou = false;
    for (int c = 0; c < ncol; ++c)
        for (int r = 0; r < nrow; ++r) le(grid[r][c], f, falhou, "leitura2df", path);
    std::fclose(f);
}

void operacao::escreve3df(int ni, int nj, int nk, float*** volume, const char* path) {
    FILE* f = abre_escrita("escreve3df", path, "w");
    if (!f) return;
    bool falhou = false;
    for (int k = 0; k < nk; ++k)
        for (int i = 0; i < ni; ++i)
            for (int j = 0; j < nj; ++j) grava(volume[j][i][k], f, falhou, "escreve3df", path);
    fecha_escrita(f, falhou, "escreve3df", path);
}

void operacao::leitura3df(int ni, int nj, int nk, float*** volume, const char* path) {
    FILE* f = abre_leitura("leitura3df", path);
    if (!f) return;
    bool falhou = false;
    for (int k = 0; k < nk; ++k)
        for (int i = 0; i < ni; ++i)
            for (int j = 0; j < nj; ++j) le(volume[j][i][k], f, falhou, "leitura3df", path);
    std::fclose(f);
}

void operacao::escreve1df(int n, float* vector, const char* path) {
    FILE* f = abre_escrita("escreve1df", path, "wb");
    if (!f) return;
    bool falhou = false;
    for (int i = 0; i < n; ++i) grava(vector[i], f, falhou, "escreve1df", path);
    fecha_escrita(f, falhou, "escreve1df", path);
}
