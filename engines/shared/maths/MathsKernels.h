#pragma once

// The maths kernels, written once over a lane type L (one double, or a vector of them): the plain
// build, the inline calls and every vector width run this same sequence of IEEE additions,
// multiplications, divisions, square roots and exact bit operations, so they give the same bits.
// No fused multiply-add anywhere (the file must be compiled without contraction): fused and
// unfused steps round differently, and a processor without the instruction would need a slow
// software one. Where a step needs more than a double's precision it carries the rounding error
// of each addition and product exactly (the sum and product error terms below) instead.
//
// Every template here is instantiated only with the lane type of the translation unit that
// includes it, so each backend's copies are its own symbols (nothing built for a wider processor
// can be picked by the linker for the plain build).

#include "MathsCoefficients.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

// KYV_MATHS_COLD keeps a rarely taken path out of its caller; KYV_MATHS_HOT puts a step into its
// caller even where the compiler's size estimate would not (a call would pass the lanes through
// memory).
#if defined(_MSC_VER)
#define KYV_MATHS_COLD __declspec (noinline)
#define KYV_MATHS_HOT __forceinline
#else
#define KYV_MATHS_COLD __attribute__ ((noinline, cold))
#define KYV_MATHS_HOT __attribute__ ((always_inline)) inline
#endif

