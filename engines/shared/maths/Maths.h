#pragma once

// Our own maths functions, one implementation for every platform and vector width: the same
// input gives the same bits on Linux, Windows and ARM64, in the plain build and in every lane.
// Each result is within 1 ulp of the correctly rounded one over the ranges the engines use
// (see the README's maths section for the bounds and how they are checked).
//
// The array routines dispatch to the widest backend the processor has (chosen once); they
// allocate nothing and lock nothing, and in and out may be the same array. The inline single
// value forms are in InlineMaths.h.

namespace kyvmaths
{

#define KYV_MATHS_DECLARE(name)                                  \
    void name (const double* in, double* out, int count) noexcept; \
    void name (const float* in, float* out, int count) noexcept;
KYV_MATHS_DECLARE (sin)
KYV_MATHS_DECLARE (cos)
KYV_MATHS_DECLARE (tan)
KYV_MATHS_DECLARE (exp)
KYV_MATHS_DECLARE (exp2)
KYV_MATHS_DECLARE (expm1)
KYV_MATHS_DECLARE (log)
KYV_MATHS_DECLARE (log2)
KYV_MATHS_DECLARE (tanh)
KYV_MATHS_DECLARE (asin)
KYV_MATHS_DECLARE (atan)
#undef KYV_MATHS_DECLARE
void pow (const double* x, const double* y, double* out, int count) noexcept;
void pow (const float* x, const float* y, float* out, int count) noexcept;

enum class Backend
{
    scalar,
    sse2,
    avx2,
    avx512,
    neon
};

inline constexpr Backend allBackends[] = { Backend::scalar, Backend::sse2, Backend::avx2, Backend::avx512, Backend::neon };

const char* backendName (Backend) noexcept;
bool backendAvailable (Backend) noexcept; // built in and supported by this processor
Backend activeBackend() noexcept;

// For tests, benchmarks and the cross-platform check: every backend gives the same bits, so this
// changes only the speed. False (and nothing changed) when the backend is not available. Not for
// the audio path: call it while nothing else calls the routines.
bool useBackend (Backend) noexcept;

} // namespace kyvmaths
