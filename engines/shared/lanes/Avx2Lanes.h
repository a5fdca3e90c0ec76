/*
 * Wraps AVX registers of four doubles and eight floats in small value types with ordinary
 * operators, so that a formula reads like scalar code and acts on each lane by itself. Values
 * enter through load or by repeating a constant, and leave through store. Comparisons yield a mask
 * instead of a branch, and select turns that mask into a choice between two results already
 * computed. For work on exponents and signs, bits and fromBits view the same register as integers
 * without converting it. Floats reach double precision as two halves and come back through joined.
 */
#pragma once

// Four doubles in an AVX register. Included only by the translation unit built with AVX2 enabled
// (-mavx2, or /arch:AVX2), which is called only on processors that have it.

#include <cstdint>
#include <immintrin.h>

namespace kyvmaths::lanes
{

struct Avx2Floats;

struct Avx2Doubles
{
    using Floats = Avx2Floats;
    static constexpr int width = 4;
    static Avx2Doubles load (const double* p) noexcept;
    __m256d v;
    // Leaves the lanes uninitialised; assign before reading.
    Avx2Doubles() = default;
    Avx2Doubles (__m256d a) noexcept : v (a) {}
    // Implicit on purpose of use: in a * 2.0 the constant is repeated in all four lanes.
    Avx2Doubles (double c) noexcept : v (_mm256_set1_pd (c)) {}
};
// A lane is all ones for true and all zeros for false, as the comparisons below produce it.
struct Avx2Mask
{
    __m256d v;
};
struct Avx2Bits
{
    __m256i v;
};

// The unaligned form, so p needs no 32-byte alignment, but four doubles must be readable there.
inline Avx2Doubles Avx2Doubles::load (const double* p) noexcept { return _mm256_loadu_pd (p); }
inline void store (double* p, Avx2Doubles a) noexcept { _mm256_storeu_pd (p, a.v); }

inline Avx2Doubles operator+ (Avx2Doubles a, Avx2Doubles b) noexcept { return _mm256_add_pd (a.v, b.v); }
inline Avx2Doubles operator- (Avx2Doubles a, Avx2Doubles b) noexcept { return _mm256_sub_pd (a.v, b.v); }
inline Avx2Doubles operator* (Avx2Doubles a, Avx2Doubles b) noexcept { return _mm256_mul_pd (a.v, b.v); }
inline Avx2Doubles operator/ (Avx2Doubles a, Avx2Doubles b) noexcept { return _mm256_div_pd (a.v, b.v); }
// Flips the sign bit instead of subtracting from zero, so 0.0 becomes -0.0, where 0.0 - 0.0 would
// stay +0.0.
inline Avx2Doubles operator- (Avx2Doubles a) noexcept { return _mm256_xor_pd (a.v, _mm256_set1_pd (-0.0)); }
inline Avx2Doubles sqrt (Avx2Doubles a) noexcept { return _mm256_sqrt_pd (a.v); }

// This and the comparisons below are ordered: a lane holding a NaN on either side is false. So !
// (a < b) is true for a NaN while a >= b is false, and the two can't be swapped.
inline Avx2Mask operator< (Avx2Doubles a, Avx2Doubles b) noexcept { return { _mm256_cmp_pd (a.v, b.v, _CMP_LT_OQ) }; }
inline Avx2Mask operator<= (Avx2Doubles a, Avx2Doubles b) noexcept { return { _mm256_cmp_pd (a.v, b.v, _CMP_LE_OQ) }; }
inline Avx2Mask operator> (Avx2Doubles a, Avx2Doubles b) noexcept { return { _mm256_cmp_pd (a.v, b.v, _CMP_GT_OQ) }; }
inline Avx2Mask operator>= (Avx2Doubles a, Avx2Doubles b) noexcept { return { _mm256_cmp_pd (a.v, b.v, _CMP_GE_OQ) }; }
inline Avx2Mask operator== (Avx2Doubles a, Avx2Doubles b) noexcept { return { _mm256_cmp_pd (a.v, b.v, _CMP_EQ_OQ) }; }
inline Avx2Mask operator& (Avx2Mask a, Avx2Mask b) noexcept { return { _mm256_and_pd (a.v, b.v) }; }
inline Avx2Mask operator| (Avx2Mask a, Avx2Mask b) noexcept { return { _mm256_or_pd (a.v, b.v) }; }
inline Avx2Mask operator! (Avx2Mask a) noexcept { return { _mm256_xor_pd (a.v, _mm256_castsi256_pd (_mm256_set1_epi32 (-1))) }; }
// Lane 0 lands in the lowest bit: with lanes 0 and 2 true the result is 5, with all four true 15.
inline unsigned maskBits (Avx2Mask m) noexcept { return static_cast<unsigned> (_mm256_movemask_pd (m.v)); }
// The blend takes its second operand where the mask is set, hence b before a. It looks only at
// each lane's top bit.
inline Avx2Doubles select (Avx2Mask m, Avx2Doubles a, Avx2Doubles b) noexcept { return _mm256_blendv_pd (b.v, a.v, m.v); }

inline Avx2Bits bits (Avx2Doubles a) noexcept { return { _mm256_castpd_si256 (a.v) }; }
inline Avx2Doubles fromBits (Avx2Bits b) noexcept { return _mm256_castsi256_pd (b.v); }
// Integer sums wrap within their 64 bits; no carry crosses into the next lane.
inline Avx2Bits operator+ (Avx2Bits a, Avx2Bits b) noexcept { return { _mm256_add_epi64 (a.v, b.v) }; }
inline Avx2Bits operator- (Avx2Bits a, Avx2Bits b) noexcept { return { _mm256_sub_epi64 (a.v, b.v) }; }
inline Avx2Bits operator& (Avx2Bits a, Avx2Bits b) noexcept { return { _mm256_and_si256 (a.v, b.v) }; }
inline Avx2Bits operator| (Avx2Bits a, Avx2Bits b) noexcept { return { _mm256_or_si256 (a.v, b.v) }; }
inline Avx2Bits operator^ (Avx2Bits a, Avx2Bits b) noexcept { return { _mm256_xor_si256 (a.v, b.v) }; }
template <int n>
inline Avx2Bits shiftLeft (Avx2Bits a) noexcept { return { _mm256_slli_epi64 (a.v, n) }; }
// Zeros come in from the left, so a sign bit moves down as an ordinary bit: shiftRight<52> on the
// bits of 1.0 gives 1023, on those of -1.0 it gives 3071.
template <int n>
inline Avx2Bits shiftRight (Avx2Bits a) noexcept { return { _mm256_srli_epi64 (a.v, n) }; }

// 8 floats; the doubles hold half as many, so a conversion goes through two of them.
struct Avx2Floats
{
    static constexpr int width = 8;
    static constexpr int halves = 2;
    __m256 v;
    Avx2Floats() = default;
    Avx2Floats (__m256 a) noexcept : v (a) {}
    Avx2Floats (float c) noexcept : v (_mm256_set1_ps (c)) {}
    static Avx2Floats load (const float* p) noexcept { return _mm256_loadu_ps (p); }
};

inline void store (float* p, Avx2Floats a) noexcept { _mm256_storeu_ps (p, a.v); }
inline Avx2Floats operator+ (Avx2Floats a, Avx2Floats b) noexcept { return _mm256_add_ps (a.v, b.v); }
inline Avx2Floats operator- (Avx2Floats a, Avx2Floats b) noexcept { return _mm256_sub_ps (a.v, b.v); }
inline Avx2Floats operator* (Avx2Floats a, Avx2Floats b) noexcept { return _mm256_mul_ps (a.v, b.v); }
inline Avx2Floats operator/ (Avx2Floats a, Avx2Floats b) noexcept { return _mm256_div_ps (a.v, b.v); }
inline Avx2Floats operator- (Avx2Floats a) noexcept { return _mm256_xor_ps (a.v, _mm256_set1_ps (-0.0f)); }
// Lanes 0 to 3, widened exactly; highHalf gives lanes 4 to 7.
inline Avx2Doubles lowHalf (Avx2Floats a) noexcept { return _mm256_cvtps_pd (_mm256_castps256_ps128 (a.v)); }
inline Avx2Doubles highHalf (Avx2Floats a) noexcept { return _mm256_cvtps_pd (_mm256_extractf128_ps (a.v, 1)); }
// The cast leaves the upper four lanes undefined until the insert fills them from high. Keep the
// order low, high, or the halves change places.
inline Avx2Floats joined (Avx2Doubles low, Avx2Doubles high) noexcept { return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (low.v)), _mm256_cvtpd_ps (high.v), 1); } // rounds to nearest

} // namespace kyvmaths::lanes