namespace kyvmaths::kernels
{

namespace c = kyvmaths::coefficients;

inline constexpr double roundingMagic = 0x1.8p52; // x + magic - magic rounds x to an integer, |x| < 2^51
inline constexpr std::uint64_t signBit = 0x8000000000000000ull;
inline constexpr std::uint64_t magnitudeBits = 0x7fffffffffffffffull;

template <typename L>
struct Pair
{
    L hi, lo;
};

// The polynomial p at z, lowest degree first, as one Horner chain.
template <typename L, int N>
inline L horner (L z, const double (&p)[N]) noexcept
{
    L r = p[N - 1];
    for (int i = N - 2; i >= 0; --i)
        r = r * z + L (p[i]);
    return r;
}

// The same as two interleaved chains in z^2 (even and odd coefficients), which halves the steps a
// single value waits on. Only where the terms fall fast or share a sign: with an alternating,
// slowly falling series (atan's on [0, 1]) the two halves cancel and lose the last bit.
template <typename L, int N>
inline L hornerSplit (L z, const double (&p)[N]) noexcept
{
    static_assert (N >= 4);
    const L z2 = z * z;
    constexpr int topEven = (N - 1) % 2 == 0 ? N - 1 : N - 2;
    constexpr int topOdd = (N - 1) % 2 == 1 ? N - 1 : N - 2;
    L even = p[topEven], odd = p[topOdd];
    for (int i = topEven - 2; i >= 0; i -= 2)
        even = even * z2 + L (p[i]);
    for (int i = topOdd - 2; i >= 1; i -= 2)
        odd = odd * z2 + L (p[i]);
    return even + z * odd;
}

template <typename L>
inline L roundToInteger (L x) noexcept
{
    return (x + L (roundingMagic)) - L (roundingMagic);
}

template <typename L>
inline auto constantBits (std::uint64_t c) noexcept
{
    return bits (L (std::bit_cast<double> (c)));
}

template <typename L>
inline L absolute (L x) noexcept
{
    return fromBits (bits (x) & constantBits<L> (magnitudeBits));
}

// magnitude with the sign bit of signSource (magnitude must be non-negative).
template <typename L>
inline L withSignOf (L magnitude, L signSource) noexcept
{
    return fromBits (bits (magnitude) | (bits (signSource) & constantBits<L> (signBit)));
}

template <typename L>
inline auto isNan (L x) noexcept
{
    return ! (x == x);
}

// 2^k for an integral k with -1022 <= k <= 1023.
template <typename L>
inline L powerOfTwo (L k) noexcept
{
    const L biased = k + L (roundingMagic + 1023.0);
    return fromBits (shiftLeft<52> (bits (biased) - bits (L (roundingMagic))));
}

// s + e == a + b exactly, s the rounded sum.
template <typename L>
inline Pair<L> twoSum (L a, L b) noexcept
{
    const L s = a + b;
    const L bb = s - a;
    return { s, (a - (s - bb)) + (b - bb) };
}

// The same when |a| >= |b| (or a is 0).
template <typename L>
inline Pair<L> fastTwoSum (L a, L b) noexcept
{
    const L s = a + b;
    return { s, b - (s - a) };
}

// a split into two halves of 26 bits each, a = hi + lo exactly (|a| < 2^995).
template <typename L>
inline Pair<L> split (L a) noexcept
{
    const L t = a * L (134217729.0);
    const L hi = t - (t - a);
    return { hi, a - hi };
}

// p + e == a * b exactly, p the rounded product (no fused multiply-add needed).
template <typename L>
inline Pair<L> twoProduct (L a, L b) noexcept
{
    const L p = a * b;
    const auto as = split (a), bs = split (b);
    return { p, ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo };
}

// n / d for unevaluated sums n and d, to a little over a double's precision.
template <typename L>
inline L divide (Pair<L> n, Pair<L> d) noexcept
{
    const L q = n.hi / d.hi;
    const auto p = twoProduct (q, d.hi);
    const L residual = ((n.hi - p.hi) - p.lo) + (n.lo - q * d.lo);
    return q + residual / d.hi;
}

//==============================================================================
// Sine, cosine and tangent: x - k pi/2 as a pair, then the series on |r| <= pi/4.

inline constexpr double trigFastLimit = 0x1p19; // beyond, the short reduction is no longer exact enough

template <typename L>
struct Quadrant
{
    Pair<L> r;
    L q; // k mod 4, as 0, 1, 2 or 3
};

// k mod 4 as the double 0, 1, 2 or 3 (the low bits of the rounded integer, two's complement).
template <typename L>
inline L quadrantOf (L k) noexcept
{
    return fromBits ((bits (k + L (roundingMagic)) & constantBits<L> (3)) | bits (L (roundingMagic))) - L (roundingMagic);
}

// sin x from the reduced sine and cosine in quadrant q (cos x: quadrant q + 1).
template <typename L>
inline L byQuadrant (L q, L sinOfR, L cosOfR, bool cosine) noexcept
{
    if (cosine)
        q = select (q == L (3.0), L (0.0), q + L (1.0));
    const L result = select ((q == L (1.0)) | (q == L (3.0)), cosOfR, sinOfR);
    return select (q >= L (2.0), -result, result);
}

template <typename L>
inline L clamp (L x, double lo, double hi) noexcept
{
    return select (x > L (hi), L (hi), select (x < L (lo), L (lo), x));
}

// x - k pi/2 for a finite |x| >= 2^19, exact enough for any double: |x| = m 2^E times a window of
// the bits of 2/pi in 32-bit integer arithmetic, keeping the two bits above the binary point
// (k mod 4) and the 128 below it (the fraction, rounded to the nearest k). Per value, for the
// lanes that need it; plain integer and IEEE double steps, so the same on every backend.
template <typename L>
inline void reduceHugeQuarterTurns (double x, double& rHi, double& rLo, double& quadrant) noexcept
{
    const auto b = std::bit_cast<std::uint64_t> (x);
    const std::uint64_t m = (b & 0x000fffffffffffffull) | (1ull << 52); // normal: |x| >= 2^19
    const int e = static_cast<int> ((b >> 52) & 0x7ff) - 1075;
    const int first = e >= 2 ? (e - 2) / 32 : 0; // earlier words only add multiples of 4
    std::uint32_t p[10] = {};                    // m times words first .. first + 6, low limb first
    const std::uint64_t m0 = m & 0xffffffffu, m1 = m >> 32;
    for (int j = 0; j < 7; ++j)
    {
        const std::uint64_t w = c::twoOverPiWords[first + 6 - j];
        std::uint64_t t = m0 * w + p[j];
        p[j] = static_cast<std::uint32_t> (t);
        t = m1 * w + p[j + 1] + (t >> 32);
        p[j + 1] = static_cast<std::uint32_t> (t);
        std::uint64_t carry = t >> 32;
        for (int i = j + 2; carry != 0 && i < 10; ++i)
        {
            t = p[i] + carry;
            p[i] = static_cast<std::uint32_t> (t);
            carry = t >> 32;
        }
    }
    const int point = 32 * (first + 7) - e; // bits below this one are the fraction
    const auto bitsAt = [&p] (int position) {
        const int word = position / 32, offset = position % 32;
        const std::uint64_t pair = p[word] | (word + 1 < 10 ? static_cast<std::uint64_t> (p[word + 1]) << 32 : 0);
        return static_cast<std::uint32_t> (pair >> offset);
    };
    std::uint32_t f[4];
    for (int i = 0; i < 4; ++i)
        f[i] = bitsAt (point - 128 + 32 * i);
    unsigned q = bitsAt (point) & 3u;
    const bool roundsUp = (f[3] >> 31) != 0;
    if (roundsUp) // the nearest k is one more; the fraction becomes 2^128 - f, negative
    {
        q = (q + 1) & 3u;
        std::uint64_t carry = 1;
        for (auto& word : f)
        {
            const std::uint64_t t = static_cast<std::uint64_t> (static_cast<std::uint32_t> (~word)) + carry;
            word = static_cast<std::uint32_t> (t);
            carry = t >> 32;
        }
    }
    // The fraction as a pair: each word is exact as a double, summed from the smallest.
    double hi = f[0] * 0x1p-128, lo = 0.0;
    for (int i = 1; i < 4; ++i)
    {
        const double term = f[i] * std::ldexp (1.0, 32 * i - 128);
        const double sum = term + hi;
        lo += hi - (sum - term); // |term| >= |hi|
        hi = sum;
    }
    const double sign = (roundsUp != (x < 0.0)) ? -1.0 : 1.0;
    if (x < 0.0)
        q = (4u - q) & 3u;
    // r = fraction * pi/2, the product's error kept exactly (Veltkamp split, no fused steps).
    const auto splitOf = [] (double a) {
        const double t = a * 134217729.0;
        const double h = t - (t - a);
        return std::pair<double, double> { h, a - h };
    };
    const double product = hi * c::halfPiDDHi;
    const auto [ah, al] = splitOf (hi);
    const auto [bh, bl] = splitOf (c::halfPiDDHi);
    const double error = ((ah * bh - product) + ah * bl + al * bh) + al * bl;
    const double low = error + hi * c::halfPiDDLo + lo * c::halfPiDDHi;
    const double sum = product + low;
    rHi = sign * sum;
    rLo = sign * (low - (sum - product));
    quadrant = static_cast<double> (q);
}

template <typename L>
inline auto hugeMask (L x) noexcept
{
    const L a = absolute (x);
    return (a >= L (trigFastLimit)) & (a < L (INFINITY));
}

// result with its huge lanes (finite |x| >= 2^19) computed again: reduced by the function above
// and finished by finish (the kernel's own steps from a Quadrant on). Out of the fast path's way,
// called only when some lane needs it, after the fast path's values are no longer live.
template <typename L, typename Finish>
KYV_MATHS_COLD L withHugeLanes (L x, L result, Finish finish) noexcept
{
    const unsigned huge = maskBits (hugeMask (x));
    double in[L::width], hi[L::width], lo[L::width], quadrant[L::width];
    store (in, x);
    for (int i = 0; i < L::width; ++i)
    {
        hi[i] = lo[i] = quadrant[i] = 0.0;
        if ((huge >> i) & 1u)
            reduceHugeQuarterTurns<L> (in[i], hi[i], lo[i], quadrant[i]);
    }
    const L exact = finish (Quadrant<L> { { L::load (hi), L::load (lo) }, L::load (quadrant) });
    return select (hugeMask (x), exact, result);
}

template <typename L>
KYV_MATHS_HOT Quadrant<L> reduceQuarterTurns (L x) noexcept
{
    const L k = roundToInteger (x * L (c::twoOverPi));
    const L t = x - k * L (c::halfPiHi); // exact: k * hi has at most 53 bits and t is within a factor 2 of x
    const auto r = twoSum (t, -(k * L (c::halfPiMid))); // k * lo exact too
    const auto reduced = fastTwoSum (r.hi, r.lo - k * L (c::halfPiTail));
    return { reduced, quadrantOf (k) };
}

// sin r as r + small, with the pair's low part and the series' tail in small.
template <typename L>
inline Pair<L> sinOfReduced (Pair<L> r, L z) noexcept
{
    return { r.hi, r.hi * z * hornerSplit (z, c::sinTail) + r.lo * (L (1.0) - L (0.5) * z) };
}

template <typename L>
inline Pair<L> cosOfReduced (Pair<L> r, L z) noexcept
{
    const L halfZ = L (0.5) * z;
    const auto w = fastTwoSum (L (1.0), -halfZ);
    return { w.hi, w.lo + (z * z * hornerSplit (z, c::cosTail) - r.hi * r.lo) };
}

// NaN for infinities and NaN; x itself for zeros where the function keeps the sign (sin, tan).
template <typename L>
inline L trigSpecials (L result, L x, bool keepsZero) noexcept
{
    if (keepsZero)
        result = select (x == L (0.0), x, result);
    return select ((absolute (x) == L (INFINITY)) | isNan (x), L (NAN), result);
}

template <typename L>
inline L sinOrCos (L x, bool cosine) noexcept
{
    const auto finish = [cosine] (const Quadrant<L>& quadrant) {
        const L z = quadrant.r.hi * quadrant.r.hi;
        const auto s = sinOfReduced (quadrant.r, z);
        const auto co = cosOfReduced (quadrant.r, z);
        return byQuadrant (quadrant.q, s.hi + s.lo, co.hi + co.lo, cosine);
    };
    L result = finish (reduceQuarterTurns (x));
    if (maskBits (hugeMask (x)) != 0)
        result = withHugeLanes (x, result, finish);
    return trigSpecials (result, x, ! cosine);
}

template <typename L>
inline L sin (L x) noexcept
{
    return sinOrCos (x, false);
}

template <typename L>
inline L cos (L x) noexcept
{
    return sinOrCos (x, true);
}

template <typename L>
inline L tan (L x) noexcept
{
    const auto finish = [] (const Quadrant<L>& quadrant) {
        const L z = quadrant.r.hi * quadrant.r.hi;
        const auto s = sinOfReduced (quadrant.r, z);
        const auto co = cosOfReduced (quadrant.r, z);
        const auto odd = (quadrant.q == L (1.0)) | (quadrant.q == L (3.0));
        // tan = sin / cos in even quadrants, -cos / sin in odd ones.
        const Pair<L> n { select (odd, co.hi, s.hi), select (odd, co.lo, s.lo) };
        const Pair<L> d { select (odd, s.hi, co.hi), select (odd, s.lo, co.lo) };
        const auto normalisedN = fastTwoSum (n.hi, n.lo), normalisedD = fastTwoSum (d.hi, d.lo);
        const L q = divide (normalisedN, normalisedD);
        return select (odd, -q, q);
    };
    L result = finish (reduceQuarterTurns (x));
    if (maskBits (hugeMask (x)) != 0)
        result = withHugeLanes (x, result, finish);
    return trigSpecials (result, x, true);
}

//==============================================================================
// Exponentials: x = k ln2 + r, |r| <= ln2/2, e^r - 1 from the series, then scaled by 2^k.

template <typename L>
struct ExpReduced
{
    L k;
    Pair<L> r;
};

// z = zHi + zLo reduced by k ln2; zHi within [-746, 710].
template <typename L>
inline ExpReduced<L> reduceLn2 (L zHi, L zLo) noexcept
{
    const L k = roundToInteger (zHi * L (c::log2eHi));
    const L t = zHi - k * L (c::ln2Hi); // exact for |k| < 2^11
    const auto r = twoSum (t, zLo - k * L (c::ln2Lo));
    return { k, r };
}

// e^r - 1 as r.hi + the returned small part.
template <typename L>
inline L expm1OfReduced (Pair<L> r) noexcept
{
    return r.hi * r.hi * hornerSplit (r.hi, c::expm1Tail) + r.lo * (L (1.0) + r.hi);
}

// e^(zHi + zLo); overflow gives infinity and underflow the correctly scaled subnormal or 0.
template <typename L>
inline L expOfPair (L zHi, L zLo) noexcept
{
    const auto over = zHi > L (709.8), under = zHi < L (-745.2);
    const L hi = select (over, L (709.8), select (under, L (-745.2), zHi));
    const L lo = select (over | under, L (0.0), zLo);
    const auto reduced = reduceLn2 (hi, lo);
    const L small = expm1OfReduced (reduced.r);
    const auto onePlus = fastTwoSum (L (1.0), reduced.r.hi);
    const L y = onePlus.hi + (onePlus.lo + small);
    // Two steps, so that 2^k itself never leaves the normal range; only the last one rounds.
    const L kHalf = roundToInteger (reduced.k * L (0.5));
    L result = y * powerOfTwo (kHalf) * powerOfTwo (reduced.k - kHalf);
    result = select (over, L (INFINITY), select (under, L (0.0), result));
    return select (isNan (zHi), zHi, result);
}

template <typename L>
inline L exp (L x) noexcept
{
    return expOfPair (x, L (0.0));
}

template <typename L>
inline L exp2 (L x) noexcept
{
    const auto over = x > L (1025.0), under = x < L (-1100.0);
    const L xc = select (over, L (1025.0), select (under, L (-1100.0), x));
    const L k = roundToInteger (xc);
    const L f = xc - k; // exact
    const auto z = twoProduct (f, L (c::ln2DDHi));
    const Pair<L> r = fastTwoSum (z.hi, z.lo + f * L (c::ln2DDLo));
    const L small = expm1OfReduced (r);
    const auto onePlus = fastTwoSum (L (1.0), r.hi);
    const L y = onePlus.hi + (onePlus.lo + small);
    const L kHalf = roundToInteger (k * L (0.5));
    L result = y * powerOfTwo (kHalf) * powerOfTwo (k - kHalf);
    result = select (over, L (INFINITY), select (under, L (0.0), result));
    return select (isNan (x), x, result);
}

// e^x - 1 as a pair, for 0 <= x <= 64 ln2 (2^k - 1 exact enough there).
template <typename L>
inline Pair<L> expm1Pair (L x) noexcept
{
    const auto reduced = reduceLn2 (x, L (0.0));
    const L small = expm1OfReduced (reduced.r);
    const L scale = powerOfTwo (reduced.k);
    const auto sum = twoSum (scale - L (1.0), scale * reduced.r.hi);
    return fastTwoSum (sum.hi, sum.lo + scale * small); // normalised: divide needs a small low part
}

template <typename L>
inline L expm1 (L x) noexcept
{
    const L xc = clamp (x, -40.0, 40.0);
    const auto reduced = reduceLn2 (xc, L (0.0));
    const L small = expm1OfReduced (reduced.r);
    const L scale = powerOfTwo (reduced.k);
    // 2^k (1 + p) - 1 = (2^k - 1) + 2^k p, with 2^k - 1 exact for |k| <= 58.
    const auto sum = twoSum (scale - L (1.0), scale * reduced.r.hi);
    L result = sum.hi + (sum.lo + scale * small);
    result = select (x > L (40.0), exp (x), select (x < L (-40.0), L (-1.0), result));
    result = select (x == L (0.0), x, result);
    return select (isNan (x), x, result);
}

//==============================================================================
// Logarithms: x = 2^e m with m in [sqrt(1/2), sqrt(2)), log m = 2 atanh (s), s = (m-1)/(m+1),
// all carried as a pair to about 2^-63 so that pow can multiply it.

template <typename L>
inline Pair<L> logPair (L x) noexcept
{
    const auto subnormal = x < L (0x1p-1022);
    const L scaled = select (subnormal, x * L (0x1p54), x);
    const auto b = bits (scaled);
    L e = fromBits (shiftRight<52> (b) | bits (L (roundingMagic))) - L (roundingMagic + 1023.0);
    e = select (subnormal, e - L (54.0), e);
    L m = fromBits ((b & constantBits<L> (0x000fffffffffffffull)) | bits (L (1.0)));
    const auto high = m > L (0x1.6a09e667f3bcdp+0);
    m = select (high, m * L (0.5), m);
    e = select (high, e + L (1.0), e);

    const L f = m - L (1.0); // exact
    const auto d = fastTwoSum (L (2.0), f);
    const L sHi = f / d.hi;
    const auto p = twoProduct (sHi, d.hi);
    const L sLo = (((f - p.hi) - p.lo) - sHi * d.lo) / d.hi;

    // s^3 and (2/3) s^3 as pairs.
    auto s2 = twoProduct (sHi, sHi);
    s2.lo = s2.lo + L (2.0) * sHi * sLo;
    auto s3 = twoProduct (s2.hi, sHi);
    s3.lo = s3.lo + s2.lo * sHi + s2.hi * sLo;
    auto cubic = twoProduct (s3.hi, L (c::twoThirdsHi));
    cubic.lo = cubic.lo + s3.lo * L (c::twoThirdsHi) + s3.hi * L (c::twoThirdsLo);
    const L z = s2.hi;
    const L tail = s3.hi * z * hornerSplit (z, c::logTail);

    const auto first = twoSum (e * L (c::ln2Hi), L (2.0) * sHi); // e ln2Hi exact
    const auto second = twoSum (first.hi, cubic.hi);
    const L lo = first.lo + second.lo + (((L (2.0) * sLo + cubic.lo) + tail) + e * L (c::ln2Lo));
    return fastTwoSum (second.hi, lo);
}

// The results of log for 0, negatives, infinity and NaN.
template <typename L>
inline L logSpecials (L x, L result) noexcept
{
    result = select (x == L (0.0), L (-INFINITY), result);
    result = select (x < L (0.0), L (NAN), result);
    result = select (x == L (INFINITY), x, result);
    return select (isNan (x), x, result);
}

template <typename L>
inline L log (L x) noexcept
{
    const L safe = select ((x > L (0.0)) & (x < L (INFINITY)), x, L (1.0));
    const auto l = logPair (safe);
    return logSpecials (x, l.hi + l.lo);
}

template <typename L>
inline L log2 (L x) noexcept
{
    const L safe = select ((x > L (0.0)) & (x < L (INFINITY)), x, L (1.0));
    const auto l = logPair (safe);
    const auto p = twoProduct (l.hi, L (c::log2eHi));
    return logSpecials (x, p.hi + (p.lo + l.lo * L (c::log2eHi) + l.hi * L (c::log2eLo)));
}

template <typename L>
inline auto isInteger (L v) noexcept
{
    const L a = absolute (v);
    return (a >= L (0x1p52)) | (((a + L (0x1p52)) - L (0x1p52)) == a);
}

template <typename L>
inline L pow (L x, L y) noexcept
{
    const L ax = absolute (x);
    const L safe = select ((ax > L (0.0)) & (ax < L (INFINITY)), ax, L (1.0));
    const auto l = logPair (safe);
    // Beyond 2^64 every |y ln x| over- or underflows (|ln x| >= 2^-53 unless x is 1).
    const L yc = clamp (y, -0x1p64, 0x1p64);
    const auto z = twoProduct (yc, l.hi);
    L result = expOfPair (z.hi, z.lo + yc * l.lo);

    const auto yInteger = isInteger (y);
    const auto yOdd = yInteger & ! isInteger (y * L (0.5));
    const auto negativeSign = withSignOf (L (1.0), x) < L (0.0); // -0 and -inf too
    result = select (ax == L (0.0), select (y < L (0.0), L (INFINITY), L (0.0)), result);
    result = select (ax == L (INFINITY), select (y < L (0.0), L (0.0), L (INFINITY)), result);
    result = select (negativeSign & yOdd, -result, result);
    result = select ((x < L (0.0)) & (ax < L (INFINITY)) & ! yInteger, L (NAN), result);
    result = select (isNan (x) | isNan (y), L (NAN), result);
    return select ((y == L (0.0)) | (x == L (1.0)), L (1.0), result);
}

//==============================================================================
// tanh |x| = u / (u + 2) near 0 and 1 - 2 / (u + 2) beyond, with u = e^(2|x|) - 1 as a pair.

template <typename L>
inline L tanh (L x) noexcept
{
    const L a = absolute (x);
    const L ac = select (a > L (22.0), L (22.0), a); // tanh rounds to 1 from 19.1 on
    const auto u = expm1Pair (ac + ac);
    const auto d = twoSum (u.hi, L (2.0));
    const Pair<L> denominator { d.hi, d.lo + u.lo };
    // One division serves both forms: u / (u + 2) near 0, 2 / (u + 2) beyond.
    const auto nearZero = ac < L (0.55);
    const L q = divide (Pair<L> { select (nearZero, u.hi, L (2.0)), select (nearZero, u.lo, L (0.0)) }, denominator);
    const auto oneLess = fastTwoSum (L (1.0), -q);
    L result = select (nearZero, q, oneLess.hi + oneLess.lo);
    result = withSignOf (result, x);
    return select (isNan (x), x, result);
}

//==============================================================================
// Inverse functions.

template <typename L>
inline L asin (L x) noexcept
{
    const L a = absolute (x);
    const L z = a * a;
    const L nearZero = a + a * z * hornerSplit (z, c::asinTail);
    // |x| > 1/2: asin a = pi/2 - 2 asin (sqrt ((1 - a) / 2)).
    const L w = (L (1.0) - a) * L (0.5); // exact
    const L wc = select (a > L (0.5), w, L (0.25));
    const L yHi = sqrt (wc);
    const auto square = twoProduct (yHi, yHi);
    const L yLo = ((wc - square.hi) - square.lo) / select (yHi == L (0.0), L (1.0), L (2.0) * yHi);
    const auto h = twoSum (L (c::halfPiDDHi), L (-2.0) * yHi);
    const L beyond = h.hi + (h.lo + (L (c::halfPiDDLo) - L (2.0) * (yLo + yHi * wc * hornerSplit (wc, c::asinTail))));
    L result = select (a > L (0.5), beyond, nearZero);
    result = select (a > L (1.0), L (NAN), result);
    result = withSignOf (result, x);
    return select (isNan (x), x, result);
}

template <typename L>
inline L atan (L x) noexcept
{
    const L a = absolute (x);
    const auto big = a > L (1.0);
    // Beyond 2^60 atan rounds to pi/2; the clamp keeps the product split in range.
    const L ac = select (a > L (0x1p60), L (0x1p60), a);
    const L qHi = L (1.0) / ac;
    const auto p = twoProduct (qHi, ac);
    const L qLo = ((L (1.0) - p.hi) - p.lo) / ac;
    const L t = select (big, qHi, a);
    const L tLo = select (big, qLo, L (0.0));
    const L z = t * t;
    const L small = t * z * horner (z, c::atanTail) + tLo * (L (1.0) - L (0.5) * z);
    const L nearZero = t + small;
    const auto h = twoSum (L (c::halfPiDDHi), -t);
    const L beyond = h.hi + ((h.lo + L (c::halfPiDDLo)) - small);
    L result = select (big, beyond, nearZero);
    result = withSignOf (result, x);
    return select (isNan (x), x, result);
}

//==============================================================================
// The float functions: the same ideas in plain double arithmetic with the shorter polynomials.
// Every step keeps the result within about 2^-36 of the true value, so the one rounding to float
// at the end gives the correctly rounded float or, within 2^-12 of a step of a midpoint, its
// neighbour. Arguments are floats widened to doubles.

namespace forFloat
{
    // x - k pi/2 (one double is plenty for a float result) and k mod 4.
    template <typename L>
    inline Quadrant<L> reduce (L x) noexcept
    {
        const L k = roundToInteger (x * L (c::twoOverPi));
        const L r = ((x - k * L (c::halfPiHi)) - k * L (c::halfPiMid)) - k * L (c::halfPiTail);
        return { { r, L (0.0) }, quadrantOf (k) };
    }

