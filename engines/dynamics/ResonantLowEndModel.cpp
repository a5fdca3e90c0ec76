#include "DynamicsEngine.h"

namespace kyvsuite
{

// Id 14: resonant high-pass (pair 0) into a low shelf of fixed slope 0.8 (pair 1), output trim, mix.
void DynamicsEngine::processKeelstone (Frame& f) noexcept
{
    const float* p = f.p;
    float l = f.dryLeft;
    float r = f.dryRight;
    processPair (0, FilterKind::HighPass, p[0], p[3], 0.0, l, r);
    processPair (1, FilterKind::LowShelf, p[1], 0.8, p[2], l, r);
    const float g = outputGain (p[4]);
    equaliserOutput (f, l * g, r * g, 0.01f * p[5]);
}

// With the values fixed, every frame after the first finds both pairs already designed for them
// and the gain cached, so the same arithmetic runs on filter copies held in registers.
void DynamicsEngine::continueKeelstone (float* left, float* right, int numFrames, const float* p) noexcept
{
    BiquadSection highPassLeft = sections[0], highPassRight = sections[1];
    BiquadSection shelfLeft = sections[2], shelfRight = sections[3];
    const float g = outputGain (p[4]);
    const float mix = 0.01f * p[5];

    for (int i = 1; i < numFrames; ++i)
    {
        float dryLeft = left[i], dryRight = right[i];
        if (! std::isfinite (dryLeft)) dryLeft = 0.0f;
        if (! std::isfinite (dryRight)) dryRight = 0.0f;
        float l = finiteOrZero (static_cast<float> (highPassLeft.tick (static_cast<double> (dryLeft))));
        float r = finiteOrZero (static_cast<float> (highPassRight.tick (static_cast<double> (dryRight))));
        l = finiteOrZero (static_cast<float> (shelfLeft.tick (static_cast<double> (l))));
        r = finiteOrZero (static_cast<float> (shelfRight.tick (static_cast<double> (r))));
        left[i] = dryLeft + (l * g - dryLeft) * mix;
        right[i] = dryRight + (r * g - dryRight) * mix;
    }

    sections[0] = highPassLeft;
    sections[1] = highPassRight;
    sections[2] = shelfLeft;
    sections[3] = shelfRight;
}

} // namespace kyvsuite
