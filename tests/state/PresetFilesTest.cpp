// Preset files: names, the product check that differs from the host state's, and a save that
// never leaves a half-written or emptied preset behind.

#include "StateTestSupport.h"

#include "shell/PresetFiles.h"

#include <gtest/gtest.h>

using kyvsuite::Processor;
using kyvsuite::PresetLoadResult;

namespace
{

struct PresetFilesTest : kyvtest::TemporaryFolderTest
{
    // Saves a product 14 processor, decodes its bytes to XML, lets the callback edit the tree and
    // packs it again. The envelope is rebuilt around the edited text, so the edit is the only
    // thing that can be wrong with the file. The distinct values make a successful load visible in
    // the target's state.
    juce::File writeState (const juce::String& name, const std::function<void (juce::XmlElement&)>& edit)
    {
        Processor source (14);
        kyvtest::setDistinctValues (source);
        const auto bytes = kyvtest::stateOf (source);
        auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
        edit (*xml);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*xml, edited);
        const auto file = folder.getChildFile (name);
        file.replaceWithData (edited.getData(), edited.getSize());
        return file;
    }
};

} // namespace

TEST (PresetTarget, ExtensionIsReplacedOrAddedByKyvpreset)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Only the part after the last dot counts as the extension: "deep.bass.v2" loses ".v2" and
    // keeps "deep.bass", while "bass" has nothing to lose and just gains the new one. The paths
    // are compared as names, so no file has to exist.
    const std::vector<std::pair<const char*, const char*>> cases {
        { "bass", "bass.kyvpreset" },
        { "bass.xml", "bass.kyvpreset" },
        { "bass.kyvpreset", "bass.kyvpreset" },
        { "deep.bass.v2", "deep.bass.kyvpreset" },
    };
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ (kyvsuite::presetTargetFor (dir.getChildFile (chosen)), dir.getChildFile (expected)) << chosen;
}

TEST_F (PresetFilesTest, SavedPresetHoldsTheStateBytesAndLoadsIntoAFreshProcessor)
{
    Processor original (14);
    kyvtest::setDistinctValues (original, true);
    // The given name ends in .xml, so this save also has to apply the extension rule; the file is
    // then looked up as bass.kyvpreset.
    ASSERT_TRUE (kyvsuite::savePresetFile (original, folder.getChildFile ("bass.xml")));

    const auto file = folder.getChildFile ("bass.kyvpreset");
    juce::MemoryBlock contents;
    ASSERT_TRUE (file.loadFileAsData (contents));
    // The file is the state block byte for byte, with no header of its own, which is why
    // writeState can make presets out of edited state bytes.
    EXPECT_EQ (contents, kyvtest::stateOf (original));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no temporary left

    Processor loaded (14);
    EXPECT_EQ (kyvsuite::loadPresetFile (loaded, file), PresetLoadResult::loaded);
    EXPECT_EQ (kyvtest::allValues (loaded), kyvtest::allValues (original));
}

TEST_F (PresetFilesTest, SaveOverAnExistingPresetReplacesIt)
{
    // The first processor keeps its defaults and the second gets distinct values, so the final
    // bytes tell the two saves apart. Both saves name "bass", which leads to the same
    // bass.kyvpreset.
    Processor first (14), second (14);
    kyvtest::setDistinctValues (second);
    ASSERT_TRUE (kyvsuite::savePresetFile (first, folder.getChildFile ("bass")));
    ASSERT_TRUE (kyvsuite::savePresetFile (second, folder.getChildFile ("bass")));
    juce::MemoryBlock contents;
    folder.getChildFile ("bass.kyvpreset").loadFileAsData (contents);
    EXPECT_EQ (contents, kyvtest::stateOf (second));
}

