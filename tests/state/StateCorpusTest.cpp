// The committed corpus of damaged states (DamagedStateCorpus.h) through the processor, as host
// state and as preset files: each is refused (nothing changes) or taken whole, as listed.

#include "DamagedStateCorpus.h"
#include "StateTestSupport.h"

#include "shell/PresetFiles.h"

#include <gtest/gtest.h>

namespace
{

const char* describe (kyvtest::RestoreOutcome outcome)
{
    switch (outcome)
    {
        case kyvtest::RestoreOutcome::taken:   return "taken";
        case kyvtest::RestoreOutcome::refused: return "refused";
        case kyvtest::RestoreOutcome::inPart:  return "applied in part";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // here when one is added. Only a value outside the three cases gets this far.
    return "?";
}

// Never returns inPart, so a partial restore fails the test whatever the entry lists.
kyvtest::RestoreOutcome expected (kyvtest::Restore r)
{
    return r == kyvtest::Restore::taken ? kyvtest::RestoreOutcome::taken : kyvtest::RestoreOutcome::refused;
}

} // namespace

TEST (StateCorpus, EachDamagedStateIsTakenWholeOrRefusedAsListed)
{
    const auto corpus = kyvtest::damagedStateCorpus();
    // Without this floor an emptied corpus would skip the loop, and the test would pass with
    // nothing checked.
    ASSERT_GE (corpus.size(), 20u);
    juce::TemporaryFile presetFile (".kyvpreset");

    for (const auto& entry : corpus)
    {
        SCOPED_TRACE (entry.name);
        ASSERT_GT (entry.bytes.getSize(), 0u);
        kyvtest::TwoTargets targets (entry.model);

        const auto asState = targets.restore (entry.bytes);
        EXPECT_EQ (asState, expected (entry.state)) << "as host state: " << describe (asState);

        ASSERT_TRUE (presetFile.getFile().replaceWithData (entry.bytes.getData(), entry.bytes.getSize()));
        kyvsuite::PresetLoadResult result {};
        const auto asPreset = targets.restore ([&] (kyvsuite::Processor& p) { result = kyvsuite::loadPresetFile (p, presetFile.getFile()); });
        EXPECT_EQ (asPreset, expected (entry.preset)) << "as preset: " << describe (asPreset);
        // A refused preset has to report wrongProduct whatever its damage, so the reported result
        // is checked as well as the effect on the processors.
        EXPECT_EQ (result, entry.preset == kyvtest::Restore::taken ? kyvsuite::PresetLoadResult::loaded
                                                                   : kyvsuite::PresetLoadResult::wrongProduct);
    }
}
