#pragma once

#include <juce_core/juce_core.h>

namespace kyvsuite
{

class Processor;

// Presets are files holding exactly the host-state bytes; ".kyvpreset" is their extension.
juce::File presetTargetFor (const juce::File& chosen);

// Writes the processor's state to the chosen file (extension replaced by "kyvpreset").
// Returns false when the file could not be written; an existing file is then left intact.
bool savePresetFile (Processor&, const juce::File& chosen);

enum class PresetLoadResult
{
    loaded,
    unreadable,   // silently ignored by the editor
    wrongProduct  // not a preset of this model: the editor says "Wrong preset"
};

PresetLoadResult loadPresetFile (Processor&, const juce::File&);

// DEFAULT: every model parameter back to its default inside a change gesture. Bypass and the
// cabinet response are left alone.
void resetToDefaults (Processor&);

} // namespace kyvsuite
