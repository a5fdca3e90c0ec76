#include "DynamicsEngine.h"

namespace kyvsuite
{

// Ids 6 to 8: transient shaper, gate and de-esser.
// NOT BUILT YET: these branches pass audio through unchanged until their models are implemented.

void DynamicsEngine::processStavrik (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processSarnet (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processWhisra (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

} // namespace kyvsuite
