// sulv2d_p2: two-dimensional elastic wave modelling.
//
// One run reads "parsulv.txt", the P-velocity file it names, "arqfonte.txt"
// and "arqreceiver.txt" from the working directory; pads the model with an
// absorbing border; derives the shear velocity (0.6 vp), the density (1000)
// and the staggered material grids; steps a velocity-stress wave field through
// time with a staggered-grid scheme, fourth order in space and second order in
// time, in two parallel sweeps per step; and writes the seismogram
// "sismog.bin", the snapshots "snap<step>" of phidro and the travel-time file
// "matriztt.bin" (time of the largest |sigma1| of every model cell).
//
// Arithmetic is single precision, with the few double-precision steps of the
// material grids; the order of every operation is fixed, and each sweep's rows
// are independent, so the outputs are the same bit for bit for any number of
// threads.
#include "sulv2d_p2.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <initializer_list>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Modelling state
// ---------------------------------------------------------------------------

int NX, NZ;
float grid;
int NT, Nam;
float v;
int isnapshot, nbord;
float varalfa, dt;
int subdt, wvlt;
char filevp[300];

int NXbord, NZbord, halfNam, isnap;
float dtpordx, dtpordz, dx;
int n_fonte, n_rec, NTSISMO;
float vmax, vmin, vpmax, vsmin;
int izg;
float c1 = 1.0f / 24.0f;  // nearest float to 1/24
float c2 = 1.125f;        // 9/8
int chunk;
char name[100];
FILE* fout1;
char bb[100];
operacao op;
int i, j, x;

float **var1, **vp, **vs, **ro;
float **iro, **irom, **iroom, **iromo, **vpm, **vsm, **vsmj, **MI, **MIj, **L, **Lmais2M;
float **u1, **v1, **u2, **v2, **sigma1, **tao1, **omega1, **phidro;
float **amp1, **tt, **tt2;
float *decaix, *decaiz;
float* f;
SOURCE* fonteb;
REC* recb;
float** fonteareal;
float** sismog;

namespace {

// Stops the run: one message on standard error, exit status 1.
[[noreturn]] void falha(const std::string& mensagem) {
    std::cout.flush();
    std::cerr << "sulv2d_p2: " << mensagem << std::endl;
    std::exit(1);
}

// Stops the run after a failure that the library's file writer has already
// reported on standard error (one message per failure, never two).
[[noreturn]] void encerra_falha_relatada() {
    std::cout.flush();
    std::cerr.flush();
    std::exit(1);
}

// The console log is an output of the job like its files: when standard
// output cannot be written (a full device, a closed descriptor), the run stops
// with a message on standard error. erro: the errno of the failed write.
[[noreturn]] void falha_console(int erro) {
    std::cerr << "sulv2d_p2: nao foi possivel escrever o registro do console na saida padrao: "
              << (erro != 0 ? std::strerror(erro) : "erro de escrita") << std::endl;
    std::exit(1);
}

// Called right after each flush of the console, while errno still holds the
// reason of a write that failed.
inline void confere_console() {
    if (!std::cout) falha_console(errno);
}

// A note on standard error that does not stop the run.
void aviso(const std::string& mensagem) {
    std::cout.flush();
    confere_console();
    std::cerr << "sulv2d_p2: aviso: " << mensagem << std::endl;
}

// Row-pointer grid of nrow rows by ncol columns, every element zero.
float** aloca_grade(int nrow, int ncol) {
    float** g = new float*[nrow];
    for (int r = 0; r < nrow; ++r) g[r] = new float[ncol]();
    return g;
}

void libera_grade(float** g, int nrow) {
    for (int r = 0; r < nrow; ++r) delete[] g[r];
    delete[] g;
}

// ---- Text inputs ----------------------------------------------------------
//
// A field is the next run of non-blank characters (blanks, tabs and line ends
// separate fields in any number). A numeric field must be wholly a number of
// its type: an int is an optional sign and decimal digits; a float is an
// optional sign, digits with an optional fraction (or a fraction alone) and
// an optional exponent. The value is then converted by the stream's own
// extraction, so every valid file gives exactly the values that formatted
// extraction has always given.

// How a field came out.
enum class Campo { ok, ausente, nao_numero, fora_do_alcance };

// The longest field a text input may hold. No number comes near it, nor does
// a file name (99 characters at most); a longer field is no number, and
// reading stops there, so that no input (not even a link to an endless
// device) makes the field grow without bound.
constexpr size_t maximo_do_campo = 4096;

// A field longer than maximo_do_campo: proximo_campo reads one character more
// than the bound, so that such a field is known by its size.
bool longo_demais(const std::string& campo) { return campo.size() > maximo_do_campo; }

// The length of a field in words, for a message.
std::string tamanho_do_campo(const std::string& campo) {
    return longo_demais(campo) ? "mais de " + std::to_string(maximo_do_campo) + " caracteres"
                               : std::to_string(campo.size()) + " caracteres";
}

// The field text as shown in a message: quoted, cut short when long, and with
// every byte that does not print (control characters, and every byte outside
// ASCII) written as \xHH, so that what the file holds can be seen on any
// terminal. A leading UTF-8 byte-order mark, invisible in an editor, is named.
std::string mostra(const std::string& campo) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s = "\"";
    const size_t n = std::min<size_t>(campo.size(), 40);
    for (size_t k = 0; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(campo[k]);
        if (c >= 0x20 && c < 0x7F) {
            s += static_cast<char>(c);
        } else {
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        }
    }
    s += campo.size() > n ? "...\" (" + tamanho_do_campo(campo) + ")" : "\"";
    if (campo.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s += " (comeca com a marca de ordem de bytes do UTF-8, BOM, invisivel num editor; "
             "grave o arquivo como texto sem BOM)";
    return s;
}

bool so_digitos(const std::string& s, size_t& k) {
    const size_t inicio = k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    return k > inicio;
}

bool forma_de_inteiro(const std::string& s) {
    size_t k = 0;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    return so_digitos(s, k) && k == s.size();
}

bool forma_de_real(const std::string& s) {
    size_t k = 0;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    const bool inteira = so_digitos(s, k);
    bool fracao = false;
    if (k < s.size() && s[k] == '.') {
        ++k;
        fracao = so_digitos(s, k);
    }
    if (!inteira && !fracao) return false;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        ++k;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (!so_digitos(s, k)) return false;
    }
    return k == s.size();
}

// Next field of a text input: whitespace skipped as formatted extraction skips
// it, then the run of characters up to the next whitespace, at most
// maximo_do_campo + 1 of them (see longo_demais). False at the end of the
// file. A read error of the file itself stops the run.
bool proximo_campo(std::istream& in, const char* arquivo, std::string& campo) {
    campo.clear();
    typedef std::char_traits<char> tr;
    int c = tr::eof();
    try {
        std::streambuf* b = in.rdbuf();
        c = b->sgetc();
        while (c != tr::eof() && std::isspace(c)) c = b->snextc();
        while (c != tr::eof() && !std::isspace(c) && campo.size() <= maximo_do_campo) {
            campo += tr::to_char_type(c);
            c = b->snextc();
        }
    } catch (const std::ios_base::failure& e) {
        // The file buffer throws when a read of the file fails (EIO, say).
        falha(std::string("erro ao ler \"") + arquivo + "\": " + e.code().message());
    }
    return !campo.empty();
}

// Converts a field already known to have the form of a number (an int or a
// float) with formatted extraction; the numbers it refuses are those outside
// the type's range.
template <typename T>
Campo converte(const std::string& campo, T& alvo) {
    std::istringstream s(campo);
    T t = 0;
    if (!(s >> t)) return Campo::fora_do_alcance;
    if (s.peek() != std::char_traits<char>::eof()) return Campo::nao_numero;
    alvo = t;
    return Campo::ok;
}

Campo extrai(std::istream& in, const char* arquivo, int& alvo, std::string& campo) {
    if (!proximo_campo(in, arquivo, campo)) return Campo::ausente;
    if (longo_demais(campo) || !forma_de_inteiro(campo)) return Campo::nao_numero;
    return converte(campo, alvo);
}

Campo extrai(std::istream& in, const char* arquivo, float& alvo, std::string& campo) {
    if (!proximo_campo(in, arquivo, campo)) return Campo::ausente;
    if (longo_demais(campo) || !forma_de_real(campo)) return Campo::nao_numero;
    return converte(campo, alvo);
}

// What was wrong with a numeric field that is there but unusable.
std::string defeito(Campo c, const std::string& campo, bool inteiro) {
    const char* tipo = inteiro ? "um numero inteiro" : "um numero real";
    if (c == Campo::nao_numero)
        return std::string("esperado ") + tipo + ", encontrado " + mostra(campo);
    return mostra(campo) + (inteiro ? " fora do alcance de um inteiro de 32 bits"
                                    : " fora do alcance de um real de precisao simples");
}

// The files the job reads, each known by its device and inode as it was
// opened: no output may be one of them, under any name, through a link or as
// a hard link, or writing it would destroy the input.
struct Entrada {
    std::string nome;  // as shown in a message
    dev_t dispositivo;
    ino_t inode;
};
std::vector<Entrada> entradas;

