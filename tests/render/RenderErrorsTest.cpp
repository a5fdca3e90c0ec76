// Every way a render can fail ends with its exit code (2 for the command line, 1 for files and
// processing), a message that says what to fix, and no output file or temporary file left behind.
#include "RenderTestSupport.h"

#include <algorithm>

using namespace rendertest;

namespace
{
// Starts each test with one good stereo input of 9600 frames, in.wav, and a record of the folder
// as it stood then, so a test that adds no files of its own can check for leftovers against that
// record.
class RenderErrors : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        writeWav (file ("in.wav"), testSignal (2, 9600));
        // Taken after in.wav is written; taken earlier, the input itself would count as a
        // leftover.
        fixtures = folderContents();
    }

    juce::StringArray fixtures;
};

// One command line that must fail. The message is matched as a substring of the tool's output, so
// its other wording can change without breaking the row.
struct ErrorCase
{
    const char* what;
    juce::StringArray arguments;
    int exitCode;
    const char* messageContains;
};

// A file named here exists only if SetUp or the test below makes it; missing.wav, absent.mid,
// absent.kyvpreset and the folder nowhere are left out on purpose. Some rows also pin the order of
// the checks: the rate rows pass notes.txt, which is not MIDI, yet expect 2 and not 1, so the rate
// has to be refused before the file's contents are.
const ErrorCase errorCases[] = {
    { "no arguments", {}, 2, "--model" },
    { "unknown option", { "--model", "14", "--loud", "in.wav", "out.wav" }, 2, "--loud" },
    { "unknown model", { "--model", "99", "in.wav", "out.wav" }, 2, "2 to 62" },
    { "model id that is not a number", { "--model", "fourteen", "in.wav", "out.wav" }, 2, "unknown model" },
    { "unknown parameter lists the valid ids", { "--model", "14", "--set", "gain=3", "in.wav", "out.wav" }, 2,
      "low_cut fundamental boost resonance output mix bypass" },
    { "value above the range says the range", { "--model", "14", "--set", "boost=19", "in.wav", "out.wav" }, 2, "-18 to 18 dB" },
    { "value below the range says the range", { "--model", "14", "--set", "low_cut=10", "in.wav", "out.wav" }, 2, "15 to 150 Hz" },
    { "value that is not a number", { "--model", "14", "--set", "boost=loud", "in.wav", "out.wav" }, 2, "not a number" },
    { "automation value outside the range", { "--model", "14", "--automate", "mix=101@1", "in.wav", "out.wav" }, 2, "0 to 100 %" },
    { "automation without a time", { "--model", "14", "--automate", "mix=50", "in.wav", "out.wav" }, 2, "id=value@seconds" },
    { "automation at a negative time", { "--model", "14", "--automate", "mix=50@-1", "in.wav", "out.wav" }, 2, "seconds" },
    { "block size zero", { "--model", "14", "--block", "0", "in.wav", "out.wav" }, 2, "1 to 65536" },
    { "missing output name", { "--model", "14", "in.wav" }, 2, "in.wav out.wav" },
    { "output is the input", { "--model", "14", "in.wav", "in.wav" }, 2, "is the input" },
    { "output is the input by another path", { "--model", "14", "in.wav", "./sub/../in.wav" }, 2, "is the input" },
    { "MIDI options on an effect model", { "--model", "14", "--midi", "song.mid", "--length", "2", "in.wav", "out.wav" }, 2, "instrument" },
    { "instrument model without MIDI", { "--model", "55", "out.wav" }, 2, "--midi" },
    { "MIDI file that is not MIDI", { "--model", "55", "--midi", "notes.txt", "--length", "2", "out.wav" }, 1, "not a readable standard MIDI file" },
    { "MIDI file that does not exist", { "--model", "61", "--midi", "absent.mid", "--length", "2", "out.wav" }, 1, "cannot read 'absent.mid'" },
    { "rate above what every model runs at", { "--model", "55", "--midi", "notes.txt", "--length", "1", "--rate", "768000", "out.wav" }, 2,
      "8000 to 384000 Hz" },
    { "rate below what every model runs at", { "--model", "55", "--midi", "notes.txt", "--length", "1", "--rate", "4000", "out.wav" }, 2,
      "8000 to 384000 Hz" },
    { "input at a rate no model runs at", { "--model", "14", "fast.wav", "out.wav" }, 2, "'fast.wav' is at 768000 Hz; the models run at 8000 to 384000 Hz" },
    { "missing input", { "--model", "14", "missing.wav", "out.wav" }, 1, "no such file" },
    { "input that is not audio", { "--model", "14", "notes.txt", "out.wav" }, 1, "WAV, AIFF or FLAC" },
    { "input with three channels", { "--model", "14", "three.wav", "out.wav" }, 1, "3 channels" },
    { "preset of another model", { "--model", "14", "--preset", "other.kyvpreset", "in.wav", "out.wav" }, 1, "not a preset for model 14" },
    { "preset that cannot be read", { "--model", "14", "--preset", "absent.kyvpreset", "in.wav", "out.wav" }, 1, "cannot read the preset" },
    { "output folder that does not exist", { "--model", "14", "in.wav", "nowhere/out.wav" }, 1, "does not exist" },
    { "output that is a folder", { "--model", "14", "in.wav", "sub" }, 1, "folder" },
};
} // namespace

