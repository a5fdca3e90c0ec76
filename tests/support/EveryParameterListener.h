#pragma once

// A parameter listener registered on every parameter of a processor for its lifetime; test
// probes derive from it and override what they record.
#include <juce_audio_processors/juce_audio_processors.h>

namespace kyvtest
{

struct EveryParameterListener : juce::AudioProcessorParameter::Listener
{
    explicit EveryParameterListener (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~EveryParameterListener() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessor& processor;
};

} // namespace kyvtest
