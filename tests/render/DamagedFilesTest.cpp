// The committed damaged impulse responses and MIDI files (written by make-damaged-files.py), each
// through the built tool: refused with its message and exit 1, or rendered with exit 0 and the
// warning that says what was lost. Nothing is written for a refused file.
#include "RenderTestSupport.h"

using namespace rendertest;

namespace
{
juce::File audioCorpus (const char* name) { return juce::File (KYV_RENDER_CORPUS).getChildFile (name); }
juce::File midiCorpus (const char* name) { return juce::File (KYV_MIDI_CORPUS).getChildFile (name); }

// Responses no reader can turn into samples: sizes the PCM readers cannot convert, a channel count
// they cannot step through, and files whose header promises audio that is not there.
struct ResponseCase
{
    const char* name;
    const char* asInput; // what the tool says when the file is the input of an effect render
};

const ResponseCase responseCases[] = {
    { "sample-size-1-bits.wav", "not a readable WAV, AIFF or FLAC file" },
    { "sample-size-4-bits.wav", "not a readable WAV, AIFF or FLAC file" },
    { "sample-size-9-bits.wav", "unsupported sample size of 9 bits" },
    { "sample-size-12-bits.wav", "unsupported sample size of 12 bits" },
    { "sample-size-20-bits.wav", "unsupported sample size of 20 bits" },
    { "sample-size-31-bits.wav", "unsupported sample size of 31 bits" },
    { "sample-size-12-bits.aiff", "unsupported sample size of 12 bits" },
    { "no-sound-data.aiff", "holds no audio" },
    { "channel-count-30000.aiff", "has 30000 channels; only mono and stereo files can be rendered" },
    { "no-decodable-frame.flac", "holds no audio" },
};

struct MidiCase
{
    const char* name;
    int exitCode;
    const char* message; // in the tool's output: the refusal or the warning
};

const MidiCase midiCases[] = {
    { "zero-length-note.mid", 0, "" },
    { "divided-sysex.mid", 0, "" },
    { "track-cut-short.mid", 0, "warning: '%' is damaged: track 2 is cut short" },
    { "track-breaks-off.mid", 0, "warning: '%' is damaged: track 2 breaks off at 0.000 s at a data byte" },
    { "tracks-missing.mid", 0, "warning: '%' is damaged: the file holds 1 of the 3 tracks" },
    { "value-out-of-range.mid", 0, "warning: '%' is damaged: 1 event with a value out of range was left out" },
    { "never-released.mid", 0, "warning: '%': 1 note is never released (the first: note 67 on channel 1 at 0 s)" },
    { "nothing-playable.mid", 1, "cannot read '%': it is damaged and nothing in it can be played" },
    { "zero-time-division.mid", 1, "cannot read '%': its time division is damaged" },
    { "not-midi.mid", 1, "cannot read '%': not a readable standard MIDI file" },
};

class DamagedFiles : public RenderTest
{
};
} // namespace

TEST_F (DamagedFiles, ImpulseResponsesThatHoldNoUsableAudioAreRefused)
{
    writeWav (file ("in.wav"), testSignal (2, 4800));
    for (const auto& c : responseCases)
    {
        SCOPED_TRACE (c.name);
        const auto path = audioCorpus (c.name).getFullPathName();
        ASSERT_TRUE (juce::File (path).existsAsFile());

        auto result = runRender ({ "--model", "53", "--ir", path, "--quiet", "in.wav", "out.wav" });
        EXPECT_EQ (result.exitCode, 1) << result.output;
        EXPECT_TRUE (result.output.contains ("IR load failed: '" + path + "'. Choose a valid WAV, AIFF or FLAC impulse response."))
            << result.output;

        result = runRender ({ "--model", "14", "--quiet", path, "out.wav" });
        EXPECT_EQ (result.exitCode, 1) << result.output;
        EXPECT_TRUE (result.output.contains (c.asInput)) << result.output;
        EXPECT_FALSE (file ("out.wav").exists());
    }
}

TEST_F (DamagedFiles, MidiFilesRenderWithAWarningForWhatWasLostOrAreRefused)
{
    for (const auto& c : midiCases)
    {
        SCOPED_TRACE (c.name);
        const auto path = midiCorpus (c.name).getFullPathName();
        ASSERT_TRUE (juce::File (path).existsAsFile());
        file ("out.wav").deleteFile();

        const auto result = runRender ({ "--model", "55", "--midi", path, "--length", "1.5", "--quiet", "out.wav" });
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        if (*c.message == 0)
            EXPECT_FALSE (result.output.contains ("warning")) << result.output;
        else
            EXPECT_TRUE (result.output.contains (juce::String (c.message).replace ("%", path))) << result.output;
        EXPECT_EQ (file ("out.wav").exists(), c.exitCode == 0);
    }
}

TEST_F (DamagedFiles, AZeroLengthNoteSoundsAndEndsAndSysexPacketsNeverSound)
{
    // The note of zero ticks at 0.5 s: audible, then released (the default release has faded it
    // far below -60 dBFS by 1.5 s).
    auto result = runRender ({ "--model", "55", "--midi", midiCorpus ("zero-length-note.mid").getFullPathName(), "--length", "1.5",
                               "--quiet", "out.wav" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto audio = readAudioFile (file ("out.wav"));
    EXPECT_EQ (audio.getMagnitude (0, 24000), 0.0f);
    EXPECT_GT (audio.getMagnitude (24000, 2400), 0.01f);
    EXPECT_LT (audio.getMagnitude (72000 - 2400, 2400), 1.0e-3f);

    // Divided system-exclusive packets whose bytes look like a note-on for note 1.
    result = runRender ({ "--model", "55", "--midi", midiCorpus ("divided-sysex.mid").getFullPathName(), "--length", "1.5", "--quiet",
                          "out.wav" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    audio = readAudioFile (file ("out.wav"));
    EXPECT_EQ (audio.getMagnitude (0, audio.getNumSamples()), 0.0f);
}
