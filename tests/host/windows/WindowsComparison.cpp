/*
 * Runs the Windows test program under wine, compares two stereo renders sample by sample, and
 * pairs each corpus state with the model it is fed to. The functions share no state. The first two
 * report through AssertionResult, so the calling test's ASSERT or EXPECT decides whether a failure
 * stops it.
 */
#include "WindowsComparison.h"

#include <algorithm>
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
    // Reads until the program closes its output, so this comes before the wait: a child blocked on
    // a full pipe would never finish.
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
    // Two empty renders would otherwise agree, and equal lengths keep the shared index below in
    // range.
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
            // No comparison with NaN is true, so it needs its own test; once stored, no later
            // finite difference replaces it.
            if (d > largest || std::isnan (d))
                largest = d, where = i;
        }
    std::printf ("Windows against Linux: %zu of %zu samples differ, the most by %.3g (frame %zu)\n", differing,
                 2 * length, largest, where);
    // A NaN fails this test too, so it ends in the failure below.
    if (largest <= largestAllowedWindowsDifference)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " samples differ, the most by " << largest << " at frame " << where;
}

std::vector<CorpusState> stateCorpus()
{
    const juce::File corpus (KYV_STATE_CORPUS_DIR);
    std::vector<CorpusState> cases;
    for (const auto& file : corpus.findChildFiles (juce::File::findFiles, false, "*.kyvstate"))
        for (const int id : { 14, 53 })
            cases.push_back ({ file, id });
    // The damaged states' list: "file model ..." a line, after its comment.
    juce::StringArray lines;
    lines.addLines (corpus.getChildFile ("damaged/expected.txt").loadFileAsString());
    for (const auto& line : lines)
    {
        const auto words = juce::StringArray::fromTokens (line, false);
        // Skips blank lines; "x.kyvstate 53 note" gives model 53 and ignores the rest.
        if (words.size() >= 2 && ! line.startsWith ("#"))
            cases.push_back ({ corpus.getChildFile ("damaged").getChildFile (words[0]), words[1].getIntValue() });
    }
    // Directory order is not fixed; the model breaks the tie between a file's two entries, 14
    // before 53.
    std::sort (cases.begin(), cases.end(), [] (const auto& a, const auto& b) {
        return a.file.getFullPathName() != b.file.getFullPathName() ? a.file.getFullPathName() < b.file.getFullPathName()
                                                                    : a.modelId < b.modelId;
    });
    return cases;
}

// GoogleTest names allow no dash or dot: "a-b.kyvstate" becomes "a_b_kyvstate".
std::string corpusName (const juce::File& file) { return file.getFileName().replaceCharacters ("-.", "__").toStdString(); }

} // namespace kyvtest
