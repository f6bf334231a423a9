// Helpers of the program tests: a scratch job folder in which the real
// program runs, small input writers and grid-file readers, and an owning
// row-pointer grid for the routine tests.
#ifndef SULV2D_TESTES_APOIO_H
#define SULV2D_TESTES_APOIO_H

#include <algorithm>
#include <string>
#include <vector>

#include "apoio_comum.h"

using apoio::bits;
using apoio::CapturaCout;
using apoio::Rascunho;

// The number of lines of a text (of standard error, say).
inline size_t linhas(const std::string& s) {
    return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

// Row-pointer grid that owns its storage (zero-filled).
class Grade {
public:
    Grade(int nrow, int ncol, float valor = 0.0f);
    float** p() { return linhas_.data(); }
    float* operator[](int r) { return linhas_[r]; }
    int nrow() const { return nrow_; }
    int ncol() const { return ncol_; }

private:
    int nrow_, ncol_;
    std::vector<float> dados_;
    std::vector<float*> linhas_;
};

// The thirteen fields of "parsulv.txt".
struct Parametros {
    int NX = 6;
    int NZ = 5;
    float grid = 10.0f;
    int NT = 8;
    int Nam = 4;
    // 1000 Hz: the pre-roll of Nam/2 = 2 steps of 1 ms holds the whole Ricker
    // wavelet (1.5/v = 1.5 ms), so the default job's source starts and ends
    // without a jump and the program has nothing to warn of.
    float v = 1000.0f;
    int isnapshot = 3;
    int nbord = 2;
    float varalfa = 0.1f;
    float dt = 0.001f;
    int subdt = 1;
    int wvlt = 1;
    std::string arquivo = "vel.bin";
    std::string texto() const;  // one field per line
};

struct Posicao {
    int ix, iz;
    float amp = 1.0f;
    float delay = 0.0f;
};

struct Execucao {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string saida;  // standard output
    std::string erros;  // standard error
};

// A job folder in a scratch folder of its own, which also takes the program's
// console output; removed with everything in it at the end.
class Trabalho {
public:
    // The scratch folder under base; the temporary folder when base is empty.
    explicit Trabalho(const std::string& base = "");
    Trabalho(const Trabalho&) = delete;
    Trabalho& operator=(const Trabalho&) = delete;

    const std::string& pasta() const { return pasta_; }
    std::string caminho(const std::string& nome) const { return pasta_ + "/" + nome; }

    void texto(const std::string& nome, const std::string& conteudo) const;
    void floats(const std::string& nome, const std::vector<float>& valores) const;
    void parametros(const Parametros& p) const;  // parsulv.txt
    // Velocity file of p.NX * p.NZ values, all equal.
    void modelo_uniforme(const Parametros& p, float vp) const;
    void fontes(const std::vector<Posicao>& lista) const;      // arqfonte.txt
    void receptores(const std::vector<Posicao>& lista) const;  // arqreceiver.txt

    // Lets another user run the job, whatever the umask and wherever the
    // build lies: the scratch folder becomes enterable (not readable) by all,
    // the program is run from a copy in it that all may execute, and the files
    // in the job folder become readable by all. The job folder's own mode is
    // left to the caller. Returns the program's copy.
    std::string abre_a_outros();

    // Runs the real program here with OMP_NUM_THREADS = threads; antes is a
    // shell command run first in the same shell (a resource limit, say).
    // saida_padrao, when given, is the shell's redirection of the program's
    // standard output (">/dev/full", ">&-") in place of its capture.
    Execucao roda(int threads = 2, const std::string& antes = "",
                  const std::string& saida_padrao = "") const;

    bool existe(const std::string& nome) const;
    long long tamanho(const std::string& nome) const;  // -1 when missing
    std::string bytes(const std::string& nome) const;
    std::vector<float> le_floats(const std::string& nome) const;
    // Names of the files the program wrote that start with prefixo, sorted.
    std::vector<std::string> arquivos(const std::string& prefixo) const;

private:
    Rascunho rascunho_;
    std::string pasta_;     // the job folder, inside the scratch folder
    std::string programa_;  // the program that roda runs
};

#endif
