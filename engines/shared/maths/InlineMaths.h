#pragma once

// The maths functions for one value, inlined: the same kernels as the array routines run on one
// lane, so kyvmaths::sin (x) has the bits kyvmaths::sin (&x, &y, 1) gives. The including file must
// be compiled without floating-point contraction (the kyv_maths target passes that on).

#include "MathsKernels.h"
#include "engines/shared/lanes/ScalarLanes.h"

namespace kyvmaths
{

#define KYV_MATHS_INLINE(name)                                                                                    \
    inline double name (double x) noexcept { return kernels::name (lanes::ScalarDoubles (x)).v; }                 \
    inline float name (float x) noexcept { return kernels::floats::name (lanes::ScalarFloats (x)).v; }
KYV_MATHS_INLINE (sin)
KYV_MATHS_INLINE (cos)
KYV_MATHS_INLINE (tan)
KYV_MATHS_INLINE (exp)
KYV_MATHS_INLINE (exp2)
KYV_MATHS_INLINE (expm1)
KYV_MATHS_INLINE (log)
KYV_MATHS_INLINE (log2)
KYV_MATHS_INLINE (tanh)
KYV_MATHS_INLINE (asin)
KYV_MATHS_INLINE (atan)
#undef KYV_MATHS_INLINE

inline double pow (double x, double y) noexcept { return kernels::pow (lanes::ScalarDoubles (x), lanes::ScalarDoubles (y)).v; }
inline float pow (float x, float y) noexcept
{
    return kernels::floats::pow (lanes::ScalarFloats (x), lanes::ScalarFloats (y)).v;
}

} // namespace kyvmaths
