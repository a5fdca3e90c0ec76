#pragma once

#include "shell/ModelDescriptor.h"

namespace kyvrender
{

// Which engines do real work in this code base. The others are placeholders that pass audio
// through (colour, time) or render silence (instrument). Flip an entry here when its engine lands:
// the renderer's MIDI path and the all-models benchmark both read this one place.
constexpr bool engineIsBuilt (kyvsuite::EngineKind kind) noexcept
{
    switch (kind)
    {
        case kyvsuite::EngineKind::dynamics:   return true;
        case kyvsuite::EngineKind::colour:     return true;
        case kyvsuite::EngineKind::time:       return false;
        case kyvsuite::EngineKind::instrument: return false;
    }
    return false;
}

} // namespace kyvrender
