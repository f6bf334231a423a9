// Two-dimensional elastic modelling program (being built).
#include <cstdio>
int main() {
    std::fprintf(stderr, "sulv2d_p2: ainda nao implementado\n");
    return 1;
}
