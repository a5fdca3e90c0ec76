# Vocal enhancer, cabinet, pitch corrector and harmoniser: engine-level tests (no framework).
kyv_add_engine_test (kyv_colour2_tests
    colour2/VocalEnhancerTest.cpp
    colour2/CabinetTest.cpp
    colour2/PitchTest.cpp)

# The same models through the processor, the cabinet loader, the host state and kyv-render.
if (KYV_BUILD_PLUGIN)
    include (support/JuceTests.cmake) # this file is read before the shared JUCE test setup
    kyv_add_juce_test (kyv_colour2_processor_tests
        colour2/ColourProcessorTest.cpp
        render/RenderTestSupport.cpp)
    target_link_libraries (kyv_colour2_processor_tests PRIVATE kyv_render_core)
    target_compile_definitions (kyv_colour2_processor_tests PRIVATE KYV_RENDER_BINARY="$<TARGET_FILE:kyv-render>")
    add_dependencies (kyv_colour2_processor_tests kyv-render)
endif ()
