#pragma once

// The one render every format of a member must reproduce: the same input, the same parameter
// settings and, for instruments, the same MIDI, driven identically by the in-process reference
// (kyv_reference_render), the VST3 host and the LV2 host.
#include "shell/ModelDescriptor.h"
#include "support/TestSignal.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <string>
#include <vector>

namespace kyvtest
{

constexpr double memberRate = 48000.0;
constexpr int memberBlockSize = 512;
constexpr int memberRenderLength = 48000;

struct ParameterSetting
{
    int index;
    float plainValue;       // in the parameter's unit, as an LV2 host sends it
    float normalisedValue;  // 0 to 1, as a VST3 host sends it
};

// Up to three parameters moved off their defaults. Only linear ranges are used, so that the plain
// and the normalised value name exactly the same setting in every format.
inline std::vector<ParameterSetting> memberSettings (int modelId)
{
    const auto d = kyvsuite::describeModel (modelId);
    std::vector<ParameterSetting> settings;
    for (int k = 0; k < d.count && settings.size() < 3; ++k)
    {
        const auto& p = d.params[k];
        const std::string unit = p.unit != nullptr ? p.unit : "";
        if (unit == "Hz" || unit == "ms" || ! (p.maximum > p.minimum))
            continue;
        auto value = std::round ((p.minimum + 0.37f * (p.maximum - p.minimum)) * 100.0f) / 100.0f;
        if (std::abs (value - p.defaultValue) < 0.01f)
            value = std::round ((p.minimum + 0.71f * (p.maximum - p.minimum)) * 100.0f) / 100.0f;
        settings.push_back ({ k, value, (value - p.minimum) / (p.maximum - p.minimum) });
    }
    return settings;
}

// Effects hear the standard test signal; instruments hear nothing and play these notes.
inline bool memberTakesAudio (int modelId) { return ! kyvsuite::isInstrumentId (modelId); }

struct TimedMidi
{
    int sample;
    juce::MidiMessage message;
};

// Notes that start and stop inside blocks (never on a block boundary), overlapping, with a
// pitch-wheel move between them. The move sits on a block boundary: the framework's VST3 host
// turns the wheel into the plug-in's mapped controller parameter and sets it for the whole block,
// so inside a block it would land at the block's start there and at its own sample elsewhere.
inline std::vector<TimedMidi> memberMidi()
{
    return { { 700, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) },
             { 3001, juce::MidiMessage::noteOn (1, 55, (juce::uint8) 80) },
             { 10240, juce::MidiMessage::pitchWheel (1, 12000) },
             { 14000, juce::MidiMessage::noteOff (1, 48) },
             { 20011, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127) },
             { 30333, juce::MidiMessage::noteOff (1, 55) },
             { 41000, juce::MidiMessage::noteOff (1, 60) } };
}

// An instrument's events of the block [start, start + length), at their positions inside it.
inline juce::MidiBuffer memberMidiForBlock (int modelId, int start, int length)
{
    juce::MidiBuffer buffer;
    if (memberTakesAudio (modelId))
        return buffer;
    for (const auto& event : memberMidi())
        if (event.sample >= start && event.sample < start + length)
            buffer.addEvent (event.message, event.sample - start);
    return buffer;
}

inline std::vector<float> memberInput (int modelId, int channel)
{
    return memberTakesAudio (modelId) ? testSignal (memberRenderLength, channel, memberRate)
                                      : std::vector<float> ((size_t) memberRenderLength, 0.0f);
}

} // namespace kyvtest
