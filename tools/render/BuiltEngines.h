#pragma once

#include "shell/ModelDescriptor.h"

namespace kyvrender
{

// Which engines do real work in this code base. The others are placeholders that pass audio
// Which engines do real work in this code base (a model of a built engine may still pass audio
// through until its branch lands; the all-models benchmark probes each id). Flip an entry here
// when its engine lands: the all-models benchmark reads this one place.
constexpr bool engineIsBuilt (kyvsuite::EngineKind kind) noexcept
{
    switch (kind)
    {
        case kyvsuite::EngineKind::dynamics:   return true;
        case kyvsuite::EngineKind::colour:     return true;
        case kyvsuite::EngineKind::time:       return true;
        case kyvsuite::EngineKind::instrument: return true;
    }
    return false;
}

} // namespace kyvrender
