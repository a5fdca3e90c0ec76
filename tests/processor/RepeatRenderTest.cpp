// A DAW renders a project by playing it from its start. Two renders from the same start must be
// the same bits, even when the transport ran on in between, so the models' free-running clocks,
// LFOs and noise restart when the host's transport starts playing or jumps. A host without a
// play head, and a transport that plays straight on, get what they got before.
#include "ProcessorFixture.h"
#include "shell/TransportWatch.h"

#include <gtest/gtest.h>

using namespace kyvsuite;
using namespace kyvtest;

namespace
{

class FakePlayHead final : public juce::AudioPlayHead
{
public:
    bool playing = false;
    juce::int64 time = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (time);
        return info;
    }
};

constexpr int blockSize = 512;
constexpr int renderLength = 24000;
using Render = std::vector<std::vector<float>>;

Render silence (int numSamples)
{
    return { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
}

// Blocks of input through the processor; with a play head, each block sees the transport where
// it starts, and a playing transport moves on by the block's length.
Render play (Processor& p, FakePlayHead* head, const Render& input, const TimedMidi& events = {})
{
    auto out = input;
    juce::MidiBuffer midi;
    const int total = (int) input[0].size();
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        float* channels[] = { out[0].data() + start, out[1].data() + start };
        juce::AudioBuffer<float> block (channels, 2, n);
        for (const auto& [frame, message] : events)
            if (frame >= start && frame < start + n)
                midi.addEvent (message, frame - start);
        p.processBlock (block, midi);
        if (head != nullptr && head->playing)
            head->time += n;
    }
    return out;
}

enum class Session
{
    JumpBack,        // stopped, play from 0 and render, play on, jump back to 0 while playing, render
    StopAndStart,    // the same, but stop for a while and start again from 0 for the second render
    NoPlayHead,      // the blocks of JumpBack from a host that has no play head
    StraightThrough, // the blocks of JumpBack, the transport playing from the first block on, never jumping
};

struct TwoRenders
{
    Render first, second;
};

// The gap between the renders is silence long enough for the model's tail to die away.
TwoRenders renderTwice (int id, Session session, int gapSamples)
{
    Processor p (id);
    // The cassette's hiss plays on while the transport stops, and what it leaves in the output
    // filters still differs in the last bits a few milliseconds into the next render: its
    // flutter is what is followed here.
    if (id == 23)
        setParameter (p, "noise", 0.0f);
    FakePlayHead head;
    FakePlayHead* h = session == Session::NoPlayHead ? nullptr : &head;
    if (h != nullptr)
        p.setPlayHead (h);
    p.prepareToPlay (48000.0, blockSize);

    const bool instrument = isInstrumentId (id);
    const auto input = instrument ? silence (renderLength) : stereoSignal (renderLength);
    TimedMidi notes;
    if (instrument)
    {
        for (int note : { 36, 38, 42, 60, 64, 67 })
            notes.push_back ({ 100, juce::MidiMessage::noteOn (1, note, (juce::uint8) 110) });
        notes.push_back ({ 12000, juce::MidiMessage::noteOff (1, 64) });
    }
    // The host silences an instrument when it stops or jumps.
    const TimedMidi allNotesOff { { 0, juce::MidiMessage::allNotesOff (1) } };

    head.playing = session == Session::StraightThrough;
    play (p, h, silence (7 * blockSize));
    head.playing = true;
    TwoRenders r;
    r.first = play (p, h, input, notes);
    play (p, h, silence (gapSamples), allNotesOff);
    if (session == Session::StopAndStart)
    {
        head.playing = false;
        play (p, h, silence (13 * blockSize));
        head.playing = true;
    }
    if (session != Session::StraightThrough)
        head.time = 0;
    r.second = play (p, h, input, notes);
    return r;
}

class FreeRunningModel : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P (FreeRunningModel, RendersTheSameBitsFromTheSameStart)
{
    const int id = GetParam();
    // An odd length: a gap of whole cycles would bring a clock back by chance (the bucket clock
    // of 37 comes back every 105 samples).
    const int gap = ((id >= 31 && id <= 40) ? 30 : 4) * 48000 + 4321;

    for (Session session : { Session::JumpBack, Session::StopAndStart })
    {
        const auto r = renderTwice (id, session, gap);
        EXPECT_TRUE (r.first == r.second) << "model " << id << (session == Session::JumpBack ? ", jump back" : ", stop and start");
    }

    // Without a play head the clocks run on from the prepare: the second render differs (which
    // also shows that the model does run freely), and a transport playing straight on changes
    // nothing of that.
    const auto unwatched = renderTwice (id, Session::NoPlayHead, gap);
    EXPECT_FALSE (unwatched.first == unwatched.second) << "model " << id;
    const auto straight = renderTwice (id, Session::StraightThrough, gap);
    EXPECT_TRUE (straight.first == unwatched.first && straight.second == unwatched.second) << "model " << id;
}

// Every model whose output follows a clock, LFO, glide or noise that runs without input: the
// formant LFO (20); tape wow and flutter (21, 23), the lo-fi sample clock and its jitter (30),
// the pitch models' grain phases and glides (50, 51); the modulated reverbs and echoes (32, 35,
// 36, 37, 40) and the modulation models (41 to 45, 47, 48); the instruments' LFO (55, 58, 59),
// tonewheels and rotary (60) and noise (61, 62).
INSTANTIATE_TEST_SUITE_P (Models, FreeRunningModel,
                          ::testing::Values (20, 21, 23, 30, 50, 51, 32, 35, 36, 37, 40, 41, 42, 43, 44, 45, 47, 48, 55, 58,
                                             59, 60, 61, 62),
                          [] (const auto& model) { return "model" + std::to_string (model.param); });

TEST (TransportWatch, StartsARunWhenPlayingStartsOrThePositionJumps)
{
    using Position = TransportWatch::Position;
    const auto at = [] (bool playing, std::optional<int64_t> time) { return std::optional<Position> (Position { playing, time }); };
    const std::optional<Position> none;

    struct Case
    {
        const char* what;
        std::vector<std::optional<Position>> blocks; // each block 100 samples long
        std::vector<bool> starts;
    };
    const Case cases[] = {
        { "no position never starts a run", { none, none, none }, { false, false, false } },
        { "stopped, then playing on", { at (false, 0), at (true, 0), at (true, 100), at (true, 200) }, { false, true, false, false } },
        { "a jump back while playing", { at (true, 0), at (true, 100), at (true, 0) }, { true, false, true } },
        { "a jump forward while playing", { at (true, 0), at (true, 5000) }, { true, true } },
        { "a stop and a start at the same place", { at (true, 0), at (false, 100), at (true, 100) }, { true, false, true } },
        // An LV2 host sends the position only when it changes: in between the transport runs on.
        { "sparse positions", { at (true, 0), none, none, at (true, 300), none, at (true, 50) }, { true, false, false, false, false, true } },
        { "playing without a sample time", { at (true, {}), at (true, {}), at (false, {}), at (true, {}) }, { true, false, false, true } },
        { "a sample time after none", { at (true, {}), at (true, 7000), at (true, 7100) }, { true, false, false } },
    };
    for (const auto& c : cases)
    {
        TransportWatch watch;
        for (size_t b = 0; b < c.blocks.size(); ++b)
            EXPECT_EQ (watch.startsRun (c.blocks[b], 100), c.starts[b]) << c.what << ", block " << b;
    }

    // After a prepare the next playing block starts a run, wherever it is.
    TransportWatch watch;
    watch.startsRun (at (true, 0), 100);
    watch.reset();
    EXPECT_TRUE (watch.startsRun (at (true, 100), 100));
}
