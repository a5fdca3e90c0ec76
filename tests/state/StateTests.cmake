kyv_add_juce_test (kyv_state_tests
    state/StateRoundTripTest.cpp
    state/StateBadInputTest.cpp
    state/CabinetLoaderTest.cpp)
