#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kyvsuite
{

class Processor;

// PLACEHOLDER until the hardware-style editor lands: the framework's generic parameter editor.
class Editor : public juce::GenericAudioProcessorEditor
{
public:
    explicit Editor (Processor&);
};

} // namespace kyvsuite