    template <typename L>
    inline L sinOrCos (L x, bool cosine) noexcept
    {
        const auto finish = [cosine] (const Quadrant<L>& quadrant) {
            const L r = quadrant.r.hi + quadrant.r.lo;
            const L z = r * r;
            const L sv = r + r * z * hornerSplit (z, c::sinTailF);
            const L cv = (L (1.0) - L (0.5) * z) + z * z * hornerSplit (z, c::cosTailF);
            return byQuadrant (quadrant.q, sv, cv, cosine);
        };
        L result = finish (reduce (x));
        if (maskBits (hugeMask (x)) != 0)
            result = withHugeLanes (x, result, finish);
        return trigSpecials (result, x, ! cosine);
    }

    template <typename L>
    inline L sin (L x) noexcept
    {
        return sinOrCos (x, false);
    }

    template <typename L>
    inline L cos (L x) noexcept
    {
        return sinOrCos (x, true);
    }

    template <typename L>
    inline L tan (L x) noexcept
    {
        const auto finish = [] (const Quadrant<L>& quadrant) {
            const L r = quadrant.r.hi + quadrant.r.lo, q = quadrant.q;
            const L z = r * r;
            const L sv = r + r * z * hornerSplit (z, c::sinTailF);
            const L cv = (L (1.0) - L (0.5) * z) + z * z * hornerSplit (z, c::cosTailF);
            const auto odd = (q == L (1.0)) | (q == L (3.0));
            return select (odd, -cv, sv) / select (odd, sv, cv);
        };
        L result = finish (reduce (x));
        if (maskBits (hugeMask (x)) != 0)
            result = withHugeLanes (x, result, finish);
        return trigSpecials (result, x, true);
    }

