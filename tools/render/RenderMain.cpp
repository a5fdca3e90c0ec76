// kyv-render: renders audio files through any model of the suite from the command line, with the
// same processor a host drives. Run with --help for the options.
#include "CommandLine.h"
#include "FileRender.h"
#include "MidiRender.h"
#include "ModelListing.h"
#include "RenderFailure.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>

int main (int argc, char** argv)
{
    using namespace kyvrender;

    // The processor's parameter tree expects the framework's message machinery to exist.
    juce::ScopedJuceInitialiser_GUI framework;

    try
    {
        const auto options = parseCommandLine (std::vector<std::string> (argv + 1, argv + argc));
        switch (options.action)
        {
            case RenderOptions::Action::help:
                std::cout << usageText;
                break;
            case RenderOptions::Action::list:
                std::cout << (options.json ? modelListJson() : modelListText());
                break;
            case RenderOptions::Action::renderFile:
                renderFile (options);
                break;
            case RenderOptions::Action::renderMidi:
                renderMidi (options);
                break;
        }
        return exitOk;
    }
    catch (const RenderFailure& failure)
    {
        std::cerr << "kyv-render: " << failure.what() << "\n";
        if (failure.exitCode == exitUsage)
            std::cerr << "Run kyv-render --help for the options.\n";
        return failure.exitCode;
    }
    catch (const std::exception& e)
    {
        std::cerr << "kyv-render: " << e.what() << "\n";
        return exitFailure;
    }
}