// Tests run as root, where a read-only folder does not stop writes; these targets fail to be
// written for other reasons: the folder does not exist, or the target name is taken by a folder.
TEST_F (PresetFilesTest, FailedSaveReportsFailureAndLeavesExistingFilesIntact)
{
    Processor processor (14);
    kyvtest::setDistinctValues (processor);

    EXPECT_FALSE (kyvsuite::savePresetFile (processor, folder.getChildFile ("missing folder/bass")));
    EXPECT_FALSE (folder.getChildFile ("missing folder").exists());

    // The folder has the exact name that "taken" turns into as a target. The file inside it shows
    // whether the save replaced or emptied the folder.
    const auto occupied = folder.getChildFile ("taken.kyvpreset");
    ASSERT_TRUE (occupied.createDirectory());
    ASSERT_TRUE (occupied.getChildFile ("inside.txt").replaceWithText ("keep me"));
    EXPECT_FALSE (kyvsuite::savePresetFile (processor, folder.getChildFile ("taken")));
    EXPECT_EQ (occupied.getChildFile ("inside.txt").loadFileAsString(), "keep me");

    // An empty folder is a case of its own, because a plain delete can remove it where a folder
    // with contents would resist. A save that deleted its target before writing would lose it.
    const auto emptyFolder = folder.getChildFile ("empty.kyvpreset");
    ASSERT_TRUE (emptyFolder.createDirectory());
    EXPECT_FALSE (kyvsuite::savePresetFile (processor, emptyFolder));
    EXPECT_TRUE (emptyFolder.isDirectory());

    EXPECT_FALSE (kyvsuite::savePresetFile (processor, juce::File()));

    // Nothing but what the test made: no temporary files left behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (PresetFilesTest, OnlyStateFilesNamingThisProductAreLoaded)
{
    const auto keep = [] (juce::XmlElement&) {};
    struct Case { const char* name; juce::File file; PresetLoadResult expected; };
    // The result unreadable is for a path that yields no contents, here a missing file and a
    // folder. An empty file can be read, so it ends as wrongProduct like the other refused
    // contents.
    const std::vector<Case> cases {
        { "another product", writeState ("other.kyvpreset", [] (auto& x) { x.setAttribute ("product", 53); }), PresetLoadResult::wrongProduct },
        { "no product", writeState ("none.kyvpreset", [] (auto& x) { x.removeAttribute ("product"); }), PresetLoadResult::wrongProduct },
        { "product not a number", writeState ("nan.kyvpreset", [] (auto& x) { x.setAttribute ("product", "fourteen"); }), PresetLoadResult::wrongProduct },
        { "damaged: a value that is no number", writeState ("damaged.kyvpreset", [] (auto& x) {
              // The value ends in the letter O, not a zero, so it is not a number although the
              // product matches.
              x.getChildByAttribute ("id", "mix")->setAttribute ("value", "5O"); }), PresetLoadResult::wrongProduct },
        { "another root tag", writeState ("tag.kyvpreset", [] (auto& x) { x.setTagName ("Other"); }), PresetLoadResult::wrongProduct },
        { "not a state file", [&] { auto f = folder.getChildFile ("text.kyvpreset"); f.replaceWithText ("<KyvState product=\"14\"/>"); return f; }(), PresetLoadResult::wrongProduct },
        { "empty file", [&] { auto f = folder.getChildFile ("empty.kyvpreset"); f.create(); return f; }(), PresetLoadResult::wrongProduct },
        { "missing file", folder.getChildFile ("missing.kyvpreset"), PresetLoadResult::unreadable },
        { "folder", folder, PresetLoadResult::unreadable },
        { "our own", writeState ("own.kyvpreset", keep), PresetLoadResult::loaded },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Processor target (14);
        // Each case starts from a fresh target, so a refusal must leave these bytes as they are
        // and the one good preset must change them.
        const auto before = kyvtest::stateOf (target);
        EXPECT_EQ (kyvsuite::loadPresetFile (target, c.file), c.expected);
        if (c.expected != PresetLoadResult::loaded)
            EXPECT_EQ (kyvtest::stateOf (target), before);
        else
            EXPECT_NE (kyvtest::stateOf (target), before);
    }
}

TEST_F (PresetFilesTest, CabinetPresetInstallsItsResponse)
{
    Processor original (53);
    original.cabinetSamples = { 0.5f, -0.25f, 0.125f };
    original.cabinetName = "Shared.wav";
    ASSERT_TRUE (kyvsuite::savePresetFile (original, folder.getChildFile ("cab")));

    Processor loaded (53);
    ASSERT_EQ (kyvsuite::loadPresetFile (loaded, folder.getChildFile ("cab.kyvpreset")), PresetLoadResult::loaded);
    EXPECT_EQ (loaded.cabinetSamples, original.cabinetSamples);
    EXPECT_EQ (loaded.cabinetName, "Shared.wav");

    // The same file has just loaded into a product 53 processor, so the refusal here comes from
    // the product number and not from damage.
    Processor keelstone (14);
    EXPECT_EQ (kyvsuite::loadPresetFile (keelstone, folder.getChildFile ("cab.kyvpreset")), PresetLoadResult::wrongProduct);
}
