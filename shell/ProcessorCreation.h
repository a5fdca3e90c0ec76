#pragma once

// The processor for a catalogue id, as the framework's creation hook returns it. Kept free of the
// framework's headers so that each member's hook (PluginEntry.cpp) compiles in a moment: the suite
// builds one hook per member.
namespace juce
{
class AudioProcessor;
}

namespace kyvsuite
{

juce::AudioProcessor* createProcessor (int modelId);

} // namespace kyvsuite
