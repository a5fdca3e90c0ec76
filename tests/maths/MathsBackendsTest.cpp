// Every backend the processor has gives the plain build's bits, for every function, every array
// length and alignment, in place or not; the inline single-value forms give them too.

#include "MathsCases.h"
#include "engines/shared/maths/InlineMaths.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace kyvmaths::testing;

namespace
{

// Takes the scalar backend's output as the reference, then switches to each backend in turn and
// compares whole arrays bit for bit; a second test checks short arrays against the single-value
// functions. inputsFor builds the arguments, and converted gives the float functions the same
// ones. The choice made by useBackend stays in force after the call, so each test first creates a
// BackendRestorer, whose destructor puts the earlier backend back even when an ASSERT returns
// early.
struct BackendRestorer
{
    kyvmaths::Backend saved = kyvmaths::activeBackend();
    ~BackendRestorer() { kyvmaths::useBackend (saved); }
};

std::vector<double> inputsFor (const UnaryCase& c)
{
    // Rounded to float, the two tiny values become zero and the two DBL_MAX values become
    // infinities.
    std::vector<double> in { NAN, INFINITY, -INFINITY, 0.0, -0.0, 0x1p-1074, 0x1p-1022, DBL_MAX, -DBL_MAX, 1.0e6, -3.0e7 };
    for (const auto& r : c.ranges)
    {
        // spread adds both ends to the 4000 values asked for, so sin, with four ranges, gets 11 +
        // 4 * 4002 = 16019 arguments.
        const auto s = spread (r, 4000);
        in.insert (in.end(), s.begin(), s.end());
    }
    return in;
}

template <typename T>
std::vector<T> converted (const std::vector<double>& v)
{
    return std::vector<T> (v.begin(), v.end());
}

// Stricter than ==: -0 differs from +0, and a NaN matches only a NaN with the same bits. Sizes are
// compared first, so memcmp cannot read past the shorter vector.
template <typename T>
bool sameBits (const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (T)) == 0;
}

} // namespace

TEST (MathsBackends, EveryAvailableBackendGivesThePlainBuildsBits)
{
    BackendRestorer restore;
    int compared = 0;
    for (const auto& c : unaryCases())
    {
        const auto in = inputsFor (c);
        const auto inFloats = converted<float> (in);
        ASSERT_TRUE (kyvmaths::useBackend (kyvmaths::Backend::scalar));
        std::vector<double> plain (in.size());
        std::vector<float> plainFloats (in.size());
        c.doubles (in.data(), plain.data(), static_cast<int> (in.size()));
        c.floats (inFloats.data(), plainFloats.data(), static_cast<int> (in.size()));
        for (auto b : kyvmaths::allBackends)
        {
            if (! kyvmaths::useBackend (b))
                continue;
            std::vector<double> out (in.size());
            std::vector<float> outFloats (in.size());
            c.doubles (in.data(), out.data(), static_cast<int> (in.size()));
            c.floats (inFloats.data(), outFloats.data(), static_cast<int> (in.size()));
            EXPECT_TRUE (sameBits (out, plain)) << c.name << " on " << kyvmaths::backendName (b);
            EXPECT_TRUE (sameBits (outFloats, plainFloats)) << c.name << " (float) on " << kyvmaths::backendName (b);
            ++compared;
        }
    }
    // With 11 unary cases at least 22 comparisons are needed. One usable backend gives 11, so the
    // test fails rather than compare scalar only with itself.
    EXPECT_GE (compared, 2 * static_cast<int> (unaryCases().size())) << "at least one wider backend besides the plain one";

    const auto xs = spread ({ 0.0, 1.0e4 }, 3000), ys = spread ({ -30.0, 30.0 }, 3000);
    std::vector<double> plain (xs.size()), out (xs.size());
    kyvmaths::useBackend (kyvmaths::Backend::scalar);
    kyvmaths::pow (xs.data(), ys.data(), plain.data(), static_cast<int> (xs.size()));
    for (auto b : kyvmaths::allBackends)
        if (kyvmaths::useBackend (b))
        {
            kyvmaths::pow (xs.data(), ys.data(), out.data(), static_cast<int> (xs.size()));
            EXPECT_TRUE (sameBits (out, plain)) << "pow on " << kyvmaths::backendName (b);
        }
}

TEST (MathsBackends, EveryLengthAndOffsetInPlaceOrNotMatchesTheInlineForms)
{
    BackendRestorer restore;
    const auto source = spread ({ -3.0, 3.0 }, 64);
    for (auto b : kyvmaths::allBackends)
    {
        if (! kyvmaths::useBackend (b))
            continue;
        for (int offset = 0; offset < 3; ++offset)
            for (int n = 0; n <= 19; ++n)
            {
                // The element after the n results keeps 7.0 as a guard, a value neither tanh nor
                // sin can return. The inputs are the first even steps of the spread: -3 upwards by
                // 0.1875, reaching 0.75 at index 20.
                std::vector<double> in (source.begin(), source.begin() + offset + n), out (offset + n + 1, 7.0);
                std::vector<float> inF (in.begin(), in.end()), outF (offset + n + 1, 7.0f);
                kyvmaths::tanh (in.data() + offset, out.data() + offset, n);
                kyvmaths::sin (inF.data() + offset, outF.data() + offset, n);
                for (int i = 0; i < n; ++i)
                {
                    EXPECT_EQ (out[offset + i], kyvmaths::tanh (in[offset + i])) << kyvmaths::backendName (b) << " n " << n;
                    EXPECT_EQ (outF[offset + i], kyvmaths::sin (inF[offset + i])) << kyvmaths::backendName (b) << " n " << n;
                }
                EXPECT_EQ (out[offset + n], 7.0) << "wrote past the end";
                EXPECT_EQ (outF[offset + n], 7.0f) << "wrote past the end";

                // A copy, so that in still holds the arguments once exp has overwritten them.
                std::vector<double> same (in);
                kyvmaths::exp (same.data() + offset, same.data() + offset, n);
                for (int i = 0; i < n; ++i)
                    EXPECT_EQ (same[offset + i], kyvmaths::exp (in[offset + i])) << "in place, " << kyvmaths::backendName (b);
            }
    }
}