void registra_entrada(const std::string& nome, const struct stat& st) {
    entradas.push_back({nome, st.st_dev, st.st_ino});
}

// Opens a text input. A file that does not exist gives false when it may be
// missing, and stops the run when it is required; a file that exists but
// cannot be read stops the run.
bool abre_texto(std::ifstream& in, const char* arquivo, bool obrigatorio) {
    struct stat st;
    if (::stat(arquivo, &st) != 0) {
        const int erro = errno;
        if (erro == ENOENT && !obrigatorio) return false;
        falha(std::string("nao foi possivel abrir \"") + arquivo + "\": " + std::strerror(erro));
    }
    if (S_ISDIR(st.st_mode))
        falha(std::string("nao foi possivel ler \"") + arquivo + "\": " + std::strerror(EISDIR));
    errno = 0;
    in.open(arquivo);
    if (!in.is_open())
        falha(std::string("nao foi possivel abrir \"") + arquivo + "\": " +
              std::strerror(errno != 0 ? errno : EACCES));
    registra_entrada(std::string("\"") + arquivo + "\"", st);
    return true;
}

// One record of the source or receiver file: three ints, then two floats.
struct Registro {
    int inteiros[3];
    float reais[2];
};

// Reads a list file: the count, then that many records of five fields. A
// missing file gives no records (with a warning); an empty file, a count that
// is not a non-negative int, a record cut short or a field that is not wholly
// a number stops the run, naming the record (the first being 1) and the field.
std::vector<Registro> le_lista(const char* arquivo, const char* registro, const char* plural,
                               const char* const nomes[5], const std::string& sem_arquivo) {
    std::vector<Registro> lista;
    std::ifstream in;
    if (!abre_texto(in, arquivo, false)) {
        aviso(std::string("\"") + arquivo + "\" nao encontrado; " + sem_arquivo);
        return lista;
    }
    const std::string prefixo = std::string("\"") + arquivo + "\": ";
    std::string campo;
    int n = 0;
    const Campo c = extrai(in, arquivo, n, campo);
    if (c == Campo::ausente)
        falha(prefixo + "arquivo vazio; esperado o numero de " + plural);
    if (c != Campo::ok) falha(prefixo + "numero de " + plural + ": " + defeito(c, campo, true));
    if (n < 0) falha(prefixo + "numero de " + plural + " negativo: " + std::to_string(n));
    if (n == 0) aviso(prefixo + "declara 0 " + plural + "; " + sem_arquivo);
    for (int k = 0; k < n; ++k) {
        Registro r{};
        for (int q = 0; q < 5; ++q) {
            const bool inteiro = q < 3;
            const Campo e = inteiro ? extrai(in, arquivo, r.inteiros[q], campo)
                                    : extrai(in, arquivo, r.reais[q - 3], campo);
            if (e == Campo::ok) continue;
            std::string m =
                prefixo + registro + " " + std::to_string(k + 1) + ", campo " + nomes[q] + ": ";
            if (e == Campo::ausente)
                m += "o arquivo termina antes dele (declara " + std::to_string(n) + " " + plural +
                     " e traz " + std::to_string(k) + " registros completos)";
            else
                m += defeito(e, campo, inteiro);
            falha(m);
        }
        lista.push_back(r);
    }
    return lista;
}

// Checks that a source's or receiver's padded cell lies inside the padded grid;
// k counts the records from 0, the message from 1, as a user counts them.
void confere_posicao(const char* arquivo, const char* oque, int k, int ix, int iz) {
    const long long cx = static_cast<long long>(ix) + nbord;
    const long long cz = static_cast<long long>(iz) + nbord;
    if (cx < 0 || cx >= NXbord || cz < 0 || cz >= NZbord) {
        std::ostringstream m;
        m << "\"" << arquivo << "\", " << oque << " " << k + 1 << ": posicao ix = " << ix
          << ", iz = " << iz << " fora da grade com borda (ix de " << -nbord << " a "
          << NX + nbord - 1 << ", iz de " << -nbord << " a " << NZ + nbord - 1 << ")";
        falha(m.str());
    }
}

// ---- Cells the sweeps update ---------------------------------------------
//
// The sweeps write only the interior of the padded grid, rows 2 .. NZbord-3
// and columns 2 .. NXbord-3: the two outermost rows and columns on every side
// keep what they hold. A receiver there records a trace of zeros. A source
// there changes the field only when a sweep reads its cell: the velocity sweep
// reads sigma1 at (r, c) for u1 at rows r-2 .. r+1 of column c (the row
// difference Dr+), and tao1 at (r, c) for v1 at columns c-1 .. c+2 of row r
// (the column difference Dc-); no other sweep and nothing else reads the
// stresses of another cell.

bool celula_atualizada(long long r, long long c) {
    return r >= 2 && r <= NZbord - 3LL && c >= 2 && c <= NXbord - 3LL;
}

// Whether what is injected at padded cell (r, c) enters an updated cell.
bool injecao_alcanca(long long r, long long c) {
    const bool por_sigma1 = c >= 2 && c <= NXbord - 3LL && r + 1 >= 2 && r - 2 <= NZbord - 3LL;
    const bool por_tao1 = r >= 2 && r <= NZbord - 3LL && c + 2 >= 2 && c - 1 <= NXbord - 3LL;
    return por_sigma1 || por_tao1;
}

// Record numbers (from 1, increasing) as a short list: 1-20, or 1, 4, 6-9;
// past ten runs, only how many more there are.
std::string lista_de_registros(const std::vector<int>& k) {
    std::ostringstream m;
    size_t a = 0;
    for (int grupos = 0; a < k.size() && grupos < 10; ++grupos) {
        size_t b = a;
        while (b + 1 < k.size() && k[b + 1] == k[b] + 1) ++b;
        m << (a > 0 ? ", " : "") << k[a];
        if (b > a) m << "-" << k[b];
        a = b + 1;
    }
    if (a < k.size()) m << " e mais " << k.size() - a;
    return m.str();
}

// One warning for the sources or the receivers (each record number from 1) that
// lie where they cannot take part in the modelling, with the positions that do.
void avisa_fora_do_interior(bool fontes, const std::vector<int>& registros) {
    if (registros.empty()) return;
    const bool varios = registros.size() > 1;
    std::ostringstream m;
    m << (fontes ? (varios ? "fontes " : "fonte ") : (varios ? "receptores " : "receptor "))
      << lista_de_registros(registros) << ": "
      << (varios ? (fontes ? "a celula de cada uma" : "a celula de cada um") : "a sua celula")
      << " fica na beira da grade com borda, ";
    if (fontes)
        m << "de onde a injecao nao alcanca nenhuma celula que as varreduras atualizam, e "
          << (varios ? "nenhuma delas gera onda" : "a fonte nao gera onda");
    else
        m << "que as varreduras nunca atualizam, e " << (varios ? "o traco de cada um" : "o seu traco")
          << " em \"sismog.bin\" sera todo zero";
    if (NZbord > 4 && NXbord > 4)
        m << "; as varreduras atualizam ix de " << 2 - nbord << " a " << NX + nbord - 3LL
          << " e iz de " << 2 - nbord << " a " << NZ + nbord - 3LL;
    else
        m << "; a grade com borda de " << NZbord << " x " << NXbord
          << " celulas nao tem celula que as varreduras atualizem (precisa de pelo menos 5 x 5)";
    aviso(m.str());
}

// The sources whose injection reaches no updated cell and the receivers on
// cells that are never updated, one warning for each kind.
void avisa_posicoes_fora_do_interior() {
    std::vector<int> fora;
    for (int s = 0; s < n_fonte; ++s)
        if (!injecao_alcanca(static_cast<long long>(fonteb[s].iz) + nbord,
                             static_cast<long long>(fonteb[s].ix) + nbord))
            fora.push_back(s + 1);
    avisa_fora_do_interior(true, fora);
    fora.clear();
    for (int k = 0; k < n_rec; ++k)
        if (!celula_atualizada(static_cast<long long>(recb[k].iz) + nbord,
                               static_cast<long long>(recb[k].ix) + nbord))
            fora.push_back(k + 1);
    avisa_fora_do_interior(false, fora);
}

// ---- Memory ---------------------------------------------------------------

// Bytes the heap takes for one array of the given size: the request and an
// 8-byte header rounded up to 16 bytes, at least 32 (so many short rows cost
// more than their floats).
double bloco(double bytes) { return std::max(32.0, std::ceil((bytes + 8.0) / 16.0) * 16.0); }

// A row-pointer grid: the array of row pointers and one array per row.
double custo_grade(double nrow, double ncol) {
    return bloco(8.0 * nrow) + nrow * bloco(4.0 * ncol);
}

// Columns of the seismogram: room for every receiver, and never fewer than
// NXbord.
int colunas_sismog() { return n_rec > NXbord ? n_rec : NXbord; }

