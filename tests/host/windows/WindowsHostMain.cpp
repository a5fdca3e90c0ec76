// The Windows test program. Without arguments (or with GoogleTest's) it runs the host tests
// compiled into it; with a command it does one step of the comparisons the Linux tests make
// between the Windows and the Linux Keelstone, through the framework's VST3 hosting:
//   kyv_windows_host render INPUT OUTPUT [STATE]   renders INPUT (raw, as writeRawRender writes it)
//                                                  with the standard settings, or with STATE
//   kyv_windows_host state OUTPUT                  writes the state after stateWithTestSettings
// Exit codes: 0 done, 1 failed, 2 bad arguments.
#include "host/HostedPlugin.h"
#include "host/MemberRender.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

int runCommand (const juce::StringArray& args)
{
    const bool render = args[0] == "render" && (args.size() == 3 || args.size() == 4);
    const bool state = args[0] == "state" && args.size() == 2;
    if (! render && ! state)
        return 2;

    auto plugin = kyvtest::loadBuiltPlugin (kyvtest::memberRate, kyvtest::memberBlockSize);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "cannot load %s\n", kyvtest::builtBundle().getFullPathName().toRawUTF8());
        return 1;
    }

    if (state)
    {
        const auto bytes = kyvtest::stateWithTestSettings (*plugin);
        return juce::File (args[1]).replaceWithData (bytes.getData(), bytes.getSize()) ? 0 : 1;
    }

    const auto input = kyvtest::readRawRender (juce::File (args[1]), kyvtest::memberRenderLength);
    juce::MemoryBlock saved;
    if (input.left.empty() || (args.size() == 4 && ! juce::File (args[3]).loadFileAsData (saved)))
        return 1;
    const auto output = kyvtest::hostedRender (*plugin, 14, input, args.size() == 4 ? &saved : nullptr);
    return kyvtest::writeRawRender (juce::File (args[2]), output) ? 0 : 1;
}

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    if (argc > 1 && argv[1][0] != '-')
    {
        juce::StringArray args;
        for (int i = 1; i < argc; ++i)
            args.add (juce::String (juce::CharPointer_UTF8 (argv[i])));
        return runCommand (args);
    }
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
