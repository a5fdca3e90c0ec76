// The lane exp must give the maths library's exp to the bit: over a spread of every double, at
// the edges of the library's paths and of its table reduction, on the decays the instruments
// compute, and for any count of values, in place or not.
#include "BitPatterns.h"
#include "engines/shared/LibraryExpLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
using kyvtest::bitsOf;
using kyvtest::doubleOf;

// The library computes |x| in [2^-54, 512) with its table and polynomial; the lanes take that path.
bool onTablePath (double x)
{
    const uint64_t exponent = (bitsOf (x) >> 52) & 0x7ff;
    return exponent >= 0x3c9 && exponent < 0x408;
}

// x and its `ulps` neighbours on each side, by bit pattern.
void addAround (std::vector<double>& x, double centre, int ulps)
{
    for (int u = -ulps; u <= ulps; ++u)
        x.push_back (doubleOf (bitsOf (centre) + (uint64_t) (int64_t) u)); // wraps past the ends of the range
}

// Runs all of x through the lanes in one call and counts the values that differ from std::exp.
size_t mismatchesOf (const std::vector<double>& x)
{
    std::vector<double> lanes (x.size());
    kyvsuite::expLanes (x.data(), lanes.data(), (int) x.size(), true);
    size_t mismatches = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (bitsOf (lanes[i]) != bitsOf (std::exp (x[i])) && ++mismatches <= 5)
            ADD_FAILURE() << "exp (" << std::hexfloat << x[i] << ") lanes " << lanes[i] << " library " << std::exp (x[i]);
    return mismatches;
}

const double inf = std::numeric_limits<double>::infinity();

// An odd stride through all 2^64 bit patterns visits every exponent of both signs with mantissas
// all over; most of the sample falls outside the table path and checks the fallback.
std::vector<double> spreadOfEveryDouble()
{
    std::vector<double> x;
    const uint64_t stride = 0x00000a3d70a3d70bull; // about 2^64 / 4.3e6
    for (uint64_t b = 0, i = 0; i < (1u << 22); b += stride, ++i)
        x.push_back (doubleOf (b));
    return x;
}

// Where the library changes path (2^-54, 512, 1024 and the overflow and underflow points), and
// the values it treats apart.
std::vector<double> pathEdges()
{
    std::vector<double> x;
    for (double edge : { 0x1p-54, 0x1p-53, 512.0, 1024.0, 709.782712893384, 745.1332191019411, 708.3964185322641,
                         0x1p-1022, 0x1p-1074, 1.0, 0.5 })
        for (double sign : { 1.0, -1.0 })
            addAround (x, sign * edge, 2000);
    for (double special : { 0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::signaling_NaN(), std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(), 1e300, -1e300, 600.0, -600.0, 1000.0, -1000.0 })
        x.push_back (special);
    return x;
}
} // namespace

