#include "DynamicsEngine.h"

namespace kyvsuite
{

// Ids 2 to 5: the four compressors.
// NOT BUILT YET: these branches pass audio through unchanged until their models are implemented.

void DynamicsEngine::processKorvel (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processAmbrine (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processVelmora (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

void DynamicsEngine::processGrizzen (Frame& f) noexcept
{
    dynamicsOutput (f, f.dryLeft, f.dryRight, 1.0f, 0.0f);
}

} // namespace kyvsuite
