#include "DynamicsEngine.h"
#include "EqualiserBands.h"

namespace kyvsuite
{

// Ids 11, 12, 13, 15, 16 and 18: static equalisers. Each is a fixed chain of section pairs fed by
// the dry samples, an output gain and the equaliser output stage; no dynamics, no latency.
// Products of a parameter and a constant are 32-bit on purpose: the response curves repeat them.
// Runs of frames with fixed values take the static-chain path (StaticChainRuns.cpp) for every model
// here but 18: a change to a chain below changes its entry there too.

// Id 11: boost and cut shelves at different corners, so raising both gives a boost with a dip above it.
void DynamicsEngine::processElbrith (Frame& f) noexcept
{
    const float* p = f.p;
    float l = f.dryLeft;
    float r = f.dryRight;
    processPair (0, FilterKind::LowShelf, p[2], 0.7, p[0], l, r);
    processPair (1, FilterKind::LowShelf, p[2] * 1.8f, 0.55, -p[1], l, r);
    processPair (2, FilterKind::Peak, p[5], p[6], p[3], l, r);
    processPair (3, FilterKind::HighShelf, p[5] * 1.3f, 0.65, -p[4], l, r);
    const float g = outputGain (p[7]);
    // No mix parameter: always fully wet.
    equaliserOutput (f, l * g, r * g, 1.0f);
}

// Id 12: the high-pass is always in the chain, even at its lowest corner.
void DynamicsEngine::processHollin (Frame& f) noexcept
{
    const float* p = f.p;
    float l = f.dryLeft;
    float r = f.dryRight;
    processPair (0, FilterKind::HighPass, p[0], 0.707, 0.0, l, r);
    processPair (1, FilterKind::LowShelf, 110.0, 0.7, p[1], l, r);
    processPair (2, FilterKind::Peak, p[2], p[4], p[3], l, r);
    processPair (3, FilterKind::HighShelf, 9000.0, 0.7, p[5], l, r);
    const float g = outputGain (p[6]);
    equaliserOutput (f, l * g, r * g, 0.01f * p[7]);
}

// Id 13: one high shelf whose slope parameter sets the turnover.
void DynamicsEngine::processZephane (Frame& f) noexcept
{
    const float* p = f.p;
    float l = f.dryLeft;
    float r = f.dryRight;
    processPair (0, FilterKind::HighShelf, p[0], p[2], p[1], l, r);
    const float g = outputGain (p[3]);
    equaliserOutput (f, l * g, r * g, 0.01f * p[4]);
}

// Id 15: six bells sharing one Q and one frequency scale; no output gain, no mix.
void DynamicsEngine::processScalvin (Frame& f) noexcept
{
    const float* p = f.p;
    float l = f.dryLeft;
    float r = f.dryRight;
    for (int i = 0; i < 6; ++i)
        processPair (1 + i, FilterKind::Peak, scalvinBands[i] * p[6], p[7], p[i], l, r);
    equaliserOutput (f, l, r, 1.0f);
}

// Id 16: twelve fixed bells with proportional Q; a moving gain redesigns only its own band.
void DynamicsEngine::processDozmar (Frame& f) noexcept
{
    const float* p = f.p;
    float l = f.dryLeft;
    float r = f.dryRight;
    for (int i = 0; i < 12; ++i)
        processPair (1 + i, FilterKind::Peak, dozmarBands[i], dozmarQ (p[i]), p[i], l, r);
    const float g = outputGain (p[12]);
    equaliserOutput (f, l * g, r * g, 1.0f);
}

// Id 18: shelves on mid and side. Sections 0/2 filter mid, 1/3 side (not left/right as elsewhere).
void DynamicsEngine::processParrow (Frame& f) noexcept
{
    const float* p = f.p;
    auto& midLow = sections[0];
    auto& sideLow = sections[1];
    auto& midHigh = sections[2];
    auto& sideHigh = sections[3];
    midLow.design (FilterKind::LowShelf, p[4], 0.7, p[0], sampleRate);
    sideLow.design (FilterKind::LowShelf, p[4], 0.7, p[2], sampleRate);
    midHigh.design (FilterKind::HighShelf, p[5], 0.7, p[1], sampleRate);
    sideHigh.design (FilterKind::HighShelf, p[5], 0.7, p[3], sampleRate);

    // As in processPair, an overflowing 32-bit value (here already the sum of two samples near the
    // float maximum) must not reach a section's state, or the model stays NaN until the next prepare.
    const float k = midSideScale;
    const auto stage = [] (BiquadSection& s, float x) noexcept
    { return finiteOrZero (static_cast<float> (s.tick (static_cast<double> (x)))); };
    const float mid = stage (midHigh, stage (midLow, finiteOrZero ((f.dryLeft + f.dryRight) * k)));
    const float side = stage (sideHigh, stage (sideLow, finiteOrZero ((f.dryLeft - f.dryRight) * k)));

    const float g = outputGain (p[6]);
    equaliserOutput (f, (side + mid) * k * g, (mid - side) * k * g, 0.01f * p[7]);
}

} // namespace kyvsuite
