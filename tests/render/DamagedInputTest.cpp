// Damaged and unusual input files, made here from good ones: headers that claim more audio than
// the file holds, files cut at several points, damaged metadata, empty and odd-sized chunks. Each
// renders exactly the frames present (warning on standard error when the header claimed more),
// or fails with exit 1 when there are none; the tool may never write more than that. The runs
// are capped at 64 MB of output, so a regression fails here instead of filling the disk.
#include "RenderTestSupport.h"

#include <optional>

using namespace rendertest;

namespace
{
using Bytes = std::vector<unsigned char>;

constexpr int frames = 12288; // three FLAC blocks of 4096
// The limit counts blocks of 512 bytes: 131072 * 512 is 64 MB.
constexpr int outputLimitBlocks = 131072; // 64 MB

Bytes bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    const auto* p = static_cast<const unsigned char*> (block.getData());
    return Bytes (p, p + block.getSize());
}

// Searches raw bytes instead of walking the chunks, so the first match wins, even inside other
// data. A missing tag fails the test without stopping it, and the caller goes on from offset 0.
size_t find (const Bytes& b, const char* tag, size_t from = 0)
{
    for (size_t i = from; i + 4 <= b.size(); ++i)
        if (std::memcmp (b.data() + i, tag, 4) == 0)
            return i;
    ADD_FAILURE() << "no " << tag;
    return 0;
}

// For WAV, whose sizes are little-endian; AIFF and FLAC fields go through putBig32(). Neither
// helper checks that four bytes from at fit within b.
void putLittle32 (Bytes& b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + (size_t) k] = (unsigned char) (v >> (8 * k));
}

void putBig32 (Bytes& b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + (size_t) k] = (unsigned char) (v >> (8 * (3 - k)));
}

// Takes b by value, so the good file's bytes stay intact. A length beyond b.size() would pad with
// zeros instead of cutting.
Bytes cut (Bytes b, size_t length)
{
    b.resize (length);
    return b;
}

// One way to spoil a good file and what the tool must then do. When maxFrames is positive the test
// reads neither expectedFrames nor warns.
struct DamageCase
{
    const char* what;
    const char* source; // "wav", "aiff", "flac" (the good file) or "flac2" (the same audio cut to two blocks)
    // Gets the undamaged bytes and those of the two-block FLAC file, whose length serves as the
    // place where the third block starts in the full one.
    std::function<Bytes (const Bytes& good, const Bytes& twoBlocks)> damage;
    std::optional<int> expectedFrames; // nullopt: exit 1
    bool warns;
    int maxFrames = -1; // for damage whose effect the decoder decides: at most this many frames
};

// 16-bit stereo: 4 bytes a frame.
size_t wavData (const Bytes& b) { return find (b, "data") + 8; }
// The 16 bytes are the chunk's name, size, offset and block size, four each. The size field
// therefore sits at aiffData - 12, as the WAV one sits at wavData - 4.
size_t aiffData (const Bytes& b) { return find (b, "SSND") + 16; }

