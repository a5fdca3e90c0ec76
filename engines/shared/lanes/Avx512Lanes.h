/*
 * Gives eight doubles or sixteen floats in a 512-bit register the same operator names as the
 * narrower lane types, so that a formula can be written once for several widths. Values go from
 * load through arithmetic to store, with comparisons and select standing in for branches. The mask
 * differs in kind from AVX2's: it is a small integer with one bit per lane, not a register of wide
 * lanes. Several operations take a detour through integer or double casts to stay within the
 * AVX-512F instructions; the casts change the type alone, not the bits.
 */
#pragma once

// Eight doubles in an AVX-512 register (AVX-512F only). Included only by the translation unit
// built with it enabled (-mavx512f, or /arch:AVX512), called only on processors that have it.

#include <cstdint>
#include <immintrin.h>

namespace kyvmaths::lanes
{

struct Avx512Floats;

struct Avx512Doubles
{
    using Floats = Avx512Floats;
    static constexpr int width = 8;
    static Avx512Doubles load (const double* p) noexcept;
    __m512d v;
    // Leaves the lanes uninitialised, as a plain double would be.
    Avx512Doubles() = default;
    Avx512Doubles (__m512d a) noexcept : v (a) {}
    Avx512Doubles (double c) noexcept : v (_mm512_set1_pd (c)) {}
};
// Bit i belongs to lane i, and all eight bits are in use.
struct Avx512Mask
{
    __mmask8 v;
};
struct Avx512Bits
{
    __m512i v;
};

// Needs eight readable doubles at p, with no alignment demanded.
inline Avx512Doubles Avx512Doubles::load (const double* p) noexcept { return _mm512_loadu_pd (p); }
inline void store (double* p, Avx512Doubles a) noexcept { _mm512_storeu_pd (p, a.v); }

inline Avx512Doubles operator+ (Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_add_pd (a.v, b.v); }
inline Avx512Doubles operator- (Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_sub_pd (a.v, b.v); }
inline Avx512Doubles operator* (Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_mul_pd (a.v, b.v); }
inline Avx512Doubles operator/ (Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_div_pd (a.v, b.v); }
inline Avx512Doubles operator- (Avx512Doubles a) noexcept
{
    // The XOR on doubles belongs to AVX-512DQ, so the sign bit is flipped through the integer XOR,
    // which AVX-512F has. Zero becomes -0.0, as a true negation requires.
    return _mm512_castsi512_pd (_mm512_xor_si512 (_mm512_castpd_si512 (a.v), _mm512_set1_epi64 (static_cast<long long> (0x8000000000000000ull))));
}
inline Avx512Doubles sqrt (Avx512Doubles a) noexcept { return _mm512_sqrt_pd (a.v); }

// Ordered like the comparisons that follow: a NaN on either side clears the lane's bit, ==
// included, so a == a is false exactly in the lanes that hold a NaN.
inline Avx512Mask operator< (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_LT_OQ) }; }
inline Avx512Mask operator<= (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_LE_OQ) }; }
inline Avx512Mask operator> (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_GT_OQ) }; }
inline Avx512Mask operator>= (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_GE_OQ) }; }
inline Avx512Mask operator== (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_EQ_OQ) }; }
inline Avx512Mask operator& (Avx512Mask a, Avx512Mask b) noexcept { return { static_cast<__mmask8> (a.v & b.v) }; }
inline Avx512Mask operator| (Avx512Mask a, Avx512Mask b) noexcept { return { static_cast<__mmask8> (a.v | b.v) }; }
// The complement is computed as an int, and the cast drops the bits above the eight lanes: 0x05
// becomes 0xfffffffa, then 0xfa.
inline Avx512Mask operator! (Avx512Mask a) noexcept { return { static_cast<__mmask8> (~a.v) }; }
// The mask is already in the lane-per-bit form, so it is merely widened; all lanes true gives 255.
inline unsigned maskBits (Avx512Mask m) noexcept { return m.v; }
// The blend takes its last operand where the bit is set, so b comes first for select to return a
// on true.
inline Avx512Doubles select (Avx512Mask m, Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_mask_blend_pd (m.v, b.v, a.v); }

