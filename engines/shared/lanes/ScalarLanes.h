/*
 * Wraps one double, bool, 64-bit integer or float per object, so that templates written with lane
 * operators compile to ordinary scalar code. Values enter through load or a constructor, pass
 * through the operators and leave through store or v. Comparisons yield a mask, which select uses
 * to choose between two results already computed. bits and fromBits expose a double's integer
 * image for work on sign and exponent.
 */
#pragma once

// One double at a time: the lane type the inline maths and the plain build instantiate. Every
// operation is a single IEEE operation, so a kernel written over lanes gives these bits on every
// backend.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kyvmaths::lanes
{

struct ScalarFloats;

struct ScalarDoubles
{
    using Floats = ScalarFloats;
    static constexpr int width = 1;
    static ScalarDoubles load (const double* p) noexcept;
    double v;
    // Leaves v unset in a plain local, so write it before reading it.
    ScalarDoubles() = default;
    constexpr ScalarDoubles (double c) noexcept : v (c) {}
};
struct ScalarMask
{
    bool v;
};
struct ScalarBits
{
    std::uint64_t v;
};

inline ScalarDoubles ScalarDoubles::load (const double* p) noexcept { return { *p }; }
inline void store (double* p, ScalarDoubles a) noexcept { *p = a.v; }

inline ScalarDoubles operator+ (ScalarDoubles a, ScalarDoubles b) noexcept { return { a.v + b.v }; }
inline ScalarDoubles operator- (ScalarDoubles a, ScalarDoubles b) noexcept { return { a.v - b.v }; }
inline ScalarDoubles operator* (ScalarDoubles a, ScalarDoubles b) noexcept { return { a.v * b.v }; }
inline ScalarDoubles operator/ (ScalarDoubles a, ScalarDoubles b) noexcept { return { a.v / b.v }; }
// Flips the sign of zero too: 0.0 gives -0.0, where 0.0 - a would give +0.0.
inline ScalarDoubles operator- (ScalarDoubles a) noexcept { return { -a.v }; }
inline ScalarDoubles sqrt (ScalarDoubles a) noexcept { return { std::sqrt (a.v) }; } // correctly rounded everywhere

inline ScalarMask operator< (ScalarDoubles a, ScalarDoubles b) noexcept { return { a.v < b.v }; }
inline ScalarMask operator<= (ScalarDoubles a, ScalarDoubles b) noexcept { return { a.v <= b.v }; }
inline ScalarMask operator> (ScalarDoubles a, ScalarDoubles b) noexcept { return { a.v > b.v }; }
inline ScalarMask operator>= (ScalarDoubles a, ScalarDoubles b) noexcept { return { a.v >= b.v }; }
// False when either side is NaN, even against itself, which is how the kernels' isNan finds one.
inline ScalarMask operator== (ScalarDoubles a, ScalarDoubles b) noexcept { return { a.v == b.v }; }
inline ScalarMask operator& (ScalarMask a, ScalarMask b) noexcept { return { a.v && b.v }; }
inline ScalarMask operator| (ScalarMask a, ScalarMask b) noexcept { return { a.v || b.v }; }
inline ScalarMask operator! (ScalarMask a) noexcept { return { ! a.v }; }
inline unsigned maskBits (ScalarMask m) noexcept { return m.v ? 1u : 0u; }
inline ScalarDoubles select (ScalarMask m, ScalarDoubles a, ScalarDoubles b) noexcept { return m.v ? a : b; }

inline ScalarBits bits (ScalarDoubles a) noexcept
{
    ScalarBits b;
    // Copies the representation without converting: 1.0 becomes 0x3ff0000000000000, not the
    // integer 1.
    std::memcpy (&b.v, &a.v, sizeof b.v);
    return b;
}
inline ScalarDoubles fromBits (ScalarBits b) noexcept
{
    ScalarDoubles a;
    std::memcpy (&a.v, &b.v, sizeof a.v);
    return a;
}
inline ScalarBits operator+ (ScalarBits a, ScalarBits b) noexcept { return { a.v + b.v }; }
// Wraps modulo 2^64. powerOfTwo uses it to strip the magic constant: for k = 3 the difference is 3
// + 1023 = 1026.
inline ScalarBits operator- (ScalarBits a, ScalarBits b) noexcept { return { a.v - b.v }; }
inline ScalarBits operator& (ScalarBits a, ScalarBits b) noexcept { return { a.v & b.v }; }
inline ScalarBits operator| (ScalarBits a, ScalarBits b) noexcept { return { a.v | b.v }; }
inline ScalarBits operator^ (ScalarBits a, ScalarBits b) noexcept { return { a.v ^ b.v }; }
// n must lie in 0 to 63, as a wider shift is undefined. Shifting 1026 left by 52 builds the bits
// of 8.0.
template <int n>
inline ScalarBits shiftLeft (ScalarBits a) noexcept { return { a.v << n }; }
template <int n>
inline ScalarBits shiftRight (ScalarBits a) noexcept { return { a.v >> n }; }

// Floats, one at a time: as wide as the doubles, so a float goes through one double lane.
struct ScalarFloats
{
    static constexpr int width = 1;
    // Sends throughDoubles down its single-value branch, the one using narrowed; highHalf and
    // joined have no scalar form.
    static constexpr int halves = 1;
    float v;
    ScalarFloats() = default;
    constexpr ScalarFloats (float c) noexcept : v (c) {}
    static ScalarFloats load (const float* p) noexcept { return { *p }; }
};

inline void store (float* p, ScalarFloats a) noexcept { *p = a.v; }
inline ScalarFloats operator+ (ScalarFloats a, ScalarFloats b) noexcept { return { a.v + b.v }; }
inline ScalarFloats operator- (ScalarFloats a, ScalarFloats b) noexcept { return { a.v - b.v }; }
inline ScalarFloats operator* (ScalarFloats a, ScalarFloats b) noexcept { return { a.v * b.v }; }
inline ScalarFloats operator/ (ScalarFloats a, ScalarFloats b) noexcept { return { a.v / b.v }; }
inline ScalarFloats operator- (ScalarFloats a) noexcept { return { -a.v }; }
inline ScalarDoubles lowHalf (ScalarFloats a) noexcept { return { static_cast<double> (a.v) }; }
// Values too large for a float become infinity, which the float exp needs: it clamps x to 200 and
// hands over about 7e86.
inline ScalarFloats narrowed (ScalarDoubles a) noexcept { return { static_cast<float> (a.v) }; } // rounds to nearest

} // namespace kyvmaths::lanes
