// The Windows test program. Without arguments (or with GoogleTest's) it runs the host tests
// compiled into it; with a command it does one step of the comparisons the Linux tests make
// between the Windows and the Linux members, through the framework's VST3 hosting:
//   kyv_windows_host render ID OUTPUT                   the member's standard render (MemberRender.h)
//   kyv_windows_host render ID OUTPUT --state FILE      the same input with a state a host saved
//   kyv_windows_host render ID OUTPUT --plugin-state FILE   ... with the plug-in's own state bytes,
//                                                       handed over as a host restoring a project does
//   kyv_windows_host state ID OUTPUT                    writes the state after stateWithTestSettings
//   kyv_windows_host editor ID OUTPUT.png               opens the editor, writes a screenshot of it
//   kyv_windows_host load MODULE...                     loads each module, prints its plug-in name
// Renders are raw, as writeRawRender writes them. Exit codes: 0 done, 1 failed, 2 bad arguments.
#include "host/HostedPlugin.h"
#include "host/MemberRender.h"
#include "host/windows/EditorCapture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

int renderCommand (int id, const juce::StringArray& args)
{
    const bool withState = args.size() == 5 && (args[3] == "--state" || args[3] == "--plugin-state");
    if (args.size() != 3 && ! withState)
        return 2;
    auto plugin = kyvtest::loadPlugin (juce::File (kyvtest::builtMember (id).vst3Bundle), kyvtest::memberRate,
                                       kyvtest::memberBlockSize);
    if (plugin == nullptr)
        return 1;
    juce::MemoryBlock state;
    if (withState)
    {
        if (! juce::File (args[4]).loadFileAsData (state))
            return 1;
        if (args[3] == "--plugin-state")
        {
            kyvtest::restoreComponentState (*plugin, state);
            plugin->getStateInformation (state);
        }
    }
    const kyvtest::StereoRender input { kyvtest::memberInput (id, 0), kyvtest::memberInput (id, 1) };
    const auto output = kyvtest::hostedRender (*plugin, id, input, withState ? &state : nullptr);
    return kyvtest::writeRawRender (juce::File (args[2]), output) ? 0 : 1;
}

int stateCommand (int id, const juce::StringArray& args)
{
    if (args.size() != 3)
        return 2;
    auto plugin = kyvtest::loadPlugin (juce::File (kyvtest::builtMember (id).vst3Bundle));
    if (plugin == nullptr)
        return 1;
    const auto bytes = kyvtest::stateWithTestSettings (*plugin);
    return juce::File (args[2]).replaceWithData (bytes.getData(), bytes.getSize()) ? 0 : 1;
}

int editorCommand (int id, const juce::StringArray& args)
{
    if (args.size() != 3)
        return 2;
    auto plugin = kyvtest::loadPlugin (juce::File (kyvtest::builtMember (id).vst3Bundle));
    if (plugin == nullptr)
        return 1;
    const auto picture = kyvtest::captureEditor (*plugin);
    if (! picture.isValid())
        return 1;
    const juce::File file (args[2]);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out) ? 0 : 1;
}

int loadCommand (const juce::StringArray& args)
{
    for (int i = 1; i < args.size(); ++i)
    {
        auto plugin = kyvtest::loadPlugin (juce::File (args[i]));
        if (plugin == nullptr)
        {
            std::fprintf (stderr, "cannot load %s\n", args[i].toRawUTF8());
            return 1;
        }
        std::printf ("%s\n", plugin->getName().toRawUTF8());
    }
    return args.size() > 1 ? 0 : 2;
}

int runCommand (const juce::StringArray& args)
{
    if (args[0] == "load")
        return loadCommand (args);
    if (args.size() < 3)
        return 2;
    const int id = args[1].getIntValue();
    const auto ids = kyvtest::builtMemberIds();
    if (std::find (ids.begin(), ids.end(), id) == ids.end())
    {
        std::fprintf (stderr, "member %s is not built for the tests\n", args[1].toRawUTF8());
        return 2;
    }
    if (args[0] == "render")
        return renderCommand (id, args);
    if (args[0] == "state")
        return stateCommand (id, args);
    if (args[0] == "editor")
        return editorCommand (id, args);
    return 2;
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
        const auto result = runCommand (args);
        if (result != 0)
            std::fprintf (stderr, "%s failed (%d)\n", args[0].toRawUTF8(), result);
        return result;
    }
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
