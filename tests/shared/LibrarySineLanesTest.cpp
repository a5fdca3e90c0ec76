// The lane sine must give the maths library's sine to the bit: over a spread of every float, and
// for any count of values, in place or not.
#include "engines/shared/LibrarySineLanes.h"
#include "shared/EveryFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using kyvtest::bitsOf;
using kyvtest::floatOf;

TEST (LibrarySineLanes, AreTheLibrarySineOnASpreadOfEveryFloat)
{
    if (! kyvsuite::sineLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor";

    // Every 251st bit pattern covers all exponents, both signs and the special values; the edges of
    // the library's three argument ranges are added exactly.
    std::vector<float> x;
    for (uint64_t b = 0; b < (1ull << 32); b += 251)
        x.push_back (floatOf ((uint32_t) b));
    for (float edge : { 0x1p-12f, 0.7853981f, 0.78539819f, 119.99999f, 120.0f, 0x1p-126f, 0x1p-149f,
                        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        for (float sign : { 1.0f, -1.0f })
            for (float y : { edge, std::nextafter (edge, 0.0f), std::nextafter (edge, 1e30f) })
                x.push_back (sign * y);
    // Near the multiples of pi / 2 the reduction cancels most of the argument: there the fused
    // multiply-add of the library's reduction is seen in the result.
    for (int k = -76; k <= 76; ++k)
    {
        const float centre = (float) (k * 1.5707963267948966);
        for (int u = -300; u <= 300; ++u)
            x.push_back (floatOf ((uint32_t) ((int64_t) bitsOf (centre) + u)));
    }
    x.resize ((x.size() + 15) / 16 * 16, 1.0f);

    std::vector<float> lanes (x.size());
    for (size_t i = 0; i < x.size(); i += 16)
        kyvsuite::sineLanes (x.data() + i, lanes.data() + i, 16, true);
    size_t mismatches = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (bitsOf (lanes[i]) != bitsOf (std::sin (x[i])) && ++mismatches <= 5)
            ADD_FAILURE() << "sin (" << x[i] << ") lanes " << lanes[i] << " library " << std::sin (x[i]);
    EXPECT_EQ (mismatches, 0u) << "of " << x.size();
}

// Counts that are not a multiple of four leave a part group, and callers work in place: every
// count up to 67, with values past the count that must stay untouched.
TEST (LibrarySineLanes, AnyCountInPlaceOrNot)
{
    if (! kyvsuite::sineLanesAvailable())
        GTEST_SKIP() << "no lanes on this processor";

    std::vector<float> x (72);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (i % 2 == 0 ? 1 : -1) * (0.37f * (float) i + (i % 5 == 0 ? 130.0f : 0.0f));
    for (int count = 0; count <= 67; ++count)
    {
        SCOPED_TRACE (count);
        std::vector<float> out (x.size(), 7.0f), inPlace = x;
        kyvsuite::sineLanes (x.data(), out.data(), count, true);
        kyvsuite::sineLanes (inPlace.data(), inPlace.data(), count, true);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const bool inside = (int) i < count;
            ASSERT_EQ (bitsOf (out[i]), bitsOf (inside ? std::sin (x[i]) : 7.0f)) << i;
            ASSERT_EQ (bitsOf (inPlace[i]), bitsOf (inside ? std::sin (x[i]) : x[i])) << i << " in place";
        }
    }
}
