// kyv-render's output is the processor's output, sample for sample: checked against the
// Processor driven directly in host-sized blocks, with the latency trimmed and the tail kept.
#include "RenderTestSupport.h"

using namespace rendertest;

namespace
{
class RenderMatchesProcessor : public RenderTest
{
};

struct MatchCase
{
    const char* what;
    int modelId;
    int channels;
    int blockSize;
    juce::StringArray arguments;
    std::function<void (kyvsuite::Processor&)> configure;
    std::vector<HostAutomation> automation;
};

const MatchCase matchCases[] = {
    { "model 14 at defaults", 14, 2, 512, {}, {}, {} },
    { "model 14 with set values", 14, 2, 512,
      { "--set", "boost=-6.5", "--set", "low_cut=40", "--set", "resonance=2.2" },
      [] (kyvsuite::Processor& p) {
          setParameter (p, "boost", -6.5f);
          setParameter (p, "low_cut", 40.0f);
          setParameter (p, "resonance", 2.2f);
      },
      {} },
    // 0.25 s is frame 12000, inside the block that starts at 11776; 0.4 s is frame 19200, inside
    // the block at 18944: each change lands at the start of its block, as a host sends it.
    { "model 14 with automation", 14, 2, 512,
      { "--automate", "boost=12@0.25", "--automate", "fundamental=200@0.4" }, {},
      { { 11776, "boost", 12.0f }, { 18944, "fundamental", 200.0f } } },
    { "model 14 mono in odd blocks", 14, 1, 37, { "--block", "37" }, {}, {} },
    { "model 9 (latency trimmed)", 9, 2, 512, {}, {}, {} },
    { "model 9 with set values and automation", 9, 2, 300, { "--block", "300", "--set", "ceiling=-6", "--automate", "input=12@0.2" },
      [] (kyvsuite::Processor& p) { setParameter (p, "ceiling", -6.0f); },
      { { 9600, "input", 12.0f } } },
    { "model 14 bypassed", 14, 2, 512, { "--bypass" }, [] (kyvsuite::Processor& p) { setParameter (p, "bypass", 1.0f); }, {} },
    { "model 35 with its 30 s tail", 35, 2, 512, { "--set", "decay=1" }, [] (kyvsuite::Processor& p) { setParameter (p, "decay", 1.0f); }, {} },
};
} // namespace

TEST_F (RenderMatchesProcessor, EqualsTheProcessorDrivenDirectlySampleForSample)
{
    for (const auto& c : matchCases)
    {
        SCOPED_TRACE (c.what);
        const auto input = testSignal (c.channels, 24000);
        juce::StringArray arguments { "--model", juce::String (c.modelId) };
        arguments.addArray (c.arguments);
        expectIdentical (renderDirectly (c.modelId, input, c.blockSize, c.configure, c.automation), renderWithTool (input, arguments));
    }
}

TEST_F (RenderMatchesProcessor, LatentModelBypassedGivesTheInputBackUnshifted)
{
    // Bypass delays the dry signal by exactly the reported latency, so once the renderer removes
    // that latency the output is the input itself, whatever the model does when active.
    const auto input = testSignal (2, 20000);
    kyvsuite::Processor limiter (9);
    limiter.prepareToPlay (testRate, 512);
    ASSERT_GT (limiter.getLatencySamples(), 0) << "model 9 no longer reports a latency: choose another latent model";

    expectIdentical (input, renderWithTool (input, { "--model", "9", "--bypass" }));
}

TEST_F (RenderMatchesProcessor, PresetValuesHoldFromTheFirstSample)
{
    kyvsuite::Processor source (14);
    setParameter (source, "boost", 15.0f);
    setParameter (source, "fundamental", 120.0f);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    ASSERT_TRUE (file ("deep.kyvpreset").replaceWithData (state.getData(), state.getSize()));

    const auto input = testSignal (2, 12000);
    const auto expected = renderDirectly (14, input, 512, [] (kyvsuite::Processor& p) {
        setParameter (p, "boost", 15.0f);
        setParameter (p, "fundamental", 120.0f);
    });
    expectIdentical (expected, renderWithTool (input, { "--model", "14", "--preset", "deep.kyvpreset" }));
}

