// A bounded, deterministic mutation fuzzer over setStateInformation and preset loading. Seeds
// are the committed corpus (tests/state/corpus, with its damaged states) plus states written by
// live processors; each round mutates one with bit flips, truncations, length-field edits and XML
// text edits, feeds it to the plain and the cabinet model (and now and then through a preset
// file), and checks that the processors stay sane and that the input was refused or taken whole
// (never applied in part: the same input into two processors that held different states). Run it under the address and undefined-behaviour sanitizers too.
// KYV_FUZZ_SECONDS overrides the time budget, KYV_FUZZ_SEED the fixed seed (for longer local runs),
// KYV_FUZZ_LAST_INPUT names a file that always holds the input being tried.

#include "StateTestSupport.h"

#include "shell/PresetFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <random>

using kyvsuite::Processor;

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes toBytes (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const uint8_t*> (block.getData());
    return Bytes (p, p + block.getSize());
}

std::vector<Bytes> loadSeeds()
{
    std::vector<Bytes> seeds;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (KYV_STATE_CORPUS_DIR), true, "*.kyvstate"))
    {
        juce::MemoryBlock block;
        if (entry.getFile().loadFileAsData (block))
            seeds.push_back (toBytes (block));
    }

    Processor keelstone (14), cabinet (53);
    kyvtest::setDistinctValues (keelstone);
    kyvtest::setDistinctValues (cabinet, true);
    cabinet.cabinetSamples = { 0.5f, -0.5f, 0.25f, 0.0f, 1.0f };
    cabinet.cabinetName = "Seed & <Cab>.wav";
    seeds.push_back (toBytes (kyvtest::stateOf (keelstone)));
    seeds.push_back (toBytes (kyvtest::stateOf (cabinet)));
    return seeds;
}

// Turns seed inputs into damaged ones. All choices draw from one generator, so the sequence
// depends on the seed, the seed list and the order of calls; adding a draw anywhere shifts the
// inputs that follow.
class Mutator
{
public:
    explicit Mutator (uint32_t seed) : random (seed) {}

    // Returns a value from 0 to n - 1. For n = 0 it returns 0, since n - 1 would wrap to the
    // largest size_t; that 0 is no valid index, so callers check for empty data first.
    size_t below (size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t> (0, n - 1) (random); }

    // Works on its own copy, so the seeds stay intact. The seed list must not be empty, because
    // splicing picks an entry from it.
    Bytes mutate (Bytes data, const std::vector<Bytes>& seeds)
    {
        const size_t edits = 1 + below (4);
        for (size_t e = 0; e < edits; ++e)
        {
            // Token insertion takes two of the nine numbers and so comes up twice as often as any
            // other edit. The default is number 8, which repairs the length so that text edits
            // made before it are within the stored length.
            switch (below (9))
            {
                case 0: flipBit (data); break;
                case 1: setByte (data); break;
                // The new size is below the old one, so this always shortens and can leave
                // nothing.
                case 2: if (! data.empty()) data.resize (below (data.size())); break;
                case 3: setLengthField (data); break;
                case 4: case 5: insertToken (data); break;
                case 6: eraseRange (data); break;
                case 7: spliceFrom (data, seeds[below (seeds.size())]); break;
                default: fixLengthField (data); break;
            }
        }
        return data;
    }

private:
    // Flipping by exclusive or always changes the byte, while setByte may write the value already
    // there.
    void flipBit (Bytes& d) { if (! d.empty()) d[below (d.size())] ^= (uint8_t) (1u << below (8)); }
    void setByte (Bytes& d)
    {
        // Bytes that matter to one of the parsers: XML markup, the dot after a base-64 count,
        // digits and signs, and UTF-8 lead and continuation bytes.
        static constexpr uint8_t interesting[] = { 0, 0xff, '<', '>', '"', '.', '/', '=', '&', 0x80, 0xc3, 0xf0, '0', '9', '-' };
        if (! d.empty()) d[below (d.size())] = interesting[below (std::size (interesting))];
    }

    void writeLength (Bytes& d, uint32_t length)
    {
        // Shorter data has no complete length field, and writing one would go past the end.
        if (d.size() < 8) return;
        for (int i = 0; i < 4; ++i)
            d[(size_t) (4 + i)] = (uint8_t) (length >> (8 * i));
    }

