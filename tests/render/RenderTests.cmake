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
# Preloaded into the tool by the interruption tests to make it use a named temporary file.
add_library (kyv_no_unnamed_files SHARED render/NoUnnamedFiles.c)
target_link_libraries (kyv_no_unnamed_files PRIVATE ${CMAKE_DL_LIBS})
target_compile_options (kyv_no_unnamed_files PRIVATE -fno-sanitize=all)
target_link_options (kyv_no_unnamed_files PRIVATE -fno-sanitize=all)
target_compile_definitions (kyv_render_tests PRIVATE KYV_RENDER_BINARY="$<TARGET_FILE:kyv-render>"
    KYV_NO_UNNAMED_FILES="$<TARGET_FILE:kyv_no_unnamed_files>"
    KYV_RENDER_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/render/corpus"
    KYV_MIDI_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/render/midi-corpus")
add_dependencies (kyv_render_tests kyv-render kyv_no_unnamed_files)

# The MIDI reader's fuzz test needs no framework: a small program of its own, always built with the
# address and undefined-behaviour sanitizers. Bounded in time (5 s by default).
add_executable (kyv_midi_fuzz_tests render/MidiFuzzTest.cpp ${PROJECT_SOURCE_DIR}/tools/render/StandardMidiFile.cpp)
target_link_libraries (kyv_midi_fuzz_tests PRIVATE GTest::gtest_main)
target_include_directories (kyv_midi_fuzz_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions (kyv_midi_fuzz_tests PRIVATE KYV_MIDI_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/render/midi-corpus")
target_compile_options (kyv_midi_fuzz_tests PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
target_link_options (kyv_midi_fuzz_tests PRIVATE -fsanitize=address,undefined)
gtest_discover_tests (kyv_midi_fuzz_tests DISCOVERY_TIMEOUT 60)
