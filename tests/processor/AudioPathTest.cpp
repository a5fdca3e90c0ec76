// The processor's audio path as a host drives it: smoothing, block partitions, odd blocks,
// rate changes, hostile input, meters, the analysis feed and the MIDI front end.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace kyvsuite;
using namespace kyvtest;

// Drives a Processor as a host would: create it for a model id, set parameters, call
// prepareToPlay, then pass signals through render or processBlock in chosen block sizes. The
// checks read both the returned audio and the processor's own state, such as smoothed values,
// peaks, the analysis feed and the note flags. The order matters: a parameter set before prepare
// applies from the first sample, while one set afterwards glides. Audio comparisons are mostly
// exact, since the same input must give the same samples.
TEST (AudioPath, ParametersGlideWithA15msTimeConstant)
{
    Processor p (14);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.smoothedValues[2], p.parameters.getRawParameterValue ("boost")->load()); // no glide after prepare
    setParameter (p, "boost", -9.0f);
    // 720 samples are 15 ms at 48 kHz, which is one time constant.
    auto signal = stereoSignal (720);
    render (p, signal, { 720 });
    // After one time constant the value has covered 1 - 1/e of the way.
    const double expected = -9.0 + 12.0 * std::exp (-1.0);
    // The 12 is the distance from boost's starting value, 3, to -9, so the expected value is about
    // -4.59 and depends on that default.
    EXPECT_NEAR (p.smoothedValues[2], expected, 0.01);
    // Each sample covers this fraction, about 0.00139, of what remains; after 720 samples 1/e of
    // the distance is left.
    EXPECT_FLOAT_EQ (p.smoothingCoefficient, (float) (1.0 - std::exp (-1.0 / 720.0)));
}

TEST (AudioPath, AnyBlockPartitionGivesTheSameOutputBitForBit)
{
    const int total = 48000;
    const auto input = stereoSignal (total);
    // The reference is itself one block of 48000 samples, far above the 512 announced to prepare.
    auto reference = [&] {
        Processor p (14);
        setParameter (p, "boost", 9.0f);
        setParameter (p, "resonance", 2.2f);
        p.prepareToPlay (48000.0, 512);
        return render (p, input, { total });
    }();

    // The seed fixes the generator, but the distribution's mapping belongs to the standard
    // library, so the sizes may differ between platforms.
    std::mt19937 rng (3);
    std::vector<int> randomSizes;
    for (int i = 0; i < 64; ++i)
        randomSizes.push_back (std::uniform_int_distribution<int> (1, 3000) (rng));
    const std::vector<std::vector<int>> partitions = { { 1 }, { 7 }, { 64 }, { 512 }, { 4096 }, { 8192 }, randomSizes };
    for (const auto& sizes : partitions)
    {
        // A new processor for each partition, so no filter state carries over from the previous
        // one.
        Processor p (14);
        setParameter (p, "boost", 9.0f);
        setParameter (p, "resonance", 2.2f);
        p.prepareToPlay (48000.0, 512); // blocks larger than announced must work too
        const auto out = render (p, input, sizes);
        ASSERT_EQ (out, reference) << "first block size " << sizes[0];
    }
}

TEST (AudioPath, EmptyBlocksAreHarmless)
{
    Processor p (14);
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    juce::AudioBuffer<float> noChannels (0, 64);
    p.processBlock (noChannels, midi);
    EXPECT_EQ (midi.getNumEvents(), 1); // returned at once: nothing touched

    // Raises the meters first; otherwise the zeros expected below could simply be their initial
    // values.
    auto loud = stereoSignal (256);
    render (p, loud, { 256 });
    EXPECT_GT (p.outputPeak.load(), 0.0f);
    // Unlike a buffer with no channels, one with channels but no samples still resets both peaks
    // and clears the MIDI.
    juce::AudioBuffer<float> noSamples (2, 0);
    p.processBlock (noSamples, midi);
    EXPECT_EQ (p.inputPeak.load(), 0.0f);
    EXPECT_EQ (p.outputPeak.load(), 0.0f);
    EXPECT_EQ (midi.getNumEvents(), 0);
}

