#pragma once

// The functions under test, each with its standard-library reference and the argument ranges the
// engines use it over (with margin), shared by the accuracy tests, the exhaustive checker and the
// cross-platform hash.

#include "engines/shared/maths/Maths.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kyvmaths::testing
{

struct Range
{
    double lo, hi;
};

struct UnaryCase
{
    const char* name;
    void (*doubles) (const double*, double*, int) noexcept;
    void (*floats) (const float*, float*, int) noexcept;
    long double (*reference) (long double);
    double (*doubleReference) (double);
    std::vector<Range> ranges; // where the 1 ulp bound holds and is checked
};

inline const std::vector<UnaryCase>& unaryCases()
{
    using D = void (*) (const double*, double*, int) noexcept;
    using F = void (*) (const float*, float*, int) noexcept;
    static const std::vector<UnaryCase> cases {
        { "sin", static_cast<D> (kyvmaths::sin), static_cast<F> (kyvmaths::sin), [] (long double x) { return sinl (x); }, [] (double x) { return std::sin (x); }, { { -7.0, 7.0 }, { -1.0e4, 1.0e4 }, { -524287.0, 524287.0 }, { -1.0e300, 1.0e300 } } },
        { "cos", static_cast<D> (kyvmaths::cos), static_cast<F> (kyvmaths::cos), [] (long double x) { return cosl (x); }, [] (double x) { return std::cos (x); }, { { -7.0, 7.0 }, { -1.0e4, 1.0e4 }, { -524287.0, 524287.0 }, { -1.0e300, 1.0e300 } } },
        { "tan", static_cast<D> (kyvmaths::tan), static_cast<F> (kyvmaths::tan), [] (long double x) { return tanl (x); }, [] (double x) { return std::tan (x); }, { { 0.0, 1.5707963267948966 }, { -1.0e4, 1.0e4 }, { -1.0e300, 1.0e300 } } },
        { "exp", static_cast<D> (kyvmaths::exp), static_cast<F> (kyvmaths::exp), [] (long double x) { return expl (x); }, [] (double x) { return std::exp (x); }, { { -1.0, 1.0 }, { -745.0, 709.7 } } },
        { "exp2", static_cast<D> (kyvmaths::exp2), static_cast<F> (kyvmaths::exp2), [] (long double x) { return exp2l (x); }, [] (double x) { return std::exp2 (x); }, { { -2.0, 2.0 }, { -1074.0, 1023.9 } } },
        { "expm1", static_cast<D> (kyvmaths::expm1), static_cast<F> (kyvmaths::expm1), [] (long double x) { return expm1l (x); }, [] (double x) { return std::expm1 (x); }, { { -1.0, 1.0 }, { -50.0, 50.0 }, { -1.0e-6, 1.0e-6 } } },
        { "log", static_cast<D> (kyvmaths::log), static_cast<F> (kyvmaths::log), [] (long double x) { return logl (x); }, [] (double x) { return std::log (x); }, { { 0.5, 2.0 }, { 0.0, 1.0e300 } } },
        { "log2", static_cast<D> (kyvmaths::log2), static_cast<F> (kyvmaths::log2), [] (long double x) { return log2l (x); }, [] (double x) { return std::log2 (x); }, { { 0.5, 2.0 }, { 0.0, 1.0e300 } } },
        { "tanh", static_cast<D> (kyvmaths::tanh), static_cast<F> (kyvmaths::tanh), [] (long double x) { return tanhl (x); }, [] (double x) { return std::tanh (x); }, { { -1.0, 1.0 }, { -30.0, 30.0 } } },
        { "asin", static_cast<D> (kyvmaths::asin), static_cast<F> (kyvmaths::asin), [] (long double x) { return asinl (x); }, [] (double x) { return std::asin (x); }, { { -1.0, 1.0 }, { 0.4, 0.6 }, { 0.99, 1.0 } } },
        { "atan", static_cast<D> (kyvmaths::atan), static_cast<F> (kyvmaths::atan), [] (long double x) { return atanl (x); }, [] (double x) { return std::atan (x); }, { { -2.0, 2.0 }, { -1.0e12, 1.0e12 } } },
    };
    return cases;
}

// Order-preserving integer of a float or double: neighbours differ by 1, -0 and +0 by 0.
template <typename T>
inline std::int64_t orderedBits (T v)
{
    if constexpr (sizeof (T) == 8)
    {
        std::int64_t i;
        std::memcpy (&i, &v, 8);
        return i < 0 ? std::int64_t (0x8000000000000000ull) - i : i;
    }
    else
    {
        std::int32_t i;
        std::memcpy (&i, &v, 4);
        return i < 0 ? std::int64_t (INT32_MIN) - i : i;
    }
}

// Steps between two values of the same type (NaNs equal only to NaNs).
template <typename T>
inline std::int64_t stepsApart (T a, T b)
{
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b) ? 0 : INT64_MAX;
    const auto d = orderedBits (a) - orderedBits (b);
    return d < 0 ? -d : d;
}

// A fixed spread of n doubles over [lo, hi]: half even steps, half spread over the binades (so
// tiny and huge magnitudes get their share), from a fixed generator (same on every platform).
inline std::vector<double> spread (Range r, int n)
{
    std::vector<double> v;
    v.reserve (n + 2);
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < n / 2; ++i)
        v.push_back (r.lo + (r.hi - r.lo) * (static_cast<double> (i) / (n / 2)));
    const double top = std::fmax (std::fabs (r.lo), std::fabs (r.hi));
    for (int i = n / 2; i < n; ++i)
    {
        // A random double with magnitude at most top, kept when it falls inside the range.
        const double fraction = static_cast<double> (next() >> 11) * 0x1p-53;
        const int binades = 1 + static_cast<int> (next() % 64);
        double x = top * fraction * std::ldexp (1.0, -static_cast<int> (next() % binades));
        if (next() & 1)
            x = -x;
        if (x < r.lo || x > r.hi)
            x = r.lo + (r.hi - r.lo) * fraction;
        v.push_back (x);
    }
    v.push_back (r.lo);
    v.push_back (r.hi);
    return v;
}

} // namespace kyvmaths::testing
