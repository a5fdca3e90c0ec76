// Host parameters built from the descriptor: order, ids, ranges, skew, defaults and the
// processor's id-dependent answers to the host.
#include "shell/ParameterLayout.h"
#include "shell/Processor.h"

#include <gtest/gtest.h>

using namespace kyvsuite;

// The list must be complete as soon as the processor is constructed, since prepareToPlay is never
// called here. Ids and names are matched by index, so a reordered descriptor fails even when the
// same parameters exist.
TEST (ParameterLayout, Model14ExposesSixFloatsThenBypass)
{
    Processor p (14);
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 7);
    const char* ids[] = { "low_cut", "fundamental", "boost", "resonance", "output", "mix", "bypass" };
    const char* names[] = { "Low Cut", "Fundamental", "Boost", "Resonance", "Output", "Mix", "Bypass" };
    for (int i = 0; i < 7; ++i)
    {
        // The id and version hint belong to the hosted parameter class, not to the base type the
        // list holds.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), ids[i]);
        EXPECT_EQ (hosted->getVersionHint(), 1);
        // The argument is a maximum length; 100 is longer than every name, so none is truncated.
        EXPECT_EQ (params[i]->getName (100), names[i]);
        EXPECT_TRUE (params[i]->isAutomatable());
        EXPECT_EQ (params[i]->getLabel(), "");
    }
    // Pointer equality: the bypass reported to the host is the very object at the end of the list,
    // not a second parameter with the same id.
    EXPECT_EQ (p.getBypassParameter(), params[6]);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (params[6]), nullptr);
    EXPECT_EQ (params[6]->getValue(), 0.0f);
}

TEST (ParameterLayout, RangesSkewAndUnsnappedDefaults)
{
    Processor p (14);
    struct Case { const char* id; float min, max, def, skew; };
    // With a skew below 1 the low end gets more of the travel. The low_cut default of 25 lies (25
    // - 15) / (150 - 15) = 0.074 of the way up the range, but its normalised position is 0.074 ^
    // 0.45, about 0.31.
    const Case cases[] = { { "low_cut", 15, 150, 25, 0.45f }, { "fundamental", 30, 350, 80, 0.45f },
                           { "boost", -18, 18, 3, 1.0f },     { "resonance", 0.5f, 3, 0.707f, 1.0f },
                           { "output", -18, 18, 0, 1.0f },    { "mix", 0, 100, 100, 1.0f } };
    for (const auto& c : cases)
    {
        auto* f = dynamic_cast<juce::AudioParameterFloat*> (p.parameters.getParameter (c.id));
        ASSERT_NE (f, nullptr) << c.id;
        EXPECT_EQ (f->range.start, c.min);
        EXPECT_EQ (f->range.end, c.max);
        EXPECT_EQ (f->range.interval, 0.001f);
        EXPECT_EQ (f->range.skew, c.skew);
        EXPECT_FALSE (f->range.symmetricSkew);
        // The default is used exactly, not snapped to the 0.001 grid; the tree's raw value is the
        // framework's normalised round trip of it.
        EXPECT_EQ (f->get(), c.def) << c.id;
        EXPECT_NEAR (p.parameters.getRawParameterValue (c.id)->load(), c.def, 1e-5f) << c.id;
    }

    // The unit match is exact and case-sensitive: "Hz" and "ms" give 0.45, while "hz", "kHz", an
    // empty unit and a null pointer all stay linear at 1.
    const std::pair<const char*, float> units[] = { { "Hz", 0.45f }, { "ms", 0.45f }, { "s", 1.0f }, { "kHz", 1.0f },
                                                     { "hz", 1.0f }, { "", 1.0f }, { "ips", 1.0f }, { nullptr, 1.0f } };
    for (const auto& [unit, skew] : units)
        EXPECT_EQ (skewForUnit (unit), skew) << (unit ? unit : "null");
}

TEST (ParameterLayout, EveryModelGetsItsDescriptorsParametersPlusBypass)
{
    // Expectations come from describeModel with the same id, so ids such as -1 are held to
    // whatever descriptor it returns for them.
    for (int id : { -1, 0, 1, 2, 9, 16, 20, 21, 39, 53, 55, 60, 63 })
    {
        Processor p (id);
        const auto d = describeModel (id);
        ASSERT_EQ (p.getParameters().size(), d.count + 1) << id;
        for (int k = 0; k < d.count; ++k)
            EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (p.getParameters()[k])->getParameterID(), d.params[k].id);
        EXPECT_EQ (p.getName(), "Kyv " + juce::String (d.name));
    }
    EXPECT_EQ (Processor (0).getName(), "Kyv Dynamics / EQ");
    EXPECT_EQ (Processor (14).getName(), "Kyv Keelstone");
}

TEST (ParameterLayout, IdDependentHostAnswers)
{
    struct Case { int id; double tail; bool midi; bool hasInput; };
    // No parameter is changed, so these tails belong to the default settings. Ids 54 and 55 sit on
    // either side of a switch: from an audio input without MIDI to MIDI with no input bus.
    const Case cases[] = { { 14, 0.0, false, true }, { 31, 30.0, false, true }, { 40, 30.0, false, true },
                           { 46, 0.0, false, true }, { 54, 0.0, false, true },  { 55, 10.0, true, false },
                           { 70, 10.0, true, false } };
    for (const auto& c : cases)
    {
        Processor p (c.id);
        EXPECT_EQ (p.getTailLengthSeconds(), c.tail) << c.id;
        EXPECT_EQ (p.acceptsMidi(), c.midi) << c.id;
        EXPECT_FALSE (p.producesMidi());
        EXPECT_EQ (p.getBusCount (true), c.hasInput ? 1 : 0) << c.id;
        EXPECT_EQ (p.getBusCount (false), 1);
        EXPECT_EQ (p.getNumPrograms(), 1);
        // Index 3 lies beyond the single program, yet the name must still come back.
        EXPECT_EQ (p.getProgramName (3), "Default");
    }
}
