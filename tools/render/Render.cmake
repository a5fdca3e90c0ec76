# kyv-render (offline rendering through the plug-in's processor) and kyv-demo-signal (the demo
# input of the main build). Plain executables linked to the plug-in's shared code, so the JUCE
# modules are compiled once for the whole project.
add_library (kyv_render_core STATIC
    tools/render/CommandLine.cpp
    tools/render/FileRender.cpp
    tools/render/InputAudio.cpp
    tools/render/MidiRender.cpp
    tools/render/ModelListing.cpp
    tools/render/ParameterAssignments.cpp
    tools/render/ProcessorSetup.cpp
    tools/render/ProgressBar.cpp
    tools/render/SamePath.cpp
    tools/render/StandardMidiFile.cpp
    tools/render/TailTrim.cpp)
# Writing the output file safely is the one part that differs between the systems.
if (WIN32)
    target_sources (kyv_render_core PRIVATE tools/render/SafeWavOutputWindows.cpp)
else ()
    target_sources (kyv_render_core PRIVATE tools/render/SafeWavOutput.cpp)
endif ()
target_link_libraries (kyv_render_core PUBLIC kyv_plugin_code)
target_include_directories (kyv_render_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tools/render)

add_executable (kyv-render tools/render/RenderMain.cpp)
target_link_libraries (kyv-render PRIVATE kyv_render_core)

add_executable (kyv-demo-signal tools/render/DemoSignalMain.cpp)
target_link_libraries (kyv-demo-signal PRIVATE kyv_render_core)

foreach (target kyv_render_core kyv-render kyv-demo-signal)
    target_compile_options (${target} PRIVATE -Wall -Wextra)
endforeach ()

# kyv_input_fuzzer and kyv_midi_fuzzer: clang's libFuzzer over the renderer's input path and its
# MIDI file reader, with the address and undefined-behaviour sanitizers. Only the file readers are
# compiled, so a separate build folder configured with clang and -DKYV_FUZZ=ON builds them in a
# few minutes.
option (KYV_FUZZ "Build kyv_input_fuzzer and kyv_midi_fuzzer (needs clang)" OFF)
if (KYV_FUZZ)
    add_executable (kyv_input_fuzzer tools/render/InputFuzzer.cpp tools/render/InputAudio.cpp shell/AudioFileOpening.cpp)
    target_link_libraries (kyv_input_fuzzer PRIVATE kyv_juce_settings juce::juce_audio_formats)
    target_include_directories (kyv_input_fuzzer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions (kyv_input_fuzzer PRIVATE JUCE_STANDALONE_APPLICATION=0 JUCE_USE_CURL=0)
    target_compile_options (kyv_input_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
    target_link_options (kyv_input_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)

    add_executable (kyv_midi_fuzzer tools/render/MidiFuzzer.cpp tools/render/StandardMidiFile.cpp)
    target_compile_options (kyv_midi_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
    target_link_options (kyv_midi_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
endif ()
