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
    s << NX << "\n" << NZ << "\n" << grid << "\n" << NT << "\n" << Nam << "\n" << v << "\n"
      << isnapshot << "\n" << nbord << "\n" << varalfa << "\n" << dt << "\n" << subdt << "\n"
      << wvlt << "\n" << arquivo << "\n";
    return s.str();
}

Trabalho::Trabalho() {
    std::string modelo = (fs::temp_directory_path() / "sulv2d_teste_XXXXXX").string();
    std::vector<char> buf(modelo.begin(), modelo.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp falhou");
    pasta_ = buf.data();
}

Trabalho::~Trabalho() {
    std::error_code e;
    fs::remove_all(pasta_, e);
}

void Trabalho::texto(const std::string& nome, const std::string& conteudo) const {
    std::ofstream o(caminho(nome), std::ios::binary);
    o << conteudo;
}

void Trabalho::floats(const std::string& nome, const std::vector<float>& valores) const {
    std::ofstream o(caminho(nome), std::ios::binary);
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

Execucao Trabalho::roda(int threads, const std::string& antes) const {
    const std::string saida = pasta_ + ".stdout";
    const std::string erros = pasta_ + ".stderr";
    std::ostringstream cmd;
    // Passive waiting keeps the threads from spinning on a busy shared machine;
    // it does not change any result.
    cmd << "cd '" << pasta_ << "' && " << antes << " OMP_NUM_THREADS=" << threads
        << " OMP_WAIT_POLICY=PASSIVE '" << SULV2D_P2_EXE
        << "' > '" << saida << "' 2> '" << erros << "'";
    const int w = std::system(cmd.str().c_str());
    Execucao r;
    r.status = (w != -1 && WIFEXITED(w)) ? WEXITSTATUS(w) : -1;
    auto le = [](const std::string& nome) {
        std::ifstream in(nome, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    r.saida = le(saida);
    r.erros = le(erros);
    std::remove(saida.c_str());
    std::remove(erros.c_str());
    return r;
}

bool Trabalho::existe(const std::string& nome) const { return fs::exists(caminho(nome)); }

long long Trabalho::tamanho(const std::string& nome) const {
    std::error_code e;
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
    std::vector<float> v(b.size() / 4);
    std::memcpy(v.data(), b.data(), v.size() * 4);
    return v;
}

std::vector<std::string> Trabalho::arquivos(const std::string& prefixo) const {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta_)) {
        const std::string n = e.path().filename().string();
        if (n.compare(0, prefixo.size(), prefixo) == 0) nomes.push_back(n);
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}
