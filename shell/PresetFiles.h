#pragma once

#include <juce_core/juce_core.h>

namespace kyvsuite
{

class Processor;

// Presets are files holding exactly the host-state bytes; ".kyvpreset" is their extension
// ("bass" and "bass.xml" both become "bass.kyvpreset").
juce::File presetTargetFor (const juce::File& chosen);

// Writes the processor's state to the chosen file (extension replaced by "kyvpreset"). The bytes
// go to a temporary file in the same folder that then replaces the target in one step, so a
// failure leaves any existing preset as it was. Returns false when the preset was not written
// (the editor then warns with messages::presetSaveFailed, UserMessages.h).
bool savePresetFile (Processor&, const juce::File& chosen);

enum class PresetLoadResult
{
    loaded,
    unreadable,   // silently ignored by the editor
    wrongProduct  // not a preset of this model: the editor warns (messages::wrongPreset)
};

// Accepts only a state file whose "product" (absent counts as 0) is this processor's model id,
// then restores it exactly as the host's state would be restored; a preset that restore refuses
// (damaged) counts as wrongProduct and changes nothing.
PresetLoadResult loadPresetFile (Processor&, const juce::File&);

// DEFAULT: every model parameter back to its default inside a change gesture. Bypass and the
// cabinet response are left alone.
void resetToDefaults (Processor&);

} // namespace kyvsuite
