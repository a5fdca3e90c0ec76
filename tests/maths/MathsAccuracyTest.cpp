// Accuracy of our maths against references: long double (x87, 64-bit significand) for doubles,
// the double-precision library rounded to float for floats. The bound checked is "within one step
// of the correctly rounded result" over every range the engines use; the quick sweeps here sample,
// kyv_maths_exhaustive_check runs every float.

#include "MathsCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

using namespace kyvmaths::testing;

namespace
{

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
constexpr bool haveLongDoubleReference = true;
#else
constexpr bool haveLongDoubleReference = false;
#endif

// The worst distance, in steps from the correctly rounded value, over the inputs.
template <typename T, typename Ours, typename Reference>
std::int64_t worstSteps (const std::vector<T>& in, Ours&& ours, Reference&& reference, T& worstInput)
{
    std::vector<T> out (in.size());
    ours (in.data(), out.data(), static_cast<int> (in.size()));
    std::int64_t worst = 0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const auto steps = stepsApart (out[i], reference (in[i]));
        if (steps > worst)
        {
            worst = steps;
            worstInput = in[i];
        }
    }
    return worst;
}

// Every stride-th float of [lo, hi], both ends included.
std::vector<float> floatsOf (Range r, std::int64_t stride)
{
    std::vector<float> v;
    const auto lo = static_cast<float> (r.lo), hi = static_cast<float> (r.hi);
    const auto a = orderedBits (lo), b = orderedBits (hi);
    for (auto i = a; i <= b; i += stride)
    {
        const auto raw = i < 0 ? static_cast<std::uint32_t> (0x80000000u | static_cast<std::uint32_t> (-i)) : static_cast<std::uint32_t> (i);
        float f;
        std::memcpy (&f, &raw, 4);
        v.push_back (f);
    }
    v.push_back (hi);
    return v;
}

} // namespace

TEST (MathsAccuracy, DoublesAreWithinOneStepOfTheCorrectlyRoundedResultOverTheEnginesRanges)
{
    if (! haveLongDoubleReference)
        GTEST_SKIP() << "needs the x87 long double reference";
    for (const auto& c : unaryCases())
        for (const auto& r : c.ranges)
        {
            double at = 0.0;
            const auto worst = worstSteps (spread (r, 40000), c.doubles, [&c] (double x) { return static_cast<double> (c.reference (x)); }, at);
            EXPECT_LE (worst, 1) << c.name << " on [" << r.lo << ", " << r.hi << "] at " << std::hexfloat << at;
        }
}

TEST (MathsAccuracy, FloatsAreWithinOneStepOfTheCorrectlyRoundedResultOverTheEnginesRanges)
{
    for (const auto& c : unaryCases())
        for (const auto& r : c.ranges)
        {
            const auto in = floatsOf (r, 1 + (orderedBits (static_cast<float> (r.hi)) - orderedBits (static_cast<float> (r.lo))) / 30000);
            float at = 0.0f;
            const auto worst = worstSteps (in, c.floats, [&c] (float x) { return static_cast<float> (c.doubleReference (x)); }, at);
            EXPECT_LE (worst, 1) << c.name << " on [" << r.lo << ", " << r.hi << "] at " << std::hexfloat << at;
        }
}

TEST (MathsAccuracy, TrigonometryNearMultiplesOfHalfPiKeepsItsRelativeAccuracy)
{
    // The doubles nearest k pi/2 leave the smallest reduced arguments, where a short reduction
    // loses the most digits.
    if (! haveLongDoubleReference)
        GTEST_SKIP() << "needs the x87 long double reference";
    std::vector<double> in;
    for (int k = 1; k < 300000; k += 7)
    {
        const double x = static_cast<double> (k * 1.5707963267948966192313216916397514L);
        in.insert (in.end(), { x, std::nextafter (x, 0.0), std::nextafter (x, 1.0e9) });
    }
    // Beyond the short reduction: the double nearest a multiple of pi/2 known to come closest of
    // all doubles (6381956970095103 2^797), its neighbours, and the largest doubles.
    for (double x : { 0x1.6ac5b262ca1ffp+849, DBL_MAX, 0x1p1000, 0x1.921fb54442d18p+30 })
        in.insert (in.end(), { x, std::nextafter (x, 0.0), -x });
    for (const auto* name : { "sin", "cos", "tan" })
    {
        const auto& c = *std::find_if (unaryCases().begin(), unaryCases().end(), [name] (const UnaryCase& u) { return std::strcmp (u.name, name) == 0; });
        double at = 0.0;
        EXPECT_LE (worstSteps (in, c.doubles, [&c] (double x) { return static_cast<double> (c.reference (x)); }, at), 1) << name << " at " << std::hexfloat << at;
    }
}

