// A render stopped from outside leaves nothing in the output folder: no output, no hidden
// temporary file, and the process ends with the usual status of the signal.
#include "RenderTestSupport.h"

using namespace rendertest;

namespace
{
class InterruptedRender : public RenderTest
{
};
} // namespace

TEST_F (InterruptedRender, SigtermWhileRenderingLeavesNoFile)
{
    // A minute of input in blocks of one frame takes a second or two. The signal goes as soon as
    // the render holds its output open in the folder (an unnamed file shows as "#inode", a named
    // temporary file by its hidden name).
    writeWav (file ("long.wav"), testSignal (2, 60 * 48000));
    const auto before = folderContents();

    juce::ChildProcess shell;
    ASSERT_TRUE (shell.start (juce::StringArray {
        "/bin/sh", "-c",
        "\"$0\" --model 14 --block 1 --quiet long.wav out.wav & pid=$!; "
        "for i in $(seq 1 1000); do ls -l /proc/$pid/fd 2>/dev/null | grep -qE \"$PWD/[.#]\" && break; sleep 0.005; done; "
        "kill -TERM $pid; wait $pid; echo status=$?",
        KYV_RENDER_BINARY }));
    const auto output = shell.readAllProcessOutput();
    EXPECT_TRUE (output.contains ("status=143")) << output; // killed by the signal, not finished
    EXPECT_EQ (folderContents(), before);
}
