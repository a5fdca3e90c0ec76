# Engine-level tests of the dynamics models (no framework).
kyv_add_engine_test (kyv_dynamics_model_tests
    dynamics/LimiterAndMultibandTest.cpp
    dynamics/CompressorModelsTest.cpp
    dynamics/TransientGateDeEsserTest.cpp
    dynamics/DynamicEqLadderFormantTest.cpp
    dynamics/FollowerTimeConstantTest.cpp
    dynamics/DynamicsRobustnessTest.cpp
    dynamics/DynamicsControlEffectsTest.cpp)

# The same models through the processor: latency, bypass alignment, block partitions.
if (KYV_BUILD_PLUGIN)
    include (support/JuceTests.cmake) # this file is read before the shared JUCE test setup
    kyv_add_juce_test (kyv_dynamics_processor_tests
        dynamics/LimiterLatencyProcessorTest.cpp
        dynamics/BlockPartitionTest.cpp)
endif ()
