/*
 * Runs the kyv-render binary as a child process and computes, in memory, the audio it is expected
 * to produce, so that tests can compare the two. Audio reaches the tool through files: a buffer is
 * written as a 32-bit float WAV, rendered under names relative to the scratch folder and read
 * back. The relative names work because SetUp makes that folder the working directory, which the
 * child inherits. The reference path drives a Processor block by block at testRate, and the final
 * comparison allows no tolerance.
 */
#include "RenderTestSupport.h"

#include "support/TestSignal.h"

#include <cmath>

namespace rendertest
{

namespace
{
    // If the process cannot start, the result keeps its exit code of -1, so a test that expects 0
    // fails.
    ToolResult run (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        ToolResult result;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return result;
        // Drained before the wait: a child that filled the pipe would block on its write and not
        // exit.
        result.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        result.exitCode = (int) process.getExitCode();
        return result;
    }
} // namespace

ToolResult runRender (const juce::StringArray& arguments)
{
    juce::StringArray command { KYV_RENDER_BINARY };
    command.addArray (arguments);
    return run (command);
}

// The shell receives the binary as $0 and the arguments as separate words in $@, so they need no
// quoting. The ignored signal and the limit survive exec, and the exit code is the tool's own. A
// limit of 8 means 4096 bytes.
ToolResult runRenderWithFileSizeLimit (const juce::StringArray& arguments, int limitIn512ByteBlocks)
{
    // SIGXFSZ ignored: the write fails with an error instead of killing the process.
    juce::StringArray command { "/bin/sh", "-c",
                                "trap '' XFSZ; ulimit -f " + juce::String (limitIn512ByteBlocks) + "; exec \"$0\" \"$@\"",
                                KYV_RENDER_BINARY };
    command.addArray (arguments);
    return run (command);
}

juce::AudioBuffer<float> testSignal (int numChannels, int numFrames)
{
    juce::AudioBuffer<float> signal (numChannels, numFrames);
    for (int c = 0; c < numChannels; ++c)
    {
        const auto samples = kyvtest::testSignal (numFrames, c, testRate);
        signal.copyFrom (c, 0, samples.data(), numFrames);
    }
    return signal;
}

void writeAudioFile (const juce::File& target, const juce::AudioBuffer<float>& signal, juce::AudioFormat& format,
                     int bitsPerSample)
{
    // FileOutputStream appends to an existing file, so an earlier one of the same name has to go
    // first.
    target.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (target);
    ASSERT_TRUE (stream->openedOk());
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        stream.get(), testRate, (unsigned int) signal.getNumChannels(), bitsPerSample, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream only once it has been created; until then the unique_ptr frees it
    // on failure.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()));
}

void writeWav (const juce::File& target, const juce::AudioBuffer<float>& signal)
{
    juce::WavAudioFormat wav;
    writeAudioFile (target, signal, wav, 32);
}

juce::AudioBuffer<float> readAudioFile (const juce::File& source, double* sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));
    if (reader == nullptr)
    {
        // ASSERT macros need a void function, so the failure is recorded here and the caller gets
        // an empty buffer.
        ADD_FAILURE() << "cannot read " << source.getFullPathName();
        return {};
    }
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;
    return audio;
}

juce::AudioBuffer<float> renderDirectly (int modelId, const juce::AudioBuffer<float>& input, int blockSize,
                                         const std::function<void (kyvsuite::Processor&)>& configure,
                                         const std::vector<HostAutomation>& automation)
{
    kyvsuite::Processor processor (modelId);
    if (configure)
        configure (processor);
    const int channels = input.getNumChannels();
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    EXPECT_TRUE (processor.setBusesLayout (layout));
    processor.setRateAndBufferSizeDetails (testRate, blockSize);
    processor.prepareToPlay (testRate, blockSize);

    const int latency = processor.getLatencySamples();
    const int tail = (int) std::ceil (processor.getTailLengthSeconds() * testRate);
    // Dropping the first latency frames still leaves the input plus the whole reported tail.
    const int total = input.getNumSamples() + tail + latency;
    juce::AudioBuffer<float> audio (channels, total);
    audio.clear();
    for (int c = 0; c < channels; ++c)
        audio.copyFrom (c, 0, input, c, 0, input.getNumSamples());

    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        // A change applies only if blockStart is exactly a block's start: with blocks of 300, 9600
        // matches (32 * 300) but 9700 never would.
        for (const auto& change : automation)
            if (change.blockStart == start)
                setParameter (processor, change.id, change.value);
        // Refers to audio's own memory, so processing is in place; the last block may be shorter.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), channels, start, std::min (blockSize, total - start));
        processor.processBlock (block, midi);
    }

    // The tail ends half a second after its last sample at or above -120 dBFS.
    int length = input.getNumSamples();
    // Searches backwards in trimmed frames, hence the added latency. If 50000 is the last loud
    // frame, the length is 50000 + 1 + 24000 = 74001, capped at what was rendered; with none past
    // the input, the length stays the input's.
    for (int i = total - latency; --i >= input.getNumSamples();)
        if (std::abs (audio.getSample (0, latency + i)) >= 1.0e-6f || std::abs (audio.getSample (channels - 1, latency + i)) >= 1.0e-6f)
        {
            length = std::min (total - latency, i + 1 + (int) std::llround (0.5 * testRate));
            break;
        }
    juce::AudioBuffer<float> trimmed (channels, length);
    for (int c = 0; c < channels; ++c)
        trimmed.copyFrom (c, 0, audio, c, latency, length);
    return trimmed;
}

// Compares by value, so 0.0 equals -0.0, while a NaN differs even from another NaN.
void expectIdentical (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual)
{
    ASSERT_EQ (expected.getNumChannels(), actual.getNumChannels());
    ASSERT_EQ (expected.getNumSamples(), actual.getNumSamples());
    for (int c = 0; c < expected.getNumChannels(); ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (expected.getSample (c, i) != actual.getSample (c, i))
                FAIL() << "first difference at channel " << c << ", frame " << i << ": expected "
                       << expected.getSample (c, i) << ", got " << actual.getSample (c, i);
}

void RenderTest::SetUp()
{
    // createTempFile only picks an unused name; the folder is made by the next call.
    folder = juce::File::createTempFile ("kyv-render-test");
    ASSERT_TRUE (folder.createDirectory());
    previousWorkingDirectory = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();
}

void RenderTest::TearDown()
{
    // Leaves the folder before deleting it, so the process is not left in a directory that is
    // gone.
    previousWorkingDirectory.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
}

juce::AudioBuffer<float> RenderTest::renderWithTool (const juce::AudioBuffer<float>& input, juce::StringArray arguments)
{
    writeWav (file ("in.wav"), input);
    arguments.addArray ({ "--quiet", "in.wav", "out.wav" });
    const auto result = runRender (arguments);
    EXPECT_EQ (result.exitCode, 0) << result.output;
    return readAudioFile (file ("out.wav"));
}

juce::StringArray RenderTest::folderContents() const
{
    juce::StringArray names;
    // Hidden files included: a leftover temporary file is exactly what the error tests look for.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    // Directory iteration has no fixed order; sorting lets tests compare whole lists.
    names.sort (false);
    return names;
}

} // namespace rendertest
