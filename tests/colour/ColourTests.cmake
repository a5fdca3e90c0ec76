# Engine-level tests of the colour models (no framework).
kyv_add_engine_test (kyv_colour_tests
    colour/ColourEngineCoreTest.cpp
    colour/ColourModelsTest.cpp
    colour/ColourRobustnessTest.cpp
    colour/ColourControlEffectsTest.cpp)

# The tape models' latency through the processor.
if (KYV_BUILD_PLUGIN)
    include (support/JuceTests.cmake) # this file is read before the shared JUCE test setup
    kyv_add_juce_test (kyv_colour_processor_tests
        colour/TapeLatencyProcessorTest.cpp)
endif ()
