#include "DynamicsEngine.h"

namespace kyvsuite
{

// Id 9, the lookahead limiter, and id 10, the three-band compressor.
// NOT BUILT YET: these branches pass audio through unchanged until their models are implemented.

void DynamicsEngine::processBastrel (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processMorvane (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

} // namespace kyvsuite
