#pragma once

#include <cmath>
#include <cstdint>

namespace kyvsuite
{

// The processor's parameter-value arrays have exactly this many slots.
constexpr int maxParameters = 32;

struct ParameterSpec
{
    // id is the host parameter id and the state key: never rename one that shipped,
    // or users' automation and saved projects lose the value.
    const char* id = nullptr;
    const char* name = nullptr;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
    const char* unit = nullptr;
};

struct ModelDescriptor
{
    const char* name = nullptr;
    const char* description = nullptr;
    ParameterSpec params[maxParameters] {};
    int32_t count = 0;
    uint32_t panelColour = 0;
};

enum class EngineKind
{
    dynamics,
    colour,
    time,
    instrument
};

// Which engine (and which catalogue) serves a model id.
constexpr EngineKind engineKindForId (int modelId) noexcept
{
    if (modelId <= 20)
        return EngineKind::dynamics;
    if (modelId <= 30)
        return EngineKind::colour;
    if (modelId <= 48)
        return EngineKind::time;
    if (modelId <= 54)
        return EngineKind::colour;
    return EngineKind::instrument;
}

constexpr bool isInstrumentId (int modelId) noexcept { return modelId > 54; }
constexpr bool isEqualiserId (int modelId) noexcept { return modelId >= 11 && modelId <= 18; }

// Parameter values as an engine reads them: limited to the ranges, a non-finite value replaced by
// the default; no values at all (null) means the defaults.
inline void clampToRanges (const float* values, const float* minimums, const float* maximums, const float* defaults,
                           int count, float* clamped) noexcept
{
    const float* v = values != nullptr ? values : defaults;
    for (int k = 0; k < count; ++k)
    {
        const float lower = v[k] > minimums[k] ? v[k] : minimums[k];
        const float limited = lower < maximums[k] ? lower : maximums[k];
        clamped[k] = std::isfinite (v[k]) ? limited : defaults[k];
    }
}

// Fills the descriptor from the catalogue that serves the id.
ModelDescriptor describeModel (int modelId) noexcept;

} // namespace kyvsuite
