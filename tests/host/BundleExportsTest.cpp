// What a built binary shows the dynamic linker. A member that exported its own or the framework's
// code could bind to another member's copy when a host loads both; a unique symbol would keep it
// from ever unloading. Read with the toolchain's own tools, as a packager would.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <set>

using namespace kyvtest;

namespace
{

juce::String run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};
    auto out = process.readAllProcessOutput();
    return process.getExitCode() == 0 ? out : juce::String();
}

// Names of the defined dynamic symbols, with their nm type letter.
std::set<juce::String> definedDynamicSymbols (const juce::String& binary)
{
    juce::StringArray lines;
    lines.addLines (run ({ "nm", "-D", "--defined-only", binary }));
    std::set<juce::String> symbols;
    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", "");
        if (fields.size() == 3)
            symbols.insert (fields[1] + " " + fields[2]);
    }
    return symbols;
}

} // namespace

TEST (BundleExports, EachBinaryExportsExactlyItsFormatsEntryPoints)
{
    const std::set<juce::String> vst3 { "T GetPluginFactory", "T ModuleEntry", "T ModuleExit" };
    const std::set<juce::String> lv2 { "T lv2_descriptor", "T lv2ui_descriptor" };
    for (const auto& m : builtMembers())
    {
        EXPECT_EQ (definedDynamicSymbols (m.vst3Binary), vst3) << m.vst3Binary;
        EXPECT_EQ (definedDynamicSymbols (m.lv2Binary), lv2) << m.lv2Binary;
    }
}

TEST (BundleExports, ReleaseBinariesCarryNoDebugSections)
{
    if (! KYV_RELEASE_BUILD)
        GTEST_SKIP() << "not a release build";
    for (const auto& m : builtMembers())
        for (const auto* binary : { m.vst3Binary, m.lv2Binary })
        {
            const auto sections = run ({ "readelf", "-S", "-W", binary });
            ASSERT_TRUE (sections.contains (".text")) << binary;
            EXPECT_FALSE (sections.contains (".debug")) << binary;
        }
}
