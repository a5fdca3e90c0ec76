// Mutational fuzz of the renderer's input path: good WAV, AIFF and FLAC files made here, plus the
// committed corpus (inputs that once made the renderer misbehave), are mutated (bits flipped,
// header-sized fields overwritten with boundary values, cut, spans doubled or dropped) and opened
// and read exactly as kyv-render does. No input may crash, hang, or claim more frames than its
// bytes can carry. Runs 20 s by default; KYV_FUZZ_SECONDS sets another time and KYV_FUZZ_SEED
// another sequence. An input that fails is kept as fuzz-failure-*.<ext> in the working folder.
#include "ByteMutation.h"
#include "RenderTestSupport.h"

#include "InputAudio.h"
#include "RenderFailure.h"

#include <chrono>
#include <cstdlib>

using namespace rendertest;

namespace
{
using Bytes = juce::MemoryBlock;

// The most frames a file of this size can really carry: one byte a frame for PCM; a FLAC frame of
// up to 65535 samples takes at least 10 bytes.
int64_t frameBound (const juce::File& f)
{
    const auto size = f.getSize();
    return f.hasFileExtension ("flac") ? size * 6554 : size;
}

// Opens and reads the file as the renderer does. Returns a description of what went wrong, or
// an empty string.
std::string exercise (const juce::File& f)
{
    try
    {
        auto input = kyvrender::openInputAudio (f.getFullPathName().toStdString());
        if (input.realFrames > frameBound (f) || (input.declaredFrames >= 0 && input.realFrames > input.declaredFrames))
            return "claims " + std::to_string (input.realFrames) + " frames";
        juce::AudioBuffer<float> chunk ((int) input.reader->numChannels, 16384);
        for (int64_t start = 0; start < input.realFrames; start += 16384)
            input.reader->read (&chunk, 0, (int) std::min<int64_t> (16384, input.realFrames - start), start, true, true);
    }
    catch (const kyvrender::RenderFailure&)
    {
        // Refused with a message: what a damaged file should get.
    }
    catch (const std::exception& e)
    {
        return std::string ("threw ") + e.what();
    }
    return {};
}

std::vector<juce::File> corpusFiles()
{
    std::vector<juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (KYV_RENDER_CORPUS), false, "*", juce::File::findFiles))
        files.push_back (entry.getFile());
    return files;
}

class InputFuzz : public RenderTest
{
};
} // namespace

TEST_F (InputFuzz, CommittedCorpusIsReadWithinItsBounds)
{
    const auto files = corpusFiles();
    ASSERT_FALSE (files.empty());
    for (const auto& f : files)
        EXPECT_EQ (exercise (f), "") << f.getFileName();
}

TEST_F (InputFuzz, MutatedWavAiffAndFlacNeitherCrashNorClaimMoreThanTheyHold)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    writeAudioFile (file ("seed.wav"), testSignal (2, 1500), wav, 16);
    writeAudioFile (file ("seed24.wav"), testSignal (1, 700), wav, 24);
    writeWav (file ("seedfloat.wav"), testSignal (2, 600));
    writeAudioFile (file ("seed.aiff"), testSignal (2, 1500), aiff, 16);
    writeAudioFile (file ("seed.flac"), testSignal (2, 5000), flac, 16);
    writeAudioFile (file ("seed24.flac"), testSignal (1, 3000), flac, 24);
    std::vector<std::pair<Bytes, juce::String>> seeds;
    for (const auto& name : { "seed.wav", "seed24.wav", "seedfloat.wav", "seed.aiff", "seed.flac", "seed24.flac" })
    {
        Bytes bytes;
        ASSERT_TRUE (file (name).loadFileAsData (bytes));
        seeds.emplace_back (bytes, file (name).getFileExtension());
    }
    for (const auto& f : corpusFiles())
    {
        Bytes bytes;
        f.loadFileAsData (bytes);
        seeds.emplace_back (bytes, f.getFileExtension());
    }

    std::mt19937 rng (fuzzSeed (20u));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (fuzzSeconds (20.0));
    int runs = 0, failures = 0;
    while (std::chrono::steady_clock::now() < end && failures < 5)
    {
        const auto& [seed, extension] = seeds[(size_t) runs % seeds.size()];
        const auto input = file ("input" + extension);
        const auto* first = static_cast<const unsigned char*> (seed.getData());
        const auto mutated = mutateBytes (std::vector<unsigned char> (first, first + seed.getSize()), rng);
        ASSERT_TRUE (input.replaceWithData (mutated.data(), mutated.size()));
        const auto started = std::chrono::steady_clock::now();
        auto problem = exercise (input);
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds (5))
            problem += " took more than 5 s";
        if (! problem.empty())
        {
            const auto kept = previousWorkingDirectory.getChildFile ("fuzz-failure-" + juce::String (runs) + extension);
            input.copyFileTo (kept);
            ADD_FAILURE() << problem << ", kept as " << kept.getFullPathName();
            ++failures;
        }
        ++runs;
    }
    RecordProperty ("runs", runs);
    EXPECT_GT (runs, 100);
}
