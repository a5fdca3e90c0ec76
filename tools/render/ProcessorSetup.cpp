/*
 * Builds one processor in a fixed order: parameter values, bus layout, preparation, then the
 * cabinet response. A step that fails throws, and the unique pointer destroys the half-built
 * processor on the way out. A separate function turns the processor's reported tail into a bounded
 * frame count.
 */
#include "ProcessorSetup.h"

#include "RenderFailure.h"
#include "shell/CabinetLoader.h"
#include "shell/PresetFiles.h"
#include "shell/UserMessages.h"

#include <cmath>

namespace kyvrender
{

static void loadPreset (kyvsuite::Processor& processor, const std::string& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    switch (kyvsuite::loadPresetFile (processor, file))
    {
        case kyvsuite::PresetLoadResult::loaded:
            return;
        case kyvsuite::PresetLoadResult::unreadable:
            throw processingError ("cannot read the preset '" + path + "'");
        case kyvsuite::PresetLoadResult::wrongProduct:
            throw processingError ("'" + path + "' is not a preset for model " + std::to_string (processor.modelId) + " ("
                                   + processor.descriptor.name + ")");
    }
}

std::unique_ptr<kyvsuite::Processor> createPreparedProcessor (const RenderOptions& options, double sampleRate, int numChannels)
{
    auto processor = std::make_unique<kyvsuite::Processor> (options.modelId);

    if (options.presetPath)
        loadPreset (*processor, *options.presetPath);
    // Later entries overwrite earlier ones: two settings of the same id leave the second.
    for (const auto& assignment : options.settings)
        applyAssignment (*processor, assignment);
    // Comes after the settings, so it wins over an explicit bypass=0.
    if (options.bypass)
        applyAssignment (*processor, { "bypass", 1.0f });

    const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    if (! kyvsuite::isInstrumentId (options.modelId))
        layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    if (! processor->setBusesLayout (layout))
        throw processingError ("model " + std::to_string (options.modelId) + " cannot run with "
                               + std::to_string (numChannels) + " channels");

    // Stores the rate and block size that the processor's getters report; prepareToPlay receives
    // them only as arguments.
    processor->setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    processor->prepareToPlay (sampleRate, options.blockSize);

    // Loaded while prepared, at the render's rate, as the editor's LOAD IR loads into a running processor.
    if (options.impulseResponsePath
        && ! kyvsuite::loadCabinetFile (*processor, juce::File::getCurrentWorkingDirectory().getChildFile (*options.impulseResponsePath)))
        throw processingError (std::string (kyvsuite::messages::cabinetLoadFailed.title) + ": '" + *options.impulseResponsePath + "'. "
                               + kyvsuite::messages::cabinetLoadFailed.sentence);
    return processor;
}

int64_t cappedTailFrames (const kyvsuite::Processor& processor, double sampleRate)
{
    constexpr double longestTailSeconds = 60.0;
    double seconds = processor.getTailLengthSeconds();
    // Written as a negation so that a tail that is not a number also gives 0.
    if (! (seconds > 0.0))
        return 0;
    if (seconds > longestTailSeconds)
        seconds = longestTailSeconds;
    // Rounds up to keep a partial frame: 0.00001 s at 48000 Hz is 0.48, giving 1. The cap must
    // come first, since infinity has no integer value.
    return (int64_t) std::ceil (seconds * sampleRate);
}

} // namespace kyvrender