    void setLengthField (Bytes& d)
    {
        // The last choice lies from 8 below to 7 above the fitting length. With 109 bytes the text
        // has 100, so it gives 92 to 107. For very short data the subtraction can wrap to a huge
        // unsigned length, which is a useful input too.
        const uint32_t choices[] = { 0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, (uint32_t) d.size(),
                                     (uint32_t) (d.size() > 9 ? d.size() - 9 : 0) + (uint32_t) below (16) - 8u };
        writeLength (d, choices[below (std::size (choices))]);
    }

    // Nine bytes are the header of 8 and the closing zero; data no longer than that has no text to
    // measure.
    void fixLengthField (Bytes& d) { if (d.size() > 9) writeLength (d, (uint32_t) (d.size() - 9)); }

    void insertToken (Bytes& d)
    {
        // Fragments that random bytes would hardly ever form: attributes with wrong counts or odd
        // numbers, incomplete UTF-8, and an encoded surrogate (ed a0 80). They are read as C
        // strings, so a token cannot contain a zero byte.
        static const char* const tokens[] = {
            "<", ">", "/>", "</KyvState>", "<KyvState>", "\"", "=", "&amp;", "&#0;", "&#xFFFF;", "<![CDATA[x]]>",
            "<!-- c -->", " product=\"14\"", " product=\"53\"", " product=\"-1\"", " product=\"99999999999999\"",
            " cabinetIR=\"8.AAAAAAA\"", " cabinetIR=\"9999999999.AAAA\"", " cabinetIR=\"-4.AAAAAA\"",
            " cabinetRate=\"nan\"", " cabinetRate=\"1e308\"", " cabinetRate=\"0\"", " cabinetName=\"\xc3\xa9\"",
            "<PARAM id=\"boost\" value=\"nan\"/>", "<PARAM id=\"mix\" value=\"-1e38\"/>", "<PARAM id=\"bypass\"/>",
            "<PARAM/>", " base64:v=\"12.AAAA\"", "\xf0\x9f", "\xc3", "\xed\xa0\x80", "1e999", "-0", "nan", "inf",
        };
        const std::string token = tokens[below (std::size (tokens))];
        // The + 1 lets the token land after the last byte and makes insertion into empty data
        // valid.
        d.insert (d.begin() + (std::ptrdiff_t) below (d.size() + 1), token.begin(), token.end());
    }

    void eraseRange (Bytes& d)
    {
        if (d.empty()) return;
        const size_t start = below (d.size());
        // Removes 1 to 32 bytes without passing the end: with 10 bytes and start 7 the length is 1
        // to 3.
        const size_t length = 1 + below (std::min<size_t> (32, d.size() - start));
        d.erase (d.begin() + (std::ptrdiff_t) start, d.begin() + (std::ptrdiff_t) (start + length));
    }

    // Inserts a piece of a seed instead of overwriting, so the data grows. The source must be a
    // different vector from the target, since inserting may move the target's storage.
    void spliceFrom (Bytes& d, const Bytes& other)
    {
        if (other.empty()) return;
        const size_t from = below (other.size());
        const size_t length = 1 + below (other.size() - from);
        d.insert (d.begin() + (std::ptrdiff_t) below (d.size() + 1), other.begin() + (std::ptrdiff_t) from,
                  other.begin() + (std::ptrdiff_t) (from + length));
    }

    std::mt19937 random;
};

// The fatal checks return from this function only, so the caller has to test for a fatal failure
// itself. NaN fails the range checks, because its comparisons are false.
void expectSane (Processor& p, const Bytes& input)
{
    for (auto* parameter : p.getParameters())
    {
        const float v = parameter->getValue();
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << "parameter " << parameter->getName (32) << " = " << v
                                             << " after " << juce::String::toHexString (input.data(), (int) input.size());
    }
    ASSERT_LE (p.cabinetSamples.size(), 2048u);
    for (const float s : p.cabinetSamples)
        ASSERT_TRUE (std::isfinite (s) && std::abs (s) <= 4.0f);
    ASSERT_TRUE (p.cabinetSampleRate >= 8000.0 && p.cabinetSampleRate <= 384000.0);
    // Installing a cabinet suspends processing for a while; it has to be running again after each
    // input, whether that was taken or refused.
    ASSERT_FALSE (p.isSuspended());
}

