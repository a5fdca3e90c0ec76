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
