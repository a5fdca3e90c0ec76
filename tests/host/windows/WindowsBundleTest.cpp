// The Windows members against the Linux ones: the Windows test program (built by the same cross
// toolchain, run under wine) hosts each Windows bundle, this program hosts the Linux bundle, and
// the two must save the same state bytes, restore each other's states and sound the same (see
// soundsTheSame), also after being handed the damaged states the Linux state tests feed the
// processor.
#include "host/HostedPlugin.h"
#include "host/MemberRender.h"
#include "host/windows/WindowsComparison.h"

#include <gtest/gtest.h>

using namespace kyvtest;

namespace
{

struct TempFile
{
    juce::File file = juce::File::createTempFile (".kyv");
    ~TempFile() { file.deleteFile(); }
};

// How a render is set up on either build: the standard settings, a state a host saved, or the
// plug-in's own state bytes handed over as a host restoring a project hands them.
enum class StateKind
{
    none,
    host,
    plugin
};

StereoRender renderOnWindows (int id, StateKind kind = StateKind::none, const juce::File& state = {})
{
    TempFile output;
    juce::StringArray args { "render", juce::String (id), windowsPath (output.file) };
    if (kind != StateKind::none)
        args.addArray ({ kind == StateKind::host ? "--state" : "--plugin-state", windowsPath (state) });
    const auto ran = runOnWindows (args);
    EXPECT_TRUE (ran);
    return ran ? readRawRender (output.file, memberRenderLength) : StereoRender {};
}

std::unique_ptr<juce::AudioPluginInstance> loadOnLinux (int id) { return loadPlugin (juce::File (builtMember (id).vst3Bundle)); }

StereoRender renderOnLinux (int id, StateKind kind = StateKind::none, const juce::MemoryBlock& state = {})
{
    auto plugin = loadOnLinux (id);
    if (plugin == nullptr)
        return {};
    juce::MemoryBlock hostState = state;
    if (kind == StateKind::plugin)
    {
        restoreComponentState (*plugin, state);
        plugin->getStateInformation (hostState);
    }
    return hostedRender (*plugin, id, { memberInput (id, 0), memberInput (id, 1) },
                         kind == StateKind::none ? nullptr : &hostState);
}

juce::MemoryBlock linuxState (int id)
{
    auto plugin = loadOnLinux (id);
    return plugin != nullptr ? stateWithTestSettings (*plugin) : juce::MemoryBlock {};
}

juce::MemoryBlock windowsState (int id, const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (runOnWindows ({ "state", juce::String (id), windowsPath (file) }))
        file.loadFileAsData (bytes);
    return bytes;
}

const std::vector<int>& windowsMemberIds()
{
    static const std::vector<int> ids { KYV_WINDOWS_MEMBER_IDS };
    return ids;
}

class WindowsMember : public ::testing::TestWithParam<int>
{
protected:
    int id() const { return GetParam(); }
};

} // namespace

TEST_P (WindowsMember, RendersTheStandardRenderAsTheLinuxBundle)
{
    const auto onLinux = renderOnLinux (id());
    ASSERT_FALSE (onLinux.isSilent());
    if (memberTakesAudio (id()))
        EXPECT_NE (onLinux.left, memberInput (id(), 0)); // the settings do change the sound
    EXPECT_TRUE (soundsTheSame (renderOnWindows (id()), onLinux));
}

TEST_P (WindowsMember, SavesTheSameStateBytesAsTheLinuxBundle)
{
    TempFile file;
    const auto onLinux = linuxState (id());
    ASSERT_GT (onLinux.getSize(), 8u);
    EXPECT_EQ (windowsState (id(), file.file), onLinux);
}

TEST_P (WindowsMember, StateSavedOnEitherBuildRestoresOnTheOther)
{
    TempFile fromWindows, fromLinux;
    const auto windowsBytes = windowsState (id(), fromWindows.file);
    const auto linuxBytes = linuxState (id());
    ASSERT_GT (windowsBytes.getSize(), 8u);
    ASSERT_TRUE (fromLinux.file.replaceWithData (linuxBytes.getData(), linuxBytes.getSize()));

    // Each build restores the other's state and sounds as the other does with its own.
    const auto windowsOwn = renderOnWindows (id(), StateKind::host, fromWindows.file);
    const auto linuxOwn = renderOnLinux (id(), StateKind::host, linuxBytes);
    EXPECT_NE (linuxOwn.left, renderOnLinux (id()).left); // the state is not the standard settings
    EXPECT_TRUE (soundsTheSame (renderOnWindows (id(), StateKind::host, fromLinux.file), linuxOwn))
        << "Linux state restored on Windows";
    EXPECT_TRUE (soundsTheSame (windowsOwn, renderOnLinux (id(), StateKind::host, windowsBytes)))
        << "Windows state restored on Linux";
}

INSTANTIATE_TEST_SUITE_P (WindowsMembers, WindowsMember, ::testing::ValuesIn (windowsMemberIds()),
                          [] (const auto& info) { return "model" + std::to_string (info.param); });

// A host cannot press the cabinet's LOAD IR: the response reaches the cabinet in its state.
TEST (WindowsCabinet, PlaysTheResponseInItsStateAsOnLinux)
{
    constexpr int cabinet = 53;
    const auto stateFile = juce::File (KYV_STATE_CORPUS_DIR).getChildFile ("cabinet.kyvstate");
    juce::MemoryBlock state;
    ASSERT_TRUE (stateFile.loadFileAsData (state));
    const auto tree = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (tree, nullptr);
    ASSERT_TRUE (tree->hasAttribute ("cabinetIR"));

    const auto onLinux = renderOnLinux (cabinet, StateKind::plugin, state);
    EXPECT_NE (onLinux.left, renderOnLinux (cabinet).left) << "the response in the state did not reach the engine";
    EXPECT_TRUE (soundsTheSame (renderOnWindows (cabinet, StateKind::plugin, stateFile), onLinux));
}

namespace
{

class WindowsDamagedState : public ::testing::TestWithParam<CorpusState>
{
};

} // namespace

// The state corpus the Linux state tests feed the processor (damaged, foreign and odd states)
// reaches the same member on both builds, and each build ends up sounding the same.
TEST_P (WindowsDamagedState, LeavesTheWindowsBundleSoundingAsTheLinuxOne)
{
    juce::MemoryBlock state;
    ASSERT_TRUE (GetParam().file.loadFileAsData (state));
    EXPECT_TRUE (soundsTheSame (renderOnWindows (GetParam().modelId, StateKind::plugin, GetParam().file),
                                renderOnLinux (GetParam().modelId, StateKind::plugin, state)));
}

INSTANTIATE_TEST_SUITE_P (WindowsStateCorpus, WindowsDamagedState, ::testing::ValuesIn (stateCorpus()),
                          [] (const auto& info) { return corpusName (info.param.file) + "_model" + std::to_string (info.param.modelId); });
