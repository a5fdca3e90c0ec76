#include "DynamicsEngine.h"

namespace kyvsuite
{

// Id 17 dynamic EQ, id 19 ladder filter, id 20 formant filter.
// NOT BUILT YET: these branches pass audio through unchanged until their models are implemented.

void DynamicsEngine::processFennick (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processCindral (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processOravel (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

} // namespace kyvsuite