TEST (MathsAccuracy, PowIsWithinOneStepForTheEnginesBasesAndExponents)
{
    if (! haveLongDoubleReference)
        GTEST_SKIP() << "needs the x87 long double reference";
    // The engines raise 2 and 10 to parameter-derived powers, and 1/k to small ones; beyond those,
    // any base and exponent while |y ln x| <= 700.
    std::vector<double> xs, ys;
    const auto bases = spread ({ 0.0, 1.0e6 }, 6000);
    const auto exponents = spread ({ -64.0, 64.0 }, 6000);
    for (size_t i = 0; i < bases.size(); ++i)
        for (size_t j = i % 7; j < exponents.size(); j += 97)
            if (std::fabs (exponents[j] * std::log (bases[i])) <= 700.0)
            {
                xs.push_back (bases[i]);
                ys.push_back (exponents[j]);
            }
    for (double y : spread ({ -20.0, 20.0 }, 20000))
        for (double x : { 2.0, 10.0, 0.5, 1.0 / 3.0 })
        {
            xs.push_back (x);
            ys.push_back (y);
        }
    std::vector<double> out (xs.size());
    kyvmaths::pow (xs.data(), ys.data(), out.data(), static_cast<int> (xs.size()));
    std::int64_t worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < xs.size(); ++i)
    {
        const auto steps = stepsApart (out[i], static_cast<double> (powl (xs[i], ys[i])));
        if (steps > worst)
            worst = steps, at = i;
    }
    EXPECT_LE (worst, 1) << "pow (" << std::hexfloat << xs[at] << ", " << ys[at] << ")";

    std::vector<float> fx, fy, fout;
    for (size_t i = 0; i < xs.size(); ++i)
        if (std::fabs (ys[i] * std::log (xs[i])) < 80.0)
            fx.push_back (static_cast<float> (xs[i])), fy.push_back (static_cast<float> (ys[i]));
    fout.resize (fx.size());
    kyvmaths::pow (fx.data(), fy.data(), fout.data(), static_cast<int> (fx.size()));
    worst = 0;
    for (size_t i = 0; i < fx.size(); ++i)
        worst = std::max (worst, stepsApart (fout[i], static_cast<float> (std::pow (static_cast<double> (fx[i]), static_cast<double> (fy[i])))));
    EXPECT_LE (worst, 1) << "float pow";
}

TEST (MathsAccuracy, SpecialValuesFollowTheStandardFunctions)
{
    // NaN, infinities, signed zeros, the smallest and largest magnitudes: the same class of result
    // and sign as the standard functions, and within one step where finite.
    const double specials[] = { NAN, INFINITY, -INFINITY, 0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, DBL_MAX, -DBL_MAX, 1.0, -1.0, 1.0e-300, -1.0e-300 };
    for (const auto& c : unaryCases())
        for (double x : specials)
        {
            double y;
            c.doubles (&x, &y, 1);
            const double expected = c.doubleReference (x);
            EXPECT_LE (stepsApart (y, expected), 1) << c.name << " (" << x << ") gave " << y << ", not " << expected;
            if (! std::isnan (expected))
                EXPECT_EQ (std::signbit (y), std::signbit (expected)) << c.name << " (" << x << ")";
        }
    const float floatSpecials[] = { NAN, INFINITY, -INFINITY, 0.0f, -0.0f, 0x1p-149f, -0x1p-149f, 0x1p-126f, FLT_MAX, -FLT_MAX, 1.0f, -1.0f, 1.0e6f, -3.0e7f };
    for (const auto& c : unaryCases())
        for (float x : floatSpecials)
        {
            float y;
            c.floats (&x, &y, 1);
            const auto expected = static_cast<float> (c.doubleReference (x));
            EXPECT_LE (stepsApart (y, expected), 1) << c.name << " (" << x << "f) gave " << y << ", not " << expected;
            if (! std::isnan (expected))
                EXPECT_EQ (std::signbit (y), std::signbit (expected)) << c.name << " (" << x << "f)";
        }
    const double xs[] = { 0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, -0.5, -3.0, INFINITY, -INFINITY, NAN, 0x1p-1074 };
    const double ys[] = { 0.0, -0.0, 1.0, -1.0, 2.0, 3.0, -3.0, 0.5, -0.5, INFINITY, -INFINITY, NAN, 1.0e300, -1.0e300, 0x1p53 + 2.0 };
    for (double x : xs)
        for (double y : ys)
        {
            double r;
            kyvmaths::pow (&x, &y, &r, 1);
            const double expected = std::pow (x, y);
            EXPECT_LE (stepsApart (r, expected), 1) << "pow (" << x << ", " << y << ") gave " << r << ", not " << expected;
            if (! std::isnan (expected)) // the sign of a NaN means nothing
                EXPECT_EQ (std::signbit (r), std::signbit (expected)) << "pow (" << x << ", " << y << ")";
        }
}
