#include "ColourEngine.h"

#include "engines/shared/LibrarySineLanes.h"

#include <cmath>

namespace kyvsuite
{

namespace
{
    // Asked once, before any engine runs (as the curves' kernel choice is).
    const bool librarySineLanes = sineLanesAvailable();
} // namespace

// 27: diode clipper: the positive half saturates towards 1, the negative towards -Symmetry.
void ColourEngine::processSnarlet (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const auto& d = drive (p[0]);
    const float symmetry = p[1];
    const auto curve = [g = d.g, root = d.rootG, symmetry] (float b)
    {
        const float x = g * b;
        const float clipped = x >= 0.0f ? 1.0f - std::exp (-x) : -symmetry * (1.0f - std::exp (x / symmetry));
        return clipped / root;
    };
    const float k = pole (poleC, static_cast<double> (p[2]));

    shaperRun (f, count, inputAsIs, eachLane (curve), [&] (Frame& frame, const float* y) { lowPassedAndBlocked (frame, y, k); });
}

// 28: two cascaded tanh stages, the inner one biased (the bias's own output taken away).
void ColourEngine::processFrizzel (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const auto& d = drive (p[0]);
    const float bias = p[1];
    const float biasOut = offsetTanh (bias, [] (float b) { return tanh (3.0f * tanh (b)); });
    // 0.55 (tanh (3 tanh (g b + bias)) - biasOut)
    using S = LaneStep;
    const auto curve = chainCurve ({ { { S::mulAdd, d.g, bias }, { S::mulMul, 3.0f, 1.0f }, { S::subMul, 0.55f, biasOut } }, 2 });
    const float k = pole (poleC, static_cast<double> (p[2]));

    shaperRun (f, count, inputAsIs, curve, [&] (Frame& frame, const float* y) { lowPassedAndBlocked (frame, y, k); });
}

// 29: triangle wavefolder: every value folds back into -1 .. 1.
void ColourEngine::processPlieron (Frame* f, int count) noexcept
{
    const float* p = f[0].p;
    const float fold = p[0], symmetry = p[1], offset = p[2];
    // 0.63661975 asin (sin (1.5707964 c)) with c = fold (b + offset), times symmetry below 0.
    // Each function in a pass of its own over all the lanes: the calls of one pass do not wait
    // for each other, so the processor overlaps them.
    // The negative side's factor is looked up rather than branched on (c 1 is exactly c): on
    // noise the branch would mispredict every other lane.
    const float sideFactor[2] { 1.0f, symmetry };
    const auto curve = [fold, sideFactor, offset] (float* v, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const float c = fold * (v[i] + offset);
            v[i] = 1.5707964f * (c * sideFactor[c < 0.0f]);
        }
        const auto arcsine = [] (float s) { return 0.63661975f * std::asin (s); };
        // sin four lanes at a time where the lanes reproduce the library's. There asin's lanes
        // taken in turn cost less than in the order of their form (measured on noise).
        if (librarySineLanes && n > 0) // n is never 0; saying so shows the compiler every lane written
        {
            sineLanes (v, v, n, true);
            for (int i = 0; i < n; ++i)
                v[i] = arcsine (v[i]);
            return;
        }
        // Elsewhere the library's own sin, which reduces by quarter turns: none within pi/4,
        // then odd and even counts take different paths. At small folds most values stay within
        // the first turns, where ordering them costs more than it saves.
        const auto quarterTurns = [] (float y)
        {
            const float m = std::fabs (y);
            const int turns = static_cast<int> ((m < 1000.0f ? m : 1000.0f) * 0.63661975f + 0.5f); // NaN counts as far
            return (turns != 0) * (2 - (turns & 1)); // 0 within pi/4, 1 for odd counts, 2 for even ones
        };
        if (fold > 4.0f)
            byClass<3> (v, n, quarterTurns, [] (float y) { return std::sin (y); });
        else
            for (int i = 0; i < n; ++i)
                v[i] = std::sin (v[i]);
        // asin has one form below 1/2 and others up to 1 (splitting those too costs more than it saves).
        byClass<2> (v, n, [] (float s) { return std::fabs (s) >= 0.5f; }, arcsine);
    };

    shaperRun (f, count, inputAsIs, curve, [&] (Frame& frame, const float* y) { blocked (frame, y); });
}

} // namespace kyvsuite
