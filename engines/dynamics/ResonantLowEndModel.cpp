#include "DynamicsEngine.h"

namespace kyvsuite
{

// Id 14: resonant high-pass (pair 0) into a low shelf of fixed slope 0.8 (pair 1), output trim, mix.
// Runs of frames with fixed values take the static-chain path (StaticChainRuns.cpp).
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

} // namespace kyvsuite