    // 2^k (1 + p) with p = e^r - 1, r = x - k ln2; x within [-300, 300].
    template <typename L>
    struct Exponential
    {
        L scale, p;
    };

    template <typename L>
    inline Exponential<L> exponential (L x) noexcept
    {
        const L k = roundToInteger (x * L (c::log2eHi));
        const L r = (x - k * L (c::ln2Hi)) - k * L (c::ln2Lo);
        return { powerOfTwo (k), r + r * r * hornerSplit (r, c::expm1TailF) };
    }

    template <typename L>
    inline L exp (L x) noexcept
    {
        // Beyond +-200 every float result is infinite or 0, and 2^k stays a normal double.
        const L xc = clamp (x, -200.0, 200.0);
        const auto e = exponential (xc);
        return select (isNan (x), x, e.scale + e.scale * e.p);
    }

    template <typename L>
    inline L exp2 (L x) noexcept
    {
        const L xc = clamp (x, -300.0, 300.0);
        const L k = roundToInteger (xc);
        const L r = (xc - k) * L (c::ln2DDHi);
        const L p = r + r * r * hornerSplit (r, c::expm1TailF);
        const L scale = powerOfTwo (k);
        return select (isNan (x), x, scale + scale * p);
    }

    template <typename L>
    inline L expm1 (L x) noexcept
    {
        const L xc = clamp (x, -40.0, 100.0);
        const auto e = exponential (xc);
        L result = (e.scale - L (1.0)) + e.scale * e.p; // 2^k - 1 exact for these k, and 0 for k = 0
        result = select (x == L (0.0), x, result);
        return select (isNan (x), x, result);
    }

