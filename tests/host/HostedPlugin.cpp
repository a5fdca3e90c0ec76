#include "HostedPlugin.h"

namespace kyvtest
{

juce::File builtBundle()
{
    return juce::File (KYV_VST3_BUNDLE);
}

std::unique_ptr<juce::PluginDescription> describeBuiltPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtBundle().getFullPathName());
    if (found.size() != 1)
        return nullptr;
    return std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
}

std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate, int blockSize)
{
    const auto description = describeBuiltPlugin();
    if (description == nullptr)
        return nullptr;
    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
}

} // namespace kyvtest