double budgetSeconds()
{
    if (const char* text = std::getenv ("KYV_FUZZ_SECONDS"))
        return std::atof (text);
    return 8.0;
}

uint32_t mutatorSeed()
{
    if (const char* text = std::getenv ("KYV_FUZZ_SEED"))
        return (uint32_t) std::strtoul (text, nullptr, 10);
    return 20261215u;
}

} // namespace

TEST (StateFuzz, MutatedStatesAndPresetsNeverCrashOrCorruptTheProcessor)
{
    const auto seeds = loadSeeds();
    ASSERT_GE (seeds.size(), 7u);

    // The committed cabinet seed must itself be a usable state, or the fuzzer never reaches the
    // cabinet decoder.
    bool cabinetSeed = false;
    for (const auto& seed : seeds)
    {
        Processor check (53);
        check.setStateInformation (seed.data(), (int) seed.size());
        cabinetSeed = cabinetSeed || ! check.cabinetSamples.empty();
    }
    ASSERT_TRUE (cabinetSeed);

    juce::TemporaryFile presetFile (".kyvpreset");
    const auto* lastInputPath = std::getenv ("KYV_FUZZ_LAST_INPUT");
    const juce::File lastInput = lastInputPath != nullptr ? juce::File (lastInputPath) : juce::File();
    Mutator mutator (mutatorSeed());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (budgetSeconds());
    long rounds = 0;

    // Windows of 64 inputs into fresh processors, so that any failure replays from its window alone.
    while (std::chrono::steady_clock::now() < deadline)
    {
        Processor keelstone (14), cabinet (53);
        keelstone.prepareToPlay (48000.0, 64);
        cabinet.prepareToPlay (48000.0, 64);
        kyvtest::TwoTargets keelstonePair (14), cabinetPair (53);
        std::vector<Bytes> window;

        for (int i = 0; i < 64; ++i, ++rounds)
        {
            window.push_back (mutator.mutate (seeds[mutator.below (seeds.size())], seeds));
            const auto& input = window.back();
            if (lastInput != juce::File()) // so that a crash leaves its input behind
                lastInput.replaceWithData (input.data(), input.size());
            auto& target = (i & 1) ? cabinet : keelstone;
            const std::function<void (Processor&)> restore = [&] (Processor& p)
            {
                if (i % 16 == 15)
                {
                    presetFile.getFile().replaceWithData (input.data(), input.size());
                    kyvsuite::loadPresetFile (p, presetFile.getFile());
                }
                else
                {
                    p.setStateInformation (input.data(), (int) input.size());
                }
            };
            restore (target);
            expectSane (target, input);
            const auto outcome = ((i & 1) ? cabinetPair : keelstonePair).restore (restore);
            ASSERT_NE (outcome, kyvtest::RestoreOutcome::inPart)
                << "applied in part: " << juce::String::toHexString (input.data(), (int) input.size());
            if (::testing::Test::HasFatalFailure())
                return;
        }

        // The state written after any sequence of restores brings the same values back. (The
        // framework snaps a restored value to its parameter's 0.001 grid: compare values, not bytes.)
        for (auto* target : { &keelstone, &cabinet })
        {
            Processor fresh (target->modelId);
            const auto written = kyvtest::stateOf (*target);
            kyvtest::restore (fresh, written);
            const auto expected = kyvtest::allValues (*target), actual = kyvtest::allValues (fresh);
            bool same = fresh.cabinetSamples == target->cabinetSamples;
            for (size_t k = 0; k < expected.size(); ++k)
                same = same && std::abs (actual[k] - expected[k]) <= 1.0e-6f;
            if (! same)
            {
                const auto dump = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kyv-state-fuzz-failure");
                dump.deleteRecursively();
                dump.createDirectory();
                for (size_t i = 0; i < window.size(); ++i)
                    dump.getChildFile (juce::String (i).paddedLeft ('0', 2)).replaceWithData (window[i].data(), window[i].size());
                FAIL() << "model " << target->modelId << ": the written state does not restore the live values; window in "
                       << dump.getFullPathName() << "\nwritten " << static_cast<const char*> (written.getData()) + 8;
            }
        }
    }
    RecordProperty ("rounds", (int) rounds);
    EXPECT_GT (rounds, 100);
}
