# Engine-level tests of the dynamics models (no framework).
add_executable (kyv_dynamics_model_tests
    dynamics/LimiterAndMultibandTest.cpp
    dynamics/CompressorModelsTest.cpp
    dynamics/TransientGateDeEsserTest.cpp
    dynamics/DynamicEqLadderFormantTest.cpp
    dynamics/FollowerTimeConstantTest.cpp
    dynamics/DynamicsRobustnessTest.cpp)
target_link_libraries (kyv_dynamics_model_tests PRIVATE kyv_engines GTest::gtest_main)
target_include_directories (kyv_dynamics_model_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
gtest_discover_tests (kyv_dynamics_model_tests DISCOVERY_TIMEOUT 60)

# The same models through the processor: latency, bypass alignment, block partitions.
if (KYV_BUILD_PLUGIN)
    include (support/JuceTests.cmake) # this file is read before the shared JUCE test setup
    kyv_add_juce_test (kyv_dynamics_processor_tests
        dynamics/LimiterLatencyProcessorTest.cpp
        dynamics/BlockPartitionTest.cpp)
endif ()
