#pragma once

// The array loops of one backend over its lane type L (floats widened to it and run through the
// float kernels): whole vectors straight from the arrays,
// the last part vector through a copy padded with a value every function takes. Included only by
// the backend translation units (MathsScalar.cpp, MathsSse2.cpp, ...).

#include "MathsKernels.h"
#include "MathsTable.h"

namespace kyvmaths::arrays
{

inline constexpr double padding = 0.5;

template <typename L, typename T, typename F>
inline void unary (const T* in, T* out, int n, F&& f) noexcept
{
    const auto loadAs = [] (const T* p) { if constexpr (sizeof (T) == 4) return L::loadFloats (p); else return L::load (p); };
    const auto storeAs = [] (T* p, L v) { if constexpr (sizeof (T) == 4) storeFloats (p, v); else store (p, v); };
    int i = 0;
    for (; i + L::width <= n; i += L::width)
        storeAs (out + i, f (loadAs (in + i)));
    if (i < n)
    {
        T a[L::width], r[L::width];
        for (int k = 0; k < L::width; ++k)
            a[k] = i + k < n ? in[i + k] : static_cast<T> (padding);
        storeAs (r, f (loadAs (a)));
        for (int k = 0; i + k < n; ++k)
            out[i + k] = r[k];
    }
}

template <typename L, typename T>
inline void binaryPow (const T* x, const T* y, T* out, int n) noexcept
{
    const auto loadAs = [] (const T* p) { if constexpr (sizeof (T) == 4) return L::loadFloats (p); else return L::load (p); };
    const auto storeAs = [] (T* p, L v) { if constexpr (sizeof (T) == 4) storeFloats (p, v); else store (p, v); };
    const auto powOf = [] (L a, L b) { if constexpr (sizeof (T) == 4) return kernels::forFloat::pow (a, b); else return kernels::pow (a, b); };
    int i = 0;
    for (; i + L::width <= n; i += L::width)
        storeAs (out + i, powOf (loadAs (x + i), loadAs (y + i)));
    if (i < n)
    {
        T a[L::width], b[L::width], r[L::width];
        for (int k = 0; k < L::width; ++k)
        {
            a[k] = i + k < n ? x[i + k] : static_cast<T> (padding);
            b[k] = i + k < n ? y[i + k] : static_cast<T> (padding);
        }
        storeAs (r, powOf (loadAs (a), loadAs (b)));
        for (int k = 0; i + k < n; ++k)
            out[i + k] = r[k];
    }
}

template <typename L>
struct Routines
{
#define KYV_MATHS_ROUTINE(name)                                                                                          \
    static void name##Doubles (const double* in, double* out, int n) noexcept { unary<L> (in, out, n, [] (L v) { return kernels::name (v); }); } \
    static void name##Floats (const float* in, float* out, int n) noexcept { unary<L> (in, out, n, [] (L v) { return kernels::forFloat::name (v); }); }
    KYV_MATHS_UNARY_FUNCTIONS (KYV_MATHS_ROUTINE)
#undef KYV_MATHS_ROUTINE
    static void powDoubles (const double* x, const double* y, double* out, int n) noexcept { binaryPow<L> (x, y, out, n); }
    static void powFloats (const float* x, const float* y, float* out, int n) noexcept { binaryPow<L> (x, y, out, n); }

    static constexpr MathsTable table {
#define KYV_MATHS_TABLE_VALUE(name) &name##Doubles, &name##Floats,
        KYV_MATHS_UNARY_FUNCTIONS (KYV_MATHS_TABLE_VALUE)
#undef KYV_MATHS_TABLE_VALUE
        &powDoubles, &powFloats
    };
};

} // namespace kyvmaths::arrays
