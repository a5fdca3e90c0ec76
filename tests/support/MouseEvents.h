/*
 * Builds mouse events and wheel details for a test to pass to a component's handlers itself. Each
 * event names the given component as both target and originator, and keeps a pointer to it, so the
 * component must outlive the event.
 */
#pragma once

// Framework mouse events delivered straight to a component's handlers.
#include <juce_gui_basics/juce_gui_basics.h>

namespace kyvtest
{

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             position, now, clicks, false);
}

// The left button held, with Shift too when `shift` is set (as during a drag).
inline juce::MouseEvent draggingAt (juce::Component& c, juce::Point<float> position, bool shift)
{
    // One time and one position serve both the press and the event, so the event itself reports no
    // distance from its start; a handler must remember an earlier position to see movement.
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0));
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             position, now, 1, false);
}

inline juce::MouseEvent mouseAtCentre (juce::Component& c, int clicks = 1)
{
    return mouseAt (c, c.getLocalBounds().getCentre().toFloat(), clicks);
}

inline juce::MouseWheelDetails wheelBy (float deltaY)
{
    // The braces zero the fields not set here, including deltaX.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    return wheel;
}

} // namespace kyvtest
