#pragma once

// Framework mouse events delivered straight to a component's handlers, and a log of the change
// gestures and writes the parameters see.
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace kyvtest
{

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             position, now, clicks, false);
}

inline juce::MouseWheelDetails wheelBy (float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    return wheel;
}

// Counts gesture begins and ends per parameter and flags any write made outside a gesture.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    explicit GestureLog (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~GestureLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float) override
    {
        ++writes[index];
        if (open[index] <= 0)
            ++writesOutsideGesture;
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        open[index] += starting ? 1 : -1;
        (starting ? begins : ends)[index]++;
        if (open[index] < 0 || open[index] > 1)
            ++unbalanced;
    }

    bool allClosed() const
    {
        for (const auto& [index, count] : open)
            if (count != 0)
                return false;
        return true;
    }

    juce::AudioProcessor& processor;
    std::map<int, int> open, begins, ends, writes;
    int writesOutsideGesture = 0;
    int unbalanced = 0;
};

} // namespace kyvtest
