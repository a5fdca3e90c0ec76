// The double-precision lane sine must give the maths library's sine to the bit: over a spread of
// every double it computes itself, densely where the library changes its way of computing, on the
// phases the instruments feed it, for any count, in place or not, and under other modes of the
// floating-point unit. The lanes for angles in [0, 2 pi] the same on the part of each sample they
// are promised, with every double at both ends of that range.
#include "BitPatterns.h"
#include "engines/shared/LibraryDoubleSineLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>
#include <xmmintrin.h>

namespace
{
using kyvtest::bitsOf;
using kyvtest::doubleOf;

constexpr double pi = 3.14159265358979323846;
constexpr double bound = 105414350.0; // about; the exact bound is among the edges below

// The doubles within `ulps` steps of centre, on both sides (centre >= 0).
void addAround (std::vector<double>& x, double centre, int ulps)
{
    const auto c = (int64_t) bitsOf (centre);
    for (int64_t u = -ulps; u <= ulps; ++u)
        if (c + u >= 0)
            x.push_back (doubleOf ((uint64_t) (c + u)));
}

// The phases the instruments' oscillators take: k / 2^m, and a phase stepped by f / 48000 with
// wrap-around, turned into angles as they do.
void addInstrumentAngles (std::vector<double>& x)
{
    for (int k = 0; k < (1 << 16); ++k)
        x.push_back (2.0 * pi * ((double) k / 65536.0));
    for (double f : { 27.5, 55.0, 110.0, 261.6255653005986, 440.0, 1000.0, 3520.0, 12345.6, 20000.0 })
    {
        double phase = 0.0;
        for (int i = 0; i < 12000; ++i)
        {
            x.push_back (2.0 * pi * phase);
            phase += f / 48000.0;
            if (phase >= 1.0)
                phase -= 1.0;
        }
    }
}

std::vector<double> structuredSample()
{
    std::vector<double> x;
    // A spread of every double below the bound (and a little past it, to the library's slow way).
    const uint64_t top = bitsOf (2.0e8);
    for (uint64_t b = 0; b < top; b += top / 1500000 | 1)
        x.push_back (doubleOf (b));
    // Each edge where the library changes its way, densely on both sides.
    for (double edge : { 0x1p-26, 0x1.020c49ba5e354p-3, 0x1.b6p-1, 0x1.368fdp+1, 0x1.921fbp+26, 0x1.921fb54442d18p0 })
        addAround (x, edge, 3000);
    // Near multiples of pi/2 the reduction cancels most of the argument and the sine form's
    // series takes over; half-way between them the quadrant changes.
    for (int k = 1; k <= 8000; ++k)
        addAround (x, k * (pi / 4), k < 200 ? 400 : 24);
    for (double k : { 1e4, 1e5, 1e6, 1e7, 6.7e7 })
        addAround (x, std::nearbyint (k / (pi / 2)) * (pi / 2), 400);
    // The table's cells change at odd multiples of 1/256 from where the table sum is taken, and
    // the series gives way to it at 0.126 from a multiple of pi/2.
    for (double centre : { 0.0, pi / 2, pi, 3 * pi / 2, 2 * pi, 1000 * pi / 2 })
    {
        for (int i = 0; i < 110; ++i)
            for (double side : { -1.0, 1.0 })
                if (centre + side * (i + 0.5) / 128 > 0)
                    addAround (x, centre + side * (i + 0.5) / 128, 40);
        for (double side : { -1.0, 1.0 })
            if (centre + side * 0.126 > 0)
                addAround (x, centre + side * 0.126, 400);
    }
    addInstrumentAngles (x);
    for (double v : { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), 1e9, 1e300, bound })
        x.push_back (v);
    const size_t positives = x.size();
    for (size_t i = 0; i < positives; ++i)
        x.push_back (-x[i]);
    return x;
}

using Lanes = void (*) (const double*, double*, int, bool) noexcept;

constexpr double twoPi = 6.283185307179586; // the double nearest 2 pi, the top of the angles' range

