/*
 * Implements the program-test helpers: an owning row-pointer grid, and a job folder in which the
 * real program is run through the shell. A test writes the inputs first (parametros,
 * modelo_uniforme, fontes, receptores) into pasta_, then calls roda. roda captures the program's
 * console into files beside the job folder and returns them together with the exit status. The
 * readers then take the program's output files back from pasta_. abre_a_outros changes programa_,
 * so only roda calls made after it run the copied program.
 */
#include "apoio.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

Grade::Grade(int nrow, int ncol, float valor)
    : nrow_(nrow), ncol_(ncol), dados_(static_cast<size_t>(nrow) * ncol, valor), linhas_(nrow) {
    for (int r = 0; r < nrow; ++r) linhas_[r] = dados_.data() + static_cast<size_t>(r) * ncol;
}

std::string Parametros::texto() const {
    std::ostringstream s;
    // Writes one field per line, in the order the fields are declared.
    s << NX << "\n" << NZ << "\n" << grid << "\n" << NT << "\n" << Nam << "\n" << v << "\n"
      << isnapshot << "\n" << nbord << "\n" << varalfa << "\n" << dt << "\n" << subdt << "\n"
      << wvlt << "\n" << arquivo << "\n";
    return s.str();
}

Trabalho::Trabalho(const std::string& base)
    : rascunho_(base), pasta_(rascunho_.caminho("trabalho")), programa_(SULV2D_P2_EXE) {
    fs::create_directory(pasta_);
}

void Trabalho::texto(const std::string& nome, const std::string& conteudo) const {
    std::ofstream o(caminho(nome), std::ios::binary);
    o << conteudo;
}

void Trabalho::floats(const std::string& nome, const std::vector<float>& valores) const {
    std::ofstream o(caminho(nome), std::ios::binary);
    // Writes the floats' raw bytes in native order, with no header.
    o.write(reinterpret_cast<const char*>(valores.data()),
            static_cast<std::streamsize>(valores.size() * sizeof(float)));
}

void Trabalho::parametros(const Parametros& p) const { texto("parsulv.txt", p.texto()); }

void Trabalho::modelo_uniforme(const Parametros& p, float vp) const {
    floats(p.arquivo, std::vector<float>(static_cast<size_t>(p.NX) * p.NZ, vp));
}

namespace {
std::string lista_texto(const std::vector<Posicao>& lista) {
    std::ostringstream s;
    s << lista.size() << "\n";
    for (const Posicao& q : lista)
        s << q.ix << " " << q.iz << " 0 " << q.amp << " " << q.delay << "\n";
    return s.str();
}
}  // namespace

void Trabalho::fontes(const std::vector<Posicao>& lista) const {
    texto("arqfonte.txt", lista_texto(lista));
}

void Trabalho::receptores(const std::vector<Posicao>& lista) const {
    texto("arqreceiver.txt", lista_texto(lista));
}

std::string Trabalho::abre_a_outros() {
    const std::string copia = rascunho_.caminho("sulv2d_p2");
    fs::copy_file(SULV2D_P2_EXE, copia, fs::copy_options::overwrite_existing);
    const fs::perms todos_leem = fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::others_read;
    fs::permissions(copia, todos_leem | fs::perms::owner_exec | fs::perms::group_exec |
                               fs::perms::others_exec);
    fs::permissions(rascunho_.pasta(), fs::perms::owner_all | fs::perms::group_exec |
                                           fs::perms::others_exec);
    for (const auto& e : fs::directory_iterator(pasta_))
        if (e.is_regular_file()) fs::permissions(e.path(), todos_leem);
    // Later roda calls run the copy instead of the build's program.
    programa_ = copia;
    return copia;
}

Execucao Trabalho::roda(int threads, const std::string& antes,
                        const std::string& saida_padrao) const {
    // The console goes next to the job folder, so that the job folder holds
    // only what the test and the program put there.
    const std::string saida = rascunho_.caminho("stdout");
    const std::string erros = rascunho_.caminho("stderr");
    std::remove(saida.c_str());  // an earlier run's, when this one's goes elsewhere
    std::ostringstream cmd;
    // Passive waiting keeps the threads from spinning on a busy shared machine;
    // it does not change any result.
    cmd << "cd '" << pasta_ << "' && " << antes << " OMP_NUM_THREADS=" << threads
        << " OMP_WAIT_POLICY=PASSIVE '" << programa_ << "' "
        << (saida_padrao.empty() ? "> '" + saida + "'" : saida_padrao) << " 2> '" << erros
        << "'";
    const int w = std::system(cmd.str().c_str());
    Execucao r;
    // system returns -1 when no shell could be started. A program killed by a signal is not
    // WIFEXITED. Both cases report -1.
    r.status = (w != -1 && WIFEXITED(w)) ? WEXITSTATUS(w) : -1;
    // A missing file reads as an empty string.
    auto le = [](const std::string& nome) {
        std::ifstream in(nome, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    r.saida = le(saida);
    r.erros = le(erros);
    return r;
}

bool Trabalho::existe(const std::string& nome) const { return fs::exists(caminho(nome)); }

long long Trabalho::tamanho(const std::string& nome) const {
    std::error_code e;
    // The error_code overload makes a missing file give -1 instead of throwing.
    const auto t = fs::file_size(caminho(nome), e);
    return e ? -1 : static_cast<long long>(t);
}

std::string Trabalho::bytes(const std::string& nome) const {
    std::ifstream in(caminho(nome), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<float> Trabalho::le_floats(const std::string& nome) const {
    const std::string b = bytes(nome);
    // The byte count is truncated to whole floats, so 10 bytes give 2 values.
    std::vector<float> v(b.size() / 4);
    std::memcpy(v.data(), b.data(), v.size() * 4);
    return v;
}

std::vector<std::string> Trabalho::arquivos(const std::string& prefixo) const {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta_)) {
        const std::string n = e.path().filename().string();
        // Keeps names that start with prefixo; an empty prefix keeps every entry. The names are
        // sorted because directory order is unspecified.
        if (n.compare(0, prefixo.size(), prefixo) == 0) nomes.push_back(n);
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}