TEST (AudioPath, RateChangesBetweenPreparesKeepLatencyAndOutputRight)
{
    for (int id : { 14, 9 })
    {
        Processor p (id);
        // One processor goes through all the rates, and 44100 returns after 192000, so a size left
        // over from a higher rate would show.
        for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 44100.0 })
        {
            p.prepareToPlay (rate, 256);
            // Model 9 reports 10 ms rounded up: 220.5 samples at 22050 Hz become 221. Model 14
            // reports none.
            const int expectedLatency = id == 9 ? (int) std::ceil (rate * 0.01) : 0;
            EXPECT_EQ (p.getLatencySamples(), expectedLatency) << rate;
            // One slot more than the latency: a line that stores, steps on and then reads delays
            // by its length minus one, so a single slot means no delay.
            EXPECT_EQ (p.dryDelayLeft.size(), (size_t) expectedLatency + 1);
            EXPECT_EQ (p.analysisFifo.sampleRate.load(), rate);
            auto out = render (p, stereoSignal (2000), { 256 });
            for (const auto& channel : out)
                for (float x : channel)
                    ASSERT_TRUE (std::isfinite (x));
        }
    }
}

TEST (AudioPath, HostileInputNeverReachesTheHostAsNaN)
{
    // Bypassed and active runs are both checked, because the dry signal must come out finite as
    // well as the processed one.
    for (bool bypassed : { false, true })
    {
        Processor p (14);
        setParameter (p, "bypass", bypassed ? 1.0f : 0.0f);
        setParameter (p, "fundamental", 1e9f);
        p.prepareToPlay (48000.0, 64);
        std::vector<std::vector<float>> in (2, std::vector<float> (64, 0.25f));
        // Every third frame is bad on both sides, with the infinity's sign alternating: negative
        // at 0, positive at 3.
        for (int i = 0; i < 64; i += 3)
        {
            in[0][(size_t) i] = NAN;
            in[1][(size_t) i] = (i % 2) ? INFINITY : -INFINITY;
        }
        // Finite, but close to the largest float, so even doubling it would overflow to infinity.
        in[0][1] = 3e38f;
        const auto out = render (p, in, { 64 });
        for (const auto& channel : out)
            for (float x : channel)
                ASSERT_TRUE (std::isfinite (x)) << bypassed;
    }
}

namespace
{
// Stands in for the model's engine and keeps every frame it is handed (and outputs it unchanged).
struct FrameRecorder final : Engine
{
    // Room for 65536 frames, so emplace_back in the noexcept process need not allocate during the
    // 4096 frames of this test.
    void prepare (double, int) override { frames.reserve (1 << 16); }
    void process (float& left, float& right, const float*) noexcept override { frames.emplace_back (left, right); }
    std::vector<std::pair<float, float>> frames;
};
} // namespace

TEST (AudioPath, MonoBusFeedsTheSameSampleToBothSides)
{
    Processor mono (14);
    auto recorder = std::make_unique<FrameRecorder>();
    // Taken before the move, which empties recorder. The object itself stays where it is, so the
    // reference holds for as long as the processor keeps this engine.
    const auto& frames = recorder->frames;
    mono.engine = std::move (recorder);
    mono.prepareToPlay (48000.0, 512);
    const auto signal = testSignal (4096, 0);
    const auto out = render (mono, { signal }, { 512 });
    ASSERT_EQ (frames.size(), signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ (frames[i], std::make_pair (signal[i], signal[i])) << i;
    EXPECT_EQ (out[0], signal); // the recorder's left side is what comes out
}

TEST (AudioPath, ExtraChannelsAreLeftUntouched)
{
    Processor p (14);
    p.prepareToPlay (48000.0, 512);
    auto in = stereoSignal (512);
    in.push_back (testSignal (512, 5));
    const auto out = render (p, in, { 512 });
    EXPECT_EQ (out[2], in[2]);
}

TEST (AudioPath, MetersScopeAndAnalysisFeed)
{
    Processor eq (14), compressor (2);
    for (auto* p : { &eq, &compressor })
        p->prepareToPlay (48000.0, 512);
    std::vector<std::vector<float>> in (2, std::vector<float> (800, 0.0f));
    // A single negative sample on the right only: the peak must use magnitudes and look at both
    // sides to read 0.75.
    in[1][10] = -0.75f;
    const auto out = render (eq, in, { 800 });
    EXPECT_EQ (eq.inputPeak.load(), 0.75f);
    EXPECT_GT (eq.outputPeak.load(), 0.0f);
    EXPECT_EQ (eq.analysisFifo.writeCount.load(), 800u);
    // The feed carries the output, not the input, and is indexed by frame first and then by
    // channel.
    EXPECT_EQ (eq.analysisFifo.frames[10][1], out[1][10]);
    EXPECT_EQ (eq.scopeWriteCount.load(), 100u); // every eighth sample
    // Scope entry 0 is output sample 7, the last of the first eight; 800 samples therefore give
    // 100 entries.
    EXPECT_EQ (eq.scopeSamples[0].load(), out[0][7]);

    render (compressor, in, { 800 });
    EXPECT_EQ (compressor.analysisFifo.writeCount.load(), 0u);

    // A full feed drops frames until the view reads: the audio never waits.
    render (eq, stereoSignal (20000), { 4096 });
    EXPECT_EQ (eq.analysisFifo.fillLevel(), AnalysisFifo::capacity);
    // Plays the part of a view that has read 100 frames. Of the next 512 frames 100 fit and 412
    // are dropped, which leaves the feed full again.
    eq.analysisFifo.readCount.store (eq.analysisFifo.readCount.load() + 100);
    render (eq, stereoSignal (512), { 512 });
    EXPECT_EQ (eq.analysisFifo.fillLevel(), AnalysisFifo::capacity);
}

TEST (AudioPath, SustainPedalHoldsReleasedKeysUntilItLifts)
{
    Processor synth (55);
    synth.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    // Controller 64 is the sustain pedal and has nothing to do with note 64 above. 127 presses it,
    // and the 10 sent later counts as lifted.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 1);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 2);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 0), 3); // velocity 0 is a note-off
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 4); // pressed again: no longer sustained
    midi.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 90), 100); // beyond the block: never handled
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    synth.processBlock (block, midi);
    EXPECT_TRUE (synth.sustainPedalDown);
    EXPECT_FALSE (synth.heldNotes[60]);
    // A key released under the pedal moves from held to sustained, so its two flags change
    // together.
    EXPECT_TRUE (synth.sustainedNotes[60]);
    EXPECT_TRUE (synth.heldNotes[64]);
    EXPECT_FALSE (synth.sustainedNotes[64]);
    EXPECT_FALSE (synth.heldNotes[70]);
    EXPECT_EQ (midi.getNumEvents(), 0); // the processor never emits MIDI

    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 10), 0);
    synth.processBlock (block, midi);
    EXPECT_FALSE (synth.sustainPedalDown);
    // Lifting the pedal ends note 60, which only the pedal was holding, while note 64 stays
    // because its key is still down.
    EXPECT_FALSE (synth.sustainedNotes[60]);
    EXPECT_TRUE (synth.heldNotes[64]);

    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    synth.processBlock (block, midi);
    EXPECT_FALSE (synth.heldNotes[64]);
}

