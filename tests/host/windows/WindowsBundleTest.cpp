// The Windows Keelstone against the Linux one: the Windows test program (built by the same
// cross toolchain, run under wine) hosts the Windows bundle, this program hosts the Linux bundle,
// and the two must save the same state bytes and sound the same (see soundsTheSame).
#include "host/HostedPlugin.h"
#include "host/MemberRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace kyvtest;

namespace
{

// Under wine the Linux file system is drive Z:.
juce::String windowsPath (const juce::File& file) { return "Z:" + file.getFullPathName(); }

// Runs a command of the Windows test program; returns its output when it fails.
::testing::AssertionResult runOnWindows (const juce::StringArray& arguments)
{
    juce::StringArray command { KYV_WINE64, KYV_WINDOWS_HOST };
    command.addArray (arguments);
    juce::ChildProcess windows;
    if (! windows.start (command))
        return ::testing::AssertionFailure() << "cannot start " << command.joinIntoString (" ");
    const auto output = windows.readAllProcessOutput();
    windows.waitForProcessToFinish (120000);
    const auto code = windows.getExitCode();
    if (code != 0)
        return ::testing::AssertionFailure() << command.joinIntoString (" ") << " exited " << (int) code << "\n" << output;
    return ::testing::AssertionSuccess();
}

struct TempFile
{
    juce::File file = juce::File::createTempFile (".kyv");
    ~TempFile() { file.deleteFile(); }
};

StereoRender standardInput() { return { memberInput (14, 0), memberInput (14, 1) }; }

// Renders the standard input on Windows, with the standard settings or with a saved state.
StereoRender renderOnWindows (const juce::File* state)
{
    TempFile input, output;
    if (! writeRawRender (input.file, standardInput()))
        return {};
    juce::StringArray args { "render", windowsPath (input.file), windowsPath (output.file) };
    if (state != nullptr)
        args.add (windowsPath (*state));
    const auto ran = runOnWindows (args);
    EXPECT_TRUE (ran);
    return ran ? readRawRender (output.file, memberRenderLength) : StereoRender {};
}

StereoRender renderOnLinux (const juce::MemoryBlock* state)
{
    auto plugin = loadBuiltPlugin (memberRate, memberBlockSize);
    if (plugin == nullptr)
        return {};
    return hostedRender (*plugin, 14, standardInput(), state);
}

// The two builds share every line of the processor and the engines, but not the maths library:
// MinGW's sin, cos, pow and exp differ from glibc's in the last bit for a few arguments in a
// thousand, and Keelstone designs its filters with them while its parameters glide. Such a bit
// moves an output sample by an ulp or two; anything that differs in what the code does (another
// parameter value, another state) moves it by orders of magnitude more than this bound.
constexpr double largestAllowedDifference = 1.0e-5;

::testing::AssertionResult soundsTheSame (const StereoRender& onWindows, const StereoRender& onLinux)
{
    if (onWindows.left.size() != (size_t) memberRenderLength || onLinux.left.size() != (size_t) memberRenderLength)
        return ::testing::AssertionFailure() << "missing render";
    double largest = 0.0;
    size_t where = 0, differing = 0;
    for (auto channel : { &StereoRender::left, &StereoRender::right })
        for (size_t i = 0; i < (size_t) memberRenderLength; ++i)
        {
            const auto a = (onWindows.*channel)[i], b = (onLinux.*channel)[i];
            const double d = std::abs ((double) a - (double) b);
            differing += a != b;
            if (d > largest)
                largest = d, where = i;
        }
    std::printf ("Windows against Linux: %zu of %d samples differ, the most by %.3g (frame %zu)\n", differing,
                 2 * memberRenderLength, largest, where);
    if (largest <= largestAllowedDifference)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " samples differ, the most by " << largest << " at frame " << where;
}

juce::MemoryBlock linuxState()
{
    auto plugin = loadBuiltPlugin (memberRate, memberBlockSize);
    return plugin != nullptr ? stateWithTestSettings (*plugin) : juce::MemoryBlock {};
}

juce::MemoryBlock windowsState (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (runOnWindows ({ "state", windowsPath (file) }))
        file.loadFileAsData (bytes);
    return bytes;
}

} // namespace

TEST (WindowsBundle, RendersTheStandardSignalAsTheLinuxBundle)
{
    const auto onLinux = renderOnLinux (nullptr);
    EXPECT_NE (onLinux.left, standardInput().left); // the settings do change the sound
    EXPECT_TRUE (soundsTheSame (renderOnWindows (nullptr), onLinux));
}

TEST (WindowsBundle, StateBytesAreTheSameOnBothBuilds)
{
    TempFile file;
    const auto onLinux = linuxState();
    ASSERT_GT (onLinux.getSize(), 8u);
    EXPECT_EQ (windowsState (file.file), onLinux);
}

TEST (WindowsBundle, StateSavedOnEitherBuildRestoresOnTheOther)
{
    TempFile fromWindows, fromLinux;
    const auto windowsBytes = windowsState (fromWindows.file);
    const auto linuxBytes = linuxState();
    ASSERT_GT (windowsBytes.getSize(), 8u);
    ASSERT_TRUE (fromLinux.file.replaceWithData (linuxBytes.getData(), linuxBytes.getSize()));

    // Each build restores the other's state and sounds as the other does with its own.
    const auto windowsOwn = renderOnWindows (&fromWindows.file);
    const auto linuxOwn = renderOnLinux (&linuxBytes);
    EXPECT_NE (linuxOwn.left, renderOnLinux (nullptr).left); // the state is not the standard settings
    EXPECT_TRUE (soundsTheSame (renderOnWindows (&fromLinux.file), linuxOwn)) << "Linux state restored on Windows";
    EXPECT_TRUE (soundsTheSame (windowsOwn, renderOnLinux (&windowsBytes))) << "Windows state restored on Linux";
}
