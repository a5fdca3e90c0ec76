// The adaptor that puts every engine behind one interface: which operations forward and which
// answer neutrally.
#include "shell/Engine.h"
#include "shell/ModelDescriptor.h"
#include "engines/colour/ColourEngine.h"
#include "engines/dynamics/DynamicsEngine.h"
#include "engines/instrument/InstrumentEngine.h"
#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace kyvsuite;

// createEngine returns the common interface, so a dynamic_cast to the concrete Model reveals which
// adaptor an id was given. The ids do not form one block per kind: 25 and 53 both give the colour
// adaptor although 40, between them, gives the time adaptor, and the negative id -4 still gives a
// dynamics engine.
TEST (EngineAdaptor, IdRangesChooseTheAdaptor)
{
    EXPECT_NE (dynamic_cast<Model<DynamicsEngine>*> (createEngine (-4).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<DynamicsEngine>*> (createEngine (14).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<ColourEngine>*> (createEngine (25).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<TimeEngine>*> (createEngine (40).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<ColourEngine>*> (createEngine (53).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<InstrumentEngine>*> (createEngine (55).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<InstrumentEngine>*> (createEngine (80).get()), nullptr);
}

TEST (EngineAdaptor, DynamicsForwardsItsValuesWithTheBandIndexClamped)
{
    // The model is built directly, not through createEngine, so that the test can write into its
    // engine member.
    Model<DynamicsEngine> m (17);
    m.engine.bandValues[0] = -1.0f;
    m.engine.bandValues[3] = -4.0f;
    m.engine.reduction = 2.5f;
    // The two ends hold different values, so clamping to the wrong end would show: -5 must read
    // entry 0 and 9 must read entry 3.
    EXPECT_EQ (m.bandValue (-5), -1.0f);
    EXPECT_EQ (m.bandValue (9), -4.0f);
    EXPECT_EQ (m.overallReduction(), 2.5f);
    m.prepare (48000.0, 256);
    EXPECT_EQ (m.latency(), 0);

    // Latency is read after prepare, with the rate known: 480 frames at 48000 Hz are 10 ms.
    Model<DynamicsEngine> limiter (9);
    limiter.prepare (48000.0, 256);
    EXPECT_EQ (limiter.latency(), 480);
}

TEST (EngineAdaptor, OtherEnginesReportNeutralValues)
{
    for (int id : { 21, 53, 33, 47, 58 })
    {
        auto e = createEngine (id);
        e->prepare (48000.0, 256);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ (e->bandValue (b), 0.0f);
        EXPECT_EQ (e->overallReduction(), 0.0f);
        // 0.004 s times 48000 Hz gives the 192 frames.
        EXPECT_EQ (e->latency(), id == 21 ? 192 : 0); // the multitrack tape's 4 ms transport
    }
}

TEST (EngineAdaptor, PitchBendIsSanitisedForInstruments)
{
    Model<InstrumentEngine> m (55);
    // Finite bends are limited to 48 either way, but infinity must become 0 and not 48, so the
    // finite check has to act before the limit. 1.5 is exact in both float and double, which lets
    // the comparison be exact.
    const std::pair<float, double> cases[] = { { 100.0f, 48.0 }, { -100.0f, -48.0 }, { NAN, 0.0 }, { INFINITY, 0.0 }, { 1.5f, 1.5 } };
    for (const auto& [in, stored] : cases)
    {
        m.pitchBend (in);
        EXPECT_EQ (m.engine.pitchBend, stored) << in;
    }
}

TEST (EngineAdaptor, NoteCallsToEffectsHaveNoEffect)
{
    auto touched = createEngine (14);
    auto untouched = createEngine (14);
    touched->prepare (48000.0, 256);
    untouched->prepare (48000.0, 256);
    // Only one of the two engines gets the note calls and the reset, on every frame. A reset that
    // cleared the engine's running state would make the outputs part after the first frame.
    for (int i = 0; i < 64; ++i)
    {
        touched->noteOn (60, 1.0f);
        touched->pitchBend (2.0f);
        touched->noteOff (60);
        touched->reset();
        // A single impulse followed by silence: from the second frame on, the output comes from
        // what the engine remembers, which is where a disturbed state would appear.
        float l1 = i == 0 ? 1.0f : 0.0f, r1 = l1, l2 = l1, r2 = l1;
        touched->process (l1, r1, nullptr);
        untouched->process (l2, r2, nullptr);
        ASSERT_EQ (l1, l2);
        ASSERT_EQ (r1, r2);
    }
}

// A run of frames handed over at once must give exactly what the engine gives frame by frame,
// whatever the engine, the values (in range, out of range, non-finite, or none) and the input
// (silence, overloads, non-finite samples).
TEST (EngineAdaptor, RunsOfFramesEqualFrameByFrameForEveryEngine)
{
    constexpr int length = 3000;
    std::vector<float> inputLeft (length), inputRight (length);
    uint32_t noise = 7u;
    for (int i = 0; i < length; ++i)
    {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same noise on every
        // run. The top 24 bits, 0 to 16777215, fit a float exactly, and dividing by 8388608 and
        // subtracting 1 maps them to -1 up to just below 1.
        noise = noise * 1664525u + 1013904223u;
        const float level = i < 1000 ? 0.3f : (i < 1500 ? 3.0f : (i < 2200 ? 0.0f : 0.05f));
        inputLeft[(size_t) i] = level * ((float) (noise >> 8) / 8388608.0f - 1.0f);
        inputRight[(size_t) i] = level * std::sin (0.01f * (float) i);
    }
    // The bad samples sit inside the loud stretch, frames 1000 to 1499, so the silence and the
    // quiet signal after it also compare how both engines carry on afterwards.
    inputLeft[1200] = NAN;
    inputRight[1300] = INFINITY;
    inputLeft[1400] = 3.0e38f;

    // The runs repeat every 845 frames and include 513, one more than the block size given to
    // prepare.
    const std::vector<int> runs { 1, 2, 255, 7, 513, 64, 3 };

    for (int id = -1; id <= 63; ++id)
    {
        const auto descriptor = describeModel (id);
        std::vector<float> midRange (maxParameters), outside (maxParameters);
        for (int k = 0; k < descriptor.count; ++k)
        {
            const auto& spec = descriptor.params[k];
            midRange[(size_t) k] = spec.minimum + 0.37f * (spec.maximum - spec.minimum);
            // Parameters 0, 1 and 2 get not-a-number, 100 above the maximum and a huge negative
            // value, and the pattern then repeats.
            outside[(size_t) k] = k % 3 == 0 ? NAN : (k % 3 == 1 ? spec.maximum + 100.0f : -1.0e30f);
        }

        // The casts give the three entries one type, which a braced list in a range-for needs. A
        // null pointer stands for no values at all.
        for (const float* values : { (const float*) nullptr, (const float*) midRange.data(), (const float*) outside.data() })
        {
            // Both engines are new for each set of values, so no state leaks from one case into
            // the next.
            auto frameByFrame = createEngine (id);
            auto inRuns = createEngine (id);
            for (auto* e : { frameByFrame.get(), inRuns.get() })
            {
                e->prepare (48000.0, 512);
                e->noteOn (48, 0.8f); // instruments play; the others ignore it
                e->noteOn (55, 0.5f);
            }

            auto expectedLeft = inputLeft, expectedRight = inputRight;
            for (int i = 0; i < length; ++i)
                frameByFrame->process (expectedLeft[(size_t) i], expectedRight[(size_t) i], values);

            auto left = inputLeft, right = inputRight;
            for (int start = 0, r = 0; start < length; ++r)
            {
                // The last run is cut to what is left: three rounds of 845 leave 465 frames, of
                // which 1, 2, 255 and 7 leave 200 for the run of 513.
                const int n = std::min (runs[(size_t) r % runs.size()], length - start);
                inRuns->processBlock (left.data() + start, right.data() + start, n, values);
                start += n;
            }

            // Comparing bytes lets equal not-a-number results match, which == would reject, and
            // tells -0 from +0.
            const bool same = std::memcmp (left.data(), expectedLeft.data(), sizeof (float) * length) == 0
                           && std::memcmp (right.data(), expectedRight.data(), sizeof (float) * length) == 0;
            EXPECT_TRUE (same) << "id " << id << (values == nullptr ? ", no values" : (values == midRange.data() ? ", mid-range values" : ", values outside the ranges"));
            EXPECT_EQ (inRuns->overallReduction(), frameByFrame->overallReduction()) << "id " << id;
        }
    }
}