inline Avx512Bits bits (Avx512Doubles a) noexcept { return { _mm512_castpd_si512 (a.v) }; }
inline Avx512Doubles fromBits (Avx512Bits b) noexcept { return _mm512_castsi512_pd (b.v); }
// Each 64-bit lane wraps on its own, so adding an integer shifted left by 52 to the bits of a
// normal double scales it by that power of two, as long as the exponent stays in range.
inline Avx512Bits operator+ (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_add_epi64 (a.v, b.v) }; }
inline Avx512Bits operator- (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_sub_epi64 (a.v, b.v) }; }
inline Avx512Bits operator& (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_and_si512 (a.v, b.v) }; }
inline Avx512Bits operator| (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_or_si512 (a.v, b.v) }; }
inline Avx512Bits operator^ (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_xor_si512 (a.v, b.v) }; }
// The count is a template argument because the instruction encodes it; bits pushed out at the top
// are lost.
template <int n>
inline Avx512Bits shiftLeft (Avx512Bits a) noexcept { return { _mm512_slli_epi64 (a.v, n) }; }
// A logical shift: the vacated high bits are zero even when the sign bit was set.
template <int n>
inline Avx512Bits shiftRight (Avx512Bits a) noexcept { return { _mm512_srli_epi64 (a.v, n) }; }

// 16 floats; the doubles hold half as many, so a conversion goes through two of them.
struct Avx512Floats
{
    static constexpr int width = 16;
    static constexpr int halves = 2;
    __m512 v;
    Avx512Floats() = default;
    Avx512Floats (__m512 a) noexcept : v (a) {}
    Avx512Floats (float c) noexcept : v (_mm512_set1_ps (c)) {}
    static Avx512Floats load (const float* p) noexcept { return _mm512_loadu_ps (p); }
};

inline void store (float* p, Avx512Floats a) noexcept { _mm512_storeu_ps (p, a.v); }
inline Avx512Floats operator+ (Avx512Floats a, Avx512Floats b) noexcept { return _mm512_add_ps (a.v, b.v); }
inline Avx512Floats operator- (Avx512Floats a, Avx512Floats b) noexcept { return _mm512_sub_ps (a.v, b.v); }
inline Avx512Floats operator* (Avx512Floats a, Avx512Floats b) noexcept { return _mm512_mul_ps (a.v, b.v); }
inline Avx512Floats operator/ (Avx512Floats a, Avx512Floats b) noexcept { return _mm512_div_ps (a.v, b.v); }
// Goes through integers for the same reason as the negation of doubles.
inline Avx512Floats operator- (Avx512Floats a) noexcept { return _mm512_castsi512_ps (_mm512_xor_si512 (_mm512_castps_si512 (a.v), _mm512_set1_epi32 (static_cast<int> (0x80000000u)))); }
inline Avx512Doubles lowHalf (Avx512Floats a) noexcept { return _mm512_cvtps_pd (_mm512_castps512_ps256 (a.v)); }
// Taking out eight floats directly needs AVX-512DQ; four doubles cover the same 256 bits and
// AVX-512F can extract them. The conversion then widens lanes 8 to 15 exactly.
inline Avx512Doubles highHalf (Avx512Floats a) noexcept { return _mm512_cvtps_pd (_mm256_castpd_ps (_mm512_extractf64x4_pd (_mm512_castps_pd (a.v), 1))); }
// The upper half is undefined after the widening cast, and the insert fills it with high's eight
// floats, again as four doubles to stay within AVX-512F.
inline Avx512Floats joined (Avx512Doubles low, Avx512Doubles high) noexcept { return _mm512_castpd_ps (_mm512_insertf64x4 (_mm512_castps_pd (_mm512_castps256_ps512 (_mm512_cvtpd_ps (low.v))), _mm256_castps_pd (_mm512_cvtpd_ps (high.v)), 1)); } // rounds to nearest

} // namespace kyvmaths::lanes