TEST_F (RenderErrors, EachFailureExitsWithItsCodeAndLeavesNoOutput)
{
    // Serves two rows: as an output that is a folder, and as a step in "./sub/../in.wav", a path
    // that the system resolves only while sub exists.
    ASSERT_TRUE (file ("sub").createDirectory());
    ASSERT_TRUE (file ("notes.txt").replaceWithText ("not audio"));
    writeWav (file ("three.wav"), testSignal (3, 100));
    juce::MemoryBlock wav;
    ASSERT_TRUE (file ("in.wav").loadFileAsData (wav));
    const auto* bytes = static_cast<const char*> (wav.getData());
    // Finds the offset of the format chunk by its tag, so the patch below does not depend on which
    // chunks come first. The end pointer leaves out the literal's closing null.
    const auto format = std::search (bytes, bytes + wav.getSize(), "fmt ", "fmt " + 4) - bytes;
    // 0x000BB800 is 768000, twice the highest rate accepted.
    const unsigned char rate768k[] = { 0x00, 0xB8, 0x0B, 0x00 }; // little-endian
    // The rate lies 12 bytes past the tag: 4 for the tag, 4 for the chunk size, 2 for the format
    // and 2 for the channel count.
    wav.copyFrom (rate768k, (int) format + 12, 4);  // the sample rate field
    ASSERT_TRUE (file ("fast.wav").replaceWithData (wav.getData(), wav.getSize()));
    // A real saved state, but from model 12, so that loading it into model 14 fails over the model
    // and not over damaged data.
    kyvsuite::Processor other (12);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    ASSERT_TRUE (file ("other.kyvpreset").replaceWithData (state.getData(), state.getSize()));
    // Must follow the last helper file. All rows share this folder and this record, so a file left
    // by one row also fails the rows after it.
    const auto before = folderContents();
    const auto inputBytes = file ("in.wav").getSize();

    for (const auto& c : errorCases)
    {
        SCOPED_TRACE (c.what);
        const auto result = runRender (c.arguments);
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE (result.output.contains (c.messageContains)) << result.output;
        EXPECT_EQ (folderContents(), before);
        EXPECT_EQ (file ("in.wav").getSize(), inputBytes);
    }
}

TEST_F (RenderErrors, OutputThatIsTheInputThroughALinkIsRefused)
{
    // The two names differ and only the link's target is the same, so comparing path text would
    // not catch this.
    ASSERT_TRUE (file ("in.wav").createSymbolicLink (file ("link.wav"), false));
    const auto before = folderContents();
    const auto result = runRender ({ "--model", "14", "link.wav", "in.wav" });
    EXPECT_EQ (result.exitCode, 2) << result.output;
    EXPECT_EQ (folderContents(), before);
}

// The limit is 51200 bytes. The 9600 stereo frames need 57600 at 3 bytes a sample but only 38400
// at 2, so a shorter input or a 16-bit output would fit and the render would not fail.
TEST_F (RenderErrors, WriteThatFailsHalfwayLeavesNoPartialFile)
{
    // 100 blocks of 512 bytes: the header and the first chunks fit, the rest of the render does not.
    const auto result = runRenderWithFileSizeLimit ({ "--model", "14", "in.wav", "out.wav" }, 100);
    EXPECT_EQ (result.exitCode, 1) << result.output;
    EXPECT_TRUE (result.output.contains ("out.wav")) << result.output;
    EXPECT_EQ (folderContents(), fixtures);
}

// The old text must survive whole, which rules out emptying or overwriting the existing file
// before the new render is complete.
TEST_F (RenderErrors, FailedRenderLeavesAnExistingOutputUntouched)
{
    ASSERT_TRUE (file ("out.wav").replaceWithText ("previous render"));
    const auto result = runRenderWithFileSizeLimit ({ "--model", "14", "in.wav", "out.wav" }, 100);
    EXPECT_EQ (result.exitCode, 1) << result.output;
    EXPECT_EQ (file ("out.wav").loadFileAsString(), "previous render");
}