TEST_F (RenderMatchesProcessor, ReadsWavAiffAndFlac)
{
    const auto input = testSignal (2, 6000);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    const std::pair<juce::AudioFormat*, const char*> formats[] = { { &wav, "in24.wav" }, { &aiff, "in.aiff" }, { &flac, "in.flac" } };
    for (const auto& [format, name] : formats)
    {
        SCOPED_TRACE (name);
        writeAudioFile (file (name), input, *format, 24);
        const auto decoded = readAudioFile (file (name));
        ASSERT_EQ (decoded.getNumSamples(), input.getNumSamples());
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); i += 97)
                ASSERT_NEAR (decoded.getSample (c, i), input.getSample (c, i), 1.0e-6f);

        const auto result = runRender ({ "--model", "14", name, "out.wav" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        expectIdentical (renderDirectly (14, decoded, 512), readAudioFile (file ("out.wav")));
    }
}

TEST_F (RenderMatchesProcessor, WritesFloatWavAtTheInputsRate)
{
    juce::AudioBuffer<float> input = testSignal (2, 4410);
    juce::WavAudioFormat wav;
    file ("in.wav").deleteFile();
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file ("in.wav"));
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples());
    }
    ASSERT_EQ (runRender ({ "--model", "14", "in.wav", "out.wav" }).exitCode, 0);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file ("out.wav")));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->lengthInSamples, 4410);
}

// Every input format goes through the same buffered reader: 24-bit AIFF and FLAC, mono and
// stereo, long enough (3 MB of WAV) to cross the reader's buffer several times, each decoded and
// rendered exactly as the processor renders the decoded audio.
TEST_F (RenderMatchesProcessor, AiffFlacAndLongWavInputsRenderTheirDecodedAudio)
{
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::WavAudioFormat wav;
    struct FormatCase
    {
        const char* name;
        juce::AudioFormat* format;
        int bits;
        int channels;
        int frames;
    };
    const FormatCase cases[] = {
        { "in.aiff", &aiff, 24, 2, 30000 },
        { "in.flac", &flac, 24, 1, 30000 },
        { "in.flac", &flac, 16, 2, 30000 },
        { "in.wav", &wav, 32, 2, 400000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + ", " + juce::String (c.bits) + " bit, " + juce::String (c.channels) + " channels");
        writeAudioFile (file (c.name), testSignal (c.channels, c.frames), *c.format, c.bits);
        const auto decoded = readAudioFile (file (c.name));
        ASSERT_EQ (decoded.getNumSamples(), c.frames);
        const auto result = runRender ({ "--model", "14", "--quiet", c.name, "out.wav" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        expectIdentical (renderDirectly (14, decoded, 512), readAudioFile (file ("out.wav")));
    }
}

// A null test between the two ways of giving a value: automated to it, or set from the start.
// 2 s of signal (the changes glide there; the slowest, toward 0, lands within about 1.3 s), 2 s
// of silence (the filter states of both histories decay to their stored zero), then 0.5 s that
// must be the same bit for bit.
TEST_F (RenderMatchesProcessor, AutomatedValuesNullAgainstSetValuesOnceTheGlideIsOver)
{
    constexpr int signalEnd = 96000, silenceEnd = 192000, total = 216000;
    auto input = testSignal (2, total);
    input.clear (signalEnd, silenceEnd - signalEnd);

    const auto automated = renderWithTool (input, { "--model", "14", "--automate", "fundamental=40@0.1", "--automate", "boost=-12@0.1",
                                            "--automate", "mix=0@0.1", "--automate", "boost=6@0.3", "--automate", "mix=70@0.3" });
    const auto set = renderWithTool (input, { "--model", "14", "--set", "fundamental=40", "--set", "boost=6", "--set", "mix=70" });
    ASSERT_EQ (automated.getNumSamples(), total);
    ASSERT_EQ (set.getNumSamples(), total);
    for (int c = 0; c < 2; ++c)
    {
        bool differedWhileGliding = false;
        for (int i = 0; i < signalEnd && ! differedWhileGliding; ++i)
            differedWhileGliding = automated.getSample (c, i) != set.getSample (c, i);
        EXPECT_TRUE (differedWhileGliding);
        for (int i = silenceEnd; i < total; ++i)
            ASSERT_EQ (automated.getSample (c, i), set.getSample (c, i)) << "channel " << c << ", sample " << i;
    }
}
