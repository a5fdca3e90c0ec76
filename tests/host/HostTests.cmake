# The built VST3 bundle loaded through the framework's own VST3 hosting. Hosting needs the
# framework compiled with VST3 hosting enabled, so this test has its own copy of the modules.
add_executable (kyv_reference_render host/ReferenceRender.cpp)
target_link_libraries (kyv_reference_render PRIVATE kyv_plugin_code)
target_include_directories (kyv_reference_render PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)

juce_add_console_app (kyv_host_tests PRODUCT_NAME "kyv_host_tests")
target_sources (kyv_host_tests PRIVATE
    host/HostedPlugin.cpp
    host/HostedPluginTest.cpp
    host/StateRoundTripHostTest.cpp
    host/NullTestHostTest.cpp
    support/JuceTestMain.cpp)
target_compile_definitions (kyv_host_tests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1
    KYV_VST3_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:KyvKeelstone_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
    KYV_REFERENCE_RENDER="$<TARGET_FILE:kyv_reference_render>"
    KYV_RENDER_BINARY="$<TARGET_FILE:kyv-render>")
target_include_directories (kyv_host_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries (kyv_host_tests PRIVATE
    kyv_juce_settings
    juce::juce_audio_processors
    juce::juce_audio_utils
    GTest::gtest)
add_dependencies (kyv_host_tests KyvKeelstone_VST3 kyv_reference_render kyv-render)
gtest_discover_tests (kyv_host_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
