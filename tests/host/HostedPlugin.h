#pragma once

// Loads the VST3 bundle built from this tree through the framework's own VST3 hosting, the way
// a host scans and instantiates it. Call from the message thread.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kyvtest
{

juce::File builtBundle();
std::unique_ptr<juce::PluginDescription> describeBuiltPlugin();
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512);

} // namespace kyvtest
