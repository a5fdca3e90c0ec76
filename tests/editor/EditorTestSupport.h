#pragma once

#include "editor/Editor.h"
#include "shell/Processor.h"
#include "support/EveryParameterListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace juce
{
// The framework's own message pump step (message loops that block are disabled in this build).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kyvtest
{

// Delivers the messages already queued (async updates, deferred deletions), then returns.
inline void pumpMessages()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Counts change gestures on every parameter of a processor.
struct GestureCounter : EveryParameterListener
{
    using EveryParameterListener::EveryParameterListener;
    void parameterGestureChanged (int index, bool starting) override
    {
        (starting ? begins : ends) += 1;
        lastIndex = index;
    }

    std::atomic<int> begins { 0 }, ends { 0 };
    int lastIndex = -1;
};

// What a control of the editor covers in the window, in the window's units: its design
// rectangle through the transform of the content that holds it.
inline juce::Rectangle<float> areaInEditor (const kyvsuite::Editor& editor, const juce::Component& child)
{
    return editor.getLocalArea (&child, child.getLocalBounds().toFloat());
}

// A processor of one model with its editor, built without a window on the desktop.
struct EditorFixture
{
    explicit EditorFixture (int id) : processor (id), editor (std::make_unique<kyvsuite::Editor> (processor)) {}

    kyvsuite::Processor processor;
    std::unique_ptr<kyvsuite::Editor> editor;
};

} // namespace kyvtest
