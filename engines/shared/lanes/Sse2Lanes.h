/*
 * Maps the lane operators the kernels call to packed SSE2 instructions on two doubles or four
 * floats. Comparisons produce full-width masks, which select, the mask operators and maskBits
 * depend on. bits and fromBits only reinterpret the register, so integer steps on a double need no
 * trip through memory. Floats are widened by lowHalf and highHalf, run through the double kernel
 * twice, and packed again by joined.
 */
#pragma once

// Two doubles in an SSE2 register. Included only by the translation unit built for it.

#include <cstdint>
#include <emmintrin.h>

namespace kyvmaths::lanes
{

struct Sse2Floats;

struct Sse2Doubles
{
    using Floats = Sse2Floats;
    static constexpr int width = 2;
    static Sse2Doubles load (const double* p) noexcept;
    __m128d v;
    Sse2Doubles() = default;
    Sse2Doubles (__m128d a) noexcept : v (a) {}
    Sse2Doubles (double c) noexcept : v (_mm_set1_pd (c)) {}
};
struct Sse2Mask
{
    // Each 64-bit half is all ones or all zeros; select merges bit by bit, so a partly set half
    // would blend its two inputs.
    __m128d v;
};
struct Sse2Bits
{
    __m128i v;
};

// p needs no 16-byte alignment, but two doubles must be readable there; unary pads a short tail
// into a local array first.
inline Sse2Doubles Sse2Doubles::load (const double* p) noexcept { return _mm_loadu_pd (p); }
inline void store (double* p, Sse2Doubles a) noexcept { _mm_storeu_pd (p, a.v); }

inline Sse2Doubles operator+ (Sse2Doubles a, Sse2Doubles b) noexcept { return _mm_add_pd (a.v, b.v); }
inline Sse2Doubles operator- (Sse2Doubles a, Sse2Doubles b) noexcept { return _mm_sub_pd (a.v, b.v); }
inline Sse2Doubles operator* (Sse2Doubles a, Sse2Doubles b) noexcept { return _mm_mul_pd (a.v, b.v); }
inline Sse2Doubles operator/ (Sse2Doubles a, Sse2Doubles b) noexcept { return _mm_div_pd (a.v, b.v); }
// -0.0 has only the sign bit set, so the xor negates zeros as well and leaves the other bits
// alone.
inline Sse2Doubles operator- (Sse2Doubles a) noexcept { return _mm_xor_pd (a.v, _mm_set1_pd (-0.0)); }
inline Sse2Doubles sqrt (Sse2Doubles a) noexcept { return _mm_sqrt_pd (a.v); }

inline Sse2Mask operator< (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmplt_pd (a.v, b.v) }; }
inline Sse2Mask operator<= (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmple_pd (a.v, b.v) }; }
inline Sse2Mask operator> (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmpgt_pd (a.v, b.v) }; }
inline Sse2Mask operator>= (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmpge_pd (a.v, b.v) }; }
inline Sse2Mask operator== (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmpeq_pd (a.v, b.v) }; }
inline Sse2Mask operator& (Sse2Mask a, Sse2Mask b) noexcept { return { _mm_and_pd (a.v, b.v) }; }
inline Sse2Mask operator| (Sse2Mask a, Sse2Mask b) noexcept { return { _mm_or_pd (a.v, b.v) }; }
// The constant has all 128 bits set, so the xor inverts the mask. A lane that was false because of
// NaN becomes true, so !(a < b) is not the same as a >= b.
inline Sse2Mask operator! (Sse2Mask a) noexcept { return { _mm_xor_pd (a.v, _mm_castsi128_pd (_mm_set1_epi32 (-1))) }; }
// Collects each lane's top bit, lane 0 into bit 0: a mask true only in the upper lane gives 2.
inline unsigned maskBits (Sse2Mask m) noexcept { return static_cast<unsigned> (_mm_movemask_pd (m.v)); }
inline Sse2Doubles select (Sse2Mask m, Sse2Doubles a, Sse2Doubles b) noexcept
{
    // andnot inverts its first operand, so b survives just where m is clear.
    return _mm_or_pd (_mm_and_pd (m.v, a.v), _mm_andnot_pd (m.v, b.v));
}

inline Sse2Bits bits (Sse2Doubles a) noexcept { return { _mm_castpd_si128 (a.v) }; }
inline Sse2Doubles fromBits (Sse2Bits b) noexcept { return _mm_castsi128_pd (b.v); }
inline Sse2Bits operator+ (Sse2Bits a, Sse2Bits b) noexcept { return { _mm_add_epi64 (a.v, b.v) }; }
inline Sse2Bits operator- (Sse2Bits a, Sse2Bits b) noexcept { return { _mm_sub_epi64 (a.v, b.v) }; }
inline Sse2Bits operator& (Sse2Bits a, Sse2Bits b) noexcept { return { _mm_and_si128 (a.v, b.v) }; }
inline Sse2Bits operator| (Sse2Bits a, Sse2Bits b) noexcept { return { _mm_or_si128 (a.v, b.v) }; }
inline Sse2Bits operator^ (Sse2Bits a, Sse2Bits b) noexcept { return { _mm_xor_si128 (a.v, b.v) }; }
template <int n>
inline Sse2Bits shiftLeft (Sse2Bits a) noexcept { return { _mm_slli_epi64 (a.v, n) }; }
template <int n>
inline Sse2Bits shiftRight (Sse2Bits a) noexcept { return { _mm_srli_epi64 (a.v, n) }; }

// 4 floats; the doubles hold half as many, so a conversion goes through two of them.
struct Sse2Floats
{
    static constexpr int width = 4;
    // Makes throughDoubles run the kernel once per half and join the two results.
    static constexpr int halves = 2;
    __m128 v;
    Sse2Floats() = default;
    Sse2Floats (__m128 a) noexcept : v (a) {}
    Sse2Floats (float c) noexcept : v (_mm_set1_ps (c)) {}
    static Sse2Floats load (const float* p) noexcept { return _mm_loadu_ps (p); }
};

inline void store (float* p, Sse2Floats a) noexcept { _mm_storeu_ps (p, a.v); }
inline Sse2Floats operator+ (Sse2Floats a, Sse2Floats b) noexcept { return _mm_add_ps (a.v, b.v); }
inline Sse2Floats operator- (Sse2Floats a, Sse2Floats b) noexcept { return _mm_sub_ps (a.v, b.v); }
inline Sse2Floats operator* (Sse2Floats a, Sse2Floats b) noexcept { return _mm_mul_ps (a.v, b.v); }
inline Sse2Floats operator/ (Sse2Floats a, Sse2Floats b) noexcept { return _mm_div_ps (a.v, b.v); }
inline Sse2Floats operator- (Sse2Floats a) noexcept { return _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)); }
inline Sse2Doubles lowHalf (Sse2Floats a) noexcept { return _mm_cvtps_pd (a.v); }
// The conversion reads the two lowest floats, so the upper pair is moved down first: {1, 2, 3, 4}
// gives {3, 4}.
inline Sse2Doubles highHalf (Sse2Floats a) noexcept { return _mm_cvtps_pd (_mm_movehl_ps (a.v, a.v)); }
// Each conversion leaves its two floats in the lower half, so movelh can set high's pair above
// low's and restore the order that lowHalf and highHalf split.
inline Sse2Floats joined (Sse2Doubles low, Sse2Doubles high) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (low.v), _mm_cvtpd_ps (high.v)); } // rounds to nearest

} // namespace kyvmaths::lanes
