// Impulse-response files written with the framework's own writers into a temporary folder, loaded
// into the cabinet model: what is stored, what the engine receives, and what is refused.

#include "StateTestSupport.h"

#include "shell/CabinetLoader.h"
#include "shell/CabinetResampler.h"

#include <gtest/gtest.h>

using kyvsuite::Processor;

namespace
{

struct CabinetLoaderTest : kyvtest::TemporaryFolderTest
{
    // The default 24 bits quantise the samples. Tests that compare with the source audio exactly,
    // or need values beyond full scale, pass 32 to get float samples.
    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& audio, double rate, int bits = 24)
    {
        return kyvtest::writeImpulseFile (folder.getChildFile (name), audio, rate, bits);
    }

    // The expected response: the file's own (quantised) samples read back, folded and resampled.
    static std::vector<float> expectedFrom (const juce::File& file, double currentRate)
    {
        juce::AudioFormatManager formats;
        // A new manager knows no formats, and createReaderFor gives null until some are
        // registered. It also gives null for a file it cannot decode, so call this helper only
        // with readable audio.
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        // The minimum is taken in 64 bits before the cast, so a very long length cannot wrap when
        // it is narrowed to int.
        const int frames = (int) juce::jmin<juce::int64> (reader->lengthInSamples, 65536);
        const int channels = juce::jmin (2, (int) reader->numChannels);
        juce::AudioBuffer<float> audio (channels, frames);
        // The last two flags choose the left and right source channels. The right one is asked for
        // only when the buffer has a second channel to hold it.
        reader->read (&audio, 0, frames, 0, true, channels > 1);
        // This uses the production fold, so comparisons against it check the reading and
        // hand-over. The arithmetic is checked separately, by hand, in the stereo ramp test.
        return kyvsuite::foldImpulseResponse (audio.getArrayOfReadPointers(), channels, frames, reader->sampleRate, currentRate);
    }

    // Compares with the values of a newly built processor, so it is meaningful only if nothing was
    // loaded into p before the refused file.
    static void expectUnchanged (const Processor& p)
    {
        EXPECT_TRUE (p.cabinetSamples.empty());
        EXPECT_EQ (p.cabinetName, "Original procedural cabinet");
        EXPECT_EQ (p.cabinetSampleRate, 48000.0);
    }
};

} // namespace

TEST_F (CabinetLoaderTest, StereoFileIsFoldedToTheMeanAndResampledToTheCurrentRate)
{
    const auto file = write ("Box 2x12.wav", kyvtest::rampAudio (2, 1000), 44100.0, 32);
    Processor processor (53);
    // The rate has to be set before loading, because the response is resampled to whatever rate is
    // current at that moment.
    processor.prepareToPlay (48000.0, 512);
    // Recording starts after the prepare call, so the received list holds only what the load
    // itself sends.
    auto& engine = kyvtest::recordEngineOf (processor);

    ASSERT_TRUE (kyvsuite::loadCabinetFile (processor, file));

    ASSERT_EQ (processor.cabinetSamples.size(), 1088u); // trunc (1000 * 48000 / 44100)
    EXPECT_EQ (processor.cabinetSampleRate, 48000.0);
    EXPECT_EQ (processor.cabinetName, "Box 2x12.wav");
    EXPECT_FALSE (processor.isSuspended());

    // 32-bit float samples come back exactly; channel 1 is twice channel 0, so the mean is 1.5 x.
    const auto audio = kyvtest::rampAudio (2, 1000);
    // The indices cover both ends and the middle. Output 1 reads at 0.91875 between frames 0 and
    // 1, and output 1087 reads at about 998.68, between the last two frames.
    for (size_t i : { 0u, 1u, 500u, 1087u })
    {
        const double p = (double) i * 44100.0 / 48000.0;
        const auto a0 = (int) p;
        const int a1 = juce::jmin (a0 + 1, 999);
        const double f = p - a0;
        const double left = audio.getSample (0, a0) * (1.0 - f) + audio.getSample (0, a1) * f;
        const double right = audio.getSample (1, a0) * (1.0 - f) + audio.getSample (1, a1) * f;
        // Exact equality depends on the order of the arithmetic: each channel is interpolated in
        // double, the two are averaged, and the result is rounded to float once.
        EXPECT_EQ (processor.cabinetSamples[i], (float) ((left + right) / 2.0)) << i;
    }

    ASSERT_EQ (engine.received.size(), 1u);
    EXPECT_EQ (engine.received[0], processor.cabinetSamples); // same rate: a plain copy
    EXPECT_TRUE (engine.guarded[0]); // suspended, callback lock held
}

