// Helpers shared by the library tests: row-pointer grids that own their
// storage, a capture of the standard streams, and bit-level comparisons of
// floats; with those both test programs share (apoio_comum.h).
#ifndef SULV2D_TESTES_APOIO_TESTES_H
#define SULV2D_TESTES_APOIO_TESTES_H

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "apoio_comum.h"

namespace apoio {

// ---------------------------------------------------------------- floats

// Same bits, NaN included.
inline bool mesmos_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The float of a bit pattern (bits() gives the pattern of a float).
inline float de_bits(std::uint32_t u) {
    float x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// pi as the library forms it: 4*atan(1) in double, stored as single.
inline float pi_simples() { return static_cast<float>(4.0 * std::atan(1.0)); }

// Closed form of the Ricker wavelet of peak 10000 in double, at a lag of k
// samples from its peak: 10000 (1 - 2a) exp(-a), a = (pi fm dt k)^2.
inline double ricker_exato(int k, double fm, double dt) {
    const double pi = 4.0 * std::atan(1.0);
    const double a = std::pow(pi * fm * dt * k, 2);
    return 10000.0 * (1.0 - 2.0 * a) * std::exp(-a);
}

// ---------------------------------------------------------------- console

// Sends all that the process writes to stdout or stderr (the stream given),
// through stdio and iostreams alike, to a file in a scratch folder of its own
// while alive; texto() ends the capture and returns what was written.
class CapturaSaida {
public:
    explicit CapturaSaida(std::FILE* fluxo)
        : fd_(::fileno(fluxo)), arquivo_(rascunho_.caminho("capturado")) {
        descarrega();
        copia_ = ::dup(fd_);
        const int f = ::open(arquivo_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (copia_ < 0 || f < 0 || ::dup2(f, fd_) < 0) {
            const std::string erro = std::strerror(errno);
            if (f >= 0) ::close(f);
            if (copia_ >= 0) ::close(copia_);
            throw std::runtime_error("cannot capture file descriptor " + std::to_string(fd_) +
                                     " in " + arquivo_ + ": " + erro);
        }
        ::close(f);
    }
    ~CapturaSaida() { restaura(); }
    CapturaSaida(const CapturaSaida&) = delete;
    CapturaSaida& operator=(const CapturaSaida&) = delete;

    std::string texto() {
        restaura();
        std::ifstream in(arquivo_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    static void descarrega() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
    }
    void restaura() {
        if (copia_ < 0) return;
        descarrega();
        ::dup2(copia_, fd_);
        ::close(copia_);
        copia_ = -1;
    }

    Rascunho rascunho_;
    int fd_;
    int copia_ = -1;
    std::string arquivo_;
};

// ---------------------------------------------------------------- grids

using Linhas = std::vector<std::vector<float>>;

// Row-pointer grid of nrow rows by ncol columns (columns first, as the
// library's members take them) owning its storage. Every row is its own heap
// block of exactly ncol floats, so AddressSanitizer sees an access past a row
// or past the last row. A copy points at its own rows. Negative sizes give an
// empty grid.
struct Grade {
    int ncol = 0, nrow = 0;
    Linhas linhas;
    std::vector<float*> ptr;

    explicit Grade(int nc, int nr, float valor = 0.0f)
        : ncol(nc > 0 ? nc : 0),
          nrow(nr > 0 ? nr : 0),
          linhas(static_cast<std::size_t>(nrow),
                 std::vector<float>(static_cast<std::size_t>(ncol), valor)) {
        aponta();
    }
    // From its rows, top to bottom; the first row gives the column count.
    explicit Grade(Linhas l)
        : ncol(l.empty() ? 0 : static_cast<int>(l[0].size())),
          nrow(static_cast<int>(l.size())),
          linhas(std::move(l)) {
        aponta();
    }
    Grade(const Grade& o) : ncol(o.ncol), nrow(o.nrow), linhas(o.linhas) { aponta(); }
    Grade& operator=(const Grade& o) {
        ncol = o.ncol;
        nrow = o.nrow;
        linhas = o.linhas;
        aponta();
        return *this;
    }

    float** g() { return ptr.data(); }
    float& operator()(int r, int c) {
        return linhas[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }
    float operator()(int r, int c) const {
        return linhas[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }

private:
    void aponta() {
        ptr.clear();
        for (auto& l : linhas) ptr.push_back(l.data());
    }
};

// Sentinel that the guarded grids hold outside the cells a member is given.
constexpr float kGuarda = -777.0f;

// Row-pointer grid of nrow rows by ncol columns with one guard column after
// the last column and one guard row after the last row, all holding
// `sentinela`, to catch writes past the sizes a member is given. The cells
// start at `valor`. A copy points at its own rows. Negative sizes count as 0.
template <typename T>
struct GradeGuardadaT {
    int ncol = 0, nrow = 0;
    T sentinela;
    std::vector<std::vector<T>> linhas;
    std::vector<T*> ptr;

    explicit GradeGuardadaT(int nc, int nr, T valor = T(0), T sent = T(kGuarda))
        : ncol(nc > 0 ? nc : 0), nrow(nr > 0 ? nr : 0), sentinela(sent) {
        linhas.assign(static_cast<std::size_t>(nrow) + 1,
                      std::vector<T>(static_cast<std::size_t>(ncol) + 1, sentinela));
        for (int r = 0; r < nrow; ++r)
            for (int c = 0; c < ncol; ++c) (*this)(r, c) = valor;
        aponta();
    }
    // From its rows, top to bottom; the first row gives the column count.
    explicit GradeGuardadaT(const std::vector<std::vector<T>>& v, T sent = T(kGuarda))
        : GradeGuardadaT(static_cast<int>(v[0].size()), static_cast<int>(v.size()), T(0), sent) {
        for (int r = 0; r < nrow; ++r)
            for (int c = 0; c < ncol; ++c) (*this)(r, c) = v[r][c];
    }
    GradeGuardadaT(const GradeGuardadaT& o)
        : ncol(o.ncol), nrow(o.nrow), sentinela(o.sentinela), linhas(o.linhas) {
        aponta();
    }
    GradeGuardadaT& operator=(const GradeGuardadaT&) = delete;

    T** p() { return ptr.data(); }
    T& operator()(int r, int c) { return linhas[r][c]; }
    T operator()(int r, int c) const { return linhas[r][c]; }
    std::vector<T> coluna(int c) const {
        std::vector<T> v;
        for (int r = 0; r < nrow; ++r) v.push_back(linhas[r][c]);
        return v;
    }
    // The guard row and the guard column still hold the sentinel.
    bool guardas_intactas() const {
        for (int r = 0; r <= nrow; ++r)
            for (int c = 0; c <= ncol; ++c)
                if ((r == nrow || c == ncol) && !(linhas[r][c] == sentinela)) return false;
        return true;
    }

private:
    void aponta() {
        ptr.clear();
        for (auto& l : linhas) ptr.push_back(l.data());
    }
};
using GradeGuardada = GradeGuardadaT<float>;

// Row-pointer table of exactly nlin rows of `largura` floats in one block, so
// AddressSanitizer sees any access past the last row. Movable, not copyable.
struct Tabela {
    std::vector<float> bloco;
    std::vector<float*> ptr;
    long long nlin;
    int largura;

    Tabela(long long n, int larg, float valor = -7.0f)
        : bloco(static_cast<std::size_t>(n) * static_cast<std::size_t>(larg), valor),
          nlin(n),
          largura(larg) {
        for (long long i = 0; i < n; ++i)
            ptr.push_back(bloco.data() + static_cast<std::size_t>(i) * larg);
    }
    // Rows given in order; a row may fill only the first of its floats.
    Tabela(std::initializer_list<std::vector<float>> linhas, int larg)
        : Tabela(static_cast<long long>(linhas.size()), larg) {
        long long i = 0;
        for (const auto& l : linhas) {
            for (std::size_t j = 0; j < l.size(); ++j) ptr[i][j] = l[j];
            ++i;
        }
    }
    Tabela(const Tabela&) = delete;
    Tabela& operator=(const Tabela&) = delete;
    Tabela(Tabela&&) = default;

    float* operator[](long long i) { return ptr[static_cast<std::size_t>(i)]; }
    const float* operator[](long long i) const { return ptr[static_cast<std::size_t>(i)]; }
    float** g() { return ptr.data(); }
};

// A grid of nrow rows by ncol columns held in a Tabela of exactly nrow rows,
// cell (r, c) holding v(r, c).
inline Tabela tabela_de(int ncol, int nrow, const std::function<float(int, int)>& v) {
    Tabela t(nrow, ncol);
    for (int r = 0; r < nrow; ++r)
        for (int c = 0; c < ncol; ++c) t[r][c] = v(r, c);
    return t;
}

}  // namespace apoio

#endif  // SULV2D_TESTES_APOIO_TESTES_H
