// Editors opened, painted, resized and closed over and over while another thread keeps
// processing audio, as hosts do. Run under the address sanitizer for leaks and use after free.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace kyvsuite;
using kyvtest::GestureCounter;

namespace
{
// Processes blocks of a sine (and, for instruments, notes) until destroyed.
class AudioThread
{
public:
    // Prepares the processor on the calling thread, then starts the audio thread in the body, when
    // every member already exists for run() to use.
    explicit AudioThread (Processor& p) : processor (p)
    {
        processor.prepareToPlay (48000.0, 256);
        thread = std::thread ([this] { run(); });
    }
    // Waits for the block in progress, so this thread no longer touches the processor once the
    // scope ends; the processor must outlive this object.
    ~AudioThread()
    {
        stop = true;
        thread.join();
    }
    int blocks() const { return blockCount.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;
        for (int block = 0; ! stop; ++block)
        {
            for (int i = 0; i < 256; ++i, phase += 0.06)
                buffer.setSample (0, i, 0.5f * (float) std::sin (phase)), buffer.setSample (1, i, buffer.getSample (0, i));
            midi.clear();
            // A note starts every 8 blocks and all notes end 4 blocks later. Since block is a
            // multiple of 8 here, block % 24 is 0, 8 or 16, giving notes 48, 56 and 64 in turn.
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 24, 0.8f), 0);
            if (block % 8 == 4)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            processor.processBlock (buffer, midi);
            ++blockCount;
            // A real device asks for a block every few milliseconds; spinning would only starve
            // the message thread on a small machine.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    Processor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blockCount { 0 };
    std::thread thread;
};

juce::MemoryBlock stateOf (Processor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}
} // namespace

class EditorLifecycle : public ::testing::TestWithParam<int>
{
};

// The audio threads live in inner scopes, so each is joined before the state and the gesture
// counts are compared. The first half opens and closes eight editors, enlarging every second one;
// the second half presses DEFAULT three times and destroys the editor right after each click.
TEST_P (EditorLifecycle, OpeningAndClosingWhileAudioRunsChangesNoStateAndLeavesNoGestureOpen)
{
    Processor processor (GetParam());
    GestureCounter gestures (processor);
    const auto before = stateOf (processor);
    {
        AudioThread audio (processor);
        for (int i = 0; i < 8; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            if (i % 2 == 1)
                editor->setSize (1650, editor->getHeight() * 3 / 2);
            // Taking a snapshot makes the editor paint without a window on screen.
            auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
            EXPECT_EQ (processor.getActiveEditor(), editor.get());
            editor.reset();
            EXPECT_EQ (processor.getActiveEditor(), nullptr);
        }
        // Zero blocks would mean that the editors never ran against live audio.
        EXPECT_GT (audio.blocks(), 0);
    }
    EXPECT_EQ (stateOf (processor), before);
    EXPECT_EQ (gestures.begins, 0);

    {
        AudioThread audio (processor);
        for (int i = 0; i < 3; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            dynamic_cast<Editor&> (*editor).getDefaultButton().onClick();
        }
    }
    // Three presses, each with one gesture per parameter in the descriptor.
    EXPECT_EQ (gestures.begins, 3 * processor.descriptor.count);
    EXPECT_EQ (gestures.ends, gestures.begins.load());
}

INSTANTIATE_TEST_SUITE_P (Models, EditorLifecycle, ::testing::Values (14, 55),
                          [] (const auto& info) { return "id" + std::to_string (info.param); });
