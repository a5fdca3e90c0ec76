// The progress bar goes to standard error for inputs longer than five seconds, and --quiet
// silences it.
#include "RenderTestSupport.h"

using namespace rendertest;

namespace
{
class RenderProgress : public RenderTest
{
};

struct ProgressCase
{
    const char* what;
    double seconds;
    bool quiet;
    bool barShown;
};

const ProgressCase progressCases[] = {
    { "long input", 6.0, false, true },
    { "long input, quiet", 6.0, true, false },
    { "short input", 1.0, false, false },
};
} // namespace

TEST_F (RenderProgress, BarShowsOnlyForLongInputsUnlessQuiet)
{
    for (const auto& c : progressCases)
    {
        SCOPED_TRACE (c.what);
        // From 288000 frames for 6.0 s down to 48000 for 1.0 s. The cases share one scratch
        // folder, so from the second one on the tool finds an old out.wav and still has to
        // succeed.
        writeWav (file ("in.wav"), testSignal (2, (int) (c.seconds * testRate)));
        juce::StringArray arguments { "--model", "14", "in.wav", "out.wav" };
        if (c.quiet)
            arguments.insert (0, "--quiet");
        const auto result = runRender (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_EQ (result.output.contains ("100%"), c.barShown) << result.output;
        // The output holds both streams, so a case without a bar must print nothing at all, not
        // merely lack the 100% mark.
        EXPECT_EQ (result.output.isEmpty(), ! c.barShown) << result.output;
    }
}
