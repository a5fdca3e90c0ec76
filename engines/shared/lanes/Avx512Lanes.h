#pragma once

// Eight doubles in an AVX-512 register (AVX-512F only). Included only by the translation unit
// built with it enabled (-mavx512f, or /arch:AVX512), called only on processors that have it.

#include <cstdint>
#include <immintrin.h>

namespace kyvmaths::lanes
{

struct Avx512Doubles
{
    static constexpr int width = 8;
    static Avx512Doubles load (const double* p) noexcept;
    static Avx512Doubles loadFloats (const float* p) noexcept;
    __m512d v;
    Avx512Doubles() = default;
    Avx512Doubles (__m512d a) noexcept : v (a) {}
    Avx512Doubles (double c) noexcept : v (_mm512_set1_pd (c)) {}
};
struct Avx512Mask
{
    __mmask8 v;
};
struct Avx512Bits
{
    __m512i v;
};

inline Avx512Doubles Avx512Doubles::load (const double* p) noexcept { return _mm512_loadu_pd (p); }
inline void store (double* p, Avx512Doubles a) noexcept { _mm512_storeu_pd (p, a.v); }
inline Avx512Doubles Avx512Doubles::loadFloats (const float* p) noexcept { return _mm512_cvtps_pd (_mm256_loadu_ps (p)); }
inline void storeFloats (float* p, Avx512Doubles a) noexcept { _mm256_storeu_ps (p, _mm512_cvtpd_ps (a.v)); }

inline Avx512Doubles operator+ (Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_add_pd (a.v, b.v); }
inline Avx512Doubles operator- (Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_sub_pd (a.v, b.v); }
inline Avx512Doubles operator* (Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_mul_pd (a.v, b.v); }
inline Avx512Doubles operator/ (Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_div_pd (a.v, b.v); }
inline Avx512Doubles operator- (Avx512Doubles a) noexcept
{
    return _mm512_castsi512_pd (_mm512_xor_si512 (_mm512_castpd_si512 (a.v), _mm512_set1_epi64 (static_cast<long long> (0x8000000000000000ull))));
}
inline Avx512Doubles sqrt (Avx512Doubles a) noexcept { return _mm512_sqrt_pd (a.v); }

inline Avx512Mask operator< (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_LT_OQ) }; }
inline Avx512Mask operator<= (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_LE_OQ) }; }
inline Avx512Mask operator> (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_GT_OQ) }; }
inline Avx512Mask operator>= (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_GE_OQ) }; }
inline Avx512Mask operator== (Avx512Doubles a, Avx512Doubles b) noexcept { return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_EQ_OQ) }; }
inline Avx512Mask operator& (Avx512Mask a, Avx512Mask b) noexcept { return { static_cast<__mmask8> (a.v & b.v) }; }
inline Avx512Mask operator| (Avx512Mask a, Avx512Mask b) noexcept { return { static_cast<__mmask8> (a.v | b.v) }; }
inline Avx512Mask operator! (Avx512Mask a) noexcept { return { static_cast<__mmask8> (~a.v) }; }
inline unsigned maskBits (Avx512Mask m) noexcept { return m.v; }
inline Avx512Doubles select (Avx512Mask m, Avx512Doubles a, Avx512Doubles b) noexcept { return _mm512_mask_blend_pd (m.v, b.v, a.v); }

inline Avx512Bits bits (Avx512Doubles a) noexcept { return { _mm512_castpd_si512 (a.v) }; }
inline Avx512Doubles fromBits (Avx512Bits b) noexcept { return _mm512_castsi512_pd (b.v); }
inline Avx512Bits operator+ (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_add_epi64 (a.v, b.v) }; }
inline Avx512Bits operator- (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_sub_epi64 (a.v, b.v) }; }
inline Avx512Bits operator& (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_and_si512 (a.v, b.v) }; }
inline Avx512Bits operator| (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_or_si512 (a.v, b.v) }; }
inline Avx512Bits operator^ (Avx512Bits a, Avx512Bits b) noexcept { return { _mm512_xor_si512 (a.v, b.v) }; }
template <int n>
inline Avx512Bits shiftLeft (Avx512Bits a) noexcept { return { _mm512_slli_epi64 (a.v, n) }; }
template <int n>
inline Avx512Bits shiftRight (Avx512Bits a) noexcept { return { _mm512_srli_epi64 (a.v, n) }; }

} // namespace kyvmaths::lanes
