// Helpers shared by the library's own source files. Not part of the library's
// interface: only lib/*.cpp include this header.
#ifndef SULV2D_LIB_INTERNO_H
#define SULV2D_LIB_INTERNO_H

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace interno {

// pi as the library uses it: 4*atan(1) in double, stored as single.
inline float pi_simples() { return static_cast<float>(4.0 * std::atan(1.0)); }

// ---------------------------------------------------------------------------
// Float-to-integer conversions. Two rules are shared; the others stay with
// the routine they serve, each with its own comment on how it differs.

// Validity-checking truncation: when v lies in [-2^31, 2^31), i.e. it is a
// finite number whose truncation toward zero fits an int, i receives that
// truncation and the answer is true. NaN, infinities and every other value
// give false and leave i as it was. Callers that accept only part of that
// range (a non-negative grid index, say) test their own bound first.
inline bool trunca_int(float v, int& i) {
    // The NaN test is implied: every comparison with NaN is false.
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return false;
    i = static_cast<int>(v);
    return true;
}

// Saturating truncation toward zero into [menor, maior]: NaN gives 0, a value
// at or beyond the single-precision image of a bound gives that bound, any
// other value its truncation. The bounds must be such that every float
// strictly between their images truncates to a value of T (true for the int
// range and for any bound below 2^63 in magnitude held in 64 bits).
template <class T>
inline T trunca_saturada(float q, T menor, T maior) {
    if (std::isnan(q)) return 0;
    if (q >= static_cast<float>(maior)) return maior;
    if (q <= static_cast<float>(menor)) return menor;
    return static_cast<T>(q);
}

// ---------------------------------------------------------------------------
// Work grids.

// A work grid owned by one call: nlin rows by ncol columns, all zero, every
// row its own block behind the row pointers, freed when the grid goes out of
// scope. A non-positive size gives an empty grid (no row, or rows of no
// column), never a negative allocation size.
class GradeTrabalho {
public:
    GradeTrabalho(long long nlin, long long ncol) {
        const std::size_t nl = static_cast<std::size_t>(nlin > 0 ? nlin : 0);
        const std::size_t nc = static_cast<std::size_t>(ncol > 0 ? ncol : 0);
        dono_.reserve(nl);
        linhas.reserve(nl);
        for (std::size_t i = 0; i < nl; ++i) {
            dono_.emplace_back(new float[nc]());
            linhas.push_back(dono_.back().get());
        }
    }
    GradeTrabalho(const GradeTrabalho&) = delete;
    GradeTrabalho& operator=(const GradeTrabalho&) = delete;
    float** g() { return linhas.data(); }

    std::vector<float*> linhas;

private:
    std::vector<std::unique_ptr<float[]>> dono_;
};

}  // namespace interno

#endif  // SULV2D_LIB_INTERNO_H
