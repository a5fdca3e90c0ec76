// A render stopped from outside (killed, or its terminal closed) leaves nothing in the output
// folder: no output, no hidden temporary file, and the process ends with the usual status of the
// signal. Both where the folder can hold an unnamed file and where it cannot (the system made to
// refuse them), when the renderer keeps a named hidden file that it must remove itself.
#include "RenderTestSupport.h"

using namespace rendertest;

namespace
{
class InterruptedRender : public RenderTest
{
};
} // namespace

TEST_F (InterruptedRender, SigtermOrSighupWhileRenderingLeavesNoFile)
{
    // A minute of input in blocks of one frame takes a second or two. The signal goes as soon as
    // the render holds its output open in the folder (an unnamed file shows as "#inode", a named
    // temporary file by its hidden name).
    writeWav (file ("long.wav"), testSignal (2, 60 * 48000));
    const auto before = folderContents();

    struct Case
    {
        const char* signal;
        int status;
        bool unnamedFiles;
    };
    for (const auto& c : { Case { "TERM", 143, true }, Case { "HUP", 129, true }, Case { "TERM", 143, false }, Case { "HUP", 129, false } })
    {
        SCOPED_TRACE (juce::String ("SIG") + c.signal + (c.unnamedFiles ? ", unnamed file" : ", named temporary file"));
        // The sanitizers' runtime must come first among the loaded libraries unless told otherwise.
        const juce::String preload = c.unnamedFiles ? "" : "LD_PRELOAD=\"$1\" ASAN_OPTIONS=verify_asan_link_order=0 ";
        juce::ChildProcess shell;
        ASSERT_TRUE (shell.start (juce::StringArray {
            "/bin/sh", "-c",
            preload + "\"$0\" --model 14 --block 1 --quiet long.wav out.wav & pid=$!; "
                "for i in $(seq 1 1000); do ls -l /proc/$pid/fd 2>/dev/null | grep -qE \"$PWD/[.#]\" && break; sleep 0.005; done; "
                "ls -l /proc/$pid/fd 2>/dev/null | grep -oE \"$PWD/[.#][^ ]*\"; "
                "kill -" + c.signal + " $pid; wait $pid; echo status=$?",
            KYV_RENDER_BINARY, KYV_NO_UNNAMED_FILES }));
        const auto output = shell.readAllProcessOutput();
        EXPECT_TRUE (output.contains ("status=" + juce::String (c.status))) << output; // killed by the signal, not finished
        EXPECT_TRUE (output.contains (c.unnamedFiles ? "/#" : "/.out.wav.")) << output; // the kind of file it held
        EXPECT_EQ (folderContents(), before);
    }
}