// Compares all the run will allocate with the machine's physical memory,
// before anything large is allocated.
void confere_memoria() {
    const double nzb = NZbord, nxb = NXbord;
    double total = 26.0 * custo_grade(nzb, nxb);  // var1, vp, vs, ro and the 22 others
    total += custo_grade(NT, colunas_sismog());     // sismog
    total += custo_grade(NT, n_fonte);              // fonteareal
    total += bloco(4.0 * nxb) + bloco(4.0 * nzb);   // decaix, decaiz
    total += bloco(4.0 * Nam);                      // f
    total += bloco(static_cast<double>(sizeof(SOURCE)) * n_fonte) +
             bloco(static_cast<double>(sizeof(REC)) * n_rec);
    const long paginas = ::sysconf(_SC_PHYS_PAGES);
    const long pagina = ::sysconf(_SC_PAGESIZE);
    if (paginas <= 0 || pagina <= 0) return;  // unknown: let the allocations decide
    const double fisica = static_cast<double>(paginas) * static_cast<double>(pagina);
    if (total <= fisica) return;
    const double mib = 1024.0 * 1024.0;
    std::ostringstream m;
    m << "memoria insuficiente: a modelagem precisa de "
      << static_cast<long long>(std::ceil(total / mib)) << " MiB (grade com borda de " << NZbord
      << " x " << NXbord << " celulas, NT = " << NT << ", " << n_fonte << " fontes, " << n_rec
      << " receptores) e a maquina tem " << static_cast<long long>(fisica / mib)
      << " MiB de memoria fisica";
    falha(m.str());
}

// ---- Stability ------------------------------------------------------------

// The explicit fourth-order staggered scheme in two dimensions is stable only
// while a wave crosses less than a fraction of a cell per step: the von
// Neumann bound for difference weights 9/8 and 1/24 along two axes is
// dt*vpmax/grid < 1/(sqrt(2)*(9/8 + 1/24)), about 0.606. At or above it the
// field grows step after step until it is NaN. The job still runs as given,
// with a warning.
void confere_estabilidade() {
    const double limite = 1.0 / (std::sqrt(2.0) * (9.0 / 8.0 + 1.0 / 24.0));
    const double numero = static_cast<double>(dt) * static_cast<double>(vpmax) /
                          static_cast<double>(grid);
    if (!(numero >= limite)) return;
    std::ostringstream m;
    m << "passo de tempo instavel: dt*Vpmax/grid = " << numero << " (dt = " << dt
      << " s, Vpmax = " << vpmax << " m/s, grid = " << grid
      << " m) nao esta abaixo do limite de estabilidade " << limite
      << " do esquema; o campo de ondas deve crescer sem limite ate NaN";
    aviso(m.str());
}

// A job of no time step writes an empty seismogram, no snapshot and a
// travel-time file of zeros; it runs, with a warning.
void avisa_sem_passos() {
    if (NT == 0)
        aviso("NT = 0: a modelagem nao tem passos de tempo; \"sismog.bin\" fica vazio, nenhum "
              "snapshot e escrito e \"matriztt.bin\" fica todo zero");
}

// ---- Wavelet table --------------------------------------------------------

// What the pre-roll rule Nam/2*dt >= |delay| + 1.5/v asks of source s (counted
// from 0), against the pre-roll the job has, for a warning on its wavelet.
void regra_do_pre_roll(std::ostream& m, int s) {
    const double atraso = std::fabs(static_cast<double>(fonteb[s].delay));
    const double frequencia = std::fabs(static_cast<double>(v));
    const std::streamsize precisao = m.precision(6);
    if (frequencia > 0.0) {
        const double pede = atraso + 1.5 / frequencia;
        m << "a regra Nam/2*dt >= |delay| + 1.5/v pede um pre-roll de " << pede << " s";
        // (A relative allowance keeps a dt such as 1e-5, not exact in single
        // precision, from asking for one sample more than the decimal figures.)
        const double amostras =
            2.0 * std::ceil(pede / static_cast<double>(dt) * (1.0 - 1e-6));
        if (amostras < 1e15) m << " (Nam de pelo menos " << static_cast<long long>(amostras) << ")";
        m << ", e o pre-roll e de " << static_cast<double>(Nam / 2) * static_cast<double>(dt)
          << " s";
    } else {
        m << "com a frequencia v = 0 o pulso e constante e nenhum pre-roll o contem";
    }
    m.precision(precisao);
}

// A Ricker wavelet is negligible beyond about 1.5/v from its peak, and a
// source's delay moves the peak that far from the middle of the table, so the
// table holds the whole wavelet when Nam/2*dt >= |delay| + 1.5/v. A shorter
// table cuts it: the source starts or stops with a jump, which leaves a static
// value in the source cell and grid-scale ripples in every snapshot. Source s
// (counted from 0) is warned of when the first or the last of the n samples
// of its table w is 1 % or more of the table's largest magnitude; the job runs
// as given.
void confere_pulso_cortado(int s, const float* w, int n) {
    double pico = 0.0;
    for (int k = 0; k < n; ++k) pico = std::max(pico, std::fabs(static_cast<double>(w[k])));
    // An empty or all-zero table injects nothing and cuts nothing.
    if (!(pico > 0.0) || !std::isfinite(pico)) return;
    const double primeira = std::fabs(static_cast<double>(w[0])) / pico;
    const double ultima = std::fabs(static_cast<double>(w[n - 1])) / pico;
    const bool inicio = primeira >= 0.01;
    const bool fim = ultima >= 0.01;
    if (!inicio && !fim) return;

    std::ostringstream m;
    const char* ponta = inicio && fim ? "comeca e termina" : inicio ? "comeca" : "termina";
    m << "fonte " << s + 1 << ": o pulso Ricker " << ponta << " cortado pela tabela de Nam = "
      << Nam << " amostras: ";
    m << std::setprecision(3);
    if (inicio) m << "a primeira amostra vale " << 100.0 * primeira << " %";
    if (inicio && fim) m << " e ";
    if (fim) m << "a ultima amostra vale " << 100.0 * ultima << " %";
    m << " do pico; ";
    regra_do_pre_roll(m, s);
    aviso(m.str());
}

// A source injects amp times its table's sample in every step. When every
// such product is zero the source adds nothing to the field (or, with option
// 4, only holds the stresses of its cell at zero): source s (counted from 0)
// is then warned of, with the cause and what to change; the job runs as given.
// True when it was. Only the first Nam rows of a column can hold a sample.
bool confere_injecao_nula(int s) {
    if (NT == 0) return false;  // no step at all: warned of once for the whole job
    const float amp = fonteb[s].amp;
    for (int t = 0; t < Nam; ++t)
        if (amp * fonteareal[t][s] != 0.0f) return false;  // the product of the time loop
    std::ostringstream m;
    m << "fonte " << s + 1 << ": so injeta zeros (amp vezes o pulso e 0 em todos os passos) e "
                              "nao gera onda: ";
    if (amp == 0.0f) {
        m << "amp = 0; de a fonte uma amplitude diferente de zero";
    } else if (Nam < 2) {
        m << "a tabela de Nam = " << Nam << " amostras nao tem pulso; ";
        if (wvlt == 5)
            m << "o seno pede Nam de pelo menos 2";
        else
            regra_do_pre_roll(m, s);
    } else if (wvlt == 5) {
        m << "o seno de frequencia v = " << v << " e nulo em todas as amostras; de a v uma "
                                                 "frequencia que nao seja 0";
    } else {
        m << "o atraso delay = " << fonteb[s].delay
          << " s leva o pulso Ricker inteiro para fora da tabela de Nam = " << Nam
          << " amostras; ";
        regra_do_pre_roll(m, s);
    }
    aviso(m.str());
    return true;
}

// ---- Output files ---------------------------------------------------------

// The name of the snapshot file of step n.
void nome_do_snapshot(int n, char* destino, size_t tamanho) {
    std::snprintf(destino, tamanho, "%s%d", "snap", n);
}

// Whether step n of the time loop writes a snapshot: steps 0, isnap,
// 2*isnap, ..., at most NT/isnap of them; an interval of 0 or less takes none.
bool passo_com_snapshot(long long n, int isnap, int NT) {
    return isnap > 0 && n >= 0 && n % isnap == 0 && n / isnap < NT / isnap;
}

// Where a symbolic link leads: its chain followed, link after link, to the
// first path that is no link (a path that does not exist, for a link to
// nothing). A link's relative target is taken from the link's own folder.
std::string fim_do_link(std::string caminho) {
    std::vector<char> alvo(4096);
    for (int k = 0; k < 40; ++k) {
        const ssize_t n = ::readlink(caminho.c_str(), alvo.data(), alvo.size());
        if (n <= 0) break;
        std::string t(alvo.data(), static_cast<size_t>(n));
        const size_t barra = caminho.rfind('/');
        if (t[0] != '/' && barra != std::string::npos) t = caminho.substr(0, barra + 1) + t;
        caminho = t;
    }
    return caminho;
}

// The folder in which a path's file is (or would be) created.
std::string pasta_de(const std::string& caminho) {
    const size_t barra = caminho.rfind('/');
    if (barra == std::string::npos) return ".";
    return barra == 0 ? "/" : caminho.substr(0, barra);
}

