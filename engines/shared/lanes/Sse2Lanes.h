#pragma once

// Two doubles in an SSE2 register. Included only by the translation unit built for it.

#include <cstdint>
#include <emmintrin.h>

namespace kyvmaths::lanes
{

struct Sse2Doubles
{
    static constexpr int width = 2;
    static Sse2Doubles load (const double* p) noexcept;
    static Sse2Doubles loadFloats (const float* p) noexcept;
    __m128d v;
    Sse2Doubles() = default;
    Sse2Doubles (__m128d a) noexcept : v (a) {}
    Sse2Doubles (double c) noexcept : v (_mm_set1_pd (c)) {}
};
struct Sse2Mask
{
    __m128d v;
};
struct Sse2Bits
{
    __m128i v;
};

inline Sse2Doubles Sse2Doubles::load (const double* p) noexcept { return _mm_loadu_pd (p); }
inline void store (double* p, Sse2Doubles a) noexcept { _mm_storeu_pd (p, a.v); }
inline Sse2Doubles Sse2Doubles::loadFloats (const float* p) noexcept { return _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)))); }
inline void storeFloats (float* p, Sse2Doubles a) noexcept { _mm_storel_epi64 (reinterpret_cast<__m128i*> (p), _mm_castps_si128 (_mm_cvtpd_ps (a.v))); }

inline Sse2Doubles operator+ (Sse2Doubles a, Sse2Doubles b) noexcept { return _mm_add_pd (a.v, b.v); }
inline Sse2Doubles operator- (Sse2Doubles a, Sse2Doubles b) noexcept { return _mm_sub_pd (a.v, b.v); }
inline Sse2Doubles operator* (Sse2Doubles a, Sse2Doubles b) noexcept { return _mm_mul_pd (a.v, b.v); }
inline Sse2Doubles operator/ (Sse2Doubles a, Sse2Doubles b) noexcept { return _mm_div_pd (a.v, b.v); }
inline Sse2Doubles operator- (Sse2Doubles a) noexcept { return _mm_xor_pd (a.v, _mm_set1_pd (-0.0)); }
inline Sse2Doubles sqrt (Sse2Doubles a) noexcept { return _mm_sqrt_pd (a.v); }

inline Sse2Mask operator< (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmplt_pd (a.v, b.v) }; }
inline Sse2Mask operator<= (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmple_pd (a.v, b.v) }; }
inline Sse2Mask operator> (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmpgt_pd (a.v, b.v) }; }
inline Sse2Mask operator>= (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmpge_pd (a.v, b.v) }; }
inline Sse2Mask operator== (Sse2Doubles a, Sse2Doubles b) noexcept { return { _mm_cmpeq_pd (a.v, b.v) }; }
inline Sse2Mask operator& (Sse2Mask a, Sse2Mask b) noexcept { return { _mm_and_pd (a.v, b.v) }; }
inline Sse2Mask operator| (Sse2Mask a, Sse2Mask b) noexcept { return { _mm_or_pd (a.v, b.v) }; }
inline Sse2Mask operator! (Sse2Mask a) noexcept { return { _mm_xor_pd (a.v, _mm_castsi128_pd (_mm_set1_epi32 (-1))) }; }
inline unsigned maskBits (Sse2Mask m) noexcept { return static_cast<unsigned> (_mm_movemask_pd (m.v)); }
inline Sse2Doubles select (Sse2Mask m, Sse2Doubles a, Sse2Doubles b) noexcept
{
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

} // namespace kyvmaths::lanes
