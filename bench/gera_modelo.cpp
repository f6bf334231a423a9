// Writes a velocity file for the benchmark: nx columns by nz rows of a
// two-layer model (2000 m/s over 3000 m/s), in the grid-file layout.
//   gera_modelo nx nz path
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "uso: gera_modelo nx nz arquivo\n");
        return 1;
    }
    const long nx = std::atol(argv[1]), nz = std::atol(argv[2]);
    FILE* f = std::fopen(argv[3], "wb");
    if (!f) {
        std::perror(argv[3]);
        return 1;
    }
    std::vector<float> coluna(nz);
    for (long r = 0; r < nz; ++r) coluna[r] = r < nz / 2 ? 2000.0f : 3000.0f;
    for (long c = 0; c < nx; ++c)
        if (std::fwrite(coluna.data(), 4, nz, f) != static_cast<size_t>(nz)) {
            std::perror(argv[3]);
            return 1;
        }
    return std::fclose(f) == 0 ? 0 : 1;
}
