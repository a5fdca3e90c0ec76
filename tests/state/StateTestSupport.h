#pragma once

// Shared fixtures for the state, preset and cabinet tests: processors with known parameter
// values, rendering, state bytes, impulse-response files and an engine that records what the
// processor hands it.

#include "shell/Engine.h"
#include "shell/Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace kyvtest
{

// A fixture owning an empty folder of its own, removed after the test.
struct TemporaryFolderTest : ::testing::Test
{
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }
};

inline juce::MemoryBlock stateOf (kyvsuite::Processor& processor)
{
    juce::MemoryBlock bytes;
    processor.getStateInformation (bytes);
    return bytes;
}

inline void restore (kyvsuite::Processor& processor, const juce::MemoryBlock& bytes)
{
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
}

inline float parameterValue (kyvsuite::Processor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// Moves every model parameter to a distinct value away from its default (a fraction of its
// range that differs per parameter) and switches bypass as asked.
inline void setDistinctValues (kyvsuite::Processor& processor, bool bypass = false)
{
    for (int k = 0; k < processor.descriptor.count; ++k)
        if (auto* p = processor.parameters.getParameter (processor.descriptor.params[k].id))
            p->setValueNotifyingHost (0.13f + 0.11f * (float) k);
    processor.parameters.getParameter ("bypass")->setValueNotifyingHost (bypass ? 1.0f : 0.0f);
}

// All host parameter values in descriptor order, bypass last.
inline std::vector<float> allValues (kyvsuite::Processor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());
    return values;
}

// Moves a processor to a state unlike any saved by the tests' sources: every model parameter at
// 0.77 of its range, bypass off and, whatever the model, a two-sample cabinet response.
inline void holdDifferentState (kyvsuite::Processor& target)
{
    for (auto* p : target.getParameters())
        p->setValueNotifyingHost (p == target.getBypassParameter() ? 0.0f : 0.77f);
    target.cabinetSamples = { 0.5f, 0.5f };
    target.cabinetSampleRate = 44100.0;
    target.cabinetName = "Before.wav";
}

// What a restore can change: the parameter values and, for the cabinet model, its response.
struct HeldState
{
    std::vector<float> values, cabinet;
    double rate = 0.0;
    juce::String name;
    bool operator== (const HeldState& o) const { return values == o.values && cabinet == o.cabinet && rate == o.rate && name == o.name; }
    bool operator!= (const HeldState& o) const { return ! (*this == o); }
};

inline HeldState heldState (kyvsuite::Processor& p)
{
    if (p.modelId != 53)
        return { allValues (p), {}, 0.0, {} }; // other models keep no cabinet
    return { allValues (p), p.cabinetSamples, p.cabinetSampleRate, p.cabinetName };
}

enum class RestoreOutcome { refused, taken, inPart };

// Hands the same data to two processors of one model, one fresh and one holding a different
// state (holdDifferentState), and tells what it did: refused (both exactly as before, to the
// byte), taken (both now hold the same, unlike either before) or anything else, a state applied
// in part. Both are put back as they were afterwards.
struct TwoTargets
{
    explicit TwoTargets (int model) : first (model), second (model)
    {
        holdDifferentState (second);
        firstBefore = stateOf (first);
        secondBefore = stateOf (second);
        firstHeld = heldState (first);
        secondHeld = heldState (second);
    }

    RestoreOutcome restore (const std::function<void (kyvsuite::Processor&)>& restorer)
    {
        restorer (first);
        restorer (second);
        auto outcome = RestoreOutcome::inPart;
        if (stateOf (first) == firstBefore && stateOf (second) == secondBefore)
            outcome = RestoreOutcome::refused;
        else if (heldState (first) == heldState (second) && heldState (first) != firstHeld && heldState (second) != secondHeld)
            outcome = RestoreOutcome::taken;
        kyvtest::restore (first, firstBefore);
        kyvtest::restore (second, secondBefore);
        return outcome;
    }

    RestoreOutcome restore (const juce::MemoryBlock& bytes)
    {
        return restore ([&bytes] (kyvsuite::Processor& p) { kyvtest::restore (p, bytes); });
    }

    kyvsuite::Processor first, second;
    juce::MemoryBlock firstBefore, secondBefore;
    HeldState firstHeld, secondHeld;
};

// A deterministic test signal (noise plus a low sine) rendered through processBlock in blocks.
inline std::vector<float> render (kyvsuite::Processor& processor, int totalSamples = 8192, int blockSize = 512,
                                  double sampleRate = 48000.0)
{
    processor.prepareToPlay (sampleRate, blockSize);
    juce::Random random (1234);
    std::vector<float> output;
    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            const auto t = (float) (start + i);
            const float s = 0.3f * std::sin (t * 0.01f) + 0.2f * (random.nextFloat() - 0.5f);
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, -0.5f * s);
        }
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            output.insert (output.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    }
    return output;
}

// Wraps the model's real engine and remembers every impulse response it is handed, and whether
// the owning processor was suspended with its callback lock held (as seen from another thread,
// like the audio thread's) when it arrived outside a prepare.
struct RecordingEngine final : kyvsuite::Engine
{
    explicit RecordingEngine (const kyvsuite::Processor& p) : inner (kyvsuite::createEngine (p.modelId)), owner (p) {}

    void prepare (double rate, int block) override { inner->prepare (rate, block); }
    void process (float& l, float& r, const float* v) noexcept override { inner->process (l, r, v); }
    int latency() const noexcept override { return inner->latency(); }
    void reset() noexcept override { inner->reset(); }
    void setImpulseResponse (const std::vector<float>& samples) override
    {
        received.push_back (samples);
        bool lockFree = false;
        std::thread audioThread ([&] {
            lockFree = owner.getCallbackLock().tryEnter();
            if (lockFree)
                owner.getCallbackLock().exit();
        });
        audioThread.join();
        guarded.push_back (owner.isSuspended() && ! lockFree);
        inner->setImpulseResponse (samples);
    }

    std::unique_ptr<kyvsuite::Engine> inner;
    const kyvsuite::Processor& owner;
    std::vector<std::vector<float>> received;
    std::vector<bool> guarded;
};

inline RecordingEngine& recordEngineOf (kyvsuite::Processor& processor)
{
    auto recorder = std::make_unique<RecordingEngine> (processor);
    auto& ref = *recorder;
    processor.engine = std::move (recorder);
    return ref;
}

// Writes an impulse-response file with the framework's own writer for the file's extension.
inline juce::File writeImpulseFile (const juce::File& file, const juce::AudioBuffer<float>& audio,
                                    double sampleRate, int bitsPerSample = 24)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        return {};
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return {};
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate,
        (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return {};
    stream.release(); // the writer owns it now
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}

// A buffer whose channel c holds sample i = (c + 1) * 0.001 * ((i % 97) - 48): distinct per
// channel and within every format's range.
inline juce::AudioBuffer<float> rampAudio (int channels, int frames)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, (float) (c + 1) * 0.001f * (float) ((i % 97) - 48));
    return audio;
}

} // namespace kyvtest