// Whether a new file can be created in a folder: a probe file of a name of its
// own is created exclusively and removed at once. 0, or the system's reason.
int pasta_aceita_arquivos(const std::string& pasta) {
    int erro = 0;
    for (int k = 0; k < 100; ++k) {
        const std::string sonda =
            pasta + "/.sulv2d_p2-sonda-" + std::to_string(::getpid()) + "-" + std::to_string(k);
        const int fd = ::open(sonda.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(sonda.c_str());
            return 0;
        }
        erro = errno;
        if (erro != EEXIST) break;
    }
    return erro;
}

// Makes sure, before the time loop, that every file the job will write can be
// written, and that writing it destroys nothing the job reads: an output that
// is the same file as an input (or as another output, also one still to be
// made where a link to nothing leads), by any name, through a symbolic link
// or as a hard link, stops the job; each output already there
// must be one the user may overwrite; and every folder in which an output will
// be created (the working folder, or the folder a link to nothing leads to)
// must take new files. Otherwise the job stops now, not after hours of steps.
// Nothing is changed: an existing output is opened for writing without
// truncation and closed at once, and a folder is tried with a probe file of a
// name of its own, created exclusively and removed at once.
void confere_saidas() {
    struct Existente {
        std::string nome;
        dev_t dispositivo;
        ino_t inode;
    };
    std::vector<Existente> existentes;  // outputs already there, in the order of writing
    // Outputs not there yet, in the order of writing: the folder that will
    // take each, the real path at which it will be made (a link to nothing may
    // lead to where another output will be made) and, for a link, the path it
    // leads to.
    struct Nova {
        std::string pasta, real, saida, alvo;
    };
    std::vector<Nova> novas;
    auto confere = [&](const char* saida) {
        const std::string aspas = std::string("\"") + saida + "\"";
        auto mesmo_arquivo = [&aspas](const std::string& outro) {
            falha("a saida " + aspas + " e o mesmo arquivo que " + outro +
                  ", que ela apagaria; de a uma das duas outro arquivo");
        };
        struct stat st;
        if (::stat(saida, &st) == 0) {
            for (const Entrada& e : entradas)
                if (e.dispositivo == st.st_dev && e.inode == st.st_ino)
                    mesmo_arquivo("a entrada " + e.nome);
            for (const Existente& e : existentes)
                if (e.dispositivo == st.st_dev && e.inode == st.st_ino)
                    mesmo_arquivo("a saida \"" + e.nome + "\"");
            existentes.push_back({saida, st.st_dev, st.st_ino});
        }
        const int fd = ::open(saida, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        const int erro = errno;
        if (erro == ENXIO) return;  // a named pipe that no reader holds yet
        struct stat l;
        const bool link = ::lstat(saida, &l) == 0 && S_ISLNK(l.st_mode);
        const std::string alvo = link ? fim_do_link(saida) : std::string(saida);
        if (erro == ENOENT) {
            // A new file: made in the working folder, or where the link leads,
            // which must then be a folder that is there.
            const std::string pasta = pasta_de(alvo);
            struct stat p;
            if (link && ::stat(pasta.c_str(), &p) != 0)
                falha("a saida " + aspas + " e um link para \"" + alvo +
                      "\", que nao pode ser criado: " + std::strerror(errno));
            if (link && !S_ISDIR(p.st_mode))
                falha("a saida " + aspas + " e um link para \"" + alvo +
                      "\", que nao pode ser criado: " + std::strerror(ENOTDIR));
            std::vector<char> caminho(PATH_MAX);
            const std::string real =
                (::realpath(pasta.c_str(), caminho.data()) ? std::string(caminho.data()) : pasta) +
                "/" + alvo.substr(alvo.rfind('/') == std::string::npos ? 0 : alvo.rfind('/') + 1);
            for (const Nova& n : novas)
                if (n.real == real) mesmo_arquivo("a saida \"" + n.saida + "\"");
            novas.push_back({pasta, real, saida, link ? alvo : ""});
            return;
        }
        if (link)
            falha("a saida " + aspas + " e um link para \"" + alvo +
                  "\", que nao pode ser escrito: " + std::strerror(erro));
        falha("a saida " + aspas + " ja existe e nao pode ser sobrescrita: " +
              std::strerror(erro));
    };
    const long long ultimo = static_cast<long long>(NT) - halfNam;
    // An interval of 0 or less takes no snapshot: the loop stops at once.
    for (long long n = 0; n < ultimo && passo_com_snapshot(n, isnap, NT); n += isnap) {
        char nome[100];
        nome_do_snapshot(static_cast<int>(n), nome, sizeof nome);
        confere(nome);
    }
    confere("matriztt.bin");
    confere("sismog.bin");

    // Each folder is tried once, for the first output to be made there.
    std::vector<std::string> provadas;
    for (const Nova& n : novas) {
        if (std::find(provadas.begin(), provadas.end(), n.pasta) != provadas.end()) continue;
        provadas.push_back(n.pasta);
        const int erro = pasta_aceita_arquivos(n.pasta);
        if (erro == 0) continue;
        if (!n.alvo.empty())
            falha("nao e possivel criar a saida \"" + n.saida + "\", um link para \"" + n.alvo +
                  "\", na pasta \"" + n.pasta + "\": " + std::strerror(erro));
        std::vector<char> caminho(4096);
        const std::string pasta = ::getcwd(caminho.data(), caminho.size()) ? caminho.data() : ".";
        falha("nao e possivel criar a saida \"" + n.saida + "\" na pasta de trabalho \"" + pasta +
              "\": " + std::strerror(erro));
    }
}

// Writes the whole padded phidro grid as the snapshot file of step n, column
// after column. The first value that is not finite (NaN or infinite), if any,
// is given back by its row and column (otherwise both stay as they were).
void escreve_snapshot(int n, int nxb, int nzb, float** campo, int& linha_nf, int& coluna_nf) {
    nome_do_snapshot(n, bb, sizeof bb);
    FILE* s = std::fopen(bb, "wb");
    if (!s) falha(std::string("nao foi possivel criar o snapshot \"") + bb + "\": " +
                  std::strerror(errno));
    bool ok = true;
    bool finito = true;
    for (int c = 0; c < nxb && ok; ++c)
        for (int r = 0; r < nzb; ++r) {
            if (finito && !std::isfinite(campo[r][c])) {
                finito = false;
                linha_nf = r;
                coluna_nf = c;
            }
            if (std::fwrite(&campo[r][c], 4, 1, s) != 1) {
                ok = false;
                break;
            }
        }
    const int erro = errno;
    if (std::fclose(s) != 0 && ok) {
        falha(std::string("erro ao fechar o snapshot \"") + bb + "\": " + std::strerror(errno));
    }
    if (!ok) falha(std::string("erro ao escrever o snapshot \"") + bb + "\": " +
                   std::strerror(erro));
}

// The warning, given once, that the wave field is no longer finite: the step
// and the output in which it was first seen (onde), and what it means.
void avisa_nao_finito(int n, const std::string& onde) {
    std::ostringstream m;
    m << "o campo de ondas deixou de ser finito (NaN ou infinito) no passo " << n
      << ", visto primeiro em " << onde
      << "; as saidas deste passo em diante nao tem sentido (a causa costuma ser um dt instavel "
         "ou amplitudes alem do alcance da precisao simples)";
    aviso(m.str());
}

// Writes a grid file through the library; its writer reports a failure on
// standard error itself, and the run then stops without a second message.
void escreve_saida(int ncol, int nrow, float** g, const char* arquivo) {
    const int antes = operacao_falhas_de_escrita();
    op.escreve2df(ncol, nrow, g, arquivo);
    if (operacao_falhas_de_escrita() != antes) encerra_falha_relatada();
}

}  // namespace

// ---------------------------------------------------------------------------
// Extremes
// ---------------------------------------------------------------------------

// The first argument when it is strictly greater, otherwise the second (so the
// second on a tie or when either is NaN).
float max(float a, float b) { return a > b ? a : b; }

// The first argument when it is strictly smaller, otherwise the second.
float min(float a, float b) { return a < b ? a : b; }

// ---------------------------------------------------------------------------
// Padded velocity model
// ---------------------------------------------------------------------------

