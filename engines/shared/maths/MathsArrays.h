#pragma once

// The array loops of one backend over its double lane type L and its float lane type: whole vectors straight from the arrays,
// the last part vector through a copy padded with a value every function takes. Included only by
// the backend translation units (MathsScalar.cpp, MathsSse2.cpp, ...).

#include "MathsKernels.h"
#include "MathsTable.h"

namespace kyvmaths::arrays
{

inline constexpr double padding = 0.5;

// f over n values a vector V at a time (V holds T: a double or a float lane type).
template <typename V, typename T, typename F>
inline void unary (const T* in, T* out, int n, F&& f) noexcept
{
    int i = 0;
    for (; i + V::width <= n; i += V::width)
        store (out + i, f (V::load (in + i)));
    if (i < n)
    {
        T a[V::width], r[V::width];
        for (int k = 0; k < V::width; ++k)
            a[k] = i + k < n ? in[i + k] : static_cast<T> (padding);
        store (r, f (V::load (a)));
        for (int k = 0; i + k < n; ++k)
            out[i + k] = r[k];
    }
}

template <typename V, typename T, typename F>
inline void binary (const T* x, const T* y, T* out, int n, F&& f) noexcept
{
    int i = 0;
    for (; i + V::width <= n; i += V::width)
        store (out + i, f (V::load (x + i), V::load (y + i)));
    if (i < n)
    {
        T a[V::width], b[V::width], r[V::width];
        for (int k = 0; k < V::width; ++k)
        {
            a[k] = i + k < n ? x[i + k] : static_cast<T> (padding);
            b[k] = i + k < n ? y[i + k] : static_cast<T> (padding);
        }
        store (r, f (V::load (a), V::load (b)));
        for (int k = 0; i + k < n; ++k)
            out[i + k] = r[k];
    }
}

template <typename L>
struct Routines
{
    using F = typename L::Floats;
#define KYV_MATHS_ROUTINE(name)                                                                                          \
    static void name##Doubles (const double* in, double* out, int n) noexcept { unary<L> (in, out, n, [] (L v) { return kernels::name (v); }); } \
    static void name##Floats (const float* in, float* out, int n) noexcept { unary<F> (in, out, n, [] (F v) { return kernels::floats::name (v); }); }
    KYV_MATHS_UNARY_FUNCTIONS (KYV_MATHS_ROUTINE)
#undef KYV_MATHS_ROUTINE
    static void powDoubles (const double* x, const double* y, double* out, int n) noexcept { binary<L> (x, y, out, n, [] (L a, L b) { return kernels::pow (a, b); }); }
    static void powFloats (const float* x, const float* y, float* out, int n) noexcept { binary<F> (x, y, out, n, [] (F a, F b) { return kernels::floats::pow (a, b); }); }

    static constexpr MathsTable table {
#define KYV_MATHS_TABLE_VALUE(name) &name##Doubles, &name##Floats,
        KYV_MATHS_UNARY_FUNCTIONS (KYV_MATHS_TABLE_VALUE)
#undef KYV_MATHS_TABLE_VALUE
        &powDoubles, &powFloats
    };
};

} // namespace kyvmaths::arrays
