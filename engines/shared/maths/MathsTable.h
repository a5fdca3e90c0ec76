#pragma once

// The array routines of one backend: every function for doubles and for floats (floats are
// widened to doubles, computed with the shorter float kernels and rounded once).

namespace kyvmaths
{

#define KYV_MATHS_UNARY_FUNCTIONS(X) X (sin) X (cos) X (tan) X (exp) X (exp2) X (expm1) X (log) X (log2) X (tanh) X (asin) X (atan)

struct MathsTable
{
#define KYV_MATHS_TABLE_ENTRY(name)                        \
    void (*name##Doubles) (const double*, double*, int) noexcept; \
    void (*name##Floats) (const float*, float*, int) noexcept;
    KYV_MATHS_UNARY_FUNCTIONS (KYV_MATHS_TABLE_ENTRY)
#undef KYV_MATHS_TABLE_ENTRY
    void (*powDoubles) (const double*, const double*, double*, int) noexcept;
    void (*powFloats) (const float*, const float*, float*, int) noexcept;
};

// Each is defined in its backend's own translation unit; the wider ones are null where the build
// does not include them (another architecture).
const MathsTable* scalarMathsTable() noexcept;
const MathsTable* sse2MathsTable() noexcept;
const MathsTable* avx2MathsTable() noexcept;
const MathsTable* avx512MathsTable() noexcept;
const MathsTable* neonMathsTable() noexcept;

} // namespace kyvmaths
