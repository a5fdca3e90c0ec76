// Voices computed side by side must give exactly what each voice gives alone: every instrument
// rendered in runs with lanes, in runs without, and frame by frame, through chords, value changes
// and bends; voices whose state stays in their lanes, whatever their slots held before.
#include "InstrumentDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>

using namespace kyvtest;

namespace
{
uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

// Chords up to a full pool, held and released, under a sequence of value changes and bends, in
// runs of 1 to 300 frames (or frame by frame).
Stereo playScript (kyvsuite::InstrumentEngine& engine, const std::vector<std::vector<float>>& valueSets, bool frameByFrame = false)
{
    Stereo out;
    float left[300], right[300];
    int step = 0;
    for (const auto& values : valueSets)
        for (int chord = 0; chord < 6; ++chord, ++step)
        {
            const int notes = 1 + (step * 5) % 17;
            for (int k = 0; k < notes; ++k)
                engine.noteOn (engine.modelId == 61 ? 35 + (k * 7 + step) % 25 : 30 + (k * 5 + step * 3) % 70, 0.3f + 0.04f * (float) k);
            engine.pitchBend = step % 3 == 0 ? 0.0 : 0.7 * (step % 5) - 1.5;
            for (int block = 0; block < 20; ++block)
            {
                const int n = 1 + (block * 37 + step) % 300;
                if (frameByFrame)
                    for (int i = 0; i < n; ++i)
                        engine.process (left[i], right[i], values.data());
                else
                    engine.processBlock (left, right, n, values.data());
                out.left.insert (out.left.end(), left, left + n);
                out.right.insert (out.right.end(), right, right + n);
            }
            for (int k = 0; k < notes; k += 2)
                engine.noteOff (30 + (k * 5 + step * 3) % 70);
        }
    return out;
}
} // namespace

size_t differingFrames (const Stereo& a, const Stereo& b)
{
    size_t differing = a.left.size() == b.left.size() ? 0 : std::max (a.left.size(), b.left.size());
    for (size_t i = 0; i < std::min (a.left.size(), b.left.size()); ++i)
        differing += bitsOf (a.left[i]) != bitsOf (b.left[i]) || bitsOf (a.right[i]) != bitsOf (b.right[i]);
    return differing;
}

// Runs of frames (lanes, the LFO computed ahead) against the same script frame by frame without
// lanes, for every instrument.
TEST (InstrumentLanes, EveryInstrumentRendersTheSameInRunsWithLanesAsFrameByFrameWithout)
{
    for (int id = 55; id <= 62; ++id)
    {
        SCOPED_TRACE (id);
        kyvsuite::ModelDescriptor d;
        kyvsuite::fillInstrumentDescriptor (d, id);
        // The defaults, then every value at a third and at the top of its range (for Operix this
        // also turns the parallel pairs and the full feedback on), then the shortest envelope, so
        // that voices end within runs of frames.
        std::vector<std::vector<float>> valueSets (4, instrumentValues (id));
        for (int k = 0; k < d.count; ++k)
        {
            valueSets[1][(size_t) k] = d.params[k].minimum + (d.params[k].maximum - d.params[k].minimum) / 3.0f;
            valueSets[2][(size_t) k] = k <= 4 ? d.params[k].defaultValue : d.params[k].maximum;
            if (k >= 1 && k <= 4)
                valueSets[3][(size_t) k] = d.params[k].minimum;
        }

        kyvsuite::InstrumentEngine lanes (id), single (id), frames (id);
        single.disableLanes();
        frames.disableLanes();
        for (auto* e : { &lanes, &single, &frames })
            e->prepare (44100.0, 512);
        const auto a = playScript (lanes, valueSets);
        EXPECT_FALSE (allZero (a));
        EXPECT_EQ (differingFrames (a, playScript (single, valueSets)), 0u) << "without lanes, of " << a.left.size() << " frames";
        EXPECT_EQ (differingFrames (a, playScript (frames, valueSets, true)), 0u) << "frame by frame, of " << a.left.size() << " frames";
    }
}

// Where a voice keeps its state in its slot's lane from frame to frame, the slot's history must
// not show: a slot freed between two sounding voices adds nothing to the sums, and notes started
// in slots that other voices have left sound as in a fresh engine. Without vibrato or scanning
// the voices share nothing else.
TEST (InstrumentLanes, VoicesSoundTheSameInSlotsThatOtherVoicesHaveLeft)
{
    for (const auto& [id, depth] : { std::pair { 55, "lfodepth" }, std::pair { 58, "scandepth" } })
    {
        SCOPED_TRACE (id);
        const auto values = instrumentValues (id, { { depth, 0.0f }, { "release", 0.005f } });
        Instrument used (id, values), fresh (id, values);
        for (int note : { 60, 64, 67 })
            used.engine.noteOn (note, 0.8f);
        for (int note : { 60, 67 })
            fresh.engine.noteOn (note, 0.8f);
        used.render (0.05);
        fresh.render (0.05);
        used.engine.noteOff (64);
        used.render (0.1);
        fresh.render (0.1);
        ASSERT_EQ (used.soundingVoices(), 2);
        EXPECT_EQ (differingFrames (used.render (0.3), fresh.render (0.3)), 0u) << "with a free slot between sounding ones";

        used.engine.noteOff (60);
        used.engine.noteOff (67);
        used.render (0.1);
        ASSERT_EQ (used.soundingVoices(), 0);
        Instrument again (id, values);
        for (auto* e : { &used.engine, &again.engine })
            for (int note : { 64, 72 })
                e->noteOn (note, 0.5f);
        EXPECT_EQ (differingFrames (used.render (0.5), again.render (0.5)), 0u) << "notes in slots other voices have left";
    }
}