// The sample's values the lanes for angles in [0, 2 pi] are promised, with every double near 0
// (the subnormals among them) and below the top end.
std::vector<double> anglesOnly (std::vector<double> x)
{
    std::erase_if (x, [] (double v) { return ! (v >= 0 && v <= twoPi) || std::signbit (v); });
    for (uint64_t b = 0; b < 20000; ++b)
        x.push_back (doubleOf (b));
    addAround (x, twoPi, 20000);
    std::erase_if (x, [] (double v) { return v > twoPi; });
    return x;
}

// How many values of x the lanes give other bits for than the library (naming the first few).
size_t mismatchesOver (const std::vector<double>& x, bool available, Lanes lanesOf = kyvsuite::doubleSineLanes)
{
    std::vector<double> lanes (x.size());
    for (size_t i = 0; i < x.size(); i += 16)
        lanesOf (x.data() + i, lanes.data() + i, (int) std::min<size_t> (16, x.size() - i), available);
    size_t mismatches = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (bitsOf (lanes[i]) != bitsOf (std::sin (x[i])) && ++mismatches <= 5)
            ADD_FAILURE() << "sin (" << std::hexfloat << x[i] << ") lanes " << lanes[i] << " library " << std::sin (x[i]);
    return mismatches;
}
} // namespace

