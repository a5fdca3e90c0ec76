/*
 * Generates the benchmark's input deterministically: two effect signals and a schedule of notes.
 * Both signals are built at arbitrary level and then scaled to a peak by one shared helper. For
 * instruments, a chord name is first turned into a plan, which is then queried block by block; the
 * query keeps no state, so the events depend only on the plan and the block's position.
 */
#include "TestSignals.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kyvpeers
{
namespace
{
    // xorshift64*: the same noise on every machine and run.
    struct Random
    {
        // Must not start at zero, since the shifts and xors would keep it there.
        uint64_t state;
        double uniform()
        {
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            // The shift keeps the top 53 bits, which a double holds exactly; scaling by 2/2^53 and
            // subtracting 1 gives [-1, 1).
            return static_cast<double> ((state * 2685821657736338717ull) >> 11) * (2.0 / 9007199254740992.0) - 1.0;
        }
    };

    void scaleToPeak (StereoSignal& signal, double peakDbfs)
    {
        float peak = 0.0f;
        for (auto& channel : signal.channel)
            for (float x : channel)
                peak = std::max (peak, std::abs (x));
        // Silence has no peak to scale by, and dividing by it would fail.
        if (peak <= 0.0f)
            return;
        // One gain for both channels keeps their balance. A target of -6 dBFS is a peak of about
        // 0.501.
        const auto gain = static_cast<float> (std::pow (10.0, peakDbfs / 20.0) / peak);
        for (auto& channel : signal.channel)
            for (float& x : channel)
                x *= gain;
    }
} // namespace

StereoSignal pinkNoise (size_t frames, double peakDbfs)
{
    StereoSignal signal;
    for (int c = 0; c < 2; ++c)
    {
        Random random { 0x9e3779b97f4a7c15ull + static_cast<uint64_t> (c) * 0x632be59bd9b4e019ull };
        // White noise through a sum of one-pole low-passes: -3 dB per octave across the audio band.
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
        auto& out = signal.channel[c];
        out.resize (frames);
        for (size_t i = 0; i < frames; ++i)
        {
            const double white = random.uniform();
            b0 = 0.99886 * b0 + white * 0.0555179;
            b1 = 0.99332 * b1 + white * 0.0750759;
            b2 = 0.96900 * b2 + white * 0.1538520;
            b3 = 0.86650 * b3 + white * 0.3104856;
            b4 = 0.55000 * b4 + white * 0.5329522;
            b5 = -0.7616 * b5 - white * 0.0168980;
            out[i] = static_cast<float> (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362);
            // Set after the output is formed, so b6 adds the previous sample's white noise.
            b6 = white * 0.115926;
        }
    }
    scaleToPeak (signal, peakDbfs);
    return signal;
}

StereoSignal voiceTone (size_t frames, double sampleRate)
{
    StereoSignal signal;
    auto& out = signal.channel[0];
    out.resize (frames);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        const double hz = 220.0 * (1.0 + 0.01 * std::sin (2.0 * M_PI * 5.0 * t) + 0.03 * std::sin (2.0 * M_PI * 0.1 * t));
        // Phase is accumulated in cycles because the pitch varies; wrapping it to [0, 1) keeps
        // precision over long signals and is inaudible, as every harmonic is a whole multiple.
        phase += hz / sampleRate;
        phase -= std::floor (phase);
        double x = 0.0;
        for (int h = 1; h <= 12; ++h)
            x += std::sin (2.0 * M_PI * phase * h) / h;
        out[i] = static_cast<float> (x);
    }
    signal.channel[1] = out;
    scaleToPeak (signal, -6.0);
    return signal;
}

ChordPlan chordPlan (const std::string& name, double sampleRate, double restrikeSeconds)
{
    ChordPlan plan;
    const bool restrike = name.rfind ("restrike", 0) == 0;
    if (! restrike && name.rfind ("hold", 0) != 0)
        throw std::runtime_error ("the notes are hold1, hold8, restrike1 or restrike8, got " + name);
    const std::string count = name.substr (restrike ? 8 : 4);
    if (count == "1")
        plan.keys = { 60 };
    else if (count == "8")
        plan.keys = { 48, 55, 60, 64, 67, 71, 74, 79 };
    else
        throw std::runtime_error ("the notes are hold1, hold8, restrike1 or restrike8, got " + name);
    // At 48000 Hz the default 4 s gives 192000 frames.
    if (restrike)
        plan.restrikeFrames = static_cast<uint32_t> (std::lround (restrikeSeconds * sampleRate));
    return plan;
}

void notesInBlock (const ChordPlan& plan, uint64_t start, uint32_t frames, std::vector<NoteEvent>& out)
{
    out.clear();
    auto strikeAt = [&] (uint32_t offset, bool releaseFirst) {
        // Releases go first at the same offset, so each key is up before it is struck again.
        if (releaseFirst)
            for (auto key : plan.keys)
                out.push_back ({ offset, 0x80, key, 0 });
        for (auto key : plan.keys)
            out.push_back ({ offset, 0x90, key, 100 });
    };
    if (start == 0)
        strikeAt (0, false);
    if (plan.restrikeFrames == 0)
        return;
    // The next multiple of restrikeFrames after start (start itself when it is one, except 0).
    uint64_t next = (start / plan.restrikeFrames) * plan.restrikeFrames;
    // With restrikeFrames 176400 and a block of 512 from 176128, next becomes 176400 and the
    // strike lands at offset 272. Zero is skipped because the opening strike covers it.
    if (next < start || next == 0)
        next += plan.restrikeFrames;
    for (; next < start + frames; next += plan.restrikeFrames)
        strikeAt (static_cast<uint32_t> (next - start), true);
}
} // namespace kyvpeers