TEST_F (CabinetLoaderTest, EveryFormatAndChannelCountGivesTheFoldedResponse)
{
    struct Case { const char* name; int channels; int frames; double rate; };
    const std::vector<Case> cases {
        { "mono 48k.wav", 1, 600, 48000.0 },
        { "stereo 44k.aiff", 2, 700, 44100.0 },
        { "six channels.wav", 6, 500, 48000.0 },
        { "stereo 44k.flac", 2, 800, 44100.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = write (c.name, kyvtest::rampAudio (c.channels, c.frames), c.rate);
        ASSERT_TRUE (file.existsAsFile());
        Processor processor (53);
        processor.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (kyvsuite::loadCabinetFile (processor, file));
        // These files are quantised to 24 bits, so the expectation is read back from the file
        // instead of taken from the ramp.
        EXPECT_EQ (processor.cabinetSamples, expectedFrom (file, 48000.0));
        // The length is cut, not rounded: 700 frames at 44.1 kHz give 761.9 and so 761, and 800
        // give 870.7 and so 870.
        EXPECT_EQ (processor.cabinetSamples.size(), (size_t) std::trunc (c.frames * 48000.0 / c.rate));
        EXPECT_EQ (processor.cabinetName, c.name);
    }

    // Six channels use only the first two: the mean of channel 0 (x) and channel 1 (2x) is 1.5x.
    Processor processor (53);
    ASSERT_TRUE (kyvsuite::loadCabinetFile (processor, write ("six.wav", kyvtest::rampAudio (6, 100), 48000.0, 32)));
    EXPECT_EQ (processor.cabinetSamples[10], 1.5f * kyvtest::rampAudio (1, 100).getSample (0, 10));
}

TEST_F (CabinetLoaderTest, LongFileKeepsOnlyItsFirst2048SamplesAndAFasterRateResamplesThemAtHalfSteps)
{
    // Five seconds is 240000 frames, far beyond both the 2048 samples kept and the 65536 frames
    // that expectedFrom reads.
    const auto audio = kyvtest::rampAudio (1, 5 * 48000);
    Processor processor (53);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (kyvsuite::loadCabinetFile (processor, write ("long.wav", audio, 48000.0, 32)));

    ASSERT_EQ (processor.cabinetSamples.size(), 2048u);
    EXPECT_EQ (processor.cabinetSamples, std::vector<float> (audio.getReadPointer (0), audio.getReadPointer (0) + 2048));

    // The recorder goes in after the load, so the single response it receives is the one sent
    // again by prepareToPlay at the new rate.
    auto& engine = kyvtest::recordEngineOf (processor);
    processor.prepareToPlay (96000.0, 512);
    ASSERT_EQ (engine.received.size(), 1u);
    const auto& sent = engine.received[0];
    ASSERT_EQ (sent.size(), 2048u); // 4096 would exceed the limit
    const auto& s = processor.cabinetSamples;
    for (size_t i = 0; i < 2048; ++i)
    {
        // Doubling the rate steps through the stored samples by halves: even outputs copy one and
        // odd outputs lie midway between two. The last output, 2047, reads s[1023] and s[1024], so
        // the access stays inside the vector.
        const size_t a = i / 2;
        const float expected = i % 2 == 0 ? s[a] : s[a] + 0.5f * (s[a + 1] - s[a]);
        ASSERT_EQ (sent[i], expected) << i;
    }
    EXPECT_EQ (processor.cabinetSamples.size(), 2048u); // the stored response is never replaced
    EXPECT_EQ (processor.cabinetSampleRate, 48000.0);
}

TEST_F (CabinetLoaderTest, UnusableFilesAreRefusedAndChangeNothing)
{
    const auto good = write ("good.wav", kyvtest::rampAudio (2, 400), 48000.0);
    juce::MemoryBlock goodBytes;
    good.loadFileAsData (goodBytes);

    auto nanAudio = kyvtest::rampAudio (1, 100);
    nanAudio.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    auto loudAudio = kyvtest::rampAudio (1, 100);
    // Written as 32-bit float below, since an integer format would clip 5.0 to full scale and the
    // file would no longer be too loud.
    loudAudio.setSample (0, 50, 5.0f);

    const auto textFile = folder.getChildFile ("notes.wav");
    textFile.replaceWithText ("RIFF? no, just some text pretending to be audio\n");
    const auto truncated = folder.getChildFile ("truncated.wav");
    // Twenty bytes end inside the WAV header, before any audio data, although the opening tag is
    // intact.
    truncated.replaceWithData (goodBytes.getData(), 20);

    struct Case { const char* name; juce::File file; };
    const std::vector<Case> cases {
        { "zero frames", write ("empty.wav", juce::AudioBuffer<float> (2, 0), 48000.0) },
        { "truncated header", truncated },
        { "text file named .wav", textFile },
        { "missing file", folder.getChildFile ("missing.wav") },
        { "folder", folder },
        { "samples louder than a state may hold", write ("loud.wav", loudAudio, 48000.0, 32) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own processor, so a change made by one file cannot hide in the next.
        Processor processor (53);
        auto& engine = kyvtest::recordEngineOf (processor);
        EXPECT_FALSE (kyvsuite::loadCabinetFile (processor, c.file));
        expectUnchanged (processor);
        EXPECT_TRUE (engine.received.empty());
        // A refusal must not leave the processor suspended, or it would stay silent after a failed
        // load.
        EXPECT_FALSE (processor.isSuspended());
    }

    // A NaN sample is not a reason to refuse: its output samples become 0.
    Processor processor (53);
    ASSERT_TRUE (kyvsuite::loadCabinetFile (processor, write ("nan.wav", nanAudio, 48000.0, 32)));
    EXPECT_EQ (processor.cabinetSamples[10], 0.0f);
    // The neighbour at index 11 keeps its value, so the bad sample does not spread to the ones
    // after it.
    EXPECT_EQ (processor.cabinetSamples[11], nanAudio.getSample (0, 11));
}

// Files that promise audio they do not hold (made by tests/render/make-damaged-files.py): sample
// sizes the readers cannot convert (they would leave the buffer as it was), a channel count whose
// frames they cannot step through (they would read for ever), and headers whose frames are not
// there (they would read as silence). None may become a response.
TEST_F (CabinetLoaderTest, ResponsesWithoutUsableAudioAreRefused)
{
    for (const char* name : { "sample-size-9-bits.wav", "sample-size-12-bits.wav", "sample-size-20-bits.wav", "sample-size-31-bits.wav",
                              "sample-size-12-bits.aiff", "no-sound-data.aiff", "no-decodable-frame.flac", "channel-count-30000.aiff" })
    {
        SCOPED_TRACE (name);
        const juce::File file (juce::File (KYV_RENDER_CORPUS_DIR).getChildFile (name));
        ASSERT_TRUE (file.existsAsFile());
        Processor processor (53);
        processor.prepareToPlay (48000.0, 512);
        auto& engine = kyvtest::recordEngineOf (processor);
        EXPECT_FALSE (kyvsuite::loadCabinetFile (processor, file));
        expectUnchanged (processor);
        EXPECT_TRUE (engine.received.empty());
    }
}

// A download cut inside the audio: the response is the frames that arrived, not padded with the
// silence the reader would supply for the rest the header promises.
TEST_F (CabinetLoaderTest, TruncatedFileGivesOnlyTheFramesItHolds)
{
    const auto audio = kyvtest::rampAudio (1, 1000);
    const auto whole = write ("whole.wav", audio, 48000.0, 16);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (whole.loadFileAsData (bytes));
    const auto cut = folder.getChildFile ("cut.wav");
    ASSERT_TRUE (cut.replaceWithData (bytes.getData(), bytes.getSize() - 2 * 600)); // 400 of the 1000 frames left

    Processor processor (53);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (kyvsuite::loadCabinetFile (processor, cut));
    ASSERT_EQ (processor.cabinetSamples.size(), 400u);
    const auto expected = expectedFrom (whole, 48000.0);
    EXPECT_EQ (processor.cabinetSamples, std::vector<float> (expected.begin(), expected.begin() + 400));
}

TEST_F (CabinetLoaderTest, LoadedResponseSurvivesTheStateRoundTrip)
{
    Processor original (53);
    // 44.1 kHz differs from the 48 kHz default on purpose: the restored rate can then be told
    // apart from an untouched one.
    original.prepareToPlay (44100.0, 256);
    ASSERT_TRUE (kyvsuite::loadCabinetFile (original, write ("Room.flac", kyvtest::rampAudio (2, 900), 44100.0)));

    Processor restored (53);
    restored.prepareToPlay (44100.0, 256);
    kyvtest::restore (restored, kyvtest::stateOf (original));
    EXPECT_EQ (restored.cabinetSamples, original.cabinetSamples);
    EXPECT_EQ (restored.cabinetSampleRate, 44100.0);
    EXPECT_EQ (restored.cabinetName, "Room.flac");
}

TEST (CabinetResampler, StoredLengthAndRatesGiveTheDocumentedLengths)
{
    const std::vector<float> ten (10, 0.25f);
    // Covers the edges of the length rule, which is the stored length times the rate ratio, cut to
    // a whole number and held between 1 and 2048.
    EXPECT_EQ (kyvsuite::resampleCabinet (ten, 48000.0, 48000.0), ten);
    EXPECT_EQ (kyvsuite::resampleCabinet (ten, 48000.0, 96000.0).size(), 20u);
    // 10 * 8000 / 96000 is 0.83, which would cut to 0, so the lower limit of one sample applies.
    EXPECT_EQ (kyvsuite::resampleCabinet (ten, 96000.0, 8000.0).size(), 1u); // never empty
    // The ratio of 48 asks for 98304 samples and the upper limit holds it at 2048.
    EXPECT_EQ (kyvsuite::resampleCabinet (std::vector<float> (2048, 0.0f), 8000.0, 384000.0).size(), 2048u);
    // An empty response is the exception to the one-sample minimum: it stays empty.
    EXPECT_TRUE (kyvsuite::resampleCabinet ({}, 48000.0, 48000.0).empty());
    EXPECT_EQ (kyvsuite::resampleCabinet (ten, 0.0, 48000.0), ten); // no usable ratio: a copy
}

// The renderer's damaged inputs (headers claiming far more audio than the file holds): the loader
// reads at most its fixed number of frames of the audio really there, so such a file loads
// quickly, within the stored limit, or is refused.
TEST_F (CabinetLoaderTest, FilesClaimingMoreAudioThanTheyHoldLoadABoundedResponse)
{
    int files = 0;
    // The search does not enter subfolders and skips directories, so every entry counted is a file
    // offered to the loader.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (KYV_RENDER_CORPUS_DIR), false, "*", juce::File::findFiles))
    {
        SCOPED_TRACE (entry.getFile().getFileName());
        ++files;
        Processor processor (53);
        processor.prepareToPlay (48000.0, 512);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        // Loading and refusing are both acceptable here. What is fixed is the size limit in the
        // first case and the untouched cabinet in the second.
        if (kyvsuite::loadCabinetFile (processor, entry.getFile()))
            EXPECT_LE (processor.cabinetSamples.size(), 2048u);
        else
            expectUnchanged (processor);
        // The limit is wall-clock time per file, so work that grew with the claimed length instead
        // of the fixed frame count would show up here.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0);
    }
    // Without this count an empty folder would let the test pass with nothing checked.
    EXPECT_GE (files, 4);
}