TEST (LibraryDoubleSineLanes, AreTheLibrarySineOnAStructuredSample)
{
    if (! kyvsuite::doubleSineLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";
    const auto x = structuredSample();
    EXPECT_EQ (mismatchesOver (x, true), 0u) << "of " << x.size();
    const auto angles = anglesOnly (x);
    EXPECT_EQ (mismatchesOver (angles, true, kyvsuite::doubleSineOfTurnsLanes), 0u) << "of " << angles.size() << " angles";
}

// Most of the library's fused products differ from the unfused ones far below the last bit of
// the result; these arguments (found by searching) are ones where computing one of them unfused
// changes the result, so the lanes must fuse exactly there.
TEST (LibraryDoubleSineLanes, AreTheLibrarySineWhereItsFusedProductsShow)
{
    if (! kyvsuite::doubleSineLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";
    const std::vector<double> x {
        // x times 2/pi added to the rounding constant: the quadrant, next to a half-way point.
        0x1.1093b91604d6ep+25, 0x1.a44947086780ap+22, 0x1.8408b0538502p+25, -0x1.51881c8e70754p+25,
        // The cube of the table remainder times the sine polynomial, added to the correction.
        -0x1.d67a13731839p+15, -0x1.1ccbd9189ab16p+1, 0x1.57df93b0a20b5p+2, 0x1.a1f5cf87603cep+21,
        // The table sum's second and third products.
        0x1.4319e33cb2bdep+0, -0x1.455dfabe8a5aep+14, 0x1.67d0993203e4dp+15, -0x1.aa7622fed362ep+15,
        0x1.727162183b62ap+2, 0x1.0e3e7f3ad7553p+1, 0x1.635aa9ca87475p+14, -0x1.0a3bfbf7620fdp+2,
        // The short series: its last coefficient, its correction term and its final product.
        0x1.75435dd346254p-4, 0x1.4d777f5e70cf8p-4, 0x1.a1ee4cd3d4e15p+15, -0x1.85194c4533989p+1,
        -0x1.8be16552a0588p+2, 0x1.a1ce1042995b5p+1, -0x1.9a4120e5a03b4p+1, 0x1.5f1c0f982e67bp+16,
        -0x1.c5e90bb701e93p+15, -0x1.a0035f3f68a1fp+1, -0x1.8c4ce5ce2418bp+2, 0x1.0e3e7f3ad7553p+1,
    };
    EXPECT_EQ (mismatchesOver (x, true), 0u);
    EXPECT_EQ (mismatchesOver (anglesOnly (x), true, kyvsuite::doubleSineOfTurnsLanes), 0u);
}

// Plug-in hosts and our own processing set flush-to-zero and denormals-are-zero; the library keeps
// them and so do the lanes. A rounding mode other than to-nearest the library overrides; the
// lanes hand such calls to it.
TEST (LibraryDoubleSineLanes, AreTheLibrarySineUnderOtherFloatingPointModes)
{
    if (! kyvsuite::doubleSineLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";
    std::vector<double> x;
    for (double edge : { 0x1p-1022, 0x1p-1000, 0x1p-26, 0.126, 0.5, 1.0, 2.0, 3.0, 1e-310 })
        addAround (x, edge, 50);
    addInstrumentAngles (x);
    const size_t positives = x.size();
    for (size_t i = 0; i < positives; ++i)
        x.push_back (-x[i]);

    const auto angles = anglesOnly (x);

    const unsigned int csr = _mm_getcsr();
    _mm_setcsr (csr | 0x8040u); // flush to zero, denormals are zero
    EXPECT_EQ (mismatchesOver (x, true), 0u) << "flushing denormals";
    EXPECT_EQ (mismatchesOver (angles, true, kyvsuite::doubleSineOfTurnsLanes), 0u) << "angles, flushing denormals";
    _mm_setcsr (csr);
    for (int mode : { FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO })
    {
        std::fesetround (mode);
        EXPECT_EQ (mismatchesOver (x, true), 0u) << "rounding mode " << mode;
        EXPECT_EQ (mismatchesOver (angles, true, kyvsuite::doubleSineOfTurnsLanes), 0u) << "angles, rounding mode " << mode;
    }
    std::fesetround (FE_TONEAREST);
}

// Counts that are not a multiple of four leave a part group, and callers work in place: every
// count up to 67, values past the count untouched, and among the values some the general lanes
// hand to the library (and zeros of both signs and a tiny value, which are returned as they are);
// the angles' lanes get the angles' ends and values inside.
TEST (LibraryDoubleSineLanes, AnyCountInPlaceOrNot)
{
    if (! kyvsuite::doubleSineLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";
    const double special[] = { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e9, -0.0, 0.0, -1e-20, 2e8 };
    const double angleEnds[] = { 0.0, twoPi, std::numeric_limits<double>::denorm_min(), 1e-20, std::nextafter (twoPi, 0.0) };
    std::vector<double> x (72), angles (72);
    for (size_t i = 0; i < x.size(); ++i)
    {
        x[i] = i % 5 == 3 ? special[(i / 5) % 7] : (i % 2 == 0 ? 1 : -1) * 0.37 * (double) i;
        angles[i] = i % 5 == 3 ? angleEnds[(i / 5) % 5] : 0.087 * (double) i;
    }
    for (Lanes lanesOf : { kyvsuite::doubleSineLanes, kyvsuite::doubleSineOfTurnsLanes })
    {
        const auto& in = lanesOf == kyvsuite::doubleSineLanes ? x : angles;
        for (int count = 0; count <= 67; ++count)
        {
            SCOPED_TRACE (count);
            std::vector<double> out (in.size(), 7.0), inPlace = in;
            lanesOf (in.data(), out.data(), count, true);
            lanesOf (inPlace.data(), inPlace.data(), count, true);
            for (size_t i = 0; i < in.size(); ++i)
            {
                const bool inside = (int) i < count;
                ASSERT_EQ (bitsOf (out[i]), bitsOf (inside ? std::sin (in[i]) : 7.0)) << i;
                ASSERT_EQ (bitsOf (inPlace[i]), bitsOf (inside ? std::sin (in[i]) : in[i])) << i << " in place";
            }
        }
    }
}

// Without the lanes (another processor or C library) the library itself runs.
TEST (LibraryDoubleSineLanes, UnavailableIsTheLibrary)
{
    std::vector<double> x;
    addInstrumentAngles (x);
    EXPECT_EQ (mismatchesOver (x, false), 0u);
    EXPECT_EQ (mismatchesOver (x, false, kyvsuite::doubleSineOfTurnsLanes), 0u);
}