// Reads the nx by nz velocity model (a grid file, column after column) into
// var1, keeps its extremes in vmax and vmin, and fills the padded grid p so
// that the border of nb cells repeats the model's nearest edge value.
void borda(int nx, int nz, int nb, char* arquivo, float** p) {
    vmax = 0.0f;
    vmin = 1e20f;
    if (std::strlen(arquivo) >= sizeof name)
        falha(std::string("nome do arquivo de velocidades com mais de ") +
              std::to_string(sizeof name - 1) + " caracteres: \"" + arquivo + "\"");
    std::strcpy(name, arquivo);
    fout1 = std::fopen(name, "r");
    if (!fout1)
        falha(std::string("nao foi possivel abrir o arquivo de velocidades \"") + name +
              "\": " + std::strerror(errno));
    struct stat st;
    const bool conhecido = ::fstat(::fileno(fout1), &st) == 0;
    if (conhecido) registra_entrada(std::string("\"") + name + "\" (arquivo de velocidades)", st);
    // Values read in full; a file that ends before the model is complete
    // stops the run rather than leaving zero velocities in the model. A NaN,
    // an infinity or a negative value is no velocity (one of them turns the
    // whole wave field into NaN), so those are counted and the first one kept;
    // a zero, an empty cell, is a velocity.
    long long lidos = 0;
    long long invalidos = 0;
    int coluna_invalida = 0, linha_invalida = 0;
    float valor_invalido = 0.0f;
    for (j = 0; j < nx; ++j)
        for (i = 0; i < nz; ++i) {
            float valor;
            if (std::fread(&valor, 4, 1, fout1) == 1) {
                var1[i][j] = valor;
                ++lidos;
                if (!(std::isfinite(valor) && valor >= 0.0f) && invalidos++ == 0) {
                    coluna_invalida = j;
                    linha_invalida = i;
                    valor_invalido = valor;
                }
            }
            vmax = max(var1[i][j], vmax);
            vmin = min(var1[i][j], vmin);
        }
    const bool erro_de_leitura = std::ferror(fout1) != 0;
    const int erro = errno;
    const long long bytes_do_arquivo = conhecido && S_ISREG(st.st_mode) ? st.st_size : -1;
    std::fclose(fout1);
    const long long precisa = static_cast<long long>(nx) * nz;
    if (erro_de_leitura)
        falha(std::string("erro ao ler o arquivo de velocidades \"") + name + "\": " +
              std::strerror(erro));
    if (lidos < precisa)
        falha(std::string("o arquivo de velocidades \"") + name + "\" tem " +
              std::to_string(lidos) + " valores, mas o modelo de NX = " + std::to_string(nx) +
              " por NZ = " + std::to_string(nz) + " precisa de " + std::to_string(precisa));
    // Values after the model are ignored. A file longer than the model is most
    // often one written with 8-byte values (exactly twice as long), whose
    // halves read as 4-byte values are no velocities, so it is worth a word.
    const long long bytes_lidos = 4 * precisa;
    if (bytes_do_arquivo > bytes_lidos) {
        std::ostringstream m;
        m << "o arquivo de velocidades \"" << name << "\" tem " << bytes_do_arquivo
          << " bytes, mas o modelo de NX = " << nx << " por NZ = " << nz << " le so os primeiros "
          << bytes_lidos << " bytes (" << precisa << " valores de 4 bytes); o resto e ignorado";
        if (bytes_do_arquivo == 2 * bytes_lidos)
            m << "; exatamente o dobro, o tamanho de um modelo escrito com valores de 8 bytes "
                 "(double) em vez de 4, que lidos aqui dariam velocidades sem sentido";
        aviso(m.str());
    }
    if (invalidos > 0) {
        std::ostringstream m;
        m << "o arquivo de velocidades \"" << name << "\" tem " << invalidos
          << (invalidos == 1 ? " valor que nao e" : " valores que nao sao")
          << " uma velocidade (NaN, infinito ou negativo); o primeiro e " << valor_invalido
          << ", na coluna x = " << coluna_invalida << " e linha z = " << linha_invalida
          << " do modelo (contadas a partir de 0)";
        falha(m.str());
    }

    std::cout << "\nBorda de absorcao " << arquivo << " gerada. Max = " << vmax
              << " e Min = " << vmin;

    const int nzb = nz + 2 * nb;
    const int nxb = nx + 2 * nb;
    for (i = 0; i < nzb; ++i) {
        int r = i - nb;
        if (r < 0) r = 0;
        if (r > nz - 1) r = nz - 1;
        for (j = 0; j < nxb; ++j) {
            int c = j - nb;
            if (c < 0) c = 0;
            if (c > nx - 1) c = nx - 1;
            p[i][j] = var1[r][c];
        }
    }
}

// ---------------------------------------------------------------------------
// Material grids
// ---------------------------------------------------------------------------

// Buoyancies at the cell and between neighbours, averaged velocities, shear
// moduli and Lame parameters on the staggered positions. A rule that needs a
// right neighbour or a cell below falls back on the cell itself in the last
// column or row.
void grid_auxiliar() {
    // Pass 1, single precision: buoyancies and averaged velocities.
    for (i = 0; i < NZbord; ++i)
        for (j = 0; j < NXbord; ++j) {
            const bool direita = j < NXbord - 1;
            const bool abaixo = i < NZbord - 1;
            iro[i][j] = 1.0f / ro[i][j];
            if (direita && abaixo)
                irom[i][j] =
                    4.0f / (((ro[i + 1][j] + ro[i][j]) + ro[i][j + 1]) + ro[i + 1][j + 1]);
            else
                irom[i][j] = 1.0f / ro[i][j];
            iroom[i][j] = abaixo ? 2.0f / (ro[i + 1][j] + ro[i][j]) : 1.0f / ro[i][j];
            iromo[i][j] = direita ? 2.0f / (ro[i][j + 1] + ro[i][j]) : 1.0f / ro[i][j];
            vsm[i][j] = direita ? (vs[i][j + 1] + vs[i][j]) * 0.5f : vs[i][j];
            vsmj[i][j] = abaixo ? (vs[i + 1][j] + vs[i][j]) * 0.5f : vs[i][j];
            vpm[i][j] = direita ? (vp[i][j] + vp[i][j + 1]) * 0.5f : vp[i][j];
        }
    // Pass 2: shear moduli mu = vs^2 / buoyancy, the quotient in double.
    for (i = 0; i < NZbord; ++i)
        for (j = 0; j < NXbord; ++j) {
            const float s2 = vsm[i][j] * vsm[i][j];
            const float s2j = vsmj[i][j] * vsmj[i][j];
            MI[i][j] = static_cast<float>(static_cast<double>(s2) /
                                          static_cast<double>(iromo[i][j]));
            MIj[i][j] = static_cast<float>(static_cast<double>(s2j) /
                                           static_cast<double>(iroom[i][j]));
        }
    // Pass 3: lambda = vp^2 / buoyancy - 2 mu in double, then lambda + 2 mu
    // from the rounded lambda.
    for (i = 0; i < NZbord; ++i)
        for (j = 0; j < NXbord; ++j) {
            const float p2 = vpm[i][j] * vpm[i][j];
            const double mi = static_cast<double>(MI[i][j]);
            L[i][j] = static_cast<float>(static_cast<double>(p2) /
                                             static_cast<double>(iromo[i][j]) -
                                         2.0 * mi);
            Lmais2M[i][j] = static_cast<float>(static_cast<double>(L[i][j]) + 2.0 * mi);
        }
}

// ---------------------------------------------------------------------------
// Velocity and stress sweeps
// ---------------------------------------------------------------------------
//
// Fourth-order staggered first differences, not yet divided by the spacing:
// the outer pair of neighbours times c1, the inner pair times c2, each bracket
// formed before its product, then the two products added.
//   Dr+ between rows i and i+1,    Dr- between rows i-1 and i,
//   Dc+ between columns j and j+1, Dc- between columns j-1 and j.
// sigma1, tao1 and phidro sit at the node, u1 (u2) half a row down, v1 (v2)
// half a column left and omega1 at the corner between those two.
//
// Each sweep writes only row i of the fields it updates and reads neighbours
// only of fields it does not write, so its rows are independent: no lock, no
// atomic, and the same result for any team size. Rows are dealt to the threads
// one at a time in turn.

namespace {

// The fourth-order staggered difference of four consecutive samples a, b, c,
// d of a row or a column, centred between b and c: (a - d)*c1 + (c - b)*c2.
// Dr+ at row i takes rows i-1 .. i+2, Dr- rows i-2 .. i+1; Dc+ and Dc- the
// same columns. Written as a plain expression of four values so that, inlined
// into the column loops, it vectorises with the loads of whole rows.
inline float diferenca(float a, float b, float c, float d, float k1, float k2) {
    return (a - d) * k1 + (c - b) * k2;
}

// Reading ahead. When the fields are far larger than the last-level cache,
// every row a sweep starts on comes from memory, a dozen streams at once, more
// than the processor's own prefetching keeps in flight from one core. The
// column loop then runs in blocks, and before each block the thread asks for
// the cache lines of those streams a fixed distance further along the row.
// On fields that fit in the cache this only costs time, so there a row is one
// block and nothing is asked for. A prefetch changes no value.
constexpr int bloco_de_colunas = 64;      // one block: 4 cache lines of floats
constexpr int distancia_adiante = 128;    // columns ahead (8 cache lines)
constexpr int floats_por_linha_de_cache = 16;

// The last-level cache one core sees: 32 MB, that of one core complex of a
// current server processor. (The size the system reports may be the sum over
// every core complex, which no single core can use.)
constexpr long long bytes_de_cache = 32LL << 20;

// Columns per block of the sweeps: the whole row when the fields of a step
// (about 16 padded grids) fit in the last-level cache, otherwise a block that
// is read ahead.
int colunas_por_bloco(int nxb, int nzb) {
    const long long bytes = 16LL * 4 * nxb * nzb;
    return bytes > bytes_de_cache ? bloco_de_colunas : (nxb > 0 ? nxb : 1);
}

// End of the block of columns that starts at j0.
inline int fim_do_bloco(int j0, int largura, int jfim) {
    return jfim - j0 > largura ? j0 + largura : jfim;
}

// Asks for the lines that the block j0 .. j1-1 will need a fixed distance
// further along the row: of the rows read from memory (lidas) for reading,
// of the rows written (escritas) for writing. Forced inline: called as a
// function, with its lists built in memory, it cost the sweeps some 10 %.
__attribute__((always_inline)) inline void antecipa_bloco(int j0, int j1, int jfim, std::initializer_list<const float*> lidas,
                           std::initializer_list<const float*> escritas) {
    const int a0 = j0 + distancia_adiante;
    const int a1 = j1 + distancia_adiante < jfim ? j1 + distancia_adiante : jfim;
    for (const float* linha : lidas)
        for (int c = a0; c < a1; c += floats_por_linha_de_cache)
            __builtin_prefetch(linha + c, 0, 3);
    for (const float* linha : escritas)
        for (int c = a0; c < a1; c += floats_por_linha_de_cache)
            __builtin_prefetch(linha + c, 1, 3);
}

}  // namespace

