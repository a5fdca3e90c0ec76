#pragma once

#include "shell/ModelDescriptor.h"

#include <juce_core/juce_core.h>

namespace kyvrender
{

// The ids the catalogues describe.
constexpr int firstModelId = 2;
constexpr int lastModelId = 62;

constexpr bool isKnownModelId (int modelId) noexcept { return modelId >= firstModelId && modelId <= lastModelId; }

const char* engineName (kyvsuite::EngineKind) noexcept;

// "--list": every model with its engine and parameters, read from the catalogues.
juce::String modelListText();
// "--list --json": an array of {id, name, description, engine, engineBuilt, parameters: [{id, name,
// minimum, maximum, default, unit}]}. Scripts parse this (the README's member table among them):
// keep the keys stable.
juce::String modelListJson();

} // namespace kyvrender
