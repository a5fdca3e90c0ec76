#pragma once

// Parameter settings as tables, and the plain values the editor reads back from the tree.
#include "processor/ProcessorFixture.h"

#include <utility>
#include <vector>

namespace kyvtest
{

using ParameterSettings = std::vector<std::pair<const char*, float>>;

inline void applySettings (kyvsuite::Processor& p, const ParameterSettings& settings)
{
    for (const auto& [id, value] : settings)
        setParameter (p, id, value);
}

// What the tree stored, after its own rounding: the values the view's curves are drawn from.
inline std::vector<float> rawValues (kyvsuite::Processor& p)
{
    std::vector<float> v (kyvsuite::maxParameters, 0.0f);
    for (int k = 0; k < p.descriptor.count; ++k)
        v[(size_t) k] = p.parameters.getRawParameterValue (p.descriptor.params[k].id)->load();
    return v;
}

} // namespace kyvtest
