// The lane tanh must give the maths library's tanh to the bit: over a spread of every float, densely
// where the library changes branch, with denormals flushed or not, and for any count of values, in
// place or not.
#include "engines/shared/LibraryTanhLanes.h"
#include "shared/EveryFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using kyvtest::bitsOf;
using kyvtest::floatOf;

namespace
{
// Every 251st bit pattern covers all exponents, both signs and the special values. Added densely,
// with both signs: the edges of the library's own branches (|x| = 2^-55, 1, 22, the largest float),
// the edges of its expm1's branches at the arguments -2|x| and 2|x| it is given (2^-25, ln 2 / 2,
// 3 ln 2 / 2), and every point where the multiple of ln 2 taken off the argument steps, which is
// also where the exponent is put back one of three ways (to 22, 23 to 56, 57 on). Then a fine grid
// of the range the instruments drive it with.
std::vector<float> spread()
{
    std::vector<float> x;
    for (uint64_t b = 0; b < (1ull << 32); b += 251)
        x.push_back (floatOf ((uint32_t) b));
    std::vector<float> edges { 0x1p-55f, 1.0f, 22.0f, std::numeric_limits<float>::max(), 0x1p-26f,
                               floatOf (0x3eb17218) / 2.0f, floatOf (0x3f851592) / 2.0f };
    for (int k = -3; k <= 64; ++k)
        edges.push_back ((float) (((double) k + (k < 0 ? -0.5 : 0.5)) * 0.6931471805599453 / 2.0));
    for (float edge : edges)
        for (int u = -300; u <= 300; ++u)
        {
            const float y = floatOf ((uint32_t) ((int64_t) bitsOf (std::fabs (edge)) + u));
            x.push_back (y);
            x.push_back (-y);
        }
    for (int i = -(1 << 14); i <= (1 << 14); ++i)
        x.push_back ((float) i * 0x1p-12f);
    for (float special : { 0.0f, -0.0f, 0x1p-149f, -0x1p-149f, 0x1p-126f, -0x1.fffffcp-127f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN(), floatOf (0x7f800001), floatOf (0xffc12345) })
        x.push_back (special);
    x.resize ((x.size() + 15) / 16 * 16, 1.0f);
    return x;
}

// The lanes and the library both run in the given mode; the comparison and its report do not.
size_t mismatchesOn (const std::vector<float>& x, bool available, bool flushed = false)
{
    std::vector<float> lanes (x.size()), library (x.size());
    const unsigned int control = _mm_getcsr();
    if (flushed)
        _mm_setcsr (control | kyvtest::flushDenormals);
    for (size_t i = 0; i < x.size(); i += 16)
        kyvsuite::tanhLanes (x.data() + i, lanes.data() + i, 16, available);
    for (size_t i = 0; i < x.size(); ++i)
        library[i] = std::tanh (x[i]);
    _mm_setcsr (control);

    size_t mismatches = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (bitsOf (lanes[i]) != bitsOf (library[i]) && ++mismatches <= 5)
            ADD_FAILURE() << std::hexfloat << "tanh (" << x[i] << ")" << (flushed ? " flushed" : "") << " lanes " << lanes[i]
                          << " library " << library[i];
    return mismatches;
}
} // namespace

// Audio threads often run with denormals flushed to zero and treated as zero; the lanes must then
// agree with the library under the same mode, as well as without it.
TEST (LibraryTanhLanes, AreTheLibraryTanhOnASpreadOfEveryFloat)
{
    if (! kyvsuite::tanhLanesAvailable())
        GTEST_SKIP() << "no lanes with this processor and C library";

    const std::vector<float> x = spread();
    EXPECT_EQ (mismatchesOn (x, true), 0u) << "of " << x.size();
    EXPECT_EQ (mismatchesOn (x, true, true), 0u) << "of " << x.size() << " with denormals flushed";
}

TEST (LibraryTanhLanes, WithoutTheLanesAreTheLibrary)
{
    EXPECT_EQ (mismatchesOn (spread(), false), 0u);
}

// Counts that are not a multiple of eight leave a part group, and callers work in place: every
// count up to 67, with values past the count that must stay untouched, and an infinity or a NaN
// handed to the library here and there.
TEST (LibraryTanhLanes, AnyCountInPlaceOrNot)
{
    if (! kyvsuite::tanhLanesAvailable())
        GTEST_SKIP() << "no lanes with this processor and C library";

    std::vector<float> x (72);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (i % 2 == 0 ? 1 : -1) * 0.13f * (float) i;
    x[5] = std::numeric_limits<float>::infinity();
    x[22] = -std::numeric_limits<float>::quiet_NaN();
    x[41] = -std::numeric_limits<float>::infinity();
    for (int count = 0; count <= 67; ++count)
    {
        SCOPED_TRACE (count);
        std::vector<float> out (x.size(), 7.0f), inPlace = x;
        kyvsuite::tanhLanes (x.data(), out.data(), count, true);
        kyvsuite::tanhLanes (inPlace.data(), inPlace.data(), count, true);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const bool inside = (int) i < count;
            ASSERT_EQ (bitsOf (out[i]), bitsOf (inside ? std::tanh (x[i]) : 7.0f)) << i;
            ASSERT_EQ (bitsOf (inPlace[i]), bitsOf (inside ? std::tanh (x[i]) : x[i])) << i << " in place";
        }
    }
}
