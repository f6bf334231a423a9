// Grid, volume and vector files: layout on disk and round trips.
#include "LIBOP0.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> le_bytes(const std::string& path) {
    std::vector<unsigned char> b;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return b;
}

float float_em(const std::vector<unsigned char>& b, size_t pos) {
    float x;
    std::memcpy(&x, b.data() + 4 * pos, 4);
    return x;
}

}  // namespace

TEST(Arquivos, Grade2x3ColunaAposColuna) {
    operacao op;
    float l0[2] = {1, 4}, l1[2] = {2, 5}, l2[2] = {3, 6};
    float* g[3] = {l0, l1, l2};
    const std::string p = ::testing::TempDir() + "grade2x3.bin";
    op.escreve2df(2, 3, g, p.c_str());
    auto b = le_bytes(p);
    ASSERT_EQ(b.size(), 24u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(float_em(b, k), static_cast<float>(k + 1));
}