    template <typename L>
    inline L tanh (L x) noexcept
    {
        const L a = absolute (x);
        const L ac = select (a > L (10.0), L (10.0), a); // tanh rounds to 1 in float from 9.01 on
        const auto e = exponential (ac + ac);
        const L u = (e.scale - L (1.0)) + e.scale * e.p;
        L result = withSignOf (u / (u + L (2.0)), x);
        return select (isNan (x), x, result);
    }

    // log of a positive normal double as e and 2 atanh (s); log2 adds e exactly.
    template <typename L>
    struct Logarithm
    {
        L e, logOfMantissa;
    };

    template <typename L>
    inline Logarithm<L> logarithm (L x) noexcept
    {
        const auto b = bits (x);
        L e = fromBits (shiftRight<52> (b) | bits (L (roundingMagic))) - L (roundingMagic + 1023.0);
        L m = fromBits ((b & constantBits<L> (0x000fffffffffffffull)) | bits (L (1.0)));
        const auto high = m > L (0x1.6a09e667f3bcdp+0);
        m = select (high, m * L (0.5), m);
        e = select (high, e + L (1.0), e);
        const L f = m - L (1.0);
        const L s = f / (L (2.0) + f);
        const L z = s * s;
        return { e, (s + s) + (s + s) * z * horner (z, c::logTailF) };
    }