TEST (AudioPath, InstrumentsStartEveryBlockFromSilence)
{
    // Bypassed, the output is the dry signal: whatever the host left in the buffer would show.
    Processor synth (55);
    setParameter (synth, "bypass", 1.0f);
    synth.prepareToPlay (48000.0, 64);
    std::vector<std::vector<float>> in (2, std::vector<float> (64, 0.9f));
    const auto out = render (synth, in, { 64 });
    for (const auto& channel : out)
        for (float x : channel)
            ASSERT_EQ (x, 0.0f);
}

TEST (AudioPath, SystemExclusiveIsSkippedAndTheEventsAroundItPlay)
{
    // The same notes with system exclusive of every length between them, and without.
    TimedMidi notes { { 10, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                      { 600, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 90) },
                      { 1500, juce::MidiMessage::noteOff (1, 60) } };
    TimedMidi withSysex = notes;
    // 38 messages of 2 to 39 bytes, the shortest being just the start and end bytes, at samples 84
    // to 1453, so they fall on both sides of the second note.
    for (int length = 2; length < 40; ++length)
    {
        std::vector<juce::uint8> bytes ((size_t) length, (juce::uint8) 0x22);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        withSysex.push_back ({ 10 + 37 * length, juce::MidiMessage (bytes.data(), length) });
    }
    // The messages were appended after the last note, so the list has to be put back into time
    // order before it is rendered.
    std::stable_sort (withSysex.begin(), withSysex.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    Processor plain (55), fed (55);
    plain.prepareToPlay (48000.0, 256);
    fed.prepareToPlay (48000.0, 256);
    const auto silence = std::vector<std::vector<float>> (2, std::vector<float> (2048));
    const auto expected = render (plain, silence, { 256 }, notes);
    // Two silent outputs would also be equal, so this makes sure the notes sound before the
    // comparison.
    ASSERT_GT (*std::max_element (expected[0].begin(), expected[0].end()), 0.01f);
    EXPECT_EQ (render (fed, silence, { 256 }, withSysex), expected);

    // The on-screen keyboard shows the host's notes and plays its own among them.
    EXPECT_TRUE (fed.keyboardState.isNoteOn (1, 67));
    EXPECT_FALSE (fed.keyboardState.isNoteOn (1, 60));
    // Pressed between renders, as a click would be; the next render must bring it into heldNotes,
    // and nothing in the event list releases it.
    fed.keyboardState.noteOn (1, 72, 1.0f);
    render (fed, silence, { 256 }, withSysex);
    EXPECT_TRUE (fed.heldNotes[72]);
}
