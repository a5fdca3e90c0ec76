// "--list --json" is read by scripts: it must parse and say exactly what the catalogues say.
#include "RenderTestSupport.h"

#include "shell/ModelDescriptor.h"

using namespace rendertest;

// Runs the tool once and walks its array beside describeModel, field by field. The size checks are
// fatal because the loops after them index by position: a short list stops the test there instead
// of filling the log with mismatches.
TEST (ModelList, JsonParsesAndMatchesTheCatalogueForEveryModel)
{
    const auto result = runRender ({ "--list", "--json" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    juce::var models;
    ASSERT_TRUE (juce::JSON::parse (result.output, models).wasOk()) << result.output;
    ASSERT_TRUE (models.isArray());
    ASSERT_EQ (models.size(), 61);

    // Indexed by the numeric value of engineKindForId, so the order here must follow that enum's
    // order.
    const char* engines[] = { "dynamics", "colour", "time", "instrument" };
    for (int n = 0; n < models.size(); ++n)
    {
        const auto& model = models[n];
        const int id = model["id"];
        SCOPED_TRACE ("model " + std::to_string (id));
        // Ids follow list order without gaps: entry 0 is model 2 and entry 60 is model 62.
        EXPECT_EQ (id, n + 2);
        const auto d = kyvsuite::describeModel (id);
        EXPECT_EQ (model["name"].toString(), juce::String (d.name));
        EXPECT_EQ (model["description"].toString(), juce::String (d.description));
        EXPECT_EQ (model["engine"].toString(), juce::String (engines[(int) kyvsuite::engineKindForId (id)]));

        const auto& params = model["parameters"];
        ASSERT_EQ (params.size(), d.count);
        for (int k = 0; k < d.count; ++k)
        {
            const auto& spec = d.params[k];
            EXPECT_EQ (params[k]["id"].toString(), juce::String (spec.id));
            EXPECT_EQ (params[k]["name"].toString(), juce::String (spec.name));
            // Numbers are parsed as double. Narrowing to float first lets a printed 0.1 equal
            // 0.1f, which it would not as a double.
            EXPECT_EQ ((float) (double) params[k]["minimum"], spec.minimum);
            EXPECT_EQ ((float) (double) params[k]["maximum"], spec.maximum);
            EXPECT_EQ ((float) (double) params[k]["default"], spec.defaultValue);
            EXPECT_EQ (params[k]["unit"].toString(), juce::String (spec.unit != nullptr ? spec.unit : ""));
        }
    }
}

// Samples the lowest id, the highest and one between.
TEST (ModelList, TextListsEveryModelWithItsParameters)
{
    const auto result = runRender ({ "--list" });
    ASSERT_EQ (result.exitCode, 0);
    for (int id : { 2, 14, 62 })
    {
        const auto d = kyvsuite::describeModel (id);
        EXPECT_TRUE (result.output.contains (juce::String (id) + "  " + d.name)) << id;
        // The last parameter stands for the whole list, since a listing cut short would lose it
        // first; a model without parameters has no last index.
        if (d.count > 0)
            EXPECT_TRUE (result.output.contains (d.params[d.count - 1].id)) << id;
    }
}