// In both sweeps every row that a cell's differences reach is held in a local
// restrict pointer before the column loop: no store of the loop can then be
// taken for a change of a row pointer or of another grid's values, and the
// loop is vectorised across the columns. The cells of a row are independent
// (each writes only its own cell of grids whose neighbours the sweep does not
// read), which is what the simd loops state; every lane computes the same
// single-precision operations in the same order as one cell alone, so the
// values are those of a cell-by-cell loop, bit for bit.

void varredura_velocidades(int NXbord, int NZbord, float** sigma1, float** tao1, float** omega1,
                           float** u1, float** u2, float** v1, float** v2, const float* decaix,
                           const float* decaiz, float** iro, float** irom, float dtpordx,
                           float dtpordz, float c1, float c2, int chunk) {
    const int bloco = chunk < 2 ? 1 : chunk;
    const int jfim = NXbord - 2;
    const int largura = colunas_por_bloco(NXbord, NZbord);
    const bool adiante = largura < NXbord;
#pragma omp parallel for schedule(static, bloco)
    for (int i = 2; i < NZbord - 2; ++i) {
        const float dz = decaiz[i];
        const float* __restrict dxj = decaix;
        // sigma1 down the rows for u1 (Dr+), omega1 down the rows for v1 (Dr-).
        const float* __restrict sa = sigma1[i - 1];
        const float* __restrict sb = sigma1[i];
        const float* __restrict sc = sigma1[i + 1];
        const float* __restrict sd = sigma1[i + 2];
        const float* __restrict oa = omega1[i - 2];
        const float* __restrict ob = omega1[i - 1];
        const float* __restrict oc = omega1[i];
        const float* __restrict od = omega1[i + 1];
        const float* __restrict ta = tao1[i];
        const float* __restrict ir = iro[i];
        const float* __restrict irm = irom[i];
        float* __restrict u1i = u1[i];
        float* __restrict u2i = u2[i];
        float* __restrict v1i = v1[i];
        float* __restrict v2i = v2[i];
        for (int j0 = 2; j0 < jfim; j0 += largura) {
            const int j1 = fim_do_bloco(j0, largura, jfim);
            // The rows that enter this row's differences from memory.
            if (adiante) antecipa_bloco(j0, j1, jfim, {sd, od, ta, ir, irm}, {u1i, u2i, v1i, v2i});
#pragma omp simd
            for (int j = j0; j < j1; ++j) {
                // v1, half a column left: omega1 down the rows, tao1 along the columns.
                float nv = ((diferenca(oa[j], ob[j], oc[j], od[j], c1, c2) * dtpordx +
                             diferenca(ta[j - 2], ta[j - 1], ta[j], ta[j + 1], c1, c2) * dtpordz) *
                            irm[j]) +
                           v1i[j];
                nv = (nv * dz) * dxj[j];
                v1i[j] = nv;
                v2i[j] = v2i[j] + nv;
                // u1, half a row down: sigma1 down the rows, omega1 along the columns.
                float nu = ((diferenca(sa[j], sb[j], sc[j], sd[j], c1, c2) * dtpordx +
                             diferenca(oc[j - 1], oc[j], oc[j + 1], oc[j + 2], c1, c2) * dtpordz) *
                            ir[j]) +
                           u1i[j];
                nu = (nu * dz) * dxj[j];
                u1i[j] = nu;
                u2i[j] = u2i[j] + nu;
            }
        }
    }
}

