// The vocal, cabinet and pitch models through the processor: the pitch models' latency is
// reported and compensated whatever the bypass does; a cabinet response loaded from a file
// reaches the engine, shapes the sound, comes back from the host state in a second instance,
// follows a change of rate, and sounds the same from kyv-render --ir.
#include "processor/ProcessorFixture.h"
#include "render/RenderTestSupport.h"
#include "state/StateTestSupport.h"

#include "engines/colour/ColourEngine.h"
#include "shell/CabinetLoader.h"
#include "shell/CabinetResampler.h"
#include "shell/UserMessages.h"

#include <gtest/gtest.h>

using kyvsuite::Processor;
using kyvtest::BypassMode;

namespace
{

kyvsuite::ColourEngine& colourEngineOf (Processor& p)
{
    return dynamic_cast<kyvsuite::Model<kyvsuite::ColourEngine>&> (*p.engine).engine;
}

// A mono 32-bit WAV at 48 kHz holding one tap of the given height at the given place.
juce::File writeSpike (const juce::File& file, int place, float height, int length)
{
    juce::AudioBuffer<float> audio (1, length);
    audio.clear();
    audio.setSample (0, place, height);
    return kyvtest::writeImpulseFile (file, audio, 48000.0, 32);
}

} // namespace

TEST (PitchModelsThroughProcessor, PulsesLeaveExactlyOneLatencyLaterWhateverTheBypass)
{
    // Settings whose output is the engine's delayed dry signal: the corrector with Amount 0 and
    // the harmoniser with Mix 0. Both ways through (engine and bypass line) must then agree.
    std::vector<float> pulses (48000, 0.0f);
    for (size_t n = 100; n < pulses.size(); n += 997)
        pulses[n] = 0.5f;

    struct Case { int id; const char* parameter; };
    for (const auto& c : { Case { 50, "amount" }, Case { 51, "mix" } })
        for (double rate : { 48000.0, 44100.0 })
            for (auto bypass : { BypassMode::Off, BypassMode::On, BypassMode::Toggling, BypassMode::HostBypass })
            {
                Processor p (c.id);
                kyvtest::setParameter (p, c.parameter, 0.0f);
                const auto out = kyvtest::renderBypassing (p, rate, pulses, bypass);
                const int latency = (int) (0.03 * rate);
                ASSERT_EQ (p.getLatencySamples(), latency) << c.id << " at " << rate;
                ASSERT_EQ (out.size(), pulses.size()) << "left and right differ";
                float worstError = 0.0f;
                for (size_t n = 0; n < out.size(); ++n)
                    worstError = std::max (worstError, std::fabs (out[n] - (n >= (size_t) latency ? pulses[n - (size_t) latency] : 0.0f)));
                EXPECT_LT (worstError, 1e-6f) << "id " << c.id << " at " << rate << ", bypass mode " << (int) bypass;
            }
}

struct CabinetThroughProcessor : kyvtest::TemporaryFolderTest
{
};

TEST_F (CabinetThroughProcessor, LoadedFileShapesTheSoundSurvivesTheStateAndFollowsTheRate)
{
    Processor passThrough (53), spiked (53);
    EXPECT_EQ (spiked.cabinetName, "Original procedural cabinet");
    const auto procedural = kyvtest::render (spiked);

    // One tap of 1 at the start: the pass-through response. One tap of 0.5 after 100 zeros:
    // half the pass-through sound, 100 samples later.
    passThrough.prepareToPlay (48000.0, 512);
    spiked.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (kyvsuite::loadCabinetFile (passThrough, writeSpike (folder.getChildFile ("One.wav"), 0, 1.0f, 1)));
    ASSERT_TRUE (kyvsuite::loadCabinetFile (spiked, writeSpike (folder.getChildFile ("Spike 100.wav"), 100, 0.5f, 200)));
    EXPECT_EQ (spiked.cabinetName, "Spike 100.wav");
    EXPECT_EQ (colourEngineOf (spiked).impulseResponse, spiked.cabinetSamples);

    const auto reference = kyvtest::render (passThrough);
    const auto sound = kyvtest::render (spiked);
    EXPECT_NE (sound, procedural);
    const size_t half = sound.size() / 2; // left channel first, then right, per block
    for (size_t n = 0; n < half; ++n)
    {
        const size_t block = n / 512, i = n % 512, index = block * 1024 + i;
        const size_t earlier = n >= 100 ? ((n - 100) / 512) * 1024 + (n - 100) % 512 : 0;
        ASSERT_NEAR (sound[index], n >= 100 ? 0.5f * reference[earlier] : 0.0f, 1e-6f) << n;
    }

    Processor second (53);
    kyvtest::restore (second, kyvtest::stateOf (spiked));
    EXPECT_EQ (second.cabinetName, "Spike 100.wav");
    EXPECT_EQ (kyvtest::render (second), sound);

    second.prepareToPlay (96000.0, 512);
    EXPECT_EQ (colourEngineOf (second).impulseResponse, kyvsuite::resampleCabinet (second.cabinetSamples, 48000.0, 96000.0));
    EXPECT_EQ (colourEngineOf (second).impulseResponse.size(), 400u);
}

struct CabinetRender : rendertest::RenderTest
{
};

TEST_F (CabinetRender, IrOptionSoundsLikeTheFileLoadedInTheProcessorAndRefusesWhatTheEditorRefuses)
{
    const auto input = rendertest::testSignal (2, 24000);
    rendertest::writeWav (file ("in.wav"), input);
    juce::AudioBuffer<float> response (2, 900);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 900; ++i)
            response.setSample (c, i, (c ? 0.3f : 0.5f) * std::exp (-0.01f * (float) i) * std::cos (0.3f * (float) i));
    rendertest::writeWav (file ("Box.wav"), response);

    const auto result = rendertest::runRender ({ "--model", "53", "--quiet", "--ir", "Box.wav", "in.wav", "out.wav" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto expected = rendertest::renderDirectly (53, input, 512, [this] (Processor& p) {
        ASSERT_TRUE (kyvsuite::loadCabinetFile (p, file ("Box.wav")));
    });
    const auto rendered = rendertest::readAudioFile (file ("out.wav"));
    rendertest::expectIdentical (expected, rendered);
    const auto procedural = rendertest::renderDirectly (53, input, 512);
    EXPECT_NE (procedural.getSample (0, 5000), rendered.getSample (0, 5000));

    file ("empty.wav").replaceWithText ("");
    for (const auto& refused : { "empty.wav", "missing.wav" })
    {
        const auto failure = rendertest::runRender ({ "--model", "53", "--quiet", "--ir", refused, "in.wav", "refused.wav" });
        EXPECT_EQ (failure.exitCode, 1) << refused;
        EXPECT_TRUE (failure.output.contains (kyvsuite::messages::cabinetLoadFailed.sentence)) << failure.output;
        EXPECT_FALSE (file ("refused.wav").exists());
    }
    EXPECT_EQ (rendertest::runRender ({ "--model", "14", "--ir", "Box.wav", "in.wav", "x.wav" }).exitCode, 2);
}
