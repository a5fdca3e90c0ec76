// kyv-render.exe under wine against the Linux kyv-render, on the damaged and odd files the Linux
// tests feed the renderer and the processor: audio inputs, impulse responses for the cabinet,
// and states read as presets. Both must end the same way (the same exit code) and, when they
// render, sound the same.
#include "host/MemberRender.h"
#include "host/RendererRun.h"
#include "host/windows/WindowsComparison.h"

#include <gtest/gtest.h>

using namespace kyvtest;

namespace
{

struct RendererCase
{
    const char* group;   // names the test: what the file is given as
    juce::File file;
    int modelId;
};

juce::String caseName (const RendererCase& c)
{
    return juce::String (c.group) + "_" + corpusName (c.file) + "_model" + juce::String (c.modelId);
}

std::vector<RendererCase> rendererCases()
{
    std::vector<RendererCase> cases;
    const auto files = [] (const char* folder, const char* pattern) {
        auto found = juce::File (folder).findChildFiles (juce::File::findFiles, false, pattern);
        found.sort();
        return found;
    };
    for (const auto& f : files (KYV_RENDER_CORPUS_DIR, "*"))
    {
        cases.push_back ({ "input", f, 14 });
        cases.push_back ({ "ir", f, 53 });
    }
    for (const auto& state : stateCorpus())
        cases.push_back ({ "preset", state.file, state.modelId });
    return cases;
}

struct Run
{
    int exitCode = -1;
    juce::String text;
    StereoRender output;
};

// One renderer, Linux's or Windows' (through wine, which hands back the program's exit code).
Run renderWith (bool onWindows, const RendererCase& c, const juce::File& folder)
{
    const auto path = [onWindows] (const juce::File& f) { return onWindows ? windowsPath (f) : f.getFullPathName(); };
    const auto input = folder.getChildFile ("in.wav");
    const auto output = folder.getChildFile (onWindows ? "windows.wav" : "linux.wav");
    juce::StringArray args;
    if (onWindows)
        args.addArray ({ KYV_WINE64, KYV_WINDOWS_RENDER });
    else
        args.add (KYV_RENDER_BINARY);
    args.addArray ({ "--model", juce::String (c.modelId), "--quiet" });
    const juce::String group (c.group);
    if (group == "ir")
        args.addArray ({ "--ir", path (c.file) });
    if (group == "preset")
        args.addArray ({ "--preset", path (c.file) });
    args.addArray ({ path (group == "input" ? c.file : input), path (output) });

    Run run;
    juce::ChildProcess process;
    if (! process.start (args))
        return run;
    run.text = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    if (run.exitCode == 0)
    {
        const auto audio = readWav (output);
        for (auto [channel, samples] : { std::pair { 0, &run.output.left }, std::pair { 1, &run.output.right } })
            if (channel < audio.getNumChannels())
                samples->assign (audio.getReadPointer (channel), audio.getReadPointer (channel) + audio.getNumSamples());
    }
    return run;
}

class WindowsRenderer : public ::testing::TestWithParam<RendererCase>
{
};

} // namespace

TEST_P (WindowsRenderer, EndsAsTheLinuxRendererAndSoundsTheSame)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    juce::AudioBuffer<float> input (2, memberRenderLength / 4);
    for (int c = 0; c < 2; ++c)
        input.copyFrom (c, 0, memberInput (14, c).data(), input.getNumSamples());
    ASSERT_TRUE (writeFloatWav (folder.getChildFile ("in.wav"), input));

    const auto onLinux = renderWith (false, GetParam(), folder);
    const auto onWindows = renderWith (true, GetParam(), folder);
    folder.deleteRecursively();
    ASSERT_GE (onLinux.exitCode, 0) << "the Linux renderer did not run";
    EXPECT_EQ (onWindows.exitCode, onLinux.exitCode) << "Linux:\n" << onLinux.text << "\nWindows:\n" << onWindows.text;
    if (onLinux.exitCode == 0 && onWindows.exitCode == 0)
        EXPECT_TRUE (soundsTheSame (onWindows.output, onLinux.output));
}

INSTANTIATE_TEST_SUITE_P (WindowsRendererCorpus, WindowsRenderer, ::testing::ValuesIn (rendererCases()),
                          [] (const auto& info) { return caseName (info.param).toStdString(); });
