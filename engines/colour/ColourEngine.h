#pragma once

#include "ColourCatalogue.h"

#include <cstddef>

namespace kyvsuite
{

// Colour models (ids 21 to 30, 49 to 54).
// NOT BUILT YET: a placeholder that passes audio through unchanged and ignores impulse responses,
// so that every colour id already loads, exposes its parameters and is safe to run.
class ColourEngine
{
public:
    explicit ColourEngine (int id) noexcept : modelId (id) {}

    void prepare (double, int) {}
    void process (float&, float&, const float*) noexcept {}
    int latency() const noexcept { return 0; }
    void setImpulseResponse (const float*, size_t) {}

    int modelId;
};

} // namespace kyvsuite
