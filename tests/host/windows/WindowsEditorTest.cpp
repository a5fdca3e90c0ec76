// The editor of an effect and of an instrument opened in the Windows build under wine, as a host
// opens it: its screenshot must show the panel the Linux editor paints, pixel for pixel at a grid
// of sample points (fonts and anti-aliasing may differ by a few levels, a missing or blank panel
// by far more).
#include "host/windows/WindowsComparison.h"

#include <gtest/gtest.h>

#include <set>

using namespace kyvtest;

namespace
{

juce::Image loadPng (const juce::File& file) { return juce::ImageFileFormat::loadFrom (file); }

bool closeTo (juce::Colour a, juce::Colour b)
{
    constexpr int tolerance = 8;
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

class WindowsEditor : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P (WindowsEditor, ScreenshotShowsThePanelTheLinuxEditorPaints)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto windowsFile = folder.getChildFile ("windows.png"), linuxFile = folder.getChildFile ("linux.png");

    ASSERT_TRUE (runOnWindows ({ "editor", juce::String (GetParam()), windowsPath (windowsFile) }));
    const auto onWindows = loadPng (windowsFile);
    ASSERT_TRUE (onWindows.isValid());
    ASSERT_GT (onWindows.getWidth(), 200);
    ASSERT_GT (onWindows.getHeight(), 200);

    juce::ChildProcess snapshot;
    ASSERT_TRUE (snapshot.start (juce::StringArray { KYV_EDITOR_SNAPSHOT, juce::String (GetParam()), juce::String (onWindows.getWidth()),
                                                     juce::String (onWindows.getHeight()), linuxFile.getFullPathName() }));
    snapshot.waitForProcessToFinish (60000);
    ASSERT_EQ (snapshot.getExitCode(), 0u) << snapshot.readAllProcessOutput();
    const auto onLinux = loadPng (linuxFile);
    folder.deleteRecursively();
    ASSERT_EQ (onLinux.getBounds(), onWindows.getBounds());

    // A 16 by 12 grid over the whole window.
    int samples = 0, matching = 0;
    std::set<juce::uint32> colours;
    for (int gx = 0; gx < 16; ++gx)
        for (int gy = 0; gy < 12; ++gy)
        {
            const int x = (2 * gx + 1) * onWindows.getWidth() / 32, y = (2 * gy + 1) * onWindows.getHeight() / 24;
            const auto w = onWindows.getPixelAt (x, y), l = onLinux.getPixelAt (x, y);
            ++samples;
            matching += closeTo (w, l) ? 1 : 0;
            colours.insert (w.getARGB());
            if (! closeTo (w, l))
                std::printf ("(%d, %d): Windows %s, Linux %s\n", x, y, w.toDisplayString (false).toRawUTF8(),
                             l.toDisplayString (false).toRawUTF8());
        }
    std::printf ("%d of %d sample points match, %zu colours\n", matching, samples, colours.size());
    EXPECT_GT (colours.size(), 10u) << "the screenshot shows no panel";
    EXPECT_GE (matching, samples * 95 / 100);
}

// An effect and an instrument.
INSTANTIATE_TEST_SUITE_P (WindowsEditors, WindowsEditor, ::testing::Values (14, 55),
                          [] (const auto& info) { return "model" + std::to_string (info.param); });
