# The renderer's tests run the built kyv-render and compare with the Processor driven directly.
kyv_add_juce_test (kyv_render_tests
    render/RenderTestSupport.cpp
    render/RenderMatchesProcessorTest.cpp
    render/RenderErrorsTest.cpp
    render/ModelListTest.cpp
    render/MidiRenderTest.cpp
    render/RenderProgressTest.cpp
    render/DamagedInputTest.cpp
    render/InterruptedRenderTest.cpp
    render/InputFuzzTest.cpp
    render/RenderTailTest.cpp
    render/DamagedFilesTest.cpp
    render/StandardMidiFileTest.cpp)
target_link_libraries (kyv_render_tests PRIVATE kyv_render_core)
target_compile_definitions (kyv_render_tests PRIVATE KYV_RENDER_BINARY="$<TARGET_FILE:kyv-render>"
    KYV_RENDER_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/render/corpus"
    KYV_MIDI_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/render/midi-corpus")
add_dependencies (kyv_render_tests kyv-render)