void varredura_tensoes(int NXbord, int NZbord, float** sigma1, float** tao1, float** omega1,
                       float** phidro, float** u1, float** u2, float** v1, float** v2,
                       const float* decaix, const float* decaiz, float dtpordx, float dtpordz,
                       float umsobredx, float c1, float c2, int chunk) {
    const int bloco = chunk < 2 ? 1 : chunk;
    const int jfim = NXbord - 2;
    const int largura = colunas_por_bloco(NXbord, NZbord);
    const bool adiante = largura < NXbord;
#pragma omp parallel for schedule(static, bloco)
    for (int i = 2; i < NZbord - 2; ++i) {
        const float dz = decaiz[i];
        const float* __restrict dxj = decaix;
        // u1 and u2 down the rows (Dr-), v1 down the rows (Dr+).
        const float* __restrict ua = u1[i - 2];
        const float* __restrict ub = u1[i - 1];
        const float* __restrict uc = u1[i];
        const float* __restrict ud = u1[i + 1];
        const float* __restrict wa = u2[i - 2];
        const float* __restrict wb = u2[i - 1];
        const float* __restrict wc = u2[i];
        const float* __restrict wd = u2[i + 1];
        const float* __restrict va = v1[i - 1];
        const float* __restrict vb = v1[i];
        const float* __restrict vc = v1[i + 1];
        const float* __restrict vd = v1[i + 2];
        const float* __restrict v2i = v2[i];
        const float* __restrict mij = MIj[i];
        const float* __restrict li = L[i];
        const float* __restrict l2m = Lmais2M[i];
        float* __restrict om = omega1[i];
        float* __restrict ta = tao1[i];
        float* __restrict si = sigma1[i];
        float* __restrict ph = phidro[i];
        for (int j0 = 2; j0 < jfim; j0 += largura) {
            const int j1 = fim_do_bloco(j0, largura, jfim);
            // The rows that enter this row's differences from memory.
            if (adiante)
                antecipa_bloco(j0, j1, jfim, {ud, wd, vd, v2i, mij, li, l2m}, {om, ta, si, ph});
#pragma omp simd
            for (int j = j0; j < j1; ++j) {
                // Shear stress at the corner: mu (u1 along the columns + v1 down the rows).
                float w = ((diferenca(uc[j - 2], uc[j - 1], uc[j], uc[j + 1], c1, c2) * dtpordz +
                            diferenca(va[j], vb[j], vc[j], vd[j], c1, c2) * dtpordx) *
                           mij[j]) +
                          om[j];
                om[j] = (w * dz) * dxj[j];
                // Normal stresses at the node.
                const float a = diferenca(vb[j - 1], vb[j], vb[j + 1], vb[j + 2], c1, c2);
                const float b = diferenca(ua[j], ub[j], uc[j], ud[j], c1, c2);
                float t = (((dtpordz * l2m[j]) * a) + ta[j]) + ((dtpordx * li[j]) * b);
                float s = (((l2m[j] * dtpordx) * b) + si[j]) + ((li[j] * dtpordz) * a);
                ta[j] = (t * dz) * dxj[j];
                si[j] = (s * dz) * dxj[j];
                // Divergence of the summed velocities over the spacing.
                const float p =
                    diferenca(wa[j], wb[j], wc[j], wd[j], c1, c2) * umsobredx +
                    diferenca(v2i[j - 1], v2i[j], v2i[j + 1], v2i[j + 2], c1, c2) * umsobredx;
                ph[j] = (p * dz) * dxj[j];
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Time loop
// ---------------------------------------------------------------------------

// Steps n = -halfNam .. NT-halfNam-1; step n injects row n+halfNam of the
// wavelet table. The pre-roll (negative steps) stores no seismogram sample and
// takes no snapshot. Everything but the two sweeps runs on the initial thread.
void mod_sulv2(int& NXbord, int& NZbord, int& NT, int& /*Nam*/, int& halfNam, int& n_fonte,
               SOURCE* fonteb, int& nbord, float& dx, float& dt, int& /*izg*/, float& /*vpmax*/,
               float** sigma1, float** tao1, float** omega1, float** phidro, float** u1,
               float** u2, float** v1, float** v2, float* decaix, float* decaiz, float** iro,
               float** irom, float& dtpordx, float& dtpordz, int& wvlt, float** fonteareal,
               float& c1, float& c2, float** amp1, int& n_rec, REC* recb, float** tt, int isnap) {
    if (NT <= 0) return;
    const float umsobredx = 1.0f / dx;
    const int ultimo = NT - halfNam;
    // Whether a value that is not finite has been seen in an output yet: the
    // first one is warned of, once.
    bool nao_finito = false;

    for (int n = -halfNam; n < ultimo; ++n) {
        std::cout << " Passo " << n << " de " << ultimo << std::endl;
        confere_console();

        for (int s = 0; s < n_fonte; ++s) {
            const int r = fonteb[s].iz + nbord;
            const int c = fonteb[s].ix + nbord;
            const float w = fonteb[s].amp * fonteareal[n + halfNam][s];
            if (wvlt == 4) {
                sigma1[r][c] = w;
                tao1[r][c] = w;
            } else {
                sigma1[r][c] = sigma1[r][c] + w;
                tao1[r][c] = tao1[r][c] + w;
            }
        }

        varredura_velocidades(NXbord, NZbord, sigma1, tao1, omega1, u1, u2, v1, v2, decaix,
                              decaiz, iro, irom, dtpordx, dtpordz, c1, c2, chunk);
        varredura_tensoes(NXbord, NZbord, sigma1, tao1, omega1, phidro, u1, u2, v1, v2, decaix,
                          decaiz, dtpordx, dtpordz, umsobredx, c1, c2, chunk);

        // Peak-time map: time of the strictly largest |sigma1| so far. The
        // running largest m = (amp1 > a ? amp1 : a) differs from amp1 only
        // when amp1 >= a fails (a larger, or either value NaN), so only then
        // is amp1 stored, and the time only when a > amp1: a cell whose peak
        // stands is not written at all, and the loop vectorises with masked
        // stores. The same pass notes whether any |sigma1| of the row is NaN
        // or infinite: an integer OR that the compiler keeps in a register (a
        // reduction declared to an omp simd loop went through memory and cost
        // the time loop a few per cent), so the check does not show in the
        // loop's time.
        if (NZbord > 4 && NXbord > 4) {
            const float tempo = dt * static_cast<float>(n);
            const int jfim = NXbord - 2;
            for (int i = 2; i < NZbord - 2; ++i) {
                const float* __restrict si = sigma1[i];
                float* __restrict am = amp1[i];
                float* __restrict ti = tt[i];
                int infinitos = 0;
                for (int j = 2; j < jfim; ++j) {
                    const float a = std::fabs(si[j]);
                    const float velho = am[j];
                    if (a > velho) ti[j] = tempo;
                    if (!(velho >= a)) am[j] = a;
                    infinitos |= !(a <= FLT_MAX);
                }
                if (infinitos != 0 && !nao_finito) {
                    nao_finito = true;
                    int j = 2;
                    while (std::isfinite(si[j])) ++j;
                    std::ostringstream onde;
                    onde << "\"matriztt.bin\" (sigma1, de que saem os tempos de pico, vale "
                         << si[j] << " na linha " << i << ", coluna " << j
                         << " da grade com borda)";
                    avisa_nao_finito(n, onde.str());
                }
            }
        }

        if (n >= 0) {
            for (int r = 0; r < n_rec; ++r)
                sismog[n][r] = phidro[recb[r].iz + nbord][recb[r].ix + nbord];
            for (int r = 0; r < n_rec && !nao_finito; ++r)
                if (!std::isfinite(sismog[n][r])) {
                    nao_finito = true;
                    std::ostringstream onde;
                    onde << "\"sismog.bin\" (o receptor " << r + 1 << " registra "
                         << sismog[n][r] << ")";
                    avisa_nao_finito(n, onde.str());
                }
        }

        if (passo_com_snapshot(n, isnap, NT)) {
            int linha = -1, coluna = -1;
            escreve_snapshot(n, NXbord, NZbord, phidro, linha, coluna);
            if (linha >= 0 && !nao_finito) {
                nao_finito = true;
                std::ostringstream onde;
                onde << "\"" << bb << "\" (phidro vale " << phidro[linha][coluna] << " na linha "
                     << linha << ", coluna " << coluna << " da grade com borda)";
                avisa_nao_finito(n, onde.str());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Input files
// ---------------------------------------------------------------------------

// "parsulv.txt": twelve numbers and the velocity-file name, separated by any
// whitespace. A missing or unreadable file, a missing field or a field that is
// not wholly a number of its type stops the run, naming the field.
void le_parametros() {
    const char* const arquivo = "parsulv.txt";
    static const char* const rotulos[13] = {
        "NX (numero de amostras em X)",       "NZ (numero de amostras em Z)",
        "grid (dimensao do grid)",            "NT (numero de passos)",
        "Nam (numero de amostras do pulso)",  "v (frequencia dominante do pulso)",
        "isnapshot (intervalo de snapshots)", "nbord (largura da borda)",
        "varalfa (decaimento das bordas)",    "dt (amostragem temporal)",
        "subdt (subamostragem do sismograma)", "wvlt (opcao de pulso)",
        "filevp (nome do arquivo de velocidades)"};
    int* const inteiros[13] = {&NX,  &NZ,      nullptr, &NT,     &Nam,    nullptr, &isnapshot,
                               &nbord, nullptr, nullptr, &subdt, &wvlt, nullptr};
    float* const reais[13] = {nullptr, nullptr, &grid,   nullptr, nullptr, &v,     nullptr,
                              nullptr, &varalfa, &dt,    nullptr, nullptr, nullptr};
    std::ifstream in;
    abre_texto(in, arquivo, true);
    std::string campo;
    for (int k = 0; k < 13; ++k) {
        Campo c;
        if (inteiros[k])
            c = extrai(in, arquivo, *inteiros[k], campo);
        else if (reais[k])
            c = extrai(in, arquivo, *reais[k], campo);
        else
            c = proximo_campo(in, arquivo, campo) ? Campo::ok : Campo::ausente;
        if (c == Campo::ok) continue;
        std::string m = "\"parsulv.txt\": campo " + std::to_string(k + 1) + ", " + rotulos[k] + ": ";
        if (c == Campo::ausente)
            m += "o arquivo termina antes dele (esperados 13 campos, encontrados " +
                 std::to_string(k) + ")";
        else
            m += defeito(c, campo, inteiros[k] != nullptr);
        falha(m);
    }
    // The name is held in a string while read; borda keeps it in a buffer of
    // 100 characters, so a longer name is refused here.
    if (campo.size() >= sizeof name)
        falha("\"parsulv.txt\": campo 13, " + std::string(rotulos[12]) + ": nome com " +
              tamanho_do_campo(campo) + " (maximo " +
              std::to_string(sizeof name - 1) + ")");
    std::strcpy(filevp, campo.c_str());
}

// Limits the run needs; a value outside them stops the run before anything is
// allocated.
void confere_parametros() {
    std::ostringstream m;
    m << "\"parsulv.txt\": ";
    if (NX < 1)
        m << "NX (numero de amostras em X) deve ser pelo menos 1; lido " << NX;
    else if (NZ < 1)
        m << "NZ (numero de amostras em Z) deve ser pelo menos 1; lido " << NZ;
    else if (!(grid > 0.0f))
        m << "grid (dimensao do grid) deve ser maior que zero; lido " << grid;
    else if (NT < 0)
        m << "NT (numero de passos) nao pode ser negativo; lido " << NT;
    else if (Nam < 0 || Nam > NT)
        m << "Nam (amostras do pulso) deve estar entre 0 e NT = " << NT << "; lido " << Nam;
    else if (nbord < 0)
        m << "nbord (largura da borda) nao pode ser negativo; lido " << nbord;
    else if (!(dt > 0.0f))
        m << "dt (amostragem temporal) deve ser maior que zero; lido " << dt;
    else if (static_cast<long long>(NX) + 2LL * nbord > INT_MAX ||
             static_cast<long long>(NZ) + 2LL * nbord > INT_MAX)
        m << "NX, NZ e nbord dao uma grade com borda grande demais (NX + 2*nbord = "
          << static_cast<long long>(NX) + 2LL * nbord
          << ", NZ + 2*nbord = " << static_cast<long long>(NZ) + 2LL * nbord << ")";
    else
        return;
    falha(m.str());
}

// "arqfonte.txt": the number of sources, then ix, iz, spare_i, amp, delay per
// source. A missing file means no sources. Every source's padded cell must lie
// inside the padded grid.
void le_fontes() {
    static const char* const nomes[5] = {"ix", "iz", "spare_i", "amp", "delay"};
    const std::vector<Registro> lista =
        le_lista("arqfonte.txt", "fonte", "fontes", nomes, "a modelagem segue sem fontes");
    n_fonte = static_cast<int>(lista.size());
    fonteb = new SOURCE[n_fonte]();
    for (int s = 0; s < n_fonte; ++s) {
        const Registro& r = lista[s];
        fonteb[s] = {r.inteiros[0], r.inteiros[1], r.inteiros[2], r.reais[0], r.reais[1]};
        confere_posicao("arqfonte.txt", "fonte", s, fonteb[s].ix, fonteb[s].iz);
    }
}

// Wavelet table: column s holds source s's wavelet in rows 0 .. Nam-1 and
// zeros below. The buffer is refilled for every source; amp is applied at
// injection, not here.
void monta_fonteareal() {
    fonteareal = aloca_grade(NT, n_fonte);
    for (int s = 0; s < n_fonte; ++s) {
        if (wvlt == 5)
            op.fonte_seno(Nam, v, dt, f);
        else
            op.rickerdelay(Nam, v, dt, f, fonteb[s].delay);
        for (int t = 0; t < Nam; ++t) fonteareal[t][s] = f[t];
        // A source that injects nothing is not warned of a cut wavelet too.
        if (!confere_injecao_nula(s) && wvlt != 5) confere_pulso_cortado(s, f, 2 * (Nam / 2));
    }
    for (int s = 0; s < n_fonte; ++s)
        for (int t = Nam; t < NT; ++t) fonteareal[t][s] = 0.0f;
}

// "arqreceiver.txt": the number of receivers, then ix, iz, spare_i, spare_a,
// spare_b per receiver. A missing file means no receivers. Every receiver's
// padded cell must lie inside the padded grid.
void le_receptores() {
    static const char* const nomes[5] = {"ix", "iz", "spare_i", "spare_a", "spare_b"};
    const std::vector<Registro> lista =
        le_lista("arqreceiver.txt", "receptor", "receptores", nomes,
                 "a modelagem segue sem receptores e \"sismog.bin\" fica vazio");
    n_rec = static_cast<int>(lista.size());
    recb = new REC[n_rec]();
    for (int k = 0; k < n_rec; ++k) {
        const Registro& r = lista[k];
        recb[k] = {r.inteiros[0], r.inteiros[1], r.inteiros[2], r.reais[0], r.reais[1]};
        confere_posicao("arqreceiver.txt", "receptor", k, recb[k].ix, recb[k].iz);
    }
}

// ---------------------------------------------------------------------------
// The job
// ---------------------------------------------------------------------------

int main(int, char**) {
    // Flush denormal results to zero and read denormal operands as zero (MXCSR
    // bits 15 and 6), before any worker thread exists: the threads inherit it.
    _mm_setcsr(_mm_getcsr() | 0x8040);

    try {
        std::cout << "\n\n MODELAGEM ACUSTICA COM ALGORITMO ELASTICO PARA PROPAGACAO DE ONDAS\n";
        std::cout << "\n\n\n\n\n\n";

        le_parametros();
        confere_parametros();

        std::cout << "\nNumero de amostras em X:\t" << NX;
        std::cout << "\nNumero de amostras em Z:\t" << NZ;
        std::cout << "\nDimensao do grid (m):\t" << grid;
        std::cout << "\nNumero de passos no snapshot:\t" << NT;
        std::cout << "\nNumero de amostras do pulso:\t" << Nam;
        std::cout << "\nFrequencia dominante do pulso de entrada(calculado):\t" << v;
        std::cout << "\nisnapshot=intervalo de snapshots (output):\t" << isnapshot;
        std::cout << "\nbord=numero de amostras na borda de atenuacao:\t" << nbord;
        std::cout << "\nalfa=parametro de decaimento das bordas:\t" << varalfa;
        std::cout << "\nAmostragem temporal (dt):\t" << dt;
        std::cout << "\nSubamostragem temporal para o sismograma (subdt):\t" << subdt;
        switch (wvlt) {
            case 1: std::cout << "\nPulso de entrada: Ricker opcao \t" << wvlt << std::endl; break;
            case 2: std::cout << "\nPulso de entrada: Cunha opcao \t" << wvlt << std::endl; break;
            case 3: std::cout << "\nPulso de entrada: Externo opcao \t" << wvlt << std::endl; break;
            case 4:
                std::cout << "\nPulso de entrada: Ricker nao aditiva \t" << wvlt << std::endl;
                break;
            case 5: std::cout << "\nPulso de entrada: Senoidal\t" << wvlt << std::endl; break;
            default: break;
        }
        confere_console();
        std::cout << "\nArquivo de VP: " << filevp;

        NZbord = NZ + 2 * nbord;
        NXbord = NX + 2 * nbord;
        isnap = isnapshot;
        dtpordx = dt / grid;
        dtpordz = dt / grid;
        halfNam = Nam / 2;

        // The source and receiver files are read and checked before anything
        // large is allocated; their counts are logged at their usual places.
        le_fontes();
        le_receptores();
        confere_memoria();

        var1 = aloca_grade(NZbord, NXbord);
        vp = aloca_grade(NZbord, NXbord);
        vs = aloca_grade(NZbord, NXbord);
        ro = aloca_grade(NZbord, NXbord);
        // A row of the seismogram holds every receiver, even beyond NXbord.
        sismog = aloca_grade(NT, colunas_sismog());

        std::cout << "\nGerando borda de absorcao.\n";
        borda(NX, NZ, nbord, filevp, vp);

        vpmax = vmax;
        vsmin = 0.0f;
        for (i = 0; i < NZbord; ++i)
            for (j = 0; j < NXbord; ++j) {
                vs[i][j] = vp[i][j] * 0.6f;
                ro[i][j] = 1000.0f;
            }
        libera_grade(var1, NZbord);
        var1 = nullptr;

        std::cout << "\nArquivo de Vp lido\n";
        std::cout << "\n\n Vpmax=\t" << vpmax << " m/s";
        std::cout << "\n Vsmin=\t" << vsmin << " m/s\n";

        Lmais2M = aloca_grade(NZbord, NXbord);
        irom = aloca_grade(NZbord, NXbord);
        iro = aloca_grade(NZbord, NXbord);
        iroom = aloca_grade(NZbord, NXbord);
        iromo = aloca_grade(NZbord, NXbord);
        vpm = aloca_grade(NZbord, NXbord);
        vsm = aloca_grade(NZbord, NXbord);
        vsmj = aloca_grade(NZbord, NXbord);
        L = aloca_grade(NZbord, NXbord);
        MI = aloca_grade(NZbord, NXbord);
        MIj = aloca_grade(NZbord, NXbord);
        u1 = aloca_grade(NZbord, NXbord);
        v1 = aloca_grade(NZbord, NXbord);
        u2 = aloca_grade(NZbord, NXbord);
        v2 = aloca_grade(NZbord, NXbord);
        sigma1 = aloca_grade(NZbord, NXbord);
        tao1 = aloca_grade(NZbord, NXbord);
        omega1 = aloca_grade(NZbord, NXbord);
        phidro = aloca_grade(NZbord, NXbord);
        tt = aloca_grade(NZbord, NXbord);
        tt2 = aloca_grade(NZbord, NXbord);
        amp1 = aloca_grade(NZbord, NXbord);
        decaix = new float[NXbord]();
        decaiz = new float[NZbord]();

        grid_auxiliar();
        std::cout << "\nGrid deslocado calculado\n";

        op.decaimento(NX, NZ, nbord, varalfa, decaix, decaiz);
        std::cout << "\nBorda de amortecimento calculada\n";

        dx = grid;
        f = new float[Nam]();

        std::cout << "\n Numero de fontes sismicas....... " << n_fonte << std::endl;
        confere_console();
        monta_fonteareal();
        std::cout << "\n Numero de receptores ....... " << n_rec << std::endl;
        confere_console();

        confere_saidas();
        avisa_sem_passos();
        avisa_posicoes_fora_do_interior();
        confere_estabilidade();
        std::cout << "calculando os vetores u e v(aguarde)\n";
        mod_sulv2(NXbord, NZbord, NT, Nam, halfNam, n_fonte, fonteb, nbord, dx, dt, izg, vpmax,
                  sigma1, tao1, omega1, phidro, u1, u2, v1, v2, decaix, decaiz, iro, irom,
                  dtpordx, dtpordz, wvlt, fonteareal, c1, c2, amp1, n_rec, recb, tt, isnap);

        NTSISMO = NT - halfNam;
        for (x = 0; x < NX; ++x)
            for (i = 0; i < NZ; ++i) tt2[i][x] = tt[i + nbord][x + nbord];
        escreve_saida(NX, NZ, tt2, "matriztt.bin");

        std::cout << " Escrevendo sismograma " << std::endl;
        confere_console();
        escreve_saida(n_rec, NTSISMO, sismog, "sismog.bin");

        std::cout << std::endl;
        std::cout << "Campo de ondas gerado" << std::endl;
        std::cout << "\n\n fim\n";
        std::cout.flush();
        confere_console();
    } catch (const std::bad_alloc&) {
        std::ostringstream m;
        m << "memoria insuficiente: uma alocacao falhou";
        if (NXbord > 0)  // the sizes are known once the parameters are checked
            m << " (grade com borda de " << NZbord << " x " << NXbord << " celulas, NT = " << NT
              << ", " << n_fonte << " fontes, " << n_rec << " receptores)";
        else
            m << " ao ler os arquivos de entrada";
        falha(m.str());
    }
    return 0;
}
