#include "DynamicsEngine.h"

namespace kyvsuite
{

// Ids 11, 12, 13, 15, 16 and 18: the static equalisers.
// NOT BUILT YET: these branches pass audio through unchanged until their models are implemented.

void DynamicsEngine::processElbrith (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processHollin (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processZephane (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processScalvin (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processDozmar (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processParrow (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

} // namespace kyvsuite
