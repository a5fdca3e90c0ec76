// Which channel layouts a host may choose for effects and for instruments.
#include "shell/Processor.h"

#include <gtest/gtest.h>

using namespace kyvsuite;

// Builds processors by model id, effects and instruments, and checks their buses without preparing
// or running them. The first test offers a layout for each row of a table and compares the answer
// with the row; the second reads the bus names and channel counts a new processor starts with.
TEST (BusLayout, EffectsNeedEqualMonoOrStereoAndInstrumentsOnlyLookAtTheOutput)
{
    using Set = juce::AudioChannelSet;
    struct Case { int id; Set in; Set out; bool accepted; };
    const Case cases[] = {
        { 14, Set::stereo(), Set::stereo(), true },  { 14, Set::mono(), Set::mono(), true },
        { 14, Set::mono(), Set::stereo(), false },   { 14, Set::stereo(), Set::mono(), false },
        { 14, Set::create5point1(), Set::create5point1(), false }, { 14, Set::disabled(), Set::stereo(), false },
        { 55, Set::disabled(), Set::stereo(), true }, { 55, Set::disabled(), Set::mono(), true },
        { 55, Set::disabled(), Set::quadraphonic(), false },
    };
    for (const auto& c : cases)
    {
        Processor p (c.id);
        juce::AudioProcessor::BusesLayout layout;
        // An instrument has no input bus, and JUCE turns down a layout whose number of buses
        // differs from the processor's, so c.in is left out for it.
        if (p.getBusCount (true) > 0)
            layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
            << c.id << " " << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (BusLayout, BusesAreNamedAndStereoByDefault)
{
    Processor effect (14), instrument (60);
    EXPECT_EQ (effect.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (effect.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (effect.getTotalNumInputChannels(), 2);
    EXPECT_EQ (effect.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instrument.getTotalNumInputChannels(), 0);
    EXPECT_EQ (instrument.getTotalNumOutputChannels(), 2);
}
