kyv_add_juce_test (kyv_state_tests
    state/StateRoundTripTest.cpp
    state/StateBadInputTest.cpp
    state/XmlWellFormednessTest.cpp
    state/CabinetLoaderTest.cpp
    state/PresetFilesTest.cpp
    state/StateCorpusTest.cpp)
target_compile_definitions (kyv_state_tests PRIVATE
    KYV_RENDER_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/render/corpus"
    KYV_STATE_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/state/corpus")

# Bounded in time (about 8 s); kept in its own executable so it can be run alone.
kyv_add_juce_test (kyv_state_fuzz_tests
    state/StateFuzzTest.cpp)
target_compile_definitions (kyv_state_fuzz_tests PRIVATE
    KYV_STATE_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/state/corpus")
