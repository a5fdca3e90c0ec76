#pragma once

// The committed corpus of damaged host states (tests/state/corpus/damaged, written by
// tests/state/make_damaged_states.py) and what restoring each must do.
#include <juce_core/juce_core.h>

#include <vector>

namespace kyvtest
{

enum class Restore { taken, refused }; // taken: applied whole; refused: nothing changes

struct DamagedState
{
    juce::String name;
    int model = 0;
    juce::MemoryBlock bytes;
    Restore state = Restore::refused;  // through the processor and the LV2 wrapper
    Restore preset = Restore::refused; // loaded as a preset file
    Restore vst3 = Restore::refused;   // through the VST3 wrapper, as the component's state
};

inline std::vector<DamagedState> damagedStateCorpus()
{
    const auto folder = juce::File (KYV_STATE_CORPUS_DIR).getChildFile ("damaged");
    const auto parse = [] (const juce::String& word) { return word == "taken" ? Restore::taken : Restore::refused; };
    std::vector<DamagedState> corpus;
    juce::StringArray lines;
    folder.getChildFile ("expected.txt").readLines (lines);
    for (const auto& line : lines)
    {
        const auto words = juce::StringArray::fromTokens (line, " ", "");
        if (line.startsWith ("#") || words.size() != 5)
            continue;
        DamagedState entry { words[0], words[1].getIntValue(), {}, parse (words[2]), parse (words[3]), parse (words[4]) };
        folder.getChildFile (words[0]).loadFileAsData (entry.bytes);
        corpus.push_back (std::move (entry));
    }
    return corpus;
}

} // namespace kyvtest
