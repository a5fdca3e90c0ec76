// The number a value box shows is the number the host shows and the engine runs on, and a round
// default shows as itself; the map to hosts' 0..1 values is the one states and automation were
// stored with.
#include "EditorTestSupport.h"

#include "shell/ParameterLayout.h"

#include <gtest/gtest.h>

using namespace kyvsuite;
using kyvtest::EditorFixture;

namespace
{
// Whether the value is on the 0.001 grid, so that three decimals write it exactly.
bool onGrid (float v) { return (float) juce::String (v, 3).getDoubleValue() == v; }

// As the host sees it.
juce::RangedAudioParameter& floatParameter (Processor& p, int index)
{
    return *p.parameters.getParameter (p.descriptor.params[index].id);
}
} // namespace

TEST (ValueText, EveryRoundDefaultShowsAsItselfInTheHostAndTheValueBox)
{
    for (int id = 2; id <= 62; ++id)
    {
        Processor processor (id);
        const auto& d = processor.descriptor;
        for (int k = 0; k < d.count; ++k)
        {
            const auto& spec = d.params[k];
            if (! onGrid (spec.defaultValue))
                continue;
            auto& parameter = floatParameter (processor, k);
            const auto normalised = parameter.getDefaultValue();
            EXPECT_EQ (parameter.convertFrom0to1 (normalised), spec.defaultValue) << id << " " << spec.id;
            EXPECT_EQ (parameter.getText (normalised, 0), juce::String (spec.defaultValue, 3)) << id << " " << spec.id;
        }
    }

    // The value boxes the review found showing 4500.002, 6500.001 and 12000.005 Hz.
    for (const auto& [id, shown] : { std::pair { 55, "4500.000 Hz" }, { 31, "6500.000 Hz" }, { 25, "12000.000 Hz" } })
    {
        EditorFixture f (id);
        bool found = false;
        for (const auto& slider : f.editor->getSliders())
            found = found || slider->getTextFromValue (slider->getValue()) == shown;
        EXPECT_TRUE (found) << "model " << id << " shows no " << shown;
    }
}

TEST (ValueText, TheHostsTextTheEnginesValueAndTheValueBoxAgreeAcrossEveryRange)
{
    for (const int id : { 14, 21, 31, 55, 16, 44 })
    {
        EditorFixture f (id);
        auto& processor = f.processor;
        const auto& d = processor.descriptor;
        for (int k = 0; k < d.count; ++k)
        {
            auto& parameter = floatParameter (processor, k);
            auto& slider = *f.editor->getSliders()[(size_t) k];
            auto* raw = processor.parameters.getRawParameterValue (d.params[k].id);
            for (int i = 0; i <= 400; ++i)
            {
                const float n = (float) i / 400.0f + (i % 2 == 0 ? 0.0f : 1.3e-4f);
                parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, n));
                const float engine = raw->load();
                const auto host = parameter.getText (parameter.getValue(), 0);
                ASSERT_EQ ((float) host.getDoubleValue(), engine) << id << " " << d.params[k].id << " at " << n << ": " << host;
                // Coming back from its own 0..1 value, the number stays the same.
                ASSERT_EQ (parameter.convertFrom0to1 (parameter.convertTo0to1 (engine)), engine) << id << " " << d.params[k].id;
                kyvtest::pumpMessages();
                ASSERT_EQ (slider.getTextFromValue (slider.getValue()), host + slider.getTextValueSuffix()) << id << " " << d.params[k].id;
            }
        }
    }
}

TEST (ValueText, ValuesMapToTheSameZeroToOneValuesAsTheFrameworksFloatRange)
{
    // What states and automation lanes were stored with: the framework's own 0.001 range.
    for (const auto& [low, high, skew] : { std::tuple { 20.0f, 20000.0f, 0.45f }, { 500.0f, 18000.0f, 0.45f },
                                           { 0.1f, 2000.0f, 0.45f }, { -24.0f, 24.0f, 1.0f }, { 0.0f, 100.0f, 1.0f },
                                           { 0.5f, 3.0f, 1.0f } })
    {
        const juce::NormalisableRange<float> framework (low, high, 0.001f, skew, false);
        const auto ours = makeParameterRange (low, high, skew);
        EXPECT_EQ (ours.interval, 0.001f);
        for (int i = 0; i <= 5000; ++i)
        {
            const float v = framework.snapToLegalValue (low + (high - low) * (float) i / 5000.0f);
            ASSERT_EQ (ours.convertTo0to1 (v), framework.convertTo0to1 (v)) << low << ".." << high << " at " << v;
            // The way back lands within a step of the framework's, never elsewhere.
            const float n = (float) i / 5000.0f;
            ASSERT_NEAR (ours.snapToLegalValue (ours.convertFrom0to1 (n)),
                         framework.snapToLegalValue (framework.convertFrom0to1 (n)), 0.0011f + 2e-7f * high)
                << low << ".." << high << " at " << n;
        }
    }
}
