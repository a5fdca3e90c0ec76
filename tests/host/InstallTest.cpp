// cmake --install into a fresh prefix, as a packager does: the tree has the standard layout and
// the installed Keelstone loads and sounds like the one in the build tree.
#include "HostedPlugin.h"
#include "Lv2Host.h"
#include "MemberRender.h"
#include "shell/ModelDescriptor.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kyvtest;

namespace
{

// A prefix that is removed on every way out of the test, including an ASSERT that returns early.
// In the test it is declared first and so destroyed last, after the plug-ins loaded from it are
// released.
struct TemporaryPrefix
{
    juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("kyv-install-test", "", false);
    ~TemporaryPrefix() { dir.deleteRecursively(); }
};

bool isExecutable (const juce::File& file) { return file.existsAsFile() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0; }

} // namespace

TEST (Install, PutsBundlesAppsAndTheRendererInTheStandardPlacesAndKeelstoneLoads)
{
    TemporaryPrefix prefix;
    juce::ChildProcess install;
    // The arguments go as an array, so paths with spaces need no quoting.
    ASSERT_TRUE (install.start (juce::StringArray { KYV_CMAKE_COMMAND, "--install", KYV_BUILD_DIR, "--prefix", prefix.dir.getFullPathName() }));
    // Reading to the end waits for the command, so the exit code is asked for only once its output
    // is complete. The log is shown if the install failed.
    const auto log = install.readAllProcessOutput();
    ASSERT_EQ (install.getExitCode(), 0u) << log;

    for (const int id : installedMemberIds())
    {
        // The catalogue name gives both spellings: Keelstone becomes "Kyv Keelstone" for the
        // bundles and "kyv-keelstone" for the application.
        const juce::String name (kyvsuite::describeModel (id).name);
        const auto product = "Kyv " + name;
        EXPECT_TRUE (prefix.dir.getChildFile ("lib/vst3/" + product + ".vst3/Contents/x86_64-linux/" + product + ".so").existsAsFile()) << product;
        const auto lv2 = prefix.dir.getChildFile ("lib/lv2/" + product + ".lv2");
        for (const auto& file : { product + ".so", juce::String ("manifest.ttl"), juce::String ("dsp.ttl") })
            EXPECT_TRUE (lv2.getChildFile (file).existsAsFile()) << lv2.getFullPathName() << "/" << file;
        const auto app = prefix.dir.getChildFile ("bin/kyv-" + name.toLowerCase());
        EXPECT_TRUE (isExecutable (app)) << app.getFullPathName();
    }
    const auto renderer = prefix.dir.getChildFile ("bin/kyv-render");
    ASSERT_TRUE (isExecutable (renderer));
    juce::ChildProcess list;
    ASSERT_TRUE (list.start (juce::StringArray { renderer.getFullPathName(), "--list" }));
    EXPECT_TRUE (list.readAllProcessOutput().contains ("Keelstone"));
    EXPECT_EQ (list.getExitCode(), 0u);

    // Leaves the test here when 14 is not among the installed ids. The layout checks above have
    // run by then for whatever is installed.
    if (std::find (installedMemberIds().begin(), installedMemberIds().end(), 14) == installedMemberIds().end())
        GTEST_SKIP() << "KYV_MODELS does not install Keelstone (14)";
    // No settings are passed, so the reference applies the member's standard ones, the same that
    // lv2Render sends.
    const auto expected = referenceRender (14);
    auto vst3 = loadPlugin (prefix.dir.getChildFile ("lib/vst3/Kyv Keelstone.vst3"));
    ASSERT_NE (vst3, nullptr);
    EXPECT_EQ (hostedRender (*vst3, 14).left, expected.left);

    // The plug-in pointer from load belongs to this world, so the world must live until the render
    // is done.
    Lv2World world;
    const auto* lv2 = world.load (prefix.dir.getChildFile ("lib/lv2/Kyv Keelstone.lv2"), memberLv2Uri (14));
    ASSERT_NE (lv2, nullptr);
    EXPECT_EQ (lv2Render (world, lv2, 14).left, expected.left);
}
