/*
 * Reads the whole MIDI file into a time-ordered list before the output is opened, then walks the
 * render block by block: it collects the events that fall in the block, applies the automation
 * due, lets the processor fill a silent buffer and writes the result. The event index and the
 * automation schedule only move forward, so blocks must be rendered in order.
 */
#include "MidiRender.h"

#include "AutomationSchedule.h"
#include "ProcessorSetup.h"
#include "ProgressBar.h"
#include "RenderFailure.h"
#include "SafeWavOutput.h"
#include "SamePath.h"
#include "StandardMidiFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace kyvrender
{

namespace
{
    // Far beyond any real song; keeps a stray huge file from being read into memory.
    constexpr juce::int64 largestMidiFileBytes = 200 * 1024 * 1024;

    // Every track merged into one sequence in seconds; what damage cost is told on standard error.
    std::vector<MidiFileEvent> readMidiFile (const std::string& path)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        juce::MemoryBlock bytes;
        if (! file.existsAsFile())
            throw processingError ("cannot read '" + path + "': no such file");
        // The size is tested first, so an oversized file is refused before any of it is loaded.
        if (file.getSize() > largestMidiFileBytes || ! file.loadFileAsData (bytes))
            throw processingError ("cannot read '" + path + "': not a readable standard MIDI file");

        auto midi = readStandardMidiFile (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
        // An error refuses the file, while damage is only reported and the events that were read
        // still play.
        if (! midi.error.empty())
            throw processingError ("cannot read '" + path + "': " + midi.error);
        for (const auto& loss : midi.damage)
            std::cerr << "kyv-render: warning: '" << path << "' is damaged: " << loss << "\n";
        if (midi.unreleasedNotes > 0)
            std::cerr << "kyv-render: warning: '" << path << "': " << midi.unreleasedNotes
                      << (midi.unreleasedNotes == 1 ? " note is" : " notes are") << " never released (the first: note "
                      << midi.firstUnreleasedNote << " on channel " << midi.firstUnreleasedChannel << " at "
                      << midi.firstUnreleasedSeconds << " s); they are held to the end of the render\n";
        // A member of a local is not moved on return by itself; without std::move the list would
        // be copied.
        return std::move (midi.events);
    }
} // namespace

void renderMidi (const RenderOptions& options)
{
    if (namesSameFile (options.midiPath, options.outputPath))
        throw usageError ("the output '" + options.outputPath + "' is the MIDI file; choose another output path");

    const auto sequence = readMidiFile (options.midiPath);
    const double rate = options.sampleRate;
    constexpr int channels = 2;
    const auto processor = createPreparedProcessor (options, rate, channels);
    const auto totalFrames = (int64_t) std::llround (options.lengthSeconds * rate);

    SafeWavOutput output (juce::File::getCurrentWorkingDirectory().getChildFile (options.outputPath), rate, channels);
    AutomationSchedule automation (options.automation, rate);
    ProgressBar progress (totalFrames, ! options.quiet && options.lengthSeconds > 5.0);

    const int blockSize = options.blockSize;
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    size_t nextEvent = 0;

    for (int64_t start = 0; start < totalFrames; start += blockSize)
    {
        const int length = (int) std::min<int64_t> (blockSize, totalFrames - start);
        // The buffer is reused, so events left from the previous block would sound again.
        midi.clear();
        // Times are compared in seconds first: a time far beyond the render has no frame number.
        const double blockEndSeconds = (double) (start + length) / rate;
        // The extra second makes this a coarse filter; the frame test inside decides. At 48000 Hz
        // with blocks of 512, an event at 0.5 s passes here for the first block, but its frame
        // 24000 is past 512, so the break leaves it for a later block.
        for (; nextEvent < sequence.size() && sequence[nextEvent].seconds < blockEndSeconds + 1.0; ++nextEvent)
        {
            const auto& event = sequence[nextEvent];
            const auto frame = (int64_t) std::llround (event.seconds * rate);
            if (frame >= start + length)
                break;
            // Positions count from the block's start: frame 700 in the block starting at 512 goes
            // in at 188.
            midi.addEvent (event.bytes, event.size, (int) std::max<int64_t> (0, frame - start));
        }

        automation.applyBefore (*processor, start, length);
        // Shares block's memory but has this block's length: 1000 frames in blocks of 512 end with
        // a view of 488. It is cleared because it still holds the previous output.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, length);
        view.clear();
        processor->processBlock (view, midi);
        output.write (view, 0, length);
        progress.update (start + length);
    }

    // Reached only when every block was rendered and written, since a failure throws past it.
    output.commit();
    progress.finish();
}

} // namespace kyvrender