    template <typename L>
    inline L log (L x) noexcept
    {
        // Every positive float is a normal double.
        const L safe = select ((x > L (0.0)) & (x < L (INFINITY)), x, L (1.0));
        const auto l = logarithm (safe);
        return logSpecials (x, l.e * L (c::ln2DDHi) + l.logOfMantissa);
    }

    template <typename L>
    inline L log2 (L x) noexcept
    {
        const L safe = select ((x > L (0.0)) & (x < L (INFINITY)), x, L (1.0));
        const auto l = logarithm (safe);
        return logSpecials (x, l.e + l.logOfMantissa * L (c::log2eHi));
    }

    template <typename L>
    inline L asin (L x) noexcept
    {
        const L a = absolute (x);
        const L z = a * a;
        const L nearZero = a + a * z * hornerSplit (z, c::asinTailF);
        const L w = select (a > L (0.5), (L (1.0) - a) * L (0.5), L (0.25));
        const L y = sqrt (w);
        const L beyond = L (c::halfPiDDHi) - L (2.0) * (y + y * w * hornerSplit (w, c::asinTailF));
        L result = select (a > L (0.5), beyond, nearZero);
        result = select (a > L (1.0), L (NAN), result);
        result = withSignOf (result, x);
        return select (isNan (x), x, result);
    }

