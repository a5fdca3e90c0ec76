// The adaptor that puts every engine behind one interface: which operations forward and which
// answer neutrally.
#include "shell/Engine.h"
#include "engines/colour/ColourEngine.h"
#include "engines/dynamics/DynamicsEngine.h"
#include "engines/instrument/InstrumentEngine.h"
#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

using namespace kyvsuite;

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
    Model<DynamicsEngine> m (17);
    m.engine.bandValues[0] = -1.0f;
    m.engine.bandValues[3] = -4.0f;
    m.engine.reduction = 2.5f;
    EXPECT_EQ (m.bandValue (-5), -1.0f);
    EXPECT_EQ (m.bandValue (9), -4.0f);
    EXPECT_EQ (m.overallReduction(), 2.5f);
    m.prepare (48000.0, 256);
    EXPECT_EQ (m.latency(), 0);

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
        EXPECT_EQ (e->latency(), 0);
    }
}

TEST (EngineAdaptor, PitchBendIsSanitisedForInstruments)
{
    Model<InstrumentEngine> m (55);
    const std::pair<float, double> cases[] = { { 100.0f, 48.0 }, { -100.0f, -48.0 }, { NAN, 0.0 }, { INFINITY, 0.0 }, { 1.5f, 1.5 } };
    for (const auto& [in, stored] : cases)
    {
        m.pitchBend (in);
        EXPECT_EQ (m.engine.pitchBendSemitones, stored) << in;
    }
}

TEST (EngineAdaptor, NoteCallsToEffectsHaveNoEffect)
{
    auto touched = createEngine (14);
    auto untouched = createEngine (14);
    touched->prepare (48000.0, 256);
    untouched->prepare (48000.0, 256);
    for (int i = 0; i < 64; ++i)
    {
        touched->noteOn (60, 1.0f);
        touched->pitchBend (2.0f);
        touched->noteOff (60);
        touched->reset();
        float l1 = i == 0 ? 1.0f : 0.0f, r1 = l1, l2 = l1, r2 = l1;
        touched->process (l1, r1, nullptr);
        untouched->process (l2, r2, nullptr);
        ASSERT_EQ (l1, l2);
        ASSERT_EQ (r1, r2);
    }
}
