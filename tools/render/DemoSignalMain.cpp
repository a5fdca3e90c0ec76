// kyv-demo-signal: writes a short bass-heavy stereo test signal (a kick-like thump every half
// second over a slow 30 to 120 Hz sweep and a quiet upper-mid pad) as a 32-bit float WAV at
// 48 kHz, so the main build can show a render without shipping audio files.
#include "RenderFailure.h"
#include "SafeWavOutput.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

int main (int argc, char** argv)
{
    using namespace kyvrender;
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: kyv-demo-signal out.wav [seconds, default 4]\n";
        return exitUsage;
    }
    const double seconds = argc == 3 ? std::atof (argv[2]) : 4.0;
    if (! (seconds > 0.0 && seconds <= 600.0))
    {
        std::cerr << "kyv-demo-signal: seconds must be more than 0 and at most 600\n";
        return exitUsage;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    constexpr double rate = 48000.0;
    constexpr double pi = 3.14159265358979323846;
    const int frames = (int) std::lround (seconds * rate);

    juce::AudioBuffer<float> signal (2, frames);
    double sweepPhase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        const double sweepHz = 30.0 * std::pow (4.0, t / seconds);
        sweepPhase += 2.0 * pi * sweepHz / rate;

        const double sinceKick = std::fmod (t, 0.5);
        const double kickHz = 50.0 + 90.0 * std::exp (-sinceKick * 40.0);
        const double kick = std::exp (-sinceKick * 9.0) * std::sin (2.0 * pi * kickHz * sinceKick);

        const double pad = 0.05 * (std::sin (2.0 * pi * 440.0 * t) + std::sin (2.0 * pi * 659.25 * t));
        const double mono = 0.45 * kick + 0.25 * std::sin (sweepPhase);
        signal.setSample (0, i, (float) (mono + pad));
        signal.setSample (1, i, (float) (mono + 0.8 * pad));
    }

    try
    {
        SafeWavOutput output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), rate, 2);
        output.write (signal, 0, frames);
        output.commit();
    }
    catch (const RenderFailure& failure)
    {
        std::cerr << "kyv-demo-signal: " << failure.what() << "\n";
        return failure.exitCode;
    }
    return exitOk;
}