    template <typename L>
    inline L atan (L x) noexcept
    {
        const L a = absolute (x);
        const auto big = a > L (1.0);
        const L t = select (big, L (1.0) / a, a);
        const L z = t * t;
        const L p = t + t * z * horner (z, c::atanTailF);
        L result = select (big, L (c::halfPiDDHi) - p, p);
        result = withSignOf (result, x);
        return select (isNan (x), x, result);
    }

    // pow keeps the double kernel: |y ln x| reaches 100 for float results, and the product needs
    // the logarithm's extra precision there.
    template <typename L>
    inline L pow (L x, L y) noexcept
    {
        return kernels::pow (x, y);
    }
} // namespace forFloat

//==============================================================================
// The float functions on a float lane type: each half (or, one at a time, the one value) widened
// to the double lanes, through the float kernel, and rounded back once.

template <typename F, typename K>
inline F throughDoubles (F x, K&& kernel) noexcept
{
    if constexpr (F::halves == 1)
        return narrowed (kernel (lowHalf (x)));
    else
        return joined (kernel (lowHalf (x)), kernel (highHalf (x)));
}

template <typename F, typename K>
inline F throughDoubles (F x, F y, K&& kernel) noexcept
{
    if constexpr (F::halves == 1)
        return narrowed (kernel (lowHalf (x), lowHalf (y)));
    else
        return joined (kernel (lowHalf (x), lowHalf (y)), kernel (highHalf (x), highHalf (y)));
}

namespace floats
{
#define KYV_MATHS_ON_FLOATS(name)                                                       \
    template <typename F>                                                               \
    inline F name (F x) noexcept                                                        \
    {                                                                                   \
        return throughDoubles (x, [] (auto d) { return forFloat::name (d); });          \
    }
    KYV_MATHS_ON_FLOATS (sin)
    KYV_MATHS_ON_FLOATS (cos)
    KYV_MATHS_ON_FLOATS (tan)
    KYV_MATHS_ON_FLOATS (exp)
    KYV_MATHS_ON_FLOATS (exp2)
    KYV_MATHS_ON_FLOATS (expm1)
    KYV_MATHS_ON_FLOATS (log)
    KYV_MATHS_ON_FLOATS (log2)
    KYV_MATHS_ON_FLOATS (tanh)
    KYV_MATHS_ON_FLOATS (asin)
    KYV_MATHS_ON_FLOATS (atan)
#undef KYV_MATHS_ON_FLOATS

    template <typename F>
    inline F pow (F x, F y) noexcept
    {
        return throughDoubles (x, y, [] (auto a, auto b) { return forFloat::pow (a, b); });
    }
} // namespace floats

} // namespace kyvmaths::kernels
