#pragma once

#include "ParameterAssignments.h"

#include <optional>
#include <string>
#include <vector>

namespace kyvrender
{

// One run of kyv-render, as the command line asked for it (already checked against the catalogue).
struct RenderOptions
{
    enum class Action
    {
        help,
        list,
        renderFile, // an effect model: in.wav → out.wav
        renderMidi  // an instrument model: a MIDI file → out.wav
    };

    Action action = Action::help;
    bool json = false;

    int modelId = 0;
    std::vector<ParameterAssignment> settings; // in command-line order, applied after the preset
    std::vector<AutomationPoint> automation;   // sorted by time; equal times keep command-line order
    std::optional<std::string> presetPath;
    std::optional<std::string> impulseResponsePath; // the cabinet model only
    bool bypass = false;
    int blockSize = 512;
    bool quiet = false;

    std::string inputPath;
    std::string outputPath;

    std::string midiPath;
    double lengthSeconds = 0.0;
    double sampleRate = 48000.0; // MIDI renders only: an effect runs at its input file's rate
};

} // namespace kyvrender
