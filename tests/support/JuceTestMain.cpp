// GoogleTest entry point for tests that use the framework: the message manager must exist on the
// test thread (parameters, timers, components and plug-in hosting all need it).
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
