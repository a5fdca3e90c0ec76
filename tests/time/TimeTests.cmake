# Engine-level tests of the time engine core and its models (no framework).
kyv_add_engine_test (kyv_time_tests
    time/TimeEngineCoreTest.cpp
    time/ReverbModelsTest.cpp
    time/EchoModelsTest.cpp
    time/ModulationModelsTest.cpp
    time/TimeControlEffectsTest.cpp)

# The same models through the processor: tails within the reported length, block partitions,
# latency reported with the dry path and bypass aligned.
if (KYV_BUILD_PLUGIN)
    include (support/JuceTests.cmake) # this file is read before the shared JUCE test setup
    kyv_add_juce_test (kyv_time_processor_tests
        time/TimeProcessorTest.cpp
        time/TimeLatencyProcessorTest.cpp)
endif ()
