#include "WindowsComparison.h"

#include <cmath>
#include <cstdio>

namespace kyvtest
{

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

::testing::AssertionResult soundsTheSame (const StereoRender& onWindows, const StereoRender& onLinux)
{
    const auto length = onLinux.left.size();
    if (length == 0 || onLinux.right.size() != length || onWindows.left.size() != length || onWindows.right.size() != length)
        return ::testing::AssertionFailure() << "missing render, or renders of different lengths (Windows "
                                             << onWindows.left.size() << ", Linux " << length << " frames)";
    double largest = 0.0;
    size_t where = 0, differing = 0;
    for (auto channel : { &StereoRender::left, &StereoRender::right })
        for (size_t i = 0; i < length; ++i)
        {
            const auto a = (onWindows.*channel)[i], b = (onLinux.*channel)[i];
            const double d = std::abs ((double) a - (double) b);
            differing += a != b;
            if (d > largest || std::isnan (d))
                largest = d, where = i;
        }
    std::printf ("Windows against Linux: %zu of %zu samples differ, the most by %.3g (frame %zu)\n", differing,
                 2 * length, largest, where);
    if (largest <= largestAllowedWindowsDifference)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " samples differ, the most by " << largest << " at frame " << where;
}

} // namespace kyvtest