// COMM + 10 skips the name, size and channel count to reach the frame count. FLAC stream info ends
// at byte 42: the total sample count fills the low half of byte 21 and bytes 22 to 25, the
// checksum bytes 26 to 41. A cut inside a frame leaves the whole ones before it: 1001 * 4 + 2
// bytes hold 1001 frames and half of another.
const DamageCase damageCases[] = {
    { "WAV: data size 0xFFFFFFFF, as a stopped recorder leaves it", "wav",
      [] (const Bytes& g, const Bytes&) { auto b = g; putLittle32 (b, wavData (b) - 4, 0xFFFFFFFFu); return b; }, frames, true },
    { "WAV: data size 0xFFFFFFF0 and RIFF size inflated", "wav",
      [] (const Bytes& g, const Bytes&) { auto b = g; putLittle32 (b, wavData (b) - 4, 0xFFFFFFF0u); putLittle32 (b, 4, 0xFFFFFFF0u); return b; },
      frames, true },
    { "WAV: cut inside frame 1001", "wav", [] (const Bytes& g, const Bytes&) { return cut (g, wavData (g) + 1001 * 4 + 2); }, 1001, true },
    { "WAV: cut after one frame", "wav", [] (const Bytes& g, const Bytes&) { return cut (g, wavData (g) + 4); }, 1, true },
    { "WAV: cut where the audio starts", "wav", [] (const Bytes& g, const Bytes&) { return cut (g, wavData (g)); }, std::nullopt, true },
    { "WAV: cut inside the format chunk", "wav", [] (const Bytes& g, const Bytes&) { return cut (g, find (g, "fmt ") + 12); }, std::nullopt, false },
    { "WAV: zero-length data chunk", "wav",
      [] (const Bytes& g, const Bytes&) { auto b = cut (g, wavData (g)); putLittle32 (b, b.size() - 4, 0); return b; }, std::nullopt, false },
    { "WAV: odd-sized chunk (with its pad byte) before the audio", "wav",
      [] (const Bytes& g, const Bytes&) {
          // Backs up over the data chunk's name and size, so that the new chunk goes in front of
          // its header.
          const auto at = wavData (g) - 8;
          Bytes b (g.begin(), g.begin() + (long) at);
          for (int c : { (int) 'n', (int) 'o', (int) 't', (int) 'e', 3, 0, 0, 0, (int) 'a', (int) 'b', (int) 'c', 0 }) // a note chunk of 3 bytes and its pad byte
              b.push_back ((unsigned char) c);
          b.insert (b.end(), g.begin() + (long) at, g.end());
          // The RIFF size leaves out the first 8 bytes of the file. Keeping it true makes this an
          // undamaged file, so no warning is expected.
          putLittle32 (b, 4, (uint32_t) b.size() - 8);
          return b;
      },
      frames, false },
    { "WAV: odd data size one byte over the audio", "wav",
      [] (const Bytes& g, const Bytes&) { auto b = g; putLittle32 (b, wavData (b) - 4, frames * 4 + 1); b.push_back (0); return b; }, frames, false },
    { "AIFF: frame count and sound size inflated", "aiff",
      [] (const Bytes& g, const Bytes&) { auto b = g; putBig32 (b, find (b, "COMM") + 10, 0x7FFFFFF0u); putBig32 (b, aiffData (b) - 12, 0x7FFFFFF0u); return b; },
      frames, true },
    { "AIFF: frame count 0xFFFFFFFF", "aiff",
      [] (const Bytes& g, const Bytes&) { auto b = g; putBig32 (b, find (b, "COMM") + 10, 0xFFFFFFFFu); return b; }, frames, true },
    { "AIFF: cut inside frame 5000", "aiff", [] (const Bytes& g, const Bytes&) { return cut (g, aiffData (g) + 5000 * 4 + 3); }, 5000, true },
    { "AIFF: cut where the audio starts", "aiff", [] (const Bytes& g, const Bytes&) { return cut (g, aiffData (g)); }, std::nullopt, true },
    { "AIFF: cut inside the sound-data chunk's name", "aiff", [] (const Bytes& g, const Bytes&) { return cut (g, find (g, "SSND") + 2); },
      std::nullopt, false },
    { "AIFF: cut inside the common chunk", "aiff", [] (const Bytes& g, const Bytes&) { return cut (g, find (g, "COMM") + 10); }, std::nullopt, false },
    { "FLAC: total samples in the stream info inflated", "flac",
      [] (const Bytes& g, const Bytes&) { auto b = g; b[21] |= 0x0F; putBig32 (b, 22, 0xFFFFFFFFu); return b; }, frames, true },
    { "FLAC: checksum in the stream info damaged", "flac",
      [] (const Bytes& g, const Bytes&) { auto b = g; for (size_t i = 26; i < 42; ++i) b[i] ^= 0x5A; return b; }, frames, false },
    { "FLAC: cut after the second block", "flac", [] (const Bytes& g, const Bytes& two) { return cut (g, two.size()); }, 8192, true },
    { "FLAC: cut inside the third block", "flac", [] (const Bytes& g, const Bytes& two) { return cut (g, two.size() + 100); }, 8192, true },
    { "FLAC: cut inside the stream info", "flac", [] (const Bytes& g, const Bytes&) { return cut (g, 30); }, std::nullopt, false },
    { "FLAC: a metadata block length damaged", "flac",
      [] (const Bytes& g, const Bytes&) { auto b = g; b[5] = 0x7F; b[6] ^= 0x33; return b; }, std::nullopt, false, frames },
    { "FLAC: bytes of the second block damaged", "flac",
      [] (const Bytes& g, const Bytes& two) { auto b = g; for (size_t i = two.size() - 200; i < two.size() - 150; ++i) b[i] ^= 0xA5; return b; },
      std::nullopt, false, frames },
};

