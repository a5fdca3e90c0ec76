#pragma once

// Loads the plug-ins built from this tree through the framework's own VST3 hosting, the way a
// host scans and instantiates them, and renders through them. Call from the message thread.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace kyvtest
{

// A member built for these tests: its catalogue id and where its two formats are.
struct BuiltMember
{
    int id;
    const char* vst3Bundle;
    const char* vst3Binary;
    const char* lv2Bundle;
    const char* lv2Binary;
};

const std::vector<BuiltMember>& builtMembers();
const BuiltMember& builtMember (int modelId);
std::vector<int> builtMemberIds();
// The ids KYV_MODELS installs.
const std::vector<int>& installedMemberIds();

// The Keelstone VST3 bundle.
juce::File builtBundle();
std::unique_ptr<juce::PluginDescription> describeBuiltPlugin();
std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512);

std::unique_ptr<juce::PluginDescription> describePlugin (const juce::File& vst3Bundle);
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& vst3Bundle, double sampleRate = 48000.0,
                                                       int blockSize = 512);

// Runs the host's message loop for a while: plug-ins send some notifications (a new latency, for
// one) through it, as they would in a host's user interface thread.
void dispatchHostMessages (int milliseconds);

struct StereoRender
{
    std::vector<float> left, right;
    bool isSilent() const;
};

// The member's standard render (MemberRender.h) through the in-process processor, run in the
// reference program; extra "id=normalisedValue" arguments replace the standard settings.
StereoRender referenceRender (int modelId, const juce::StringArray& settings = {});
// The same render through a hosted instance (prepared here).
StereoRender hostedRender (juce::AudioPluginInstance& plugin, int modelId);
// The member's render of the given input through a hosted instance: with the standard settings,
// or with the parameters of a saved state when one is given.
StereoRender hostedRender (juce::AudioPluginInstance& plugin, int modelId, StereoRender input,
                           const juce::MemoryBlock* state);

// The state a host saves after its user has moved Keelstone's six parameters to fixed values.
juce::MemoryBlock stateWithTestSettings (juce::AudioPluginInstance& plugin);

// Renders as files, the way the reference program writes them: every left sample, then every
// right one, as raw floats. Reading gives an empty render unless the file holds `length` frames.
bool writeRawRender (const juce::File& file, const StereoRender& render);
StereoRender readRawRender (const juce::File& file, int length);

// Hands a hosted instance the state bytes the plug-in itself writes (its component state), as a
// host restoring a project does; the framework's VST3 host keeps them inside its own state.
void restoreComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& pluginState);

} // namespace kyvtest
