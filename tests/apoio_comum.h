// Helpers that the library tests and the program tests share: the bit
// pattern of a float, a capture of std::cout, and scratch folders.
#ifndef SULV2D_TESTES_APOIO_COMUM_H
#define SULV2D_TESTES_APOIO_COMUM_H

#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace apoio {

// The bit pattern of a float, to compare values exactly (NaNs and signed
// zeros included).
inline std::uint32_t bits(float x) {
    std::uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// Sends std::cout to a string while alive (the console lines of a routine).
class CapturaCout {
public:
    CapturaCout() : antigo_(std::cout.rdbuf(buf_.rdbuf())) {}
    ~CapturaCout() { std::cout.rdbuf(antigo_); }
    CapturaCout(const CapturaCout&) = delete;
    CapturaCout& operator=(const CapturaCout&) = delete;
    std::string texto() const { return buf_.str(); }

private:
    std::ostringstream buf_;
    std::streambuf* antigo_;
};

// A scratch folder of a test's own: made new, with a name no other run can
// take, under the temporary folder (TMPDIR when it is set, /tmp otherwise),
// and removed with everything in it when the object goes, whether the test
// passed or failed, so that no test writes a fixed name into a folder that
// other users or other runs share.
class Rascunho {
public:
    // A new folder under base; the temporary folder when base is empty.
    explicit Rascunho(const std::string& base = "") {
        const std::filesystem::path dentro =
            base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base);
        const std::string modelo = (dentro / "sulv2d_teste_XXXXXX").string();
        std::vector<char> nome(modelo.begin(), modelo.end());
        nome.push_back('\0');
        if (!::mkdtemp(nome.data()))
            throw std::runtime_error("cannot make a scratch folder " + modelo + ": " +
                                     std::strerror(errno));
        pasta_ = nome.data();
    }

    // A test may have taken the owner's rights away from a folder inside (to
    // show a folder that takes no new file, say): they are given back first,
    // so that the removal reaches everything.
    ~Rascunho() {
        devolve_direitos(pasta_);
        std::error_code e;
        std::filesystem::remove_all(pasta_, e);
    }

    Rascunho(const Rascunho&) = delete;
    Rascunho& operator=(const Rascunho&) = delete;

    const std::string& pasta() const { return pasta_; }
    std::string caminho(const std::string& nome) const { return pasta_ + "/" + nome; }

private:
    // Every folder below p, p included, readable, writable and enterable by
    // its owner; links are not followed.
    static void devolve_direitos(const std::filesystem::path& p) {
        namespace fs = std::filesystem;
        std::error_code e;
        if (!fs::is_directory(fs::symlink_status(p, e))) return;
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, e);
        for (fs::directory_iterator i(p, e), fim; !e && i != fim; i.increment(e))
            devolve_direitos(i->path());
    }

    std::string pasta_;
};

}  // namespace apoio

#endif  // SULV2D_TESTES_APOIO_COMUM_H
