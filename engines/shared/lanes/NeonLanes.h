/*
 * Puts two doubles or four floats in a NEON register behind the same operator names as the x86
 * lane types. Values pass from load through lane-by-lane arithmetic to store; a comparison gives a
 * mask, which select uses to pick between two finished results. Integer views of the doubles come
 * from bits and go back through fromBits with no conversion. Float work that needs double
 * precision is split by lowHalf and highHalf and reassembled by joined.
 */
#pragma once

// Two doubles in an ARM64 NEON register. Included only by the ARM64 build's translation unit.

#include <arm_neon.h>
#include <cstdint>

namespace kyvmaths::lanes
{

struct NeonFloats;

struct NeonDoubles
{
    using Floats = NeonFloats;
    static constexpr int width = 2;
    static NeonDoubles load (const double* p) noexcept;
    float64x2_t v;
    // Leaves the lanes uninitialised until assigned.
    NeonDoubles() = default;
    NeonDoubles (float64x2_t a) noexcept : v (a) {}
    NeonDoubles (double c) noexcept : v (vdupq_n_f64 (c)) {}
};
// True is all 64 bits set and false is none; select and maskBits both rely on that.
struct NeonMask
{
    uint64x2_t v;
};
struct NeonBits
{
    uint64x2_t v;
};

inline NeonDoubles NeonDoubles::load (const double* p) noexcept { return vld1q_f64 (p); }
inline void store (double* p, NeonDoubles a) noexcept { vst1q_f64 (p, a.v); }

inline NeonDoubles operator+ (NeonDoubles a, NeonDoubles b) noexcept { return vaddq_f64 (a.v, b.v); }
inline NeonDoubles operator- (NeonDoubles a, NeonDoubles b) noexcept { return vsubq_f64 (a.v, b.v); }
inline NeonDoubles operator* (NeonDoubles a, NeonDoubles b) noexcept { return vmulq_f64 (a.v, b.v); }
inline NeonDoubles operator/ (NeonDoubles a, NeonDoubles b) noexcept { return vdivq_f64 (a.v, b.v); }
// Changes the sign alone, so 0.0 becomes -0.0.
inline NeonDoubles operator- (NeonDoubles a) noexcept { return vnegq_f64 (a.v); }
inline NeonDoubles sqrt (NeonDoubles a) noexcept { return vsqrtq_f64 (a.v); }

// A NaN on either side makes this and the other comparisons false, so negating < is not the same
// as >=.
inline NeonMask operator< (NeonDoubles a, NeonDoubles b) noexcept { return { vcltq_f64 (a.v, b.v) }; }
inline NeonMask operator<= (NeonDoubles a, NeonDoubles b) noexcept { return { vcleq_f64 (a.v, b.v) }; }
inline NeonMask operator> (NeonDoubles a, NeonDoubles b) noexcept { return { vcgtq_f64 (a.v, b.v) }; }
inline NeonMask operator>= (NeonDoubles a, NeonDoubles b) noexcept { return { vcgeq_f64 (a.v, b.v) }; }
inline NeonMask operator== (NeonDoubles a, NeonDoubles b) noexcept { return { vceqq_f64 (a.v, b.v) }; }
inline NeonMask operator& (NeonMask a, NeonMask b) noexcept { return { vandq_u64 (a.v, b.v) }; }
inline NeonMask operator| (NeonMask a, NeonMask b) noexcept { return { vorrq_u64 (a.v, b.v) }; }
// XOR with all ones, since NEON's own NOT has no form for 64-bit lanes.
inline NeonMask operator! (NeonMask a) noexcept { return { veorq_u64 (a.v, vdupq_n_u64 (~0ull)) }; }
inline unsigned maskBits (NeonMask m) noexcept
{
    // NEON has no instruction that gathers lane signs, so one bit is taken from each lane by hand.
    // Lane 1 alone true gives 2, both true give 3.
    return static_cast<unsigned> ((vgetq_lane_u64 (m.v, 0) & 1u) | ((vgetq_lane_u64 (m.v, 1) & 1u) << 1));
}
// Chooses bit by bit, not lane by lane: a mask that isn't all ones or all zeros in a lane would
// mix the bits of a and b.
inline NeonDoubles select (NeonMask m, NeonDoubles a, NeonDoubles b) noexcept { return vbslq_f64 (m.v, a.v, b.v); }

inline NeonBits bits (NeonDoubles a) noexcept { return { vreinterpretq_u64_f64 (a.v) }; }
inline NeonDoubles fromBits (NeonBits b) noexcept { return vreinterpretq_f64_u64 (b.v); }
// Unsigned lanes, so sums and differences wrap modulo 2^64.
inline NeonBits operator+ (NeonBits a, NeonBits b) noexcept { return { vaddq_u64 (a.v, b.v) }; }
inline NeonBits operator- (NeonBits a, NeonBits b) noexcept { return { vsubq_u64 (a.v, b.v) }; }
inline NeonBits operator& (NeonBits a, NeonBits b) noexcept { return { vandq_u64 (a.v, b.v) }; }
inline NeonBits operator| (NeonBits a, NeonBits b) noexcept { return { vorrq_u64 (a.v, b.v) }; }
inline NeonBits operator^ (NeonBits a, NeonBits b) noexcept { return { veorq_u64 (a.v, b.v) }; }
// The intrinsic accepts counts from 0 to 63 only, checked when the template is compiled.
template <int n>
inline NeonBits shiftLeft (NeonBits a) noexcept { return { vshlq_n_u64 (a.v, n) }; }
// Here the accepted counts are 1 to 64, so shiftRight<0> doesn't compile. The lanes are unsigned,
// so zeros fill from the left.
template <int n>
inline NeonBits shiftRight (NeonBits a) noexcept { return { vshrq_n_u64 (a.v, n) }; }

// 4 floats; the doubles hold half as many, so a conversion goes through two of them.
struct NeonFloats
{
    static constexpr int width = 4;
    static constexpr int halves = 2;
    float32x4_t v;
    NeonFloats() = default;
    NeonFloats (float32x4_t a) noexcept : v (a) {}
    NeonFloats (float c) noexcept : v (vdupq_n_f32 (c)) {}
    static NeonFloats load (const float* p) noexcept { return vld1q_f32 (p); }
};

inline void store (float* p, NeonFloats a) noexcept { vst1q_f32 (p, a.v); }
inline NeonFloats operator+ (NeonFloats a, NeonFloats b) noexcept { return vaddq_f32 (a.v, b.v); }
inline NeonFloats operator- (NeonFloats a, NeonFloats b) noexcept { return vsubq_f32 (a.v, b.v); }
inline NeonFloats operator* (NeonFloats a, NeonFloats b) noexcept { return vmulq_f32 (a.v, b.v); }
inline NeonFloats operator/ (NeonFloats a, NeonFloats b) noexcept { return vdivq_f32 (a.v, b.v); }
inline NeonFloats operator- (NeonFloats a) noexcept { return vnegq_f32 (a.v); }
// Lanes 0 and 1, widened without rounding.
inline NeonDoubles lowHalf (NeonFloats a) noexcept { return vcvt_f64_f32 (vget_low_f32 (a.v)); }
inline NeonDoubles highHalf (NeonFloats a) noexcept { return vcvt_high_f64_f32 (a.v); }
// The first conversion makes the two low floats, and the second keeps them and appends high's two
// above. Splitting floats with lowHalf and highHalf and joining them in that order returns the
// same numbers.
inline NeonFloats joined (NeonDoubles low, NeonDoubles high) noexcept { return vcvt_high_f32_f64 (vcvt_f32_f64 (low.v), high.v); } // rounds to nearest

} // namespace kyvmaths::lanes