class DamagedInput : public RenderTest
{
};
} // namespace

// Writes the same audio in three formats, then for each case damages a copy, renders it with model
// 14 and compares the result with a render of the surviving frames alone.
TEST_F (DamagedInput, RendersExactlyTheFramesPresentAndWarnsWhenTheHeaderClaimedMore)
{
    const auto signal = testSignal (2, frames);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    writeAudioFile (file ("good.wav"), signal, wav, 16);
    writeAudioFile (file ("good.aiff"), signal, aiff, 16);
    writeAudioFile (file ("good.flac"), signal, flac, 16);
    juce::AudioBuffer<float> firstTwoBlocks (2, 8192);
    firstTwoBlocks.copyFrom (0, 0, signal, 0, 0, 8192);
    firstTwoBlocks.copyFrom (1, 0, signal, 1, 0, 8192);
    writeAudioFile (file ("two.flac"), firstTwoBlocks, flac, 16);
    const auto twoBlocks = bytesOf (file ("two.flac"));
    // The expected audio is built from this and not from signal, because writing at 16 bits rounds
    // the samples.
    const auto decoded = readAudioFile (file ("good.wav")); // the same 16-bit values in every format

    for (const auto& c : damageCases)
    {
        SCOPED_TRACE (c.what);
        const auto name = juce::String ("damaged.") + c.source;
        // Reads the good file afresh, so damage does not build up from case to case.
        const auto damaged = c.damage (bytesOf (file (juce::String ("good.") + c.source)), twoBlocks);
        ASSERT_TRUE (file (name).replaceWithData (damaged.data(), damaged.size()));
        // An output left by the case before would defeat the check that a refused file writes
        // nothing.
        file ("out.wav").deleteFile();

        const auto result = runRenderWithFileSizeLimit ({ "--model", "14", "--quiet", name, "out.wav" }, outputLimitBlocks);
        if (c.maxFrames > 0)
        {
            // The decoder decides what survives: whatever comes out is at most what was there.
            EXPECT_TRUE (result.exitCode == 0 || result.exitCode == 1) << result.output;
            if (result.exitCode == 0)
                EXPECT_LE (readAudioFile (file ("out.wav")).getNumSamples(), c.maxFrames);
            continue;
        }
        // This is an equality, so an unexpected warning fails too. A refused file must not carry
        // it even where warns is true, as when a WAV file is cut where the audio starts.
        EXPECT_EQ (result.output.contains ("warning") && result.output.contains ("ends early"), c.warns && c.expectedFrames.has_value())
            << result.output;
        if (! c.expectedFrames)
        {
            EXPECT_EQ (result.exitCode, 1) << result.output;
            EXPECT_FALSE (file ("out.wav").exists());
            continue;
        }
        // A failure here ends the whole test, later cases included, because the lines below need
        // out.wav.
        ASSERT_EQ (result.exitCode, 0) << result.output;
        if (c.warns)
        {
            EXPECT_TRUE (result.output.contains (" holds " + juce::String (*c.expectedFrames))) << result.output;
        }
        juce::AudioBuffer<float> present (2, *c.expectedFrames);
        for (int ch = 0; ch < 2; ++ch)
            present.copyFrom (ch, 0, decoded, ch, 0, *c.expectedFrames);
        expectIdentical (renderDirectly (14, present, 512), readAudioFile (file ("out.wav")));
        // The size on disk is checked apart from the decoded audio, so surplus bytes fail even if
        // the decoded frames match: 1001 frames allow 4096 + 8008 = 12104 bytes.
        EXPECT_LE (file ("out.wav").getSize(), 4096 + (juce::int64) *c.expectedFrames * 8);
    }
}