TEST (LibraryExpLanes, AreTheLibraryExpOnASpreadOfEveryDouble)
{
    if (! kyvsuite::expLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";

    const auto x = spreadOfEveryDouble();
    size_t onPath = 0;
    for (double v : x)
        onPath += onTablePath (v) ? 1 : 0;
    EXPECT_GT (onPath, 100000u);
    EXPECT_EQ (mismatchesOf (x), 0u) << "of " << x.size();
}

// The lanes must hand over to the library at the same values, whichever side a value falls.
TEST (LibraryExpLanes, AreTheLibraryExpAtThePathEdges)
{
    if (! kyvsuite::expLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";

    EXPECT_EQ (mismatchesOf (pathEdges()), 0u);
}

#if defined(__SSE__)
// The plug-in processes audio with subnormal inputs and results flushed to zero; the lanes must
// still give what the library gives then (tiny arguments, tiny squares of r).
TEST (LibraryExpLanes, AreTheLibraryExpWithSubnormalsFlushed)
{
    if (! kyvsuite::expLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";

    auto x = spreadOfEveryDouble();
    const auto edges = pathEdges();
    x.insert (x.end(), edges.begin(), edges.end());
    const unsigned int saved = _mm_getcsr();
    _mm_setcsr (saved | 0x8040); // flush to zero, denormals are zero
    const size_t mismatches = mismatchesOf (x);
    _mm_setcsr (saved);
    EXPECT_EQ (mismatches, 0u) << "of " << x.size();
}
#endif

// The table index is the nearest multiple k of ln2 / 128: it changes halfway between multiples,
// and at the multiples themselves the reduction cancels nearly all of x, so the fused steps of
// the reduction show in the result. Every k of the table path, a few ulps on each side, and
// wider neighbourhoods for part of them.
TEST (LibraryExpLanes, AreTheLibraryExpWhereTheTableIndexChanges)
{
    if (! kyvsuite::expLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";

    const double step = 0x1.62e42fefa39efp-1 / 128.0;
    std::vector<double> x;
    for (int k = -94548; k <= 94548; ++k)
    {
        const int ulps = k % 97 == 0 || (k > -600 && k < 600) ? 300 : 3;
        addAround (x, k * step, ulps);
        addAround (x, (k + 0.5) * step, ulps);
    }
    EXPECT_EQ (mismatchesOf (x), 0u) << "of " << x.size();
}

// The instruments' decays: exp (-t / tau) with t counted in samples at 48 kHz, and a dense sweep
// of the exponents they reach.
TEST (LibraryExpLanes, AreTheLibraryExpOnTheInstrumentsDecays)
{
    if (! kyvsuite::expLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";

    std::vector<double> x;
    for (double tau = 0.004; tau <= 10.0; tau *= 1.23)
        for (int n = 0; n <= 1000000; n += (n < 4800 ? 1 : 17))
            x.push_back (-((double) n / 48000.0) / tau);
    for (double v = -1e-5; v >= -50.0; v *= 1.000013)
        x.push_back (v);
    EXPECT_GT (x.size(), 3000000u);
    EXPECT_EQ (mismatchesOf (x), 0u) << "of " << x.size();
}

// Most of the library's fused steps change a result only once in billions of values. These were
// found by search: each one comes out differently when the polynomial's first pair, the sum with
// the table's correction, or the final scaling is done without fusing, or when the correction is
// added at another point of the sum.
TEST (LibraryExpLanes, AreTheLibraryExpWhereItsFusedStepsShow)
{
    if (! kyvsuite::expLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";

    const std::vector<double> x { -0x1.d6b344c3af81p+6, -0x1.0d412a723547p+6, -0x1.a07c16554ba7ap+6, -0x1.aff3b91b7d872p-4,
                                  0x1.09bf26c8da491p-1, -0x1.7158ea37f5809p+2, 0x1.04004e9470cf7p+5, 0x1.2c936bc0ca799p+1 };
    EXPECT_EQ (mismatchesOf (x), 0u);
}

// Counts that are not a multiple of four leave a part group, callers work in place, and lanes
// that leave the table path (NaN, infinities, huge and tiny values) are mixed into the groups:
// every count up to 67, with values past the count that must stay untouched.
TEST (LibraryExpLanes, AnyCountInPlaceOrNot)
{
    if (! kyvsuite::expLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor or C library";

    const double specials[] = { std::numeric_limits<double>::quiet_NaN(), inf, -inf, 800.0, -800.0, 0.0, -0x1p-60, 0x1p-1074 };
    std::vector<double> x (72);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = i % 3 == 1 ? specials[(i / 3) % 8] : (i % 2 == 0 ? 1 : -1) * 0.73 * (double) i;
    for (int count = 0; count <= 67; ++count)
    {
        SCOPED_TRACE (count);
        std::vector<double> out (x.size(), 7.0), inPlace = x;
        kyvsuite::expLanes (x.data(), out.data(), count, true);
        kyvsuite::expLanes (inPlace.data(), inPlace.data(), count, true);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const bool inside = (int) i < count;
            ASSERT_EQ (bitsOf (out[i]), bitsOf (inside ? std::exp (x[i]) : 7.0)) << i;
            ASSERT_EQ (bitsOf (inPlace[i]), bitsOf (inside ? std::exp (x[i]) : x[i])) << i << " in place";
        }
    }
}

// Without the lanes (another processor or C library) the call is the library's own loop.
TEST (LibraryExpLanes, UnavailableIsTheLibrary)
{
    std::vector<double> x;
    for (int i = 0; i < 41; ++i)
        x.push_back (-0.37 * i + (i % 7 == 0 ? 900.0 : 0.0));
    std::vector<double> out (x.size() + 1, 7.0);
    kyvsuite::expLanes (x.data(), out.data(), (int) x.size(), false);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (bitsOf (out[i]), bitsOf (std::exp (x[i]))) << i;
    EXPECT_EQ (out.back(), 7.0);
}
