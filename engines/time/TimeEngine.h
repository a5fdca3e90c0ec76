#pragma once

#include "TimeCatalogue.h"

namespace kyvsuite
{

// Time and space models (ids 31 to 48).
// NOT BUILT YET: a placeholder that passes audio through unchanged.
class TimeEngine
{
public:
    explicit TimeEngine (int id) noexcept : modelId (id) { fillTimeDescriptor (descriptor, id); }

    void prepare (double, int) {}
    void process (float&, float&, const float*) noexcept {}
    int latency() const noexcept { return 0; }

    int modelId;
    ModelDescriptor descriptor;
};

} // namespace kyvsuite
