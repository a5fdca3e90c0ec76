/*
 * Renders in fixed-size blocks. The whole MIDI file is loaded first as one time-ordered sequence;
 * then each block takes the events that fall inside its frames, applies automation, runs the
 * processor and writes the result. A single event index moves forward across the blocks, so the
 * sequence must stay sorted. The commit after the last block is what puts the output at its path.
 */
#include "MidiRender.h"

#include "AutomationSchedule.h"
#include "ProcessorSetup.h"
#include "ProgressBar.h"
#include "RenderFailure.h"
#include "SafeWavOutput.h"
#include "SamePath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace kyvrender
{

namespace
{
    // Every track merged into one sequence with timestamps in seconds.
    juce::MidiMessageSequence readMidiFile (const std::string& path)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        if (! in.openedOk() || ! midi.readFrom (in))
            throw processingError ("cannot read '" + path + "': not a readable standard MIDI file");
        // Zero ticks per quarter note would leave every time in ticks.
        if (midi.getTimeFormat() == 0)
            throw processingError ("cannot read '" + path + "': its time division is damaged");

        // Done before merging, because the merged sequence holds copies and the conversion needs
        // the tempo events of every track.
        midi.convertTimestampTicksToSeconds();
        juce::MidiMessageSequence merged;
        for (int t = 0; t < midi.getNumTracks(); ++t)
            merged.addSequence (*midi.getTrack (t), 0.0);
        merged.sort();

        // A SMPTE division with zero ticks per frame gives times that are not numbers.
        for (int e = 0; e < merged.getNumEvents(); ++e)
            if (const double t = merged.getEventPointer (e)->message.getTimeStamp(); ! (t >= 0.0 && t < 1.0e9))
                throw processingError ("cannot read '" + path + "': its time division is damaged");
        return merged;
    }
} // namespace

void renderMidi (const RenderOptions& options)
{
    if (namesSameFile (options.midiPath, options.outputPath))
        throw usageError ("the output '" + options.outputPath + "' is the MIDI file; choose another output path");

    const auto sequence = readMidiFile (options.midiPath);
    const double rate = options.sampleRate;
    constexpr int channels = 2;
    // Built before the output is opened, so a bad preset or response file ends the run before any
    // temporary file exists.
    const auto processor = createPreparedProcessor (options, rate, channels);
    const auto totalFrames = (int64_t) std::llround (options.lengthSeconds * rate);

    SafeWavOutput output (juce::File::getCurrentWorkingDirectory().getChildFile (options.outputPath), rate, channels);
    AutomationSchedule automation (options.automation, rate);
    ProgressBar progress (totalFrames, ! options.quiet && options.lengthSeconds > 5.0);

    const int blockSize = options.blockSize;
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    int nextEvent = 0;

    for (int64_t start = 0; start < totalFrames; start += blockSize)
    {
        // The last block may be shorter: 1000 frames in blocks of 512 give 512, then 488.
        const int length = (int) std::min<int64_t> (blockSize, totalFrames - start);
        midi.clear();
        for (; nextEvent < sequence.getNumEvents(); ++nextEvent)
        {
            const auto& message = sequence.getEventPointer (nextEvent)->message;
            const auto frame = (int64_t) std::llround (message.getTimeStamp() * rate);
            // Left for a later block, with nextEvent still pointing at it. At 48000 Hz and blocks
            // of 512, an event at 0.02 s is frame 960: the first block stops here, the second adds
            // it at offset 448.
            if (frame >= start + length)
                break;
            midi.addEvent (message, (int) std::max<int64_t> (0, frame - start));
        }

        automation.applyBefore (*processor, start, length);
        // Shares the memory of block but reports only length frames, so a short last block is
        // processed at its true size.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, length);
        view.clear();
        processor->processBlock (view, midi);
        output.write (view, 0, length);
        progress.update (start + length);
    }

    output.commit();
    progress.finish();
}

} // namespace kyvrender
